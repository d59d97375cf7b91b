// Copy and paste as data: what a copy keeps, the text and HTML it hands to other programs, and
// the records a paste writes — from the internal clipboard (tiled, formulas moved) or from text
// and HTML tables of other programs. Pure: the grid applies the result.
import { FErr, type Value } from './engine/types';
import { shiftF } from './engine/refs';
import { storeInput } from './engine/input';
import type { Cell, Sheet } from './engine/model';
import type { Sel } from './merges';

/** A copy covers at most this many rows and columns. */
export const COPY_ROWS = 5000;
export const COPY_COLS = 200;
/** A tiled paste covers at most this many cells. */
export const TILE_MAX = 200000;

/** The internal clipboard. */
export interface Clip {
  /** Sheet and top-left cell of the copied range. */
  s: number; r: number; c: number;
  h: number; w: number;
  /** Deep copies of the records (null where there was none), row by row. */
  cells: (Cell | null)[][];
  /** Computed values as text, row by row. */
  vals: string[][];
  /** The plain text put on the system clipboard. */
  text: string;
}

/** A number in plain decimal form with a point (never an exponent). */
export function decimal(n: number): string {
  const s = String(n);
  if (!/e/i.test(s)) return s;
  return n.toLocaleString('en-US', { useGrouping: false, maximumFractionDigits: 20 });
}

/** A computed value as clipboard text: empty and errors "", logicals TRUE/FALSE, numbers as decimals. */
export function valText(v: Value): string {
  if (v === null || v instanceof FErr) return '';
  if (typeof v === 'boolean') return v ? 'TRUE' : 'FALSE';
  if (typeof v === 'number') return decimal(v);
  return v;
}

/** Copies the normalised range `q` of sheet `s`, cut to its first 5000 rows and 200 columns. */
export function copyRange(sh: Sheet, s: number, q: Sel, value: (r: number, c: number) => Value,
  shown: (r: number, c: number) => string): Clip {
  const h = Math.min(q.r2 - q.r1 + 1, COPY_ROWS), w = Math.min(q.c2 - q.c1 + 1, COPY_COLS);
  const cells: (Cell | null)[][] = [], vals: string[][] = [], lines: string[] = [];
  for (let i = 0; i < h; i++) {
    const rc: (Cell | null)[] = [], rv: string[] = [], rt: string[] = [];
    for (let j = 0; j < w; j++) {
      const r = q.r1 + i, c = q.c1 + j;
      const cell = sh.cells[r + ',' + c];
      rc.push(cell ? JSON.parse(JSON.stringify(cell)) as Cell : null);
      rv.push(cell ? valText(value(r, c)) : '');
      rt.push(cell ? shown(r, c) : '');
    }
    cells.push(rc); vals.push(rv); lines.push(rt.join('\t'));
  }
  return { s, r: q.r1, c: q.c1, h, w, cells, vals, text: lines.join('\n') };
}

/** True when a copy of `q` would leave rows or columns out. */
export const overCopyLimit = (q: Sel): boolean => q.r2 - q.r1 + 1 > COPY_ROWS || q.c2 - q.c1 + 1 > COPY_COLS;

/** Clipboard text as compared and split: carriage returns removed, one final line break dropped. */
export function normText(t: string): string {
  const s = t.replace(/\r/g, '');
  return s.endsWith('\n') ? s.slice(0, -1) : s;
}

/** Lines at line breaks, fields at tabs. */
export const splitText = (t: string): string[][] => normText(t).split('\n').map((line) => line.split('\t'));

const escHTML = (s: string) => s.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;');

/** The copied texts as an HTML table for other programs. */
export function clipHTML(text: string): string {
  const rows = splitText(text).map((r) => '<tr>' + r.map((f) => '<td>' + escHTML(f).replace(/\n/g, '<br>') + '</td>').join('') + '</tr>');
  return '<table>' + rows.join('') + '</table>';
}

/** The fields of the first table of an HTML document: each cell's text (line breaks kept), spans
 *  repeated as empty fields. Null when it holds no table. Bounded by the document itself. */
export function tableFields(doc: Document): string[][] | null {
  const table = doc.querySelector('table');
  if (!table) return null;
  const out: string[][] = [];
  const taken = new Map<string, true>();
  let r = 0;
  for (const tr of Array.from(table.rows)) {
    const line: string[] = [];
    let c = 0;
    for (const cell of Array.from(tr.cells)) {
      while (taken.has(r + ',' + c)) { line[c] = ''; c++; }
      line[c] = cellText(cell);
      const rs = Math.min(Math.max(1, cell.rowSpan || 1), 1000), cs = Math.min(Math.max(1, cell.colSpan || 1), 1000);
      for (let i = 0; i < rs; i++) for (let j = 0; j < cs; j++) if (i || j) taken.set((r + i) + ',' + (c + j), true);
      for (let j = 1; j < cs; j++) line[c + j] = '';
      c += cs;
    }
    while (taken.has(r + ',' + c)) { line[c] = ''; c++; }
    out.push(Array.from(line, (f) => f ?? ''));
    r++;
  }
  return out;
}

