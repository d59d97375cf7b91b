// The structural remapper: every command that moves cells (inserting or deleting rows and
// columns, sorting, removing duplicate rows, adding, moving or deleting sheets) goes through
// here, so formulas, merges, conditional formats, dropdown lists, the autofilter, pictures,
// chart anchors and ranges, repeated title rows and frozen panes all follow the cells together.
// Member records are replaced, never changed (undo steps may keep the old ones).
import type { Calc } from './evaluator';
import { COLS_MAX, FRZ_C_MAX, FRZ_R_MAX, ROWS_MAX } from './limits';
import { clearParseCache } from './parser';
import { cmpv } from './values';
import type { Value } from './types';
import { cellShiftF, mapRefs, movePos, shiftF, type CellShift, type InsDel } from './refs';
import { rewriteFormulas, sheetTest, type AutoFilter, type Cell, type Picture, type Quad, type Sheet, type Workbook } from './model';

export type { CellShift, InsDel };

/// Most rows repeated as print titles.
export const REP_MAX = 10;

/// Last index an axis may hold.
export const axisMax = (axis: 'r' | 'c'): number => (axis === 'r' ? ROWS_MAX : COLS_MAX);

/// New bounds of the span [a, b] on the axis of `op`: on insert a bound at or after the position
/// moves; on delete a start inside the cut moves to the first deleted position, an end inside it
/// to the position before, bounds after it move back. Null when the whole span is deleted.
export function mapSpan(a: number, b: number, op: InsDel): [number, number] | null {
  if (!op.del) return [a >= op.at ? a + op.n : a, b >= op.at ? b + op.n : b];
  const end = op.at + op.n;
  if (a >= op.at && b < end) return null;
  const na = a < op.at ? a : a < end ? op.at : a - op.n;
  const nb = b < op.at ? b : b < end ? op.at - 1 : b - op.n;
  return [na, nb];
}

/// The rectangle after the operation, or null when it lost every cell.
export function mapQuad(q: Quad, op: InsDel): Quad | null {
  const rows = op.axis === 'r';
  const s = rows ? mapSpan(q[0], q[2], op) : mapSpan(q[1], q[3], op);
  if (!s) return null;
  return rows ? [s[0], q[1], s[1], q[3]] : [q[0], s[0], q[2], s[1]];
}

/// A picture's anchor: inserting moves anchors at or after the position; deleting moves anchors
/// after the cut back and anchors inside it to the first deleted position.
function mapAnchor(p: number, op: InsDel): number {
  const q = movePos(p, op);
  return Math.max(0, q < 0 ? op.at : q);
}

/// Keys of a per-row or per-column map re-keyed; entries of deleted positions dropped.
function rekey<T>(m: Record<string, T>, op: InsDel): Record<string, T> {
  const out: Record<string, T> = {};
  for (const k in m) {
    const p = Number(k);
    if (!Number.isInteger(p) || p < 0) { out[k] = m[k]; continue; }
    const q = movePos(p, op);
    if (q >= 0) out[String(q)] = m[k];
  }
  return out;
}

/// A count of leading rows or columns (frozen panes, print titles) after the operation.
function mapLead(n: number, op: InsDel, max: number): number {
  if (n <= 0) return n;
  const s = mapSpan(0, n - 1, op);
  return s ? Math.min(max, s[1] + 1) : 0;
}

function mapFilter(af: AutoFilter, op: InsDel): AutoFilter | null {
  if (op.axis === 'r') {
    const r = movePos(af.r, op);
    return r < 0 ? null : { ...af, r };
  }
  const s = mapSpan(af.c1, af.c2, op);
  if (!s) return null;
  const nu: AutoFilter = { ...af, c1: s[0], c2: s[1] };
  if (af.crit) nu.crit = rekey(af.crit, op);
  return nu;
}

