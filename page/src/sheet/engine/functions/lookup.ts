// Lookups. Searches in ranges read from a sheet go through structures built once per range
// and kept while it is unchanged: exact matches through the first position of every key,
// approximate ones through running maxima and a sorted copy (see `Approx`), so 100k lookups
// into one table read the table once and answer each call in constant or logarithmic time.
// Small or built ranges are scanned. A lookup reads only the line it searches and the cell it
// returns: a formula inside the table it looks into is not read unless it is the answer.
import { ERR, FErr, RangeV, cmpv, str, truthy, type FnCtx, type FnRow, type Value } from '../fnapi';
import { def, whole } from './args';

/// One line of a table: its length and the item at a position.
interface Line { n: number; at(k: number): Value }

const listLine = (cells: Value[]): Line => ({ n: cells.length, at: k => cells[k] ?? null });
const flatLine = (r: RangeV): Line => {
  const rows = r.rows(), w = r.w;
  return { n: r.size, at: k => rows[Math.floor(k / w)]?.[k % w] ?? null };
};

/// A line of a range by name: its first column ("c0"), its first row ("r0"), or all of it
/// row by row ("flat").
type LineId = 'c0' | 'r0' | 'flat';
function lineOf(r: RangeV, id: LineId): Line {
  return id === 'c0' ? listLine(r.col(0)) : id === 'r0' ? listLine(r.row(0)) : flatLine(r);
}
const lineLength = (r: RangeV, id: LineId) => (id === 'c0' ? r.h : id === 'r0' ? r.w : r.size);

/// The part of a range a line is read from; what is built from the line is kept while that
/// part is unchanged.
function linePart(r: RangeV, id: LineId): RangeV {
  return id === 'c0' ? r.part(0, 0, r.h - 1, 0) : id === 'r0' ? r.part(0, 0, 0, r.w - 1) : r;
}

/// The first position of every key of a line. Two non-empty items compare equal under `cmpv`
/// exactly when they are equal numbers, or neither is a number and their lower-cased texts
/// are equal. `low` keeps the lower-cased form of the texts met (a lookup of a text as it
/// occurs needs no new string); `items` is the line, for updates.
interface KeyIndex { items: Value[]; num: Map<number, number>; txt: Map<string, number>; low: Map<string, string> }

function lower(x: KeyIndex, v: Value): string {
  if (typeof v !== 'string') return str(v).toLowerCase();
  let t = x.low.get(v);
  if (t === undefined) { t = v.toLowerCase(); if (x.low.size < 100000) x.low.set(v, t); }
  return t;
}

/// Files item v at position k unless an earlier position holds an equal key.
function fileKey(x: KeyIndex, v: Value, k: number): void {
  if (v === null) return;
  if (typeof v === 'number') { const had = x.num.get(v); if (had === undefined || k < had) x.num.set(v, k); return; }
  const t = lower(x, v), had = x.txt.get(t);
  if (had === undefined || k < had) x.txt.set(t, k);
}

/// Takes item v at position k out: when it was the first of its key, the next equal item is.
function unfileKey(x: KeyIndex, v: Value, k: number): void {
  if (v === null) return;
  const isNum = typeof v === 'number';
  const t = isNum ? '' : lower(x, v);
  if ((isNum ? x.num.get(v) : x.txt.get(t)) !== k) return;
  for (let q = k + 1; q < x.items.length; q++) {
    const w = x.items[q];
    if (w === null || (typeof w === 'number') !== isNum) continue;
    if (isNum ? w === v : lower(x, w) === t) {
      if (isNum) x.num.set(v, q); else x.txt.set(t, q);
      return;
    }
  }
  if (isNum) x.num.delete(v); else x.txt.delete(t);
}

/// A value written into the indexed line (offsets inside its part) is filed at once.
const updateKeys = (w: number) => (x: KeyIndex, i: number, j: number, v: Value): boolean => {
  const k = i * w + j;
  if (k >= x.items.length) return false;
  unfileKey(x, x.items[k], k);
  x.items[k] = v;
  fileKey(x, v, k);
  return true;
};
/// For a column or a row: the position is the row or the column offset (the other is 0).
const UPDATE_LINE = updateKeys(1);

