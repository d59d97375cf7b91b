// Time value of money, payments at the end of each period (no type argument).
import { ERR, FErr, type FnRow } from '../fnapi';
import { def, numbers } from './args';

/// Newton steps of IRR before it gives up.
export const IRR_STEPS = 100;

/// IRR by Newton's method from `guess`; "#NUM!" when the steps run out or the slope
/// vanishes away from a root (a rate that is not a root is no answer).
export function irr(xs: number[], guess: number): number | FErr {
  let scale = 0;
  for (const x of xs) scale += Math.abs(x);
  let r = guess;
  for (let step = 0; step < IRR_STEPS; step++) {
    let f = 0, df = 0;
    for (let i = 0; i < xs.length; i++) {
      const q = Math.pow(1 + r, i);
      f += xs[i] / q;
      df -= (i * xs[i]) / (q * (1 + r));
    }
    if (Math.abs(df) < 1e-12) return Math.abs(f) <= 1e-9 * scale ? r : ERR.NUM;
    const next = r - f / df;
    if (Math.abs(next - r) < 1e-10) return next;
    r = next;
  }
  return ERR.NUM;
}

export const FINANCIAL: readonly FnRow[] = [
  def('PMT', 'fin', ['n', 'n', 'n', 'n=0'], ([r, n, pv, fv]) => {
    if (r === 0) return -(pv + fv) / n;
    const q = Math.pow(1 + r, n);
    return -(r * (pv * q + fv)) / (q - 1);
  }),
  def('FV', 'fin', ['n', 'n', 'n', 'n=0'], ([r, n, p, pv]) => {
    if (r === 0) return -(pv + p * n);
    const q = Math.pow(1 + r, n);
    return -(pv * q + (p * (q - 1)) / r);
  }),
  def('PV', 'fin', ['n', 'n', 'n', 'n=0'], ([r, n, p, fv]) => {
    if (r === 0) return -(fv + p * n);
    const q = Math.pow(1 + r, n);
    return -(fv + (p * (q - 1)) / r) / q;
  }),
  def('NPER', 'fin', ['n', 'n', 'n', 'n=0'], ([r, p, pv, fv]) => {
    if (r === 0) return -(pv + fv) / p;
    return Math.log((p - fv * r) / (p + pv * r)) / Math.log(1 + r);
  }),
  def('NPV', 'fin', ['n', 'a', '...a'], ([r, first, rest]) => {
    const xs = numbers([first, ...rest]);
    if (xs instanceof FErr) return xs;
    let s = 0;
    for (let i = 0; i < xs.length; i++) s += xs[i] / Math.pow(1 + r, i + 1);
    return s;
  }),
  def('IRR', 'fin', ['a', 'n=0.1'], ([values, guess]) => {
    const xs = numbers([values]);
    return xs instanceof FErr ? xs : irr(xs, guess);
  }),
];
