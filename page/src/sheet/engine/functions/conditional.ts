// Conditional aggregates: SUMIF, COUNTIFS, MAXIFS, ... Only numbers of the summed, averaged
// or compared range count; positions follow the first range (see `eachMatch`).
import { ERR, FErr, RangeV, one, type Arg, type FnRow, type Value } from '../fnapi';
import { def, table } from './args';
import { criterion, eachMatch, type Cond } from './criteria';

/// Reads (range, criterion) pairs while two arguments remain; a trailing criterion without
/// its range is ignored. Returns the first range that is an error value.
function pairs(args: Arg[]): Cond[] | FErr {
  const out: Cond[] = [];
  for (let k = 0; k + 1 < args.length; k += 2) {
    const r = args[k];
    if (r instanceof FErr) return r;
    out.push({ range: table(r), pred: criterion(one(args[k + 1])) });
  }
  return out;
}

/// Folds the numbers of `target` at the positions where every condition holds.
function fold(target: RangeV, conds: Cond[], step: (x: number) => void): void {
  const rows = target.rows();
  eachMatch(target, conds, (i, j) => {
    const v: Value = rows[i][j];
    if (typeof v === 'number') step(v);
  });
}

/// The one-condition form: positions follow the criterion range; the target range (the
/// criterion range itself when absent) is read at the same positions.
function foldIf(range: RangeV, c: Value, target: RangeV | undefined, step: (x: number) => void): void {
  const t = target ?? range;
  const rows = t.rows();
  eachMatch(range, [{ range, pred: criterion(c) }], (i, j) => {
    const v = rows[i]?.[j];
    if (typeof v === 'number') step(v);
  });
}

function mean(s: number, n: number) { return n ? s / n : ERR.DIV0; }

export const CONDITIONAL: readonly FnRow[] = [
  def('SUMIF', 'stat', ['t', 'e', 't?'], ([r, c, t]) => {
    let s = 0;
    foldIf(r, c, t, x => { s += x; });
    return s;
  }),
  def('AVERAGEIF', 'stat', ['t', 'e', 't?'], ([r, c, t]) => {
    let s = 0, n = 0;
    foldIf(r, c, t, x => { s += x; n++; });
    return mean(s, n);
  }),
  def('COUNTIF', 'stat', ['t', 'e'], ([r, c]) => {
    let n = 0;
    eachMatch(r, [{ range: r, pred: criterion(c) }], () => { n++; });
    return n;
  }),
  def('SUMIFS', 'stat', ['t', '...a'], ([t, rest]) => {
    const conds = pairs(rest);
    if (conds instanceof FErr) return conds;
    let s = 0;
    fold(t, conds, x => { s += x; });
    return s;
  }),
  def('AVERAGEIFS', 'stat', ['t', '...a'], ([t, rest]) => {
    const conds = pairs(rest);
    if (conds instanceof FErr) return conds;
    let s = 0, n = 0;
    fold(t, conds, x => { s += x; n++; });
    return mean(s, n);
  }),
  def('COUNTIFS', 'stat', ['a', 'a', '...a'], ([a, c, rest]) => {
    const conds = pairs([a, c, ...rest]);
    if (conds instanceof FErr) return conds;
    if (!conds.length) return 0;
    let n = 0;
    eachMatch(conds[0].range, conds, () => { n++; });
    return n;
  }),
  def('MAXIFS', 'stat', ['t', '...a'], ([t, rest]) => {
    const conds = pairs(rest);
    if (conds instanceof FErr) return conds;
    let m = -Infinity;
    fold(t, conds, x => { if (x > m) m = x; });
    return m === -Infinity ? 0 : m;
  }),
  def('MINIFS', 'stat', ['t', '...a'], ([t, rest]) => {
    const conds = pairs(rest);
    if (conds instanceof FErr) return conds;
    let m = Infinity;
    fold(t, conds, x => { if (x < m) m = x; });
    return m === Infinity ? 0 : m;
  }),
];
