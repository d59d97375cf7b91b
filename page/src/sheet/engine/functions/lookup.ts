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

const column = (r: RangeV, j: number): Line => {
  const cells = r.col(j);
  return { n: cells.length, at: k => cells[k] ?? null };
};
const row = (r: RangeV, i: number): Line => {
  const cells = r.row(i);
  return { n: cells.length, at: k => cells[k] ?? null };
};
const flat = (r: RangeV): Line => {
  const rows = r.rows(), w = r.w;
  return { n: r.size, at: k => rows[Math.floor(k / w)]?.[k % w] ?? null };
};

/// Equality key of a non-empty item: two items compare equal under `cmpv` exactly when
/// their keys are equal (numbers by value, everything else by lower-cased text).
function key(v: Value): string {
  return typeof v === 'number' ? 'n' + v : 's' + str(v).toLowerCase();
}

function firstEqualScan(line: Line, v: Value): number {
  for (let k = 0; k < line.n; k++) {
    const x = line.at(k);
    if (x !== null && cmpv(x, v) === 0) return k;
  }
  return -1;
}

/// Position of the first non-empty item equal to `v`, or -1; indexed once when the
/// line comes from a sheet range (`id` names the line inside the range).
function firstEqual(r: RangeV, id: string, line: Line, v: Value, cx: FnCtx): number {
  if (r.sh < 0 || line.n < 32) return firstEqualScan(line, v);
  const idx = cx.memo('lookup:' + r.key + ':' + id, () => {
    const m = new Map<string, number>();
    for (let k = 0; k < line.n; k++) {
      const x = line.at(k);
      if (x === null) continue;
      const kk = key(x);
      if (!m.has(kk)) m.set(kk, k);
    }
    return m;
  }, r);
  if (v === null) {
    // An empty value equals the number 0 and the empty text.
    const a = idx.get('n0') ?? -1, b = idx.get('s') ?? -1;
    return a < 0 ? b : b < 0 ? a : Math.min(a, b);
  }
  return idx.get(key(v)) ?? -1;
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

function approxOf(r: RangeV, id: string, line: Line, cx: FnCtx): Approx | null {
  if (r.sh < 0 || line.n < 32) return null;
  return cx.memo('approx:' + r.key + ':' + id, () => {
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
  }, r);
}

function lastNotAbove(r: RangeV, id: string, line: Line, v: Value, cx: FnCtx): number {
  const a = approxOf(r, id, line, cx);
  if (!a) return lastNotAboveScan(line, v);
  const stop = firstTrue(a.runMax.length, q => cmpv(a.runMax[q], v) > 0);
  return stop > 0 ? a.pos[stop - 1] : -1;
}

function lastFit(r: RangeV, id: string, line: Line, v: Value, want: number, cx: FnCtx): number {
  const a = approxOf(r, id, line, cx);
  if (!a) return lastFitScan(line, v, want);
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
  const keys = horizontal ? row(t, 0) : column(t, 0);
  const id = horizontal ? 'r0' : 'c0';
  const k = ap ? lastNotAbove(t, id, keys, v, cx) : firstEqual(t, id, keys, v, cx);
  if (k < 0) return ERR.NA;
  return result(horizontal ? t.at(p - 1, k) : t.at(k, p - 1));
}

export const LOOKUP: readonly FnRow[] = [
  def('VLOOKUP', 'lookup', ['v', 't', 'n', 'e?'], ([v, t, c, ap], cx) => tableLookup(v, t, c, ap, cx, false)),
  def('HLOOKUP', 'lookup', ['v', 't', 'n', 'e?'], ([v, t, r, ap], cx) => tableLookup(v, t, r, ap, cx, true)),
  def('XLOOKUP', 'lookup', ['v', 't', 't', 'a?'], ([v, look, ret, missing], cx) => {
    const k = firstEqual(look, 'flat', flat(look), v, cx);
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
    const line = t.h === 1 ? row(t, 0) : column(t, 0);
    const k = type === 0 ? firstEqual(t, id, line, v, cx) : lastFit(t, id, line, v, type > 0 ? 1 : -1, cx);
    return k < 0 ? ERR.NA : k + 1;
  }),
];