/// Whether inserting would push stored content past the sheet's last row or column: such an
/// insert is refused rather than dropping the cells at the edge.
/// With the sheet's evaluator (`calc`, `s`) the last record is known without reading the keys.
export function insertOverflows(sh: Sheet, op: InsDel, calc?: Calc, s = -1): boolean {
  if (op.del) return false;
  const lim = axisMax(op.axis) - op.n;
  if (lim <= op.at) return true;
  const rows = op.axis === 'r';
  if (calc && calc.wb.sheets[s] === sh) {
    const e = calc.recordExtent(s);
    if ((rows ? e.r : e.c) >= Math.max(lim, op.at)) return true;
  } else {
    for (const k in sh.cells) {
      const comma = k.indexOf(',');
      const p = rows ? +k.slice(0, comma) : +k.slice(comma + 1);
      if (p >= lim && p >= op.at) return true;
    }
  }
  const far = (q: Quad) => (rows ? q[2] : q[3]) >= lim;
  if (sh.merges.some(far)) return true;
  return !!sh.imgs?.some(p => (rows ? p.r : p.c) >= lim);
}

/// Rows or columns inserted into or deleted from sheet `s`, with everything that points at cells
/// following. False (and nothing changed) when an insert would push content past the edge.
export function insDelSheet(calc: Calc, wb: Workbook, s: number, op: InsDel): boolean {
  const sh = wb.sheets[s];
  if (!sh || op.n <= 0 || op.at < 0) return false;
  if (insertOverflows(sh, op, calc, s)) return false;
  // Cells and every formula of the workbook.
  calc.insDel(s, op);
  const rows = op.axis === 'r';
  if (rows) sh.rows = Math.min(ROWS_MAX, sh.rows); else sh.cols = Math.min(COLS_MAX, sh.cols);
  sh.merges = sh.merges.map(q => mapQuad(q, op)).filter((q): q is Quad => !!q && (q[0] !== q[2] || q[1] !== q[3]));
  sh.cf = sh.cf.map(rule => { const r = mapQuad(rule.r, op); return r && { ...rule, r }; }).filter(x => !!x);
  sh.dv = sh.dv.map(dv => { const r = mapQuad(dv.r, op); return r && { ...dv, r }; }).filter(x => !!x);
  if (sh.af) sh.af = mapFilter(sh.af, op);
  if (rows) { sh.rowH = rekey(sh.rowH, op); sh.hr = rekey(sh.hr, op); }
  else { sh.colW = rekey(sh.colW, op); sh.hc = rekey(sh.hc, op); }
  if (sh.frz) {
    const f = rows ? { r: mapLead(sh.frz.r, op, FRZ_R_MAX), c: sh.frz.c } : { r: sh.frz.r, c: mapLead(sh.frz.c, op, FRZ_C_MAX) };
    sh.frz = f.r || f.c ? f : null;
  }
  if (rows && sh.ps.rep) {
    const rep = mapLead(sh.ps.rep, op, REP_MAX);
    const ps = { ...sh.ps };
    if (rep) ps.rep = rep; else delete ps.rep;
    sh.ps = ps;
  }
  if (sh.imgs) sh.imgs = sh.imgs.map(p => moveAnchor(p, op));
  // Chart ranges of every sheet that read this one.
  for (const other of wb.sheets) {
    if (!other.imgs?.some(p => p.ch?.R.si === s)) continue;
    other.imgs = other.imgs.map(p => {
      if (p.ch?.R.si !== s) return p;
      const R = p.ch.R, q = mapQuad([R.r1, R.c1, R.r2, R.c2], op);
      const nr = q ? { si: s, r1: q[0], c1: q[1], r2: q[2], c2: q[3] } : { ...R, si: -1 };
      return { ...p, ch: { ...p.ch, R: nr } };
    });
  }
  return true;
}

function moveAnchor(p: Picture, op: InsDel): Picture {
  const r = op.axis === 'r' ? mapAnchor(p.r, op) : p.r;
  const c = op.axis === 'c' ? mapAnchor(p.c, op) : p.c;
  return r === p.r && c === p.c ? p : { ...p, r, c };
}

