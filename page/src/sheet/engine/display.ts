// Computed value → the text shown in a cell, by number format. Indonesian marks in every
// interface language: "." groups thousands, "," separates decimals.
import { serialDate } from './dates';
import { MONTHS_ID } from './input';
import type { NumFmt } from './model';
import { FErr, type Value } from './types';
import { numStr } from './values';

/// A number as decimal digits: sign, integer digits and fraction digits, read from its
/// 15-significant-digit form so that binary noise (1.005 held as 1.00499…) is gone.
interface Dec { neg: boolean; int: string; frac: string }

function toDec(x: number): Dec {
  const neg = x < 0;
  const s = Math.abs(x).toPrecision(15);
  const e = s.indexOf('e');
  let mant = e < 0 ? s : s.slice(0, e);
  const exp = e < 0 ? 0 : Number(s.slice(e + 1));
  const p = mant.indexOf('.');
  let int = p < 0 ? mant : mant.slice(0, p);
  let frac = p < 0 ? '' : mant.slice(p + 1);
  if (exp > 0) {
    frac = frac.padEnd(exp, '0');
    int += frac.slice(0, exp);
    frac = frac.slice(exp);
  } else if (exp < 0) {
    frac = '0'.repeat(-exp - 1) + int + frac;
    int = '0';
  }
  mant = int.replace(/^0+(?=\d)/, '');
  return { neg, int: mant, frac: frac.replace(/0+$/, '') };
}

/// Rounds decimal digits to d places, halves away from zero.
function roundDec(x: Dec, d: number): Dec {
  if (x.frac.length <= d) return { neg: x.neg, int: x.int, frac: x.frac.padEnd(d, '0') };
  const up = x.frac.charCodeAt(d) >= 53;
  let digits = x.int + x.frac.slice(0, d);
  if (up) {
    const a = digits.split('');
    let i = a.length - 1;
    for (; i >= 0; i--) {
      if (a[i] === '9') a[i] = '0';
      else { a[i] = String.fromCharCode(a[i].charCodeAt(0) + 1); break; }
    }
    digits = (i < 0 ? '1' : '') + a.join('');
  }
  const il = digits.length - d;
  return { neg: x.neg, int: digits.slice(0, il) || '0', frac: digits.slice(il) };
}

function group(int: string): string {
  let out = '';
  for (let i = int.length; i > 0; i -= 3) out = int.slice(Math.max(0, i - 3), i) + (out ? '.' + out : '');
  return out;
}

const isZero = (d: Dec) => /^0*$/.test(d.int) && /^0*$/.test(d.frac);

/// Grouped with `d` decimals (trailing zeros kept when `fixed`, else dropped).
export function fmtGrouped(x: number, d: number, fixed = true): string {
  return fmtDec(x, d, true, fixed);
}

/// `d` decimals after a comma, rounded on the decimal digits (1.005 → 1,01), points between
/// thousands when `grouped`; trailing zeros kept when `fixed`.
export function fmtDec(x: number, d: number, grouped: boolean, fixed = true): string {
  return decText(roundDec(toDec(x), d), grouped, fixed);
}

/// x × 100 with `d` decimals, grouped, followed by "%"; the shift is made on the digits, not
/// in binary (0.145 → 14,5%, not 14,499…); trailing zeros kept when `fixed`.
export function fmtPercent(x: number, d: number, fixed: boolean): string {
  const v = toDec(x);
  const f2 = v.frac.padEnd(2, '0');
  const shifted: Dec = { neg: v.neg, int: (v.int + f2.slice(0, 2)).replace(/^0+(?=\d)/, ''), frac: f2.slice(2) };
  return decText(roundDec(shifted, d), true, fixed) + '%';
}

function decText(r: Dec, grouped: boolean, fixed: boolean): string {
  const frac = fixed ? r.frac : r.frac.replace(/0+$/, '');
  const body = (grouped ? group(r.int) : r.int) + (frac ? ',' + frac : '');
  return (r.neg && !isZero(r) ? '-' : '') + body;
}

/// The general form with a decimal comma: 1234.5 → 1234,5; 0.1+0.2 → 0,3.
export function fmtGeneral(x: number): string {
  return numStr(x).replace('.', ',');
}

function pad2(n: number): string { return n < 10 ? '0' + n : String(n); }

/// dd/mm/yyyy, or null when the serial names no calendar date.
export function fmtDate(x: number): string | null {
  const d = serialDate(x);
  if (!d || d.y < 0 || d.y > 9999) return null;
  return pad2(d.d) + '/' + pad2(d.m) + '/' + String(d.y).padStart(4, '0');
}

/// "17 Agustus 2026", or null when the serial names no calendar date.
export function fmtDateLong(x: number): string | null {
  const d = serialDate(x);
  if (!d || d.y < 0 || d.y > 9999) return null;
  return d.d + ' ' + MONTHS_ID[d.m - 1] + ' ' + d.y;
}

/// hh:mm of the serial's time of day (rounded to the minute).
export function fmtTime(x: number): string {
  const mins = Math.round((x - Math.floor(x)) * 1440);
  return pad2(Math.floor(mins / 60) % 24) + ':' + pad2(mins % 60);
}

/// Formulas whose result reads as a date when the cell has no number format.
const DATE_HEAD = /^=\s*(TODAY|NOW|DATE|EDATE|EOMONTH|WORKDAY|HARIINI)\(/i;

/// Text shown for a value with number format `nf` (undefined for General); `raw` is the
/// cell's stored text (a date-making formula shows a date without a format).
export function disp(v: Value, nf?: NumFmt | string | null, raw?: string): string {
  if (v === null) return '';
  if (v instanceof FErr) return v.t;
  if (typeof v === 'boolean') return v ? 'TRUE' : 'FALSE';
  if (typeof v === 'string') return v;
  if (!Number.isFinite(v)) return '#NUM!';
  if (!nf && raw !== undefined && DATE_HEAD.test(raw)) nf = 'date';
  switch (nf) {
    case 'n0': return fmtGrouped(v, 0);
    case 'n2': return fmtGrouped(v, 2);
    case 'rp': {
      const body = fmtGrouped(Math.abs(v), 0);
      return (v < 0 && body !== '0' ? '-' : '') + 'Rp ' + body;
    }
    case 'pct': return fmtPercent(v, 2, false);
    case 'date': return fmtDate(v) ?? fmtGeneral(v);
    case 'dlong': return fmtDateLong(v) ?? fmtGeneral(v);
    case 'time': return Math.abs(v) < 1e11 ? fmtTime(v) : fmtGeneral(v);
    default: return fmtGeneral(v);
  }
}
