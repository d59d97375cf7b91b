// The formats TEXT understands: percent, simple dates (yyyy, yy, mm, dd) and fixed decimals,
// written the Indonesian way (point between thousands, comma before decimals).
import { ERR, FErr, serialDate } from '../fnapi';

/// Decimal places a format asks for: the "0" and "#" characters after its first point.
function places(f: string): number {
  const dot = f.indexOf('.');
  if (dot < 0) return 0;
  let d = 0;
  for (let k = dot + 1; k < f.length; k++) if (f[k] === '0' || f[k] === '#') d++;
  return d;
}

/// A number with exactly `d` decimals, comma before the decimals, points between thousands
/// when `group` is set.
export function idFixed(x: number, d: number, group: boolean): string {
  const neg = x < 0;
  const a = Math.abs(x);
  let s = a < 1e21 ? a.toFixed(d) : BigInt(a).toString() + (d ? '.' + '0'.repeat(d) : '');
  let [int, frac] = s.split('.');
  if (group) int = int.replace(/\B(?=(\d{3})+$)/g, '.');
  s = frac ? int + ',' + frac : int;
  return neg && /[1-9]/.test(s) ? '-' + s : s;
}

const pad = (n: number, w: number) => String(n).padStart(w, '0');

/// TEXT(value, format) for a number.
export function textFormat(x: number, f: string): string | FErr {
  if (f.includes('%')) return idFixed(x * 100, places(f), true) + '%';
  if (/[dmy]/i.test(f)) {
    const t = serialDate(x);
    if (!t) return ERR.VALUE;
    return f
      .replace(/yyyy/i, pad(t.y, 4))
      .replace(/yy/i, pad(((t.y % 100) + 100) % 100, 2))
      .replace(/mm/i, pad(t.m, 2))
      .replace(/dd/i, pad(t.d, 2));
  }
  const dot = f.indexOf('.');
  return idFixed(x, places(f), (dot < 0 ? f : f.slice(0, dot)).includes(','));
}