/// Rows r1.. of the columns c1..c2 of sheet `s` rewritten from the rows `src` (row r1 + i takes
/// row src[i]); the rows of [r1, r2] past the list are emptied. Whole records move with their
/// rows, and a moved formula's relative references move with it, as when it is copied. Sorting
/// and removing duplicate rows use it; the evaluator moves the records (see `Calc.placeRows`).
export function placeRows(calc: Calc, wb: Workbook, s: number, r1: number, r2: number, c1: number, c2: number, src: readonly number[]): void {
  if (!wb.sheets[s]) return;
  calc.placeRows(s, r1, r2, c1, c2, src);
}

/// Chart ranges of the workbook after the list of sheets changed: `idx` gives a sheet's new
/// index from its old one (−1 when it is gone, and the chart then reads nothing).
function remapChartSheets(wb: Workbook, idx: (old: number) => number): void {
  for (const sh of wb.sheets) {
    if (!sh.imgs?.some(p => p.ch)) continue;
    sh.imgs = sh.imgs.map(p => {
      if (!p.ch || p.ch.R.si < 0) return p;
      const si = idx(p.ch.R.si);
      return si === p.ch.R.si ? p : { ...p, ch: { ...p.ch, R: { ...p.ch.R, si } } };
    });
  }
}

/// Writes a rewritten formula record into sheet `own` (the sheet tool passes its undo-aware setter).
export type CellWriter = (own: number, r: number, c: number, cell: Cell) => void;

/// Removes sheet i: references to it in the other sheets become "#REF!" (a later sheet of the
/// same name must not take them over), and charts reading it read nothing. `write` stores each
/// rewritten record; by default the sheets get new maps.
export function deleteSheetAt(calc: Calc, wb: Workbook, i: number, write?: CellWriter): void {
  if (!wb.sheets[i] || wb.sheets.length < 2) return;
  const test = sheetTest(wb, i);
  wb.sheets.forEach((sh, own) => {
    if (own === i) return;
    const on = test(own);
    let out: Record<string, Cell> | null = null;
    for (const k in sh.cells) {
      const cell = sh.cells[k], v = cell.v;
      if (!(v.length > 1 && v[0] === '=' && v.indexOf('!') > 0)) continue;
      const nu = mapRefs(v, ref => (ref.sh !== null && on(ref.sh) ? null : { r: ref.r, c: ref.c }));
      if (nu === v) continue;
      if (write) { const p = k.indexOf(','); write(own, +k.slice(0, p), +k.slice(p + 1), { ...cell, v: nu }); continue; }
      if (out === null) out = { ...sh.cells };
      out[k] = { ...cell, v: nu };
    }
    if (out) sh.cells = out;
  });
  calc.deleteSheet(i);
  remapChartSheets(wb, o => (o === i ? -1 : o > i ? o - 1 : o));
  // The sheet before the deleted one (or the first) comes to the front.
  if (wb.active === i) wb.active = Math.max(0, i - 1);
  else if (wb.active > i) wb.active--;
}

/// Moves sheet `from` to position `to`; charts keep reading the same sheets.
export function moveSheetTo(calc: Calc, wb: Workbook, from: number, to: number): void {
  if (!wb.sheets[from] || to < 0 || to >= wb.sheets.length || from === to) return;
  calc.moveSheet(from, to);
  remapChartSheets(wb, o => {
    if (o === from) return to;
    if (from < to && o > from && o <= to) return o - 1;
    if (to < from && o >= to && o < from) return o + 1;
    return o;
  });
}

/// Deep copy of sheet i named `name`, inserted after it. Charts of the copy that read the source
/// sheet read the copy. Returns the copy's index.
export function duplicateSheet(calc: Calc, wb: Workbook, i: number, name: string): number {
  const src = wb.sheets[i];
  if (!src) return -1;
  const copy = JSON.parse(JSON.stringify(src)) as Sheet;
  copy.name = name;
  delete copy.dn;
  const at = i + 1;
  const later = (o: number) => (o >= at ? o + 1 : o);
  remapChartSheets(wb, later);
  if (copy.imgs) {
    copy.imgs = copy.imgs.map(p => {
      if (!p.ch || p.ch.R.si < 0) return p;
      return { ...p, ch: { ...p.ch, R: { ...p.ch.R, si: p.ch.R.si === i ? at : later(p.ch.R.si) } } };
    });
  }
  calc.addSheet(copy, at);
  return at;
}

