// Header and footer texts of Word files: the page number is read as a field (its place and its form
// "1", "Halaman 1", "Halaman 1 dari 5"), never as the number the file last showed. Shared by both readers.
import type { PageSetup } from '../paper';

/** What a header or footer holds: its text and where its page number is. */
export interface HFInfo {
  text: string;
  /** Alignment of the first paragraph with text, or ''. */
  textAlign: string;
  page: boolean;
  /** Alignment of the paragraph holding the number. */
  pageAlign: string;
  pnf: PageSetup['pnf'];
}

/** A header or footer paragraph: its text with the number fields as marks, and its alignment. */
export interface HFPara { text: string; align: string }

export const PAGE_FIELD = /\b(PAGE|NUMPAGES|SECTIONPAGES)\b/;
/** Marks where a number field stood, so the words around it can be read as the number's form. */
export const PAGE_MARK = '\u0001', TOTAL_MARK = '\u0002';
/** The mark for a field instruction that is a page number or a page count, or ''. */
export const numberMark = (instr: string): string => { const m = PAGE_FIELD.exec(instr); return m ? (m[1] === 'PAGE' ? PAGE_MARK : TOTAL_MARK) : ''; };

/** What the paragraphs of a header or footer say: text, alignments and the page number's place and form. */
export function hfSummary(paras: readonly HFPara[]): HFInfo {
  const info: HFInfo = { text: '', textAlign: '', page: false, pageAlign: '', pnf: 'n' };
  const texts: string[] = [];
  let sawTotal = false;
  for (const { text: t, align } of paras) {
    if (t.includes(PAGE_MARK)) {
      if (!info.page) info.pageAlign = align;
      info.page = true;
      if (t.includes(TOTAL_MARK)) sawTotal = true;
      else if (/halaman\s*\u0001/i.test(t) && info.pnf === 'n') info.pnf = 'h';
    }
    const clean = t.replace(/halaman\s*\u0001(\s*dari\s*\u0002)?/gi, ' ').replace(/[\u0001\u0002]/g, ' ').replace(/\s+/g, ' ').trim();
    if (clean) {
      texts.push(clean);
      if (!info.textAlign) info.textAlign = align || 'left';
    }
  }
  if (info.page && sawTotal) info.pnf = 'hn';
  let text = texts.join(' ').replace(/\s+/g, ' ').trim().replace(/\s*halaman(\s+dari)?\s*$/i, '').trim();
  if (/^\d+$/.test(text)) text = '';
  info.text = text.slice(0, 300);
  return info;
}

/** Puts what a header or footer says into the page setup. */
export function applyHF(ps: PageSetup, kind: 'hdr' | 'ftr', info: HFInfo): void {
  const ha = info.textAlign === 'right' || info.textAlign === 'center' ? info.textAlign : 'left';
  if (kind === 'hdr') {
    if (info.text) { ps.hdr = info.text; ps.ha = ha; }
    if (info.page) { ps.pn = 'hr'; ps.pnf = info.pnf; }
  } else {
    if (info.text) { ps.ftr = info.text; ps.ha = ha; }
    if (info.page) { ps.pn = info.pageAlign === 'right' ? 'fr' : 'fc'; ps.pnf = info.pnf; }
  }
}

