// Rounding and arithmetic. The small epsilons in the rounding rules make decimal halves that
// binary doubles store a hair low (1.005, 2.675) round the way a person expects.
import { ERR, type FnRow } from '../fnapi';
import { def } from './args';

const pow10 = (d: number) => Math.pow(10, Math.trunc(d));
/// Nearest integer with halves upward.
const half = (x: number) => Math.floor(x + 0.5);

export const MATH: readonly FnRow[] = [
  def('ROUND', 'math', ['n=0', 'n=0'], ([x, d]) => {
    const f = pow10(d);
    return half(x * f + Math.sign(x) * 1e-9) / f;
  }),
  def('ROUNDUP', 'math', ['n=0', 'n=0'], ([x, d]) => {
    const f = pow10(d);
    return (Math.sign(x) * Math.ceil(Math.abs(x) * f - 1e-9)) / f;
  }),
  def('ROUNDDOWN', 'math', ['n=0', 'n=0'], ([x, d]) => {
    const f = pow10(d);
    return (Math.sign(x) * Math.floor(Math.abs(x) * f + 1e-9)) / f;
  }),
  def('TRUNC', 'math', ['n', 'n=0'], ([x, d]) => {
    const f = pow10(d);
    return Math.trunc(x * f) / f;
  }),
  def('INT', 'math', ['n=0'], ([x]) => Math.floor(x)),
  def('CEILING', 'math', ['n', 'n=1'], ([x, step]) => (step === 0 ? 0 : Math.ceil(x / step - 1e-12) * step)),
  def('FLOOR', 'math', ['n', 'n=1'], ([x, step]) => (step === 0 ? 0 : Math.floor(x / step + 1e-12) * step)),
  def('MROUND', 'math', ['n=0', 'n=0'], ([x, m]) => (m === 0 ? 0 : half(x / m) * m)),
  def('EVEN', 'math', ['n=0'], ([x]) => {
    const v = Math.ceil(Math.abs(x) / 2) * 2;
    return x < 0 ? -v : v;
  }),
  def('ODD', 'math', ['n=0'], ([x]) => {
    let v = Math.ceil(Math.abs(x));
    if (v % 2 === 0) v += 1;
    return x < 0 ? -v : v;
  }),
  def('ABS', 'math', ['n=0'], ([x]) => Math.abs(x)),
  def('SIGN', 'math', ['n=0'], ([x]) => (x > 0 ? 1 : x < 0 ? -1 : 0)),
  def('EXP', 'math', ['n=0'], ([x]) => Math.exp(x)),
  def('SQRT', 'math', ['n=0'], ([x]) => (x < 0 ? ERR.NUM : Math.sqrt(x))),
  def('POWER', 'math', ['n=0', 'n=0'], ([x, y]) => Math.pow(x, y)),
  def('LN', 'math', ['n=0'], ([x]) => (x <= 0 ? ERR.NUM : Math.log(x))),
  def('LOG10', 'math', ['n=0'], ([x]) => (x <= 0 ? ERR.NUM : Math.log10(x))),
  def('MOD', 'math', ['n=0', 'n=0'], ([x, y]) => (y === 0 ? ERR.DIV0 : x - y * Math.floor(x / y))),
  def('QUOTIENT', 'math', ['n=0', 'n=0'], ([x, y]) => (y === 0 ? ERR.DIV0 : Math.trunc(x / y))),
  def('ISEVEN', 'math', ['n=0'], ([x]) => Math.trunc(x) % 2 === 0),
  def('ISODD', 'math', ['n=0'], ([x]) => Math.trunc(x) % 2 !== 0),
  def('PI', 'math', [], () => Math.PI),
  def('RAND', 'math', [], () => Math.random(), { volatile: true }),
  def('RANDBETWEEN', 'math', ['n=0', 'n=0'], ([a, b]) => Math.floor(a + Math.random() * (b - a + 1)), { volatile: true }),
];