const isEmpty = (v: Value): boolean => v === null || v === '';

/// The order of rows [r1, r2] by their keys: empty keys last in both directions, the others by value
/// (numbers before texts and logicals, texts without regard to case), stable.
export function sortOrder(keys: readonly Value[], r1: number, desc: boolean): number[] {
  const idx = keys.map((_k, i) => i);
  idx.sort((a, b) => {
    const ea = isEmpty(keys[a]), eb = isEmpty(keys[b]);
    if (ea || eb) return ea === eb ? a - b : ea ? 1 : -1;
    const d = cmpv(keys[a], keys[b]);
    return (desc ? -d : d) || a - b;
  });
  return idx.map((i) => r1 + i);
}

// ---- cells shifted within a band ----------------------------------------------------------------

/// The span of a rectangle across the shift (its columns for a shift down or up) and along it.
const across = (q: Quad, op: CellShift): [number, number] => (op.axis === 'r' ? [q[1], q[3]] : [q[0], q[2]]);
const along = (q: Quad, op: CellShift): [number, number] => (op.axis === 'r' ? [q[0], q[2]] : [q[1], q[3]]);
const inBand = (a: number, b: number, op: CellShift): boolean => a >= op.b1 && b <= op.b2;

/// A rectangle after a cell shift: one lying across the band's width wholly inside it moves (grows,
/// shrinks, or is null when every cell of it was deleted) as over inserted or deleted rows; any other
/// stays, since only part of it (or none) moved.
export function shiftQuad(q: Quad, op: CellShift): Quad | null {
  const [a, b] = across(q, op);
  if (!inBand(a, b, op)) return q;
  const m = mapQuad(q, op);
  if (!m) return null;
  const max = axisMax(op.axis) - 1;
  return op.axis === 'r' ? [Math.min(m[0], max), m[1], Math.min(m[2], max), m[3]] : [m[0], Math.min(m[1], max), m[2], Math.min(m[3], max)];
}

/// Why a cell shift on sheet `sh` cannot be done: 'edge' when an insert would push stored content
/// (cells, merged blocks, pictures) past the sheet's last row or column, 'merge' when a merged block
/// reaches partly into the band where cells move (it would be cut in two); null when it can.
export function cellShiftBlock(sh: Sheet, op: CellShift): 'edge' | 'merge' | null {
  if (op.n <= 0 || op.b2 < op.b1) return null;
  for (const q of sh.merges) {
    const [a, b] = across(q, op);
    if (b < op.b1 || a > op.b2 || inBand(a, b, op)) continue;
    if (along(q, op)[1] >= op.at) return 'merge';
  }
  if (op.del) return null;
  const lim = axisMax(op.axis) - op.n;
  if (lim <= op.at) return 'edge';
  const rows = op.axis === 'r';
  for (const k in sh.cells) {
    const comma = k.indexOf(',');
    const r = +k.slice(0, comma), c = +k.slice(comma + 1);
    const [p, x] = rows ? [r, c] : [c, r];
    if (p >= lim && x >= op.b1 && x <= op.b2) return 'edge';
  }
  for (const q of sh.merges) if (inBand(...across(q, op), op) && along(q, op)[1] >= lim) return 'edge';
  return sh.imgs?.some(p => { const [x, y] = rows ? [p.r, p.c] : [p.c, p.r]; return x >= lim && y >= op.b1 && y <= op.b2; }) ? 'edge' : null;
}