/** A table cell's text: line breaks for <br> and block ends, spaces collapsed as a browser shows them. */
function cellText(el: Element): string {
  let out = '';
  const walk = (n: Node) => {
    for (const k of Array.from(n.childNodes)) {
      if (k.nodeType === 3) out += (k.nodeValue ?? '').replace(/\s+/g, ' ');
      else if (k.nodeType === 1) {
        const tag = (k as Element).tagName;
        if (tag === 'BR') out += '\n';
        else if (tag === 'STYLE' || tag === 'SCRIPT') continue;
        else {
          walk(k);
          if (/^(P|DIV|LI|H[1-6])$/.test(tag) && !out.endsWith('\n')) out += '\n';
        }
      }
    }
  };
  walk(el);
  return out.replace(/ *\n */g, '\n').replace(/\n+$/, '').trim();
}

/** The records a paste writes and the area it covers. */
export interface PastePlan { writes: Map<string, Cell | null>; area: Sel; active: [number, number] }

/**
 * Internal paste at the selection `sel` (normalised) of a sheet of rows × cols. Tiled when the
 * selection is a whole multiple of the clipboard in both directions, larger in one, and at most
 * 200000 cells; else once at its top-left cell. With `values` the copied values are pasted as
 * typed text into the targets' own style.
 */
export function pasteClip(sh: Sheet, clip: Clip, sel: Sel, values: boolean): PastePlan {
  const rows = sh.rows, cols = sh.cols;
  const sh_ = sel.r2 - sel.r1 + 1, sw = sel.c2 - sel.c1 + 1;
  const tile = (sh_ > clip.h || sw > clip.w) && sh_ % clip.h === 0 && sw % clip.w === 0 && sh_ * sw <= TILE_MAX;
  const ty = tile ? sh_ / clip.h : 1, tx = tile ? sw / clip.w : 1;
  const writes = new Map<string, Cell | null>();
  for (let a = 0; a < ty; a++) for (let b = 0; b < tx; b++) {
    const or = sel.r1 + a * clip.h, oc = sel.c1 + b * clip.w;
    for (let i = 0; i < clip.h; i++) for (let j = 0; j < clip.w; j++) {
      const r = or + i, c = oc + j;
      if (r >= rows || c >= cols) continue;
      const key = r + ',' + c;
      const src = clip.cells[i][j];
      if (values) {
        const own = writes.has(key) ? writes.get(key) ?? undefined : sh.cells[key];
        const v = src ? clip.vals[i][j] : '';
        if (v === '' && !own?.s && !own?.n) { writes.set(key, null); continue; }
        const cell: Cell = { ...(own ?? { v: '' }), v };
        writes.set(key, cell);
        continue;
      }
      if (!src) { writes.set(key, null); continue; }
      const copy = JSON.parse(JSON.stringify(src)) as Cell;
      if (copy.v.length > 1 && copy.v[0] === '=') copy.v = shiftF(copy.v, or - clip.r, oc - clip.c);
      writes.set(key, copy);
    }
  }
  const area: Sel = tile
    ? { r1: sel.r1, c1: sel.c1, r2: sel.r2, c2: sel.c2 }
    : { r1: sel.r1, c1: sel.c1, r2: Math.min(rows - 1, sel.r1 + clip.h - 1), c2: Math.min(cols - 1, sel.c1 + clip.w - 1) };
  return { writes, area, active: [sel.r1, sel.c1] };
}

/** Fields from another program placed from (r, c): an empty field removes the record, any other is
 *  stored as typed text (canonicalised, the suggested format when the target has none). */
export function pasteFields(sh: Sheet, fields: string[][], r: number, c: number): PastePlan {
  const writes = new Map<string, Cell | null>();
  let w = 0;
  fields.forEach((line, i) => {
    w = Math.max(w, line.length);
    line.forEach((f, j) => {
      const rr = r + i, cc = c + j;
      if (rr >= sh.rows || cc >= sh.cols) return;
      const key = rr + ',' + cc;
      if (f === '') { writes.set(key, null); return; }
      const own = sh.cells[key];
      const cell: Cell = own ? { ...own, v: '' } : { v: '' };
      storeInput(cell, f);
      writes.set(key, cell);
    });
  });
  const area: Sel = { r1: r, c1: c, r2: Math.min(sh.rows - 1, r + Math.max(1, fields.length) - 1), c2: Math.min(sh.cols - 1, c + Math.max(1, w) - 1) };
  return { writes, area, active: [r, c] };
}
