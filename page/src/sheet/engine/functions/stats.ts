// Aggregates and statistics over lists of numbers.
import { ERR, FErr, RangeV, lit, type Arg, type FnCtx, type FnRow } from '../fnapi';
import { def, defList, eachItem, eachNumber, numbers } from './args';

/// The sorted numbers of one range argument, cached for ranges read from a sheet.
function sortedNumbers(a: Arg, cx: FnCtx): number[] | FErr {
  const build = () => {
    const xs = numbers([a]);
    return xs instanceof FErr ? xs : xs.sort((p, q) => p - q);
  };
  return a instanceof RangeV && a.sh >= 0 ? cx.memo('sorted', build, a) : build();
}

/// Mean and sum of squared deviations (two passes, for accuracy), or the first error.
function spread(args: Arg[]): { n: number; ss: number } | FErr {
  const xs = numbers(args);
  if (xs instanceof FErr) return xs;
  let mean = 0;
  for (const x of xs) mean += x;
  mean /= xs.length || 1;
  let ss = 0;
  for (const x of xs) ss += (x - mean) * (x - mean);
  return { n: xs.length, ss };
}

function variance(args: Arg[], sample: boolean): number | FErr {
  const s = spread(args);
  if (s instanceof FErr) return s;
  const d = sample ? s.n - 1 : s.n;
  return d < 1 ? ERR.DIV0 : s.ss / d;
}

function kth(a: Arg, k: number, cx: FnCtx, largest: boolean): number | FErr {
  const xs = sortedNumbers(a, cx);
  if (xs instanceof FErr) return xs;
  if (!Number.isInteger(k) || k < 1 || k > xs.length) return ERR.NUM;
  return largest ? xs[xs.length - k] : xs[k - 1];
}

export const STATS: readonly FnRow[] = [
  defList('SUM', 'stat', 0, args => {
    let s = 0;
    return eachNumber(args, x => { s += x; }) ?? s;
  }),
  defList('AVERAGE', 'stat', 0, args => {
    let s = 0, n = 0;
    return eachNumber(args, x => { s += x; n++; }) ?? (n ? s / n : ERR.DIV0);
  }),
  defList('MIN', 'stat', 0, args => {
    let m = Infinity;
    return eachNumber(args, x => { if (x < m) m = x; }) ?? (m === Infinity ? 0 : m);
  }),
  defList('MAX', 'stat', 0, args => {
    let m = -Infinity;
    return eachNumber(args, x => { if (x > m) m = x; }) ?? (m === -Infinity ? 0 : m);
  }),
  defList('PRODUCT', 'stat', 0, args => {
    let p = 1;
    return eachNumber(args, x => { p *= x; }) ?? p;
  }),
  defList('MEDIAN', 'stat', 0, args => {
    const xs = numbers(args);
    if (xs instanceof FErr) return xs;
    if (!xs.length) return ERR.NUM;
    xs.sort((p, q) => p - q);
    const h = xs.length >> 1;
    return xs.length % 2 ? xs[h] : (xs[h - 1] + xs[h]) / 2;
  }),
  defList('MODE', 'stat', 0, args => {
    const counts = new Map<number, number>();
    let best = 0, bestN = 0;
    const e = eachNumber(args, x => {
      const n = (counts.get(x) ?? 0) + 1;
      counts.set(x, n);
      // Strictly greater: among equally frequent numbers the first to reach the count wins.
      if (n > bestN) { bestN = n; best = x; }
    });
    return e ?? (bestN < 2 ? ERR.NA : best);
  }),
  defList('STDEV', 'stat', 0, args => { const v = variance(args, true); return v instanceof FErr ? v : Math.sqrt(v); }),
  defList('VAR', 'stat', 0, args => variance(args, true)),
  defList('STDEVP', 'stat', 0, args => { const v = variance(args, false); return v instanceof FErr ? v : Math.sqrt(v); }),
  defList('VARP', 'stat', 0, args => variance(args, false)),
  defList('COUNT', 'stat', 0, args => {
    let n = 0;
    eachItem(args, (v, fromRange) => {
      if (typeof v === 'number') n++;
      else if (!fromRange && typeof v === 'string' && typeof lit(v) === 'number') n++;
    });
    return n;
  }),
  defList('COUNTA', 'stat', 0, args => {
    let n = 0;
    eachItem(args, v => { if (v !== null && v !== '') n++; });
    return n;
  }),
  defList('COUNTBLANK', 'stat', 0, args => {
    let n = 0;
    eachItem(args, v => { if (v === null || v === '') n++; });
    return n;
  }),
  def('LARGE', 'stat', ['a', 'n'], ([a, k], cx) => kth(a, k, cx, true)),
  def('SMALL', 'stat', ['a', 'n'], ([a, k], cx) => kth(a, k, cx, false)),
  def('RANK', 'stat', ['n', 'a', 'b?'], ([x, a, desc], cx) => {
    const xs = sortedNumbers(a, cx);
    if (xs instanceof FErr) return xs;
    const lo = lowerBound(xs, x), hi = upperBound(xs, x);
    if (lo === hi) return ERR.NA;
    return desc ? 1 + lo : 1 + (xs.length - hi);
  }),
  def('SUMPRODUCT', 'stat', ['t', '...t'], ([first, more]) => {
    const all = [first, ...more].map(r => r.rows());
    const h = first.h, w = first.w;
    let s = 0;
    for (let i = 0; i < h; i++) {
      for (let j = 0; j < w; j++) {
        let p = 1;
        for (const rows of all) {
          const v = rows[i]?.[j];
          if (typeof v !== 'number') { p = 0; break; }
          p *= v;
        }
        s += p;
      }
    }
    return s;
  }),
];

/// First index whose value is ≥ x in a sorted list.
function lowerBound(xs: number[], x: number): number {
  let lo = 0, hi = xs.length;
  while (lo < hi) { const m = (lo + hi) >> 1; if (xs[m] < x) lo = m + 1; else hi = m; }
  return lo;
}
/// First index whose value is > x in a sorted list.
function upperBound(xs: number[], x: number): number {
  let lo = 0, hi = xs.length;
  while (lo < hi) { const m = (lo + hi) >> 1; if (xs[m] <= x) lo = m + 1; else hi = m; }
  return lo;
}
