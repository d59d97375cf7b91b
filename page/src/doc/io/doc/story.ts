// Stories of a Word 97 file into paragraphs: each paragraph's properties, its runs as HTML, its plain text,
// and whether it ended a table cell. Field instructions are dropped, field results kept.
import { fontCSS } from '../../../core/edit';
import { u8, u16, i16, u32, dataURL } from '../../../core/io/bytes';
import { textHTML, twipPt, spacingCSS } from '../units';
import { fmtKey, isBlack, wrapRun, type RunFmt } from '../runs';
import { numberMark, PAGE_FIELD } from '../hf';
import { applyChp, applyPap, type Chp, type Pap } from './props';
import { runAt, type Pieces, type Run } from './text';
import type { StyleSheet } from './styles';
import { findBlip, dibToBmp, type Art, type Anchor, type Blip } from './art';

/** A paragraph as read from a story. */
export interface Para {
  pap: Pap;
  sti: number;
  /** The style's character format. */
  base: Chp;
  html: string;
  /** Plain text; in header and footer stories the page-number fields are marks. */
  text: string;
  /** Ended by a cell mark. */
  cell: boolean;
  /** Held a page-break character. */
  pb: boolean;
}

/** A bitmap (with its file header) the web view must redraw, with the picture's width and float class. */
export interface PicJob { bmp: Uint8Array; w: number | null; cls: string }

export interface StoryCtx {
  wd: Uint8Array;
  data: Uint8Array | null;
  pieces: Pieces;
  chpRuns: Run[];
  papRuns: Run[];
  styles: StyleSheet;
  fonts: readonly string[];
  art: Art;
  anchors: Anchor[];
  /** The anchors by character position (made on first use). */
  anchorAt?: Map<number, Anchor>;
  pics: PicJob[];
  /** Picture data still allowed, in data-URL characters. */
  budget: { left: number };
}

const MAX_FIELDS = 32;

const fmtOf = (c: Chp): RunFmt => ({
  b: c.b, i: c.i, u: c.u, s: c.s, caps: c.caps, color: c.color || undefined, sz: c.sz, font: c.font || undefined,
  bg: c.hl || c.bg || undefined, va: c.va || undefined,
});

/** The HTML of a picture: a data URL as it is, a bitmap as a token filled in later. Past the picture budget
 *  (a file can name one picture many times) pictures are left out. */
export function pictureHTML(blip: Blip, w: number | null, cls: string, pics: PicJob[], budget: { left: number }): string {
  if ((budget.left -= blip.bytes.length * 4 / 3) < 0) return '';
  if (blip.mime === 'dib') { pics.push({ bmp: dibToBmp(blip.bytes), w, cls }); return '\u0000' + (pics.length - 1) + '\u0000'; }
  return imgTag(dataURL(blip.mime, blip.bytes), w, cls);
}

export const imgTag = (src: string, w: number | null, cls: string): string =>
  `<img src="${src}" alt="" style="${w ? `width:${w}px;max-width:100%` : 'max-width:100%'}"${cls ? ` class="${cls}"` : ''}>`;

/** The picture stored in the Data stream at `loc` (an inline picture). */
function inlinePicture(c: StoryCtx, loc: number): string {
  const d = c.data;
  if (!d || loc < 0 || loc + 0x44 > d.length) return '';
  const lcb = u32(d, loc), cbHeader = u16(d, loc + 4), mm = u16(d, loc + 6);
  let start = loc + cbHeader;
  if (mm === 0x66) start += 1 + u8(d, start);
  const blip = findBlip(d, start, Math.min(d.length, loc + lcb), c.wd);
  if (!blip) return '';
  const goal = i16(d, loc + 0x1c), mx = u16(d, loc + 0x20) || 1000;
  const w = Math.round((goal * mx) / 1000 / 15);
  return pictureHTML(blip, w > 0 ? Math.min(700, w) : null, '', c.pics, c.budget);
}

/** The picture of a shape anchored in the main text at `cp`, floating left. */
function floatingPicture(c: StoryCtx, cp: number): string {
  c.anchorAt ??= new Map(c.anchors.map((x) => [x.cp, x] as const));
  const a = c.anchorAt.get(cp);
  const sh = a ? c.art.shapes.get(a.spid) : undefined;
  if (!a || !sh) return '';
  const pib = sh.props.get(0x0104) || sh.props.get(0x0186) || 0;
  const blip = pib > 0 ? c.art.blip(pib) : null;
  if (!blip) return '';
  const w = Math.min(700, Math.max(8, Math.round((a.right - a.left) / 15)));
  return pictureHTML(blip, w, 'fl', c.pics, c.budget);
}

/**
 * The paragraphs of characters [a, b). `main` allows floating shapes; `hf` turns page-number fields into marks
 * and leaves their results out.
 */