function firstEqualScan(line: Line, v: Value): number {
  for (let k = 0; k < line.n; k++) {
    const x = line.at(k);
    if (x !== null && cmpv(x, v) === 0) return k;
  }
  return -1;
}

const indexed = (r: RangeV, id: LineId) => r.sh >= 0 && lineLength(r, id) >= 32;
const EXACT_KEY: Record<LineId, string> = { c0: 'lookup:c0', r0: 'lookup:r0', flat: 'lookup:flat' };
const APPROX_KEY: Record<LineId, string> = { c0: 'approx:c0', r0: 'approx:r0', flat: 'approx:flat' };

/// Position of the first non-empty item equal to `v` in a line of r, or -1; from an index
/// built once when the line comes from a sheet range.
function firstEqual(r: RangeV, id: LineId, v: Value, cx: FnCtx): number {
  if (!indexed(r, id)) return firstEqualScan(lineOf(r, id), v);
  const idx = cx.memo(EXACT_KEY[id], () => {
    const line = lineOf(r, id);
    const x: KeyIndex = { items: new Array(line.n), num: new Map(), txt: new Map(), low: new Map() };
    for (let k = 0; k < line.n; k++) {
      const item = line.at(k);
      x.items[k] = item;
      if (item === null) continue;
      if (typeof item === 'number') { if (!x.num.has(item)) x.num.set(item, k); continue; }
      const t = lower(x, item);
      if (!x.txt.has(t)) x.txt.set(t, k);
    }
    return x;
  }, linePart(r, id), id === 'flat' ? updateKeys(r.w) : UPDATE_LINE);
  if (v === null) {
    // An empty value equals the number 0 and the empty text.
    const a = idx.num.get(0) ?? -1, b = idx.txt.get('') ?? -1;
    return a < 0 ? b : b < 0 ? a : Math.min(a, b);
  }
  if (typeof v === 'number') return idx.num.get(v) ?? -1;
  return idx.txt.get(lower(idx, v)) ?? -1;
}

/// Approximate match: items in order, skipping empty ones, remember each item ≤ v and stop
/// at the first greater one.
function lastNotAboveScan(line: Line, v: Value): number {
  let found = -1;
  for (let k = 0; k < line.n; k++) {
    const x = line.at(k);
    if (x === null) continue;
    if (cmpv(x, v) > 0) break;
    found = k;
  }
  return found;
}

/// Last non-empty position in [0, line.n) whose item compares ≤ v (type > 0) or ≥ v
/// (type < 0), over the whole list.
function lastFitScan(line: Line, v: Value, want: number): number {
  let k = -1;
  for (let q = 0; q < line.n; q++) {
    const x = line.at(q);
    if (x !== null && cmpv(x, v) * want <= 0) k = q;
  }
  return k;
}

/// First position p in [0, n) with `above(p)` true, for a predicate that is false then true.
function firstTrue(n: number, above: (p: number) => boolean): number {
  let lo = 0, hi = n;
  while (lo < hi) { const m = (lo + hi) >> 1; if (above(m)) hi = m; else lo = m + 1; }
  return lo;
}

/// Structures for the approximate searches of one line. `cmpv` orders all values
/// totally (numbers, then texts and logicals by lower-cased text), so:
/// - the scan that stops at the first item greater than v stops where the running maximum
///   first exceeds v, found by binary search in the running maxima;
/// - the last item ≤ v (or ≥ v) in the whole list is the largest position among a prefix
///   (suffix) of the items sorted by value.
interface Approx {
  pos: number[]; runMax: Value[];
  sorted: Value[]; prefMaxPos: number[]; sufMaxPos: number[];
}

function approxOf(r: RangeV, id: LineId, cx: FnCtx): Approx | null {
  if (!indexed(r, id)) return null;
  return cx.memo(APPROX_KEY[id], () => {
    const line = lineOf(r, id);
    const pos: number[] = [], vals: Value[] = [];
    for (let k = 0; k < line.n; k++) { const x = line.at(k); if (x !== null) { pos.push(k); vals.push(x); } }
    const runMax: Value[] = new Array(vals.length);
    for (let q = 0; q < vals.length; q++) {
      runMax[q] = q > 0 && cmpv(vals[q], runMax[q - 1]) <= 0 ? runMax[q - 1] : vals[q];
    }
    const order = vals.map((_, q) => q).sort((a, b) => cmpv(vals[a], vals[b]) || a - b);
    const sorted = order.map(q => vals[q]);
    const prefMaxPos = new Array<number>(order.length), sufMaxPos = new Array<number>(order.length);
    for (let q = 0; q < order.length; q++) prefMaxPos[q] = Math.max(q ? prefMaxPos[q - 1] : -1, pos[order[q]]);
    for (let q = order.length - 1; q >= 0; q--) sufMaxPos[q] = Math.max(q + 1 < order.length ? sufMaxPos[q + 1] : -1, pos[order[q]]);
    return { pos, runMax, sorted, prefMaxPos, sufMaxPos };
  }, linePart(r, id));
}

