// Operations on slides and elements that do not touch the page: changing a slide's layout, moving
// slides, copies with fresh ids, table rows and columns, the format painter.
import { clone, uid } from '../core/util';
import { MAX_COLS, MAX_ROWS, PICTURE_STYLE_KEYS, STYLE_KEYS, htmlShows, layoutEls, type DSlide, type El } from './model';

/** A deep copy of an element with a new id. */
export function copyEl(el: El): El {
  return { ...clone(el), id: uid() };
}

/** A deep copy of a slide whose elements have new ids. */
export function copySlide(s: DSlide): DSlide {
  const c = clone(s);
  for (const el of c.els) el.id = uid();
  return c;
}

/** Moves slide `from` to just before the position `to` had before the move; answers its new index. */
export function moveSlide<T>(list: T[], from: number, to: number): number {
  if (from === to || from < 0 || from >= list.length || to < 0 || to > list.length) return from;
  const [s] = list.splice(from, 1);
  const at = from < to ? to - 1 : to;
  list.splice(at, 0, s);
  return at;
}

/** The slide's elements under another layout: text that shows is poured in order into the layout's
 *  text boxes; then layout non-text, old non-text, layout text boxes, old text boxes left over. */
export function relayout(s: DSlide, key: string): El[] {
  const fresh = layoutEls(key);
  const oldText = s.els.filter((e) => e.t === 'text' && htmlShows(e.html));
  const oldOther = s.els.filter((e) => e.t !== 'text');
  const newText = fresh.filter((e) => e.t === 'text');
  const newOther = fresh.filter((e) => e.t !== 'text');
  newText.forEach((box, i) => { if (i < oldText.length) box.html = oldText[i].html; });
  return [...newOther, ...oldOther, ...newText, ...oldText.slice(newText.length)];
}

// ---- edited text ---------------------------------------------------------------------------

/** Markup that shows nothing: only line breaks, empty paragraphs or white space. A list item is kept
 *  (a layout's empty bullet list survives the edit). */
export function editedHTML(html: string): string {
  if (/<li[\s>]/i.test(html)) return html;
  const rest = html.replace(/<br\s*\/?>|<\/?(?:p|div|span)(?:\s[^>]*)?>|&nbsp;|\u00a0|\s/gi, '');
  return rest ? html : '';
}

/** A table cell that holds only line breaks and white space is stored empty. */
export const cellHTML = (html: string): string => (html.replace(/<br\s*\/?>|&nbsp;|\u00a0|\s/gi, '') ? html : '');

// ---- tables ---------------------------------------------------------------------------------

export const rowsOf = (el: El): number => el.cells?.length ?? 0;
export const colsOf = (el: El): number => el.cells?.[0]?.length ?? 0;

/** Inserts an empty row at `r`; the table grows by one row's share. False at the row limit. */
export function insertRow(el: El, r: number): boolean {
  const n = rowsOf(el);
  if (n >= MAX_ROWS) return false;
  el.cells!.splice(Math.max(0, Math.min(n, r)), 0, Array<string>(colsOf(el)).fill(''));
  el.h = Math.round(el.h + el.h / Math.max(1, n));
  return true;
}

/** Inserts an empty column at `c` (the width stays). False at the column limit. */
export function insertCol(el: El, c: number): boolean {
  const n = colsOf(el);
  if (n >= MAX_COLS) return false;
  for (const row of el.cells!) row.splice(Math.max(0, Math.min(n, c)), 0, '');
  return true;
}

/** Deletes row `r` (never the last); the table shrinks by one row's share. */
export function deleteRow(el: El, r: number): boolean {
  const n = rowsOf(el);
  if (n <= 1 || r < 0 || r >= n) return false;
  el.cells!.splice(r, 1);
  el.h = Math.max(1, Math.round(el.h - el.h / n));
  return true;
}

/** Deletes column `c` (never the last). */
export function deleteCol(el: El, c: number): boolean {
  const n = colsOf(el);
  if (n <= 1 || c < 0 || c >= n) return false;
  for (const row of el.cells!) row.splice(c, 1);
  return true;
}

/** A new table: empty cells, height min(400, rows × 46), centred vertically at y ≥ 110. */
export function newTable(cols: number, rows: number, hdr: boolean): El {
  const h = Math.min(400, rows * 46);
  return {
    id: uid(), t: 'tbl', x: 80, y: Math.round(Math.max(110, 270 - h / 2)), w: 800, h,
    cells: Array.from({ length: rows }, () => Array<string>(cols).fill('')), hdr: hdr ? 1 : 0, band: 1, fs: 18, al: 'left',
  };
}

// ---- format painter -------------------------------------------------------------------------

export type Painter = Partial<Record<(typeof STYLE_KEYS)[number], unknown>>;

/** The style values an element has set. */
export function takeStyle(el: El): Painter {
  const p: Painter = {};
  for (const k of STYLE_KEYS) if (el[k] !== undefined) p[k] = clone(el[k]);
  return p;
}

/** Applies a painter once: pictures take only outline, shadow and opacity; other elements get every
 *  style key set from the painter, or removed when the painter lacks it. */
export function applyStyle(el: El, p: Painter): void {
  const keys: readonly string[] = el.t === 'img' ? PICTURE_STYLE_KEYS : STYLE_KEYS;
  for (const k of keys) {
    if (Object.prototype.hasOwnProperty.call(p, k)) el[k] = clone(p[k as keyof Painter]);
    else delete el[k];
  }
}
