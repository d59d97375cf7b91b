// The formats TEXT understands: percent, simple dates (yyyy, yy, mm, dd) and fixed decimals,
// written the Indonesian way (point between thousands, comma before decimals) and rounded on
// the decimal digits exactly as the cell display rounds them.
import { fmtDec, fmtPercent } from '../display';
import { ERR, FErr, serialDate } from '../fnapi';

/// Decimal places a format asks for: the "0" and "#" characters after its first point.
function places(f: string): number {
  const dot = f.indexOf('.');
  if (dot < 0) return 0;
  let d = 0;
  for (let k = dot + 1; k < f.length; k++) if (f[k] === '0' || f[k] === '#') d++;
  return d;
}


const pad = (n: number, w: number) => String(n).padStart(w, '0');

/// TEXT(value, format) for a number.
export function textFormat(x: number, f: string): string | FErr {
  if (f.includes('%')) return fmtPercent(x, places(f), true);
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
  return fmtDec(x, places(f), (dot < 0 ? f : f.slice(0, dot)).includes(','));
}