function lastNotAbove(r: RangeV, id: LineId, v: Value, cx: FnCtx): number {
  const a = approxOf(r, id, cx);
  if (!a) return lastNotAboveScan(lineOf(r, id), v);
  const stop = firstTrue(a.runMax.length, q => cmpv(a.runMax[q], v) > 0);
  return stop > 0 ? a.pos[stop - 1] : -1;
}

function lastFit(r: RangeV, id: LineId, v: Value, want: number, cx: FnCtx): number {
  const a = approxOf(r, id, cx);
  if (!a) return lastFitScan(lineOf(r, id), v, want);
  const n = a.sorted.length;
  if (want > 0) {
    const end = firstTrue(n, q => cmpv(a.sorted[q], v) > 0);
    return end > 0 ? a.prefMaxPos[end - 1] : -1;
  }
  const from = firstTrue(n, q => cmpv(a.sorted[q], v) >= 0);
  return from < n ? a.sufMaxPos[from] : -1;
}

/// The empty cell reads as 0 in a lookup result.
const result = (v: Value): Value => (v === null ? 0 : v);

function approxFlag(a: Value | undefined): boolean | FErr {
  if (a === undefined || a === null) return true;
  return a instanceof FErr ? a : truthy(a);
}

function tableLookup(
  v: Value, t: RangeV, pick: number, approx: Value | undefined, cx: FnCtx, horizontal: boolean,
): Value {
  const size = horizontal ? t.h : t.w;
  const p = whole(pick);
  if (p < 1 || p > size) return ERR.REF;
  const ap = approxFlag(approx);
  if (ap instanceof FErr) return ap;
  const id = horizontal ? 'r0' : 'c0';
  const k = ap ? lastNotAbove(t, id, v, cx) : firstEqual(t, id, v, cx);
  if (k < 0) return ERR.NA;
  return result(horizontal ? t.at(p - 1, k) : t.at(k, p - 1));
}

export const LOOKUP: readonly FnRow[] = [
  def('VLOOKUP', 'lookup', ['v', 't', 'n', 'e?'], ([v, t, c, ap], cx) => tableLookup(v, t, c, ap, cx, false)),
  def('HLOOKUP', 'lookup', ['v', 't', 'n', 'e?'], ([v, t, r, ap], cx) => tableLookup(v, t, r, ap, cx, true)),
  def('XLOOKUP', 'lookup', ['v', 't', 't', 'a?'], ([v, look, ret, missing], cx) => {
    const k = firstEqual(look, 'flat', v, cx);
    if (k < 0) return missing !== undefined ? missing : ERR.NA;
    if (k >= ret.size) return ERR.VALUE;
    return result(ret.at(Math.floor(k / ret.w), k % ret.w));
  }),
  def('INDEX', 'lookup', ['t', 'n', 'n?'], ([t, r, c]) => {
    let i = whole(r), j = c === undefined ? 1 : whole(c);
    if (c === undefined && t.h === 1) { j = i; i = 1; }
    if (i === 0) i = 1;
    if (j === 0) j = 1;
    if (i < 1 || j < 1 || i > t.h || j > t.w) return ERR.REF;
    return result(t.at(i - 1, j - 1));
  }),
  def('MATCH', 'lookup', ['v', 't', 'n=1'], ([v, t, type], cx) => {
    const id = t.h === 1 ? 'r0' : 'c0';
    const k = type === 0 ? firstEqual(t, id, v, cx) : lastFit(t, id, v, type > 0 ? 1 : -1, cx);
    return k < 0 ? ERR.NA : k + 1;
  }),
];
