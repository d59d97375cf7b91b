// Lookups. Exact matches on ranges read from a sheet go through a per-pass index (first
// position of every key), so 100k lookups into one table read the table once; approximate
// matches keep their defined linear order (first greater item stops, or last item that fits).
import { ERR, FErr, RangeV, cmpv, str, truthy, type FnCtx, type FnRow, type Value } from '../fnapi';
import { def, whole } from './args';

/// One line of a table: its length and the item at a position.
interface Line { n: number; at(k: number): Value }

const column = (r: RangeV, j: number): Line => {
  const rows = r.rows();
  return { n: rows.length, at: k => rows[k][j] ?? null };
};
const row = (r: RangeV, i: number): Line => {
  const cells = r.rows()[i] ?? [];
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

/// Position of the first non-empty item equal to `v`, or -1; indexed once per pass when the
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
  });
  if (v === null) {
    // An empty value equals the number 0 and the empty text.
    const a = idx.get('n0') ?? -1, b = idx.get('s') ?? -1;
    return a < 0 ? b : b < 0 ? a : Math.min(a, b);
  }
  return idx.get(key(v)) ?? -1;
}

/// Approximate match: items in order, skipping empty ones, remember each item ≤ v and stop
/// at the first greater one.
function lastNotAbove(line: Line, v: Value): number {
  let found = -1;
  for (let k = 0; k < line.n; k++) {
    const x = line.at(k);
    if (x === null) continue;
    if (cmpv(x, v) > 0) break;
    found = k;
  }
  return found;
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
  const k = ap ? lastNotAbove(keys, v) : firstEqual(t, horizontal ? 'r0' : 'c0', keys, v, cx);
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
    return result(flat(ret).at(k));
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
    const line = t.h === 1 ? row(t, 0) : column(t, 0);
    let k = -1;
    if (type === 0) k = firstEqual(t, t.h === 1 ? 'r0' : 'c0', line, v, cx);
    else {
      const want = type > 0 ? 1 : -1;
      for (let q = 0; q < line.n; q++) {
        const x = line.at(q);
        if (x !== null && cmpv(x, v) * want <= 0) k = q;
      }
    }
    return k < 0 ? ERR.NA : k + 1;
  }),
];
