// Units and small rules shared by the readers and the writer of Word files.
import { DPAPER, type PaperSize } from '../paper';

/** Twips (twentieths of a point) to points, rounded to 0.1. */
export const twipPt = (v: number): number => Math.round(v / 2) / 10;
/** Twips to millimetres. */
export const twipMM = (v: number): number => v / 56.7;
/** Millimetres to twips, rounded. */
export const mmTwip = (mm: number): number => Math.round(mm * 56.7);
/** EMU to CSS pixels and to millimetres. */
export const emuPx = (v: number): number => v / 9525;
export const emuMM = (v: number): number => v / 36000;

/**
 * Word's automatic line spacing (240 = single) against the editor's line-height factor: 200 units are factor 1,
 * so the editor's default 1.5 is 300 and Word's single spacing shows as 1.2, the height a single line of text
 * takes in the web view. Both readers and the writer use this one calibration, so a file read as DOC and as DOCX
 * shows the same spacing and writing it back gives the value read.
 */
export const LINE_UNIT = 200;

/** A single line as a fraction of the font size for the common fonts whose line is clearly not the
 *  calibration's 1.2 (ascent, descent and line gap of the font files); word processors space lines by it. */
const SINGLE_LINE: Readonly<Record<string, number>> = {
  'dejavu sans': 1.164, 'dejavu serif': 1.164, 'dejavu sans mono': 1.164,
  arial: 1.149, 'liberation sans': 1.149, 'times new roman': 1.149, 'liberation serif': 1.149,
  cambria: 1.172, caladea: 1.172,
};

/** Units of automatic line spacing per unit of line-height factor in a font (`LINE_UNIT` for most). */
export const lineUnit = (font?: string | null): number => {
  const single = SINGLE_LINE[(font || '').replace(/["']/g, '').trim().toLowerCase()];
  return single ? 240 / single : LINE_UNIT;
};

/** The line-height factor of an automatic line spacing value in a font, or null for no value. */
export function lineFactor(line: number, font?: string | null): number | null {
  if (!(line > 0)) return null;
  return Math.min(4, Math.max(0.8, Math.round((line / lineUnit(font)) * 100) / 100));
}

/** The line-height to write for an automatic line spacing value, or null when it is the editor's default. */
export function lineHeight(line: number, font?: string | null): number | null {
  const f = lineFactor(line, font);
  return f === null || Math.abs(f - 1.5) <= 0.02 ? null : f;
}

/** The editor's own look of each paragraph tag (pt, and the line-height factor): what a file sets
 *  differently is written on the paragraph. */
const LOOK: Readonly<Record<string, { mt: number; mb: number; lh: number; sz: number }>> = {
  p: { mt: 0, mb: 8, lh: 1.5, sz: 12 }, blockquote: { mt: 0, mb: 8, lh: 1.5, sz: 12 },
  h1: { mt: 0, mb: 10, lh: 1.15, sz: 22 }, h2: { mt: 16, mb: 6, lh: 1.5, sz: 16 }, h3: { mt: 12, mb: 4, lh: 1.5, sz: 13 },
};

/** A paragraph's spacing (twips; `line` automatic unless `exact`) and text size (pt) in a font. */
export interface ParaSpacing { before?: number | null; after?: number | null; line?: number | null; exact?: boolean; sz?: number; font?: string | null }

/**
 * The CSS of a paragraph's spacing and size where they differ from the editor's look of its tag.
 * Spacing set nowhere (paragraph, styles, document defaults) is the word processors': nothing above
 * or below, single lines.
 */
export function spacingCSS(tag: string, v: ParaSpacing): string[] {
  const look = LOOK[tag] ?? LOOK.p;
  const twips = (x: number | null | undefined, none: number) => (x != null && Number.isFinite(x) && x >= 0 ? x : none);
  const css: string[] = [];
  const after = twipPt(twips(v.after, 0)), before = twipPt(twips(v.before, 0));
  if (after !== look.mb) css.push(`margin-bottom:${after}pt`);
  if (before !== look.mt) css.push(`margin-top:${before}pt`);
  if (!v.exact) {
    const lh = lineFactor(twips(v.line, 240), v.font);
    if (lh !== null && Math.abs(lh - look.lh) > 0.02) css.push('line-height:' + lh);
  }
  if (v.sz && v.sz !== look.sz) css.push(`font-size:${v.sz}pt`);
  return css;
}

/** True when a paragraph's styles are spacing alone: a cell's only such paragraph is shown as its text. */
export const onlySpacing = (css: readonly string[]): boolean => css.every((c) => /^(margin-(top|bottom)|line-height):/.test(c));

/** The paper of `DPAPER` nearest to a page of w × h mm, and the orientation. */
export function nearestPaper(w: number, h: number, landscape: boolean): { sz: PaperSize; or: 'p' | 'l' } {
  const l = landscape || w > h;
  const [pw, ph] = w > h ? [h, w] : [w, h];
  let best: PaperSize = 'A4', d = Infinity;
  for (const [name, [a, b]] of Object.entries(DPAPER) as [PaperSize, readonly [number, number]][]) {
    const dd = Math.hypot(pw - a, ph - b);
    if (dd < d) { d = dd; best = name; }
  }
  return { sz: best, or: l ? 'l' : 'p' };
}

/** A margin in mm rounded to 0.1 and clamped to 0–80. */
export const marginOf = (mm: number): number => (Number.isFinite(mm) ? Math.min(80, Math.max(0, Math.round(mm * 10) / 10)) : 0);

/** "#rrggbb" from a hex colour value of a file ("FF0000"), or null for auto, missing or malformed values. */
export function hexColor(v: string | null | undefined): string | null {
  if (!v) return null;
  return /^[0-9a-f]{6}$/i.test(v) ? '#' + v : null;
}

/** Word's highlight names. */
export const HIGHLIGHT: Readonly<Record<string, string>> = {
  yellow: '#ffff00', green: '#00ff00', cyan: '#00ffff', magenta: '#ff00ff', blue: '#0000ff', red: '#ff0000',
  darkBlue: '#000080', darkCyan: '#008080', darkGreen: '#008000', darkMagenta: '#800080', darkRed: '#800000',
  darkYellow: '#808000', darkGray: '#808080', lightGray: '#c0c0c0', black: '#000000',
};

/** Text for HTML content and quoted attributes. */
export function escHTML(s: string): string {
  return s.replace(/[&<>"']/g, (c) => (c === '&' ? '&amp;' : c === '<' ? '&lt;' : c === '>' ? '&gt;' : c === '"' ? '&quot;' : '&#39;'));
}

/** Text of a document run for HTML: escaped, runs of spaces kept visible (every second one no-break). */
export function textHTML(s: string): string {
  const e = escHTML(s);
  return e.includes('  ') ? e.replace(/ {2,}/g, (m) => ' ' + '\u00a0 '.repeat(m.length).slice(0, m.length - 1)) : e;
}
