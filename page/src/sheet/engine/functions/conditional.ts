// Conditional aggregates: SUMIF, COUNTIFS, MAXIFS, ... Only numbers of the summed, averaged
// or compared range count; positions follow the first range (see `eachMatch`).
import { ERR, FErr, RangeV, one, type Arg, type FnCtx, type FnRow, type Value } from '../fnapi';
import { def, table } from './args';
import { cond, countMatch, eachMatch, type Cond } from './criteria';

/// Reads (range, criterion) pairs while two arguments remain; a trailing criterion without
/// its range is ignored. Returns the first range that is an error value.
function pairs(args: Arg[]): Cond[] | FErr {
  const out: Cond[] = [];
  for (let k = 0; k + 1 < args.length; k += 2) {
    const r = args[k];
    if (r instanceof FErr) return r;
    out.push(cond(table(r), one(args[k + 1])));
  }
  return out;
}

/// Folds the numbers of `target` at the positions where every condition holds.
function fold(target: RangeV, conds: Cond[], cx: FnCtx, step: (x: number) => void): void {
  const rows = target.rows();
  eachMatch(target, conds, (i, j) => {
    const v: Value = rows[i][j];
    if (typeof v === 'number') step(v);
  }, cx);
}

/// The one-condition form: positions follow the criterion range; the target range (the
/// criterion range itself when absent) is read at the same positions.
function foldIf(range: RangeV, c: Value, target: RangeV | undefined, cx: FnCtx, step: (x: number) => void): void {
  const t = target ?? range;
  const rows = t.rows();
  eachMatch(range, [cond(range, c)], (i, j) => {
    const v = rows[i]?.[j];
    if (typeof v === 'number') step(v);
  }, cx);
}

function mean(s: number, n: number) { return n ? s / n : ERR.DIV0; }

/// Identity of a call: the function, the sheet and corners of its ranges and
/// its other argument values (length-prefixed, so no two argument lists share a key);
/// undefined when a range is not on a sheet (built tables have no identity).
function callKey(name: string, args: readonly (Arg | undefined)[]): string | undefined {
  let k = name;
  for (const a of args) {
    if (a instanceof RangeV) {
      if (a.sh < 0) return undefined;
      k += '|r' + a.key;
    } else if (a === undefined) k += '|u';
    else if (a === null) k += '|z';
    else {
      const t = a instanceof FErr ? 'e' + a.t : typeof a === 'string' ? 's' + a : typeof a === 'number' ? 'n' + a : 'b' + a;
      k += '|' + t.length + ':' + t;
    }
  }
  return k;
}

/// Runs `f` once for equal calls while their ranges stay unchanged: a column of conditional
/// aggregates often repeats the same criteria over the same ranges.
function shared(name: string, args: readonly (Arg | undefined)[], cx: FnCtx, f: () => Value): Value {
  const k = callKey(name, args);
  if (k === undefined) return f();
  const ranges: RangeV[] = [];
  for (const a of args) if (a instanceof RangeV) ranges.push(a);
  return cx.memo('ifs:' + k, f, ranges);
}

export const CONDITIONAL: readonly FnRow[] = [
  def('SUMIF', 'stat', ['t', 'e', 't?'], ([r, c, t], cx) => shared('SUMIF', [r, c, t], cx, () => {
    let s = 0;
    foldIf(r, c, t, cx, x => { s += x; });
    return s;
  })),
  def('AVERAGEIF', 'stat', ['t', 'e', 't?'], ([r, c, t], cx) => shared('AVERAGEIF', [r, c, t], cx, () => {
    let s = 0, n = 0;
    foldIf(r, c, t, cx, x => { s += x; n++; });
    return mean(s, n);
  })),
  def('COUNTIF', 'stat', ['t', 'e'], ([r, c], cx) => countMatch(cond(r, c), cx)),
  def('SUMIFS', 'stat', ['t', '...a'], ([t, rest], cx) => shared('SUMIFS', [t, ...rest], cx, () => {
    const conds = pairs(rest);
    if (conds instanceof FErr) return conds;
    let s = 0;
    fold(t, conds, cx, x => { s += x; });
    return s;
  })),
  def('AVERAGEIFS', 'stat', ['t', '...a'], ([t, rest], cx) => shared('AVERAGEIFS', [t, ...rest], cx, () => {
    const conds = pairs(rest);
    if (conds instanceof FErr) return conds;
    let s = 0, n = 0;
    fold(t, conds, cx, x => { s += x; n++; });
    return mean(s, n);
  })),
  def('COUNTIFS', 'stat', ['a', 'a', '...a'], ([a, c, rest], cx) => shared('COUNTIFS', [a, c, ...rest], cx, () => {
    const conds = pairs([a, c, ...rest]);
    if (conds instanceof FErr) return conds;
    if (!conds.length) return 0;
    let n = 0;
    eachMatch(conds[0].range, conds, () => { n++; }, cx);
    return n;
  })),
  def('MAXIFS', 'stat', ['t', '...a'], ([t, rest], cx) => shared('MAXIFS', [t, ...rest], cx, () => {
    const conds = pairs(rest);
    if (conds instanceof FErr) return conds;
    let m = -Infinity;
    fold(t, conds, cx, x => { if (x > m) m = x; });
    return m === -Infinity ? 0 : m;
  })),
  def('MINIFS', 'stat', ['t', '...a'], ([t, rest], cx) => shared('MINIFS', [t, ...rest], cx, () => {
    const conds = pairs(rest);
    if (conds instanceof FErr) return conds;
    let m = Infinity;
    fold(t, conds, cx, x => { if (x < m) m = x; });
    return m === Infinity ? 0 : m;
  })),
];
