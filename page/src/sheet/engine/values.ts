// Conversions between values: reading stored text, numbers, texts, truth and comparison.
import { ERR, FErr, RangeV, type Result, type Value } from './types';

/// Longest text a formula may produce; longer results are "#VALUE!".
export const MAX_TEXT = 32767;

const LEAD_ZERO = /^[+-]?0\d/;
const DECIMAL = /^[+-]?(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?$/;
const PERCENT = /^[+-]?\d+(?:\.\d+)?%$/;
const INT_DIGITS = /^[+-]?(\d*)/;

/// The value a stored non-formula text stands for: numbers, percents and logicals are read,
/// everything else (leading zeros, 16 or more integer digits, other text) stays the raw text.
export function lit(raw: string): Value {
  const quick = plainNumber(raw);
  if (quick === quick) return quick;
  const t = raw.trim();
  if (t === '') return raw;
  const c0 = t.charCodeAt(0);
  // Fast exit for ordinary words: a number starts with a digit, sign or point.
  if (!(c0 >= 48 && c0 <= 57) && c0 !== 43 && c0 !== 45 && c0 !== 46) {
    // Only TRUE, BENAR, FALSE and SALAH (any case) are logicals: look no further otherwise.
    const l = c0 | 32;
    const u = (t.length === 4 || t.length === 5) && (l === 116 || l === 98 || l === 102 || l === 115) ? t.toUpperCase() : '';
    if (u === 'TRUE' || u === 'BENAR') return true;
    if (u === 'FALSE' || u === 'SALAH') return false;
    return raw;
  }
  if (LEAD_ZERO.test(t)) return raw;
  if (DECIMAL.test(t)) {
    // Identity numbers (NIK, account numbers) lose digits as doubles: keep them as text.
    if (INT_DIGITS.exec(t)![1].length >= 16) return raw;
    const n = Number(t);
    return Number.isFinite(n) ? n : raw;
  }
  if (PERCENT.test(t)) {
    if (INT_DIGITS.exec(t)![1].length >= 16) return raw;
    return Number(t.slice(0, -1)) / 100;
  }
  return raw;
}

/// The number of a text of at most 15 digits with at most one point and no leading zero
/// ("0" and "0.5" are fine), NaN for anything else: the common stored number, read without
/// the patterns of `lit` (which gives the same number for every text accepted here).
function plainNumber(raw: string): number {
  const n = raw.length;
  if (n === 0 || n > 15) return NaN;
  let ch = raw.charCodeAt(0);
  if (ch < 48 || ch > 57) return NaN;
  if (ch === 48 && n > 1 && raw.charCodeAt(1) !== 46) return NaN;
  let dot = false;
  for (let i = 1; i < n; i++) {
    ch = raw.charCodeAt(i);
    if (ch === 46 && !dot) { dot = true; continue; }
    if (ch < 48 || ch > 57) return NaN;
  }
  return Number(raw);
}

/// Reduces a range to its top-left value (BLANK when it has no cells).
export function one(v: Result): Value {
  return v instanceof RangeV ? v.first() : v;
}

/// A number, or the error to return: empty is 0, logicals are 0/1, text must read as a number.
export function num(v: Result): number | FErr {
  if (typeof v === 'number') return v;
  if (v instanceof RangeV) v = v.first();
  if (v === null || v === '') return 0;
  if (typeof v === 'number') return v;
  if (typeof v === 'boolean') return v ? 1 : 0;
  if (v instanceof FErr) return v;
  const x = lit(v);
  return typeof x === 'number' ? x : ERR.VALUE;
}

/// The general form of a number: integers in plain digits, anything else rounded to
/// 12 significant digits with trailing zeros dropped (0.1+0.2 gives 0.3).
export function numStr(n: number): string {
  if (Number.isInteger(n)) {
    if (Math.abs(n) < 1e21) return n === 0 ? '0' : String(n);
    // Beyond 1e21 JS switches to exponent form: write the 15 significant digits a double
    // holds, then zeros (binary noise digits would only mislead).
    const [m, e] = Math.abs(n).toPrecision(15).split('e+');
    const digits = m.replace('.', '').replace(/0+$/, '');
    return (n < 0 ? '-' : '') + digits + '0'.repeat(Number(e) + 1 - digits.length);
  }
  if (!Number.isFinite(n)) return '#NUM!';
  const s = String(Number(n.toPrecision(12)));
  return s === '-0' ? '0' : s;
}

/// The text of a value: empty is "", errors give their text, logicals TRUE/FALSE.
export function str(v: Result): string {
  if (typeof v === 'string') return v;
  if (v instanceof RangeV) v = v.first();
  if (typeof v === 'string') return v;
  if (typeof v === 'number') return numStr(v);
  if (v === null) return '';
  if (typeof v === 'boolean') return v ? 'TRUE' : 'FALSE';
  return v.t;
}

/// Truth of a value: a text is true unless empty or FALSE (any case); empty, 0 and false are false.
export function truthy(v: Result): boolean {
  if (v instanceof RangeV) v = v.first();
  if (typeof v === 'string') return v !== '' && v.toUpperCase() !== 'FALSE';
  if (v === null || v === 0 || v === false) return false;
  return true;
}

/// Orders two values: -1, 0 or 1. Empty becomes "" beside a text and 0 otherwise; numbers
/// sort before texts and logicals; texts compare without regard to case.
export function cmpv(a: Value, b: Value): number {
  if (a === null) a = typeof b === 'string' ? '' : 0;
  if (b === null) b = typeof a === 'string' ? '' : 0;
  const ta = typeof a, tb = typeof b;
  if (ta === 'number' && tb === 'number') return (a as number) < (b as number) ? -1 : (a as number) > (b as number) ? 1 : 0;
  if (ta === 'boolean' && tb === 'boolean') return a === b ? 0 : a ? 1 : -1;
  if (ta === 'number') return -1;
  if (tb === 'number') return 1;
  const sa = str(a).toLowerCase(), sb = str(b).toLowerCase();
  return sa < sb ? -1 : sa > sb ? 1 : 0;
}

/// A number result made safe: non-finite numbers become "#NUM!".
export function fin(n: number): number | FErr {
  return Number.isFinite(n) ? n : ERR.NUM;
}