export function story(c: StoryCtx, a: number, b: number, main: boolean, hf: boolean): Para[] {
  const text = c.pieces.text(a, b);
  const out: Para[] = [];
  const fields: { instr: string; result: boolean }[] = [];
  let deep = 0;
  const cache = new Map<Run, Map<number, Chp>>();
  let i = 0;
  while (i < text.length) {
    let e = i;
    while (e < text.length && text.charCodeAt(e) !== 13 && text.charCodeAt(e) !== 7) e++;
    const last = Math.min(e, text.length - 1);
    // The paragraph's properties: its end mark's run, over its style.
    const fe = c.pieces.fc(a + last);
    const pr = fe ? runAt(c.papRuns, fe.fc) : null;
    const st = c.styles.get(pr?.istd ?? 0);
    const pap: Pap = { ...st.pap };
    if (pr && pr.size) applyPap(pap, c.wd, pr.at, pr.at + pr.size);
    const base = st.chp;
    const baseFmt = fmtOf(base);

    const parts: string[] = [];
    let plain = '', pb = false;
    let key = '', fmt: RunFmt | null = null, buf = '';
    const flush = (): void => { if (fmt && buf) parts.push(wrapRun(fmt, baseFmt, buf)); fmt = null; buf = ''; key = ''; };
    const put = (f: RunFmt, html: string): void => {
      const k = fmtKey(f);
      if (fmt && k !== key) flush();
      if (!fmt) { fmt = f; key = k; }
      buf += html;
    };
    const end = e < text.length ? e : text.length;
    for (let k = i; k < end;) {
      // One stretch of characters with the same character run.
      const f = c.pieces.fc(a + k);
      if (!f) { k++; continue; }
      const run = runAt(c.chpRuns, f.fc);
      const bpc = f.wide ? 2 : 1;
      const len = Math.max(1, Math.min(end - k, f.left, run ? Math.ceil((run.end - f.fc) / bpc) : 1));
      let chp = base;
      if (run && run.size) {
        let m = cache.get(run);
        if (!m) cache.set(run, (m = new Map()));
        chp = m.get(pr?.istd ?? 0) ?? (() => { const x = { ...base }; applyChp(x, base, c.wd, run.at, run.at + run.size, c.fonts); m!.set(pr?.istd ?? 0, x); return x; })();
      }
      const rf = fmtOf(chp);
      const stop = k + len;
      const plainRuns = !chp.vanish && !(chp.spec && chp.sym >= 0);
      for (let q = k; q < stop; q++) {
        const ch = text.charCodeAt(q);
        if (ch >= 0x20 && plainRuns && !fields.length) {
          // Ordinary text up to the next control character goes in as one piece.
          let j = q + 1;
          while (j < stop && text.charCodeAt(j) >= 0x20) j++;
          const piece = text.slice(q, j);
          put(rf, textHTML(piece));
          if (hf) plain += piece;
          q = j - 1;
          continue;
        }
        // Fields nested beyond reason are counted, not kept.
        if (ch === 0x13) { if (fields.length < MAX_FIELDS) fields.push({ instr: '', result: false }); else deep++; continue; }
        if (ch === 0x14) {
          const top = fields[fields.length - 1];
          if (top && !top.result) {
            top.result = true;
            if (hf) { const m = numberMark(top.instr); if (m) { flush(); plain += m; } }
          }
          continue;
        }
        if (ch === 0x15) { if (deep) deep--; else fields.pop(); continue; }
        if (fields.length) {
          const top = fields[fields.length - 1];
          if (!top.result) { if (top.instr.length < 256) top.instr += text[q]; continue; }
          if (fields.some((x) => !x.result)) continue;
          if (hf && fields.some((x) => PAGE_FIELD.test(x.instr))) continue;
        }
        if (chp.vanish) continue;
        if (chp.spec && chp.sym >= 0 && ch >= 0x20) {
          const s = chp.sym >= 0xf000 ? '•' : String.fromCharCode(chp.sym);
          put(rf, textHTML(s)); plain += s; continue;
        }
        switch (ch) {
          case 1: if ((chp.spec || chp.picLoc >= 0) && !chp.ole2) { flush(); parts.push(inlinePicture(c, chp.picLoc)); } continue;
          case 8: if (main && chp.spec) { flush(); parts.push(floatingPicture(c, a + q)); } continue;
          case 9: put(rf, '\u2003'); plain += ' '; continue;
          case 11: put(rf, '<br>'); plain += ' '; continue;
          case 12: pb = true; continue;
          case 0x1e: put(rf, '\u2011'); plain += '\u2011'; continue;
        }
        if (ch < 0x20) continue;
        put(rf, textHTML(text[q]));
        if (hf) plain += text[q];
      }
      k += len;
    }
    flush();
    out.push({ pap, sti: st.sti, base, html: parts.join(''), text: plain, cell: e < text.length && text.charCodeAt(e) === 7, pb });
    i = e + 1;
  }
  return out;
}

const ALIGN = ['', 'center', 'right', 'justify', 'justify'];

/** A paragraph's tag and style attribute value (no indents for list items). */
export function paraStyle(p: Para, inList: boolean): { tag: string; css: string; bold: boolean } {
  const { pap, base } = p;
  const tag = p.sti === 62 ? 'h1' : p.sti >= 1 && p.sti <= 9 ? 'h' + Math.min(3, p.sti) : 'p';
  const css: string[] = [];
  const al = ALIGN[pap.jc] ?? '';
  if (al) css.push('text-align:' + al);
  if (!inList) {
    if (pap.left > 0) css.push(`margin-left:${twipPt(pap.left)}pt`);
    if (pap.first > 0) css.push(`text-indent:${(pap.first / 567).toFixed(2)}cm`);
    else if (pap.first < 0 && pap.left > 0) css.push(`text-indent:-${twipPt(-pap.first)}pt`);
  }
  css.push(...spacingCSS(tag, { before: pap.before, after: pap.after, line: pap.line, exact: pap.line === -1, sz: base.sz, font: base.font }));
  if (base.font && !/^(calibri|carlito)$/i.test(base.font)) css.push('font-family:' + fontCSS(base.font));
  if (!isBlack(base.color)) css.push('color:' + base.color);
  return { tag, css: css.join(';'), bold: tag === 'p' && base.b };
}
