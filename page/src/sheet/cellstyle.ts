// How one cell looks: its shown text, its styling (`cellCSS`) and its borders (`bdCSS` after
// `effB`), on screen and in print. Pure functions of the records and values, shared by the grid
// and by printing.
import { fontCSS } from '../core/edit';
import { disp } from './engine/display';
import { FErr, type Value } from './engine/types';
import type { BorderW, Cell, Sheet, Style } from './engine/model';

export const GRID_LINE = '#dcdad5';
export const LINE = '#1f1f1f';
export const ERR_COLOR = '#c62828';

/** Look a conditional format gives a cell (computed elsewhere). */
export interface CfLook { c?: string; b?: 1; bg?: string; bar?: { color: string; pct: number } }

export type Sides = { t?: BorderW; b?: BorderW; l?: BorderW; r?: BorderW };

/** The text a cell shows: its formula when formulas are shown, else its value in its number format. */
export function shownText(cell: Cell | undefined, v: Value, showF: boolean): string {
  if (!cell) return '';
  const raw = cell.v;
  if (showF && raw.length > 1 && raw[0] === '=') return raw;
  return disp(v, cell.s?.nf, raw);
}

/** Horizontal alignment: the style's, or by value (numbers right, logicals and errors centred). */
export function alignOf(st: Style | undefined, v: Value): string {
  if (st?.al) return st.al;
  if (typeof v === 'number') return 'right';
  if (typeof v === 'boolean' || v instanceof FErr) return 'center';
  return '';
}

/** Styling of a cell's text and fill, without borders. */
export function cellCSS(st: Style | undefined, v: Value, cf?: CfLook | null): string {
  let css = '';
  if (st?.b || cf?.b) css += 'font-weight:700;';
  if (st?.i) css += 'font-style:italic;';
  const deco = (st?.u ? ' underline' : '') + (st?.st ? ' line-through' : '');
  if (deco) css += 'text-decoration:' + deco.trim() + ';';
  const color = cf?.c ?? st?.c ?? (v instanceof FErr ? ERR_COLOR : '');
  if (color) css += 'color:' + color + ';';
  const bg = cf?.bg ?? st?.bg;
  if (cf?.bar) {
    const p = Math.max(0, Math.min(100, cf.bar.pct));
    css += `background-image:linear-gradient(90deg,${cf.bar.color} ${p}%,transparent ${p}%);`;
  }
  if (bg) css += 'background-color:' + bg + ';';
  if (st?.ff) css += 'font-family:' + fontCSS(st.ff) + ';';
  if (st?.fs) css += 'font-size:' + st.fs + 'pt;';
  const al = alignOf(st, v);
  if (al) css += 'text-align:' + al + ';';
  if (st?.va) css += 'vertical-align:' + st.va + ';';
  return css;
}

/** A cell's own sides: `bo`, or all thin for the older `bd`. */
export function sidesOf(cell: Cell | undefined): Sides {
  const s = cell?.s;
  if (!s) return {};
  if (s.bo) return s.bo;
  return s.bd ? { t: 1, b: 1, l: 1, r: 1 } : {};
}

const max = (a: BorderW | undefined, b: BorderW | undefined): BorderW | undefined => (a ?? 0) >= (b ?? 0) ? a : b;

/** The borders a cell (or the block rows r..r2, columns c..c2 it heads) draws: its bottom and right
 *  lines, shared with the cells below and right of it; top lines only in row 0, left lines only in
 *  column 0. The heavier of two touching sides wins. */
export function effB(sh: Sheet, r: number, c: number, r2 = r, c2 = c): Sides {
  const at = (rr: number, cc: number) => sh.cells[rr + ',' + cc];
  const out: Sides = {};
  for (let cc = c; cc <= c2; cc++) {
    out.b = max(out.b, max(sidesOf(at(r2, cc)).b, sidesOf(at(r2 + 1, cc)).t));
    if (r === 0) out.t = max(out.t, sidesOf(at(0, cc)).t);
  }
  for (let rr = r; rr <= r2; rr++) {
    out.r = max(out.r, max(sidesOf(at(rr, c2)).r, sidesOf(at(rr, c2 + 1)).l));
    if (c === 0) out.l = max(out.l, sidesOf(at(rr, 0)).l);
  }
  for (const k of ['t', 'b', 'l', 'r'] as const) if (!out[k]) delete out[k];
  return out;
}

/** Screen form: bottom and right reuse the grid line (turned dark) with inner shadows for the heavier
 *  kinds; top and left (row 0, column 0) are inner shadows alone. Print form: real borders in black. */
export function bdCSS(e: Sides, fill: string | undefined, print = false): string {
  if (print) {
    let css = '';
    for (const [k, side] of [['t', 'top'], ['b', 'bottom'], ['l', 'left'], ['r', 'right']] as const) {
      const w = e[k];
      if (w) css += `border-${side}:${w === 1 ? 1 : w === 2 ? 2 : 3}px ${w === 3 ? 'double' : 'solid'} #000;`;
    }
    return css;
  }
  const gap = fill || '#fff';
  const sh: string[] = [];
  // Outer edge: a negative offset pulls the shadow in from the bottom or right.
  const edge = (w: BorderW, dx: number, dy: number) => {
    const at = (n: number) => `inset ${dx * n}px ${dy * n}px 0 `;
    if (w === 2) sh.push(at(1) + LINE);
    else if (w === 4) sh.push(at(2) + LINE);
    else if (w === 3) sh.push(at(1) + gap, at(2) + LINE);
  };
  const lead = (w: BorderW, dx: number, dy: number) => {
    const at = (n: number) => `inset ${dx * n}px ${dy * n}px 0 `;
    if (w === 3) sh.push(at(1) + LINE, at(2) + gap, at(3) + LINE);
    else sh.push(at(w === 1 ? 1 : w === 2 ? 2 : 3) + LINE);
  };
  let css = '';
  if (e.b) { css += 'border-bottom-color:' + LINE + ';'; edge(e.b, 0, -1); }
  if (e.r) { css += 'border-right-color:' + LINE + ';'; edge(e.r, -1, 0); }
  if (e.t) lead(e.t, 0, 1);
  if (e.l) lead(e.l, 1, 0);
  if (sh.length) css += 'box-shadow:' + sh.join(',') + ';';
  return css;
}

/** True when a cell's text may run over empty cells to its right: non-empty text, no wrap, left or
 *  no alignment, not merged. */
export function mayOverflow(st: Style | undefined, v: Value, text: string, merged: boolean): boolean {
  return !merged && typeof v === 'string' && text !== '' && !st?.wr && (!st?.al || st.al === 'left');
}

/** True when a record counts as empty for overflow: none, or an empty value. */
export const emptyForOverflow = (cell: Cell | undefined): boolean => !cell || cell.v === '';