/// Cells of one band of sheet `s` shifted (inserted or deleted with the neighbours moving in), with
/// everything that points at them following: formulas of the whole workbook, merged blocks,
/// conditional-format and dropdown ranges, the autofilter, pictures and chart ranges. Rows and
/// columns themselves (sizes, hiding, frozen panes, print titles) stay. False and nothing changed
/// when `cellShiftBlock` refuses it.
export function mapCellShift(calc: Calc, wb: Workbook, s: number, op: CellShift): boolean {
  const sh = wb.sheets[s];
  if (!sh || op.n <= 0 || op.at < 0 || op.b2 < op.b1 || cellShiftBlock(sh, op)) return false;
  const rows = op.axis === 'r';
  const test = sheetTest(wb, s);
  const own = test(s);
  // The sheet's own records into a new map (an undo step may hold the old one).
  const cells: Record<string, Cell> = {};
  let far = -1;
  for (const k in sh.cells) {
    let cell = sh.cells[k];
    const comma = k.indexOf(',');
    const r0 = +k.slice(0, comma), c0 = +k.slice(comma + 1);
    if (comma < 1 || !Number.isInteger(r0) || !Number.isInteger(c0)) { cells[k] = cell; continue; }
    const [p, x] = rows ? [r0, c0] : [c0, r0];
    let q = p;
    if (x >= op.b1 && x <= op.b2) { q = movePos(p, op); if (q < 0) continue; }
    const v = cell.v;
    if (v.length > 1 && v[0] === '=') {
      const nu = cellShiftF(v, op, own);
      if (nu !== v) cell = { ...cell, v: nu };
    }
    if (q !== p && q > far) far = q;
    cells[q === p ? k : rows ? q + ',' + c0 : r0 + ',' + q] = cell;
  }
  sh.cells = cells;
  // Content moved past the rows (columns) the sheet shows widens it.
  if (rows) sh.rows = Math.max(sh.rows, Math.min(ROWS_MAX, far + 1));
  else sh.cols = Math.max(sh.cols, Math.min(COLS_MAX, far + 1));
  const tests = wb.sheets.map((_sh, i) => test(i));
  rewriteFormulas(wb, (v, i) => cellShiftF(v, op, tests[i]), s);
  clearParseCache();
  sh.merges = sh.merges.map(q => shiftQuad(q, op)).filter((q): q is Quad => !!q && (q[0] !== q[2] || q[1] !== q[3]));
  sh.cf = sh.cf.map(rule => { const r = shiftQuad(rule.r, op); return r === rule.r ? rule : r && { ...rule, r }; }).filter(x => !!x);
  sh.dv = sh.dv.map(dv => { const r = shiftQuad(dv.r, op); return r === dv.r ? dv : r && { ...dv, r }; }).filter(x => !!x);
  if (sh.af) sh.af = shiftFilter(sh.af, op);
  if (sh.imgs) {
    sh.imgs = sh.imgs.map(p => {
      const [x, y] = rows ? [p.r, p.c] : [p.c, p.r];
      if (y < op.b1 || y > op.b2) return p;
      const nx = mapAnchor(x, op);
      return nx === x ? p : rows ? { ...p, r: nx } : { ...p, c: nx };
    });
  }
  for (const other of wb.sheets) {
    if (!other.imgs?.some(p => p.ch?.R.si === s)) continue;
    other.imgs = other.imgs.map(p => {
      if (p.ch?.R.si !== s) return p;
      const R = p.ch.R, old: Quad = [R.r1, R.c1, R.r2, R.c2], q = shiftQuad(old, op);
      if (q === old) return p;
      const nr = q ? { si: s, r1: q[0], c1: q[1], r2: q[2], c2: q[3] } : { ...R, si: -1 };
      return { ...p, ch: { ...p.ch, R: nr } };
    });
  }
  calc.reload();
  return true;
}

/// The autofilter follows a shift only along with its whole header: a shift down or up over all of
/// its columns moves (or, deleting the header, removes) it; a shift right or left of its header row
/// moves only the header, so the filter keeps its columns.
function shiftFilter(af: AutoFilter, op: CellShift): AutoFilter | null {
  if (op.axis === 'c' || !inBand(af.c1, af.c2, op)) return af;
  const r = movePos(af.r, op);
  return r < 0 ? null : r === af.r ? af : { ...af, r };
}
