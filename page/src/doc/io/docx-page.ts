// Page setup of a DOCX from its last section: paper, margins, the header and footer texts with the page
// number (read as a field, so a number a file last showed never becomes header text) and the cover rule.
import { DPS0, type PageSetup } from '../paper';
import { kid, kids, wa, num, isOn, val, type Rel } from './xml';
import type { StyleTable } from './docx-styles';
import { twipMM, nearestPaper, marginOf } from './units';

/** A header or footer part as read: its root, its part name and relationships. */
export interface HFPart { kind: 'hdr' | 'ftr'; part: string; root: Element; rels: Map<string, Rel> }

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

const PAGE_FIELD = /\b(PAGE|NUMPAGES|SECTIONPAGES)\b/;
// Marks where a number field stood, so the words around it can be read as the number's form.
const PAGE_MARK = '\u0001', TOTAL_MARK = '\u0002';
const MAX_NEST = 16;

const alignOf = (jc: string | null): string => (jc === 'right' || jc === 'end' ? 'right' : jc === 'center' ? 'center' : jc ? 'left' : '');

/** Reads a header or footer part: texts of its paragraphs with the number fields taken out. */
export function hfInfo(root: Element, styles: StyleTable | null): HFInfo {
  const info: HFInfo = { text: '', textAlign: '', page: false, pageAlign: '', pnf: 'n' };
  const texts: string[] = [];
  let sawTotal = false;
  for (const p of Array.from(root.getElementsByTagNameNS('*', 'p'))) {
    if (p.namespaceURI !== root.namespaceURI) continue;
    const fields: { instr: string; result: boolean }[] = [];
    let t = '';
    const walk = (el: Element, depth: number, inNumber: boolean): void => {
      for (let c = el.firstElementChild; c; c = c.nextElementSibling) {
        switch (c.localName) {
          case 'fldSimple': {
            const m = PAGE_FIELD.exec(wa(c, 'instr') ?? '');
            if (m) t += m[1] === 'PAGE' ? PAGE_MARK : TOTAL_MARK;
            if (depth < MAX_NEST) walk(c, depth + 1, inNumber || !!m);
            break;
          }
          case 'fldChar': {
            const ty = wa(c, 'fldCharType');
            if (ty === 'begin') fields.push({ instr: '', result: false });
            else if (ty === 'separate' && fields.length) fields[fields.length - 1].result = true;
            else if (ty === 'end') fields.pop();
            break;
          }
          case 'instrText': {
            const f = fields[fields.length - 1];
            if (f && !f.result) {
              const before = PAGE_FIELD.exec(f.instr);
              f.instr += c.textContent ?? '';
              const m = PAGE_FIELD.exec(f.instr);
              if (m && !before) t += m[1] === 'PAGE' ? PAGE_MARK : TOTAL_MARK;
            }
            break;
          }
          case 't': {
            const inField = fields.some((f) => f.result && PAGE_FIELD.test(f.instr));
            if (!inNumber && !inField) t += c.textContent ?? '';
            break;
          }
          case 'tab': t += ' '; break;
          case 'p': case 'txbxContent': break; // paragraphs of text boxes are read on their own
          default: if (depth < MAX_NEST) walk(c, depth + 1, inNumber);
        }
      }
    };
    walk(p, 0, false);
    const jc = alignOf(wa(styles ? styles.pProp(kid(p, 'pPr'), styles.chain(val(kid(p, 'pPr'), 'pStyle')), 'jc') : kid(kid(p, 'pPr'), 'jc'), 'val'));
    if (t.includes(PAGE_MARK)) {
      if (!info.page) info.pageAlign = jc;
      info.page = true;
      if (t.includes(TOTAL_MARK)) sawTotal = true;
      else if (/halaman\s*\u0001/i.test(t) && info.pnf === 'n') info.pnf = 'h';
    }
    const clean = t.replace(/halaman\s*\u0001(\s*dari\s*\u0002)?/gi, ' ').replace(/[\u0001\u0002]/g, ' ').replace(/\s+/g, ' ').trim();
    if (clean) {
      texts.push(clean);
      if (!info.textAlign) info.textAlign = jc || 'left';
    }
  }
  if (info.page && sawTotal) info.pnf = 'hn';
  let text = texts.join(' ').replace(/\s+/g, ' ').trim().replace(/\s*halaman(\s+dari)?\s*$/i, '').trim();
  if (/^\d+$/.test(text)) text = '';
  info.text = text.slice(0, 300);
  return info;
}

/** The page setup of the body's last section; header and footer parts already read. */
export function pageSetup(sect: Element | null, parts: HFPart[], styles: StyleTable | null): PageSetup {
  const ps: PageSetup = { ...DPS0 };
  if (!sect) return ps;
  const pgSz = kid(sect, 'pgSz');
  const w = num(pgSz, 'w'), h = num(pgSz, 'h');
  if (w > 0 && h > 0) Object.assign(ps, nearestPaper(twipMM(w), twipMM(h), wa(pgSz, 'orient') === 'landscape'));
  const mar = kid(sect, 'pgMar');
  if (mar) {
    const m = (k: string): number | null => { const v = num(mar, k); return Number.isFinite(v) ? marginOf(twipMM(Math.abs(v))) : null; };
    ps.mt = m('top') ?? ps.mt; ps.mb = m('bottom') ?? ps.mb; ps.ml = m('left') ?? ps.ml; ps.mr = m('right') ?? ps.mr;
  }
  for (const p of parts) {
    const info = hfInfo(p.root, styles);
    if (p.kind === 'hdr') {
      if (info.text) { ps.hdr = info.text; ps.ha = info.textAlign === 'right' || info.textAlign === 'center' ? info.textAlign : 'left'; }
      if (info.page) { ps.pn = 'hr'; ps.pnf = info.pnf; }
    } else {
      if (info.text) { ps.ftr = info.text; ps.ha = info.textAlign === 'right' || info.textAlign === 'center' ? info.textAlign : 'left'; }
      if (info.page) { ps.pn = info.pageAlign === 'right' ? 'fr' : 'fc'; ps.pnf = info.pnf; }
    }
  }
  if (isOn(kid(sect, 'titlePg'))) ps.pn1 = 0;
  return ps;
}

/** The default header and footer references of a section: [kind, relationship id]. */
export function hfRefs(sect: Element | null): ['hdr' | 'ftr', string][] {
  const out: ['hdr' | 'ftr', string][] = [];
  for (const [local, kind] of [['headerReference', 'hdr'], ['footerReference', 'ftr']] as const) {
    for (const r of kids(sect, local)) {
      const type = wa(r, 'type') ?? 'default';
      const id = r.getAttributeNS('http://schemas.openxmlformats.org/officeDocument/2006/relationships', 'id') ?? r.getAttribute('r:id');
      if (type === 'default' && id) out.push([kind, id]);
    }
  }
  return out;
}
