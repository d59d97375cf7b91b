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

/** The line-height to write for an automatic line spacing value, or null when it is the editor's default. */
export function lineHeight(line: number): number | null {
  if (!(line > 0)) return null;
  const f = Math.round((line / LINE_UNIT) * 100) / 100;
  if (Math.abs(f - 1.5) <= 0.02) return null;
  return Math.min(4, Math.max(0.8, f));
}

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
