// Typed text → stored text: Indonesian amounts (1.500, 1,5, Rp 150.000, 12,5%), dates
// written day first or with month names, and times. Formulas are left alone.
import { dateSerial, daysIn } from './dates';
import type { Cell, NumFmt } from './model';

/// Indonesian month names, used for input and for the long date display.
export const MONTHS_ID = [
  'Januari', 'Februari', 'Maret', 'April', 'Mei', 'Juni',
  'Juli', 'Agustus', 'September', 'Oktober', 'November', 'Desember',
];
const MONTHS_EN = ['jan', 'feb', 'mar', 'apr', 'may', 'jun', 'jul', 'aug', 'sep', 'oct', 'nov', 'dec'];

const DMY = /^(\d{1,2})[/.-](\d{1,2})[/.-](\d{4}|\d{2})$/;
const YMD = /^(\d{4})-(\d{1,2})-(\d{1,2})$/;
const D_MON_Y = /^(\d{1,2})\s+([A-Za-z]+)\s+(\d{4})$/;
const TIME = /^(\d{1,2}):(\d{2})(?::(\d{2}))?$/;
const AMOUNT = /^([+-]?)\s*(?:(rp\.?)\s*)?([\d.,]+)\s*(%?)$/i;
const GROUPED = /^\d{1,3}(?:\.\d{3})+(?:,\d+)?$/;
const DEC_COMMA = /^\d+,\d+$/;
const CANON = /^\d+(?:\.\d+)?$/;
/// Numbers with this many digits or more lose digits as doubles and stay text.
const LONG_DIGITS = 16;

/// The month (1..12) named by a word: the first Indonesian month starting with the word's
/// first three letters, else the English abbreviation equal to them; 0 when none.
function monthOf(word: string): number {
  const w = word.slice(0, 3).toLowerCase();
  const i = MONTHS_ID.findIndex(m => m.toLowerCase().startsWith(w));
  if (i >= 0) return i + 1;
  return MONTHS_EN.indexOf(w) + 1;
}

function validDate(y: number, m: number, d: number): number | null {
  if (m < 1 || m > 12 || d < 1 || d > 31 || d > daysIn(y, m)) return null;
  return dateSerial(y, m, d);
}

/// Serial of a typed date (day/month/year, year-month-day, or "17 Agustus 2026"), or null.
export function parseDateInput(text: string): number | null {
  const t = text.trim();
  let m = DMY.exec(t);
  if (m) {
    let y = Number(m[3]);
    if (m[3].length === 2) y += y < 50 ? 2000 : 1900;
    return validDate(y, Number(m[2]), Number(m[1]));
  }
  m = YMD.exec(t);
  if (m) return validDate(Number(m[1]), Number(m[2]), Number(m[3]));
  m = D_MON_Y.exec(t);
  if (m) {
    const mon = monthOf(m[2]);
    return mon ? validDate(Number(m[3]), mon, Number(m[1])) : null;
  }
  return null;
}

/// Fraction of a day of a typed time (13:45, 9:05:30), or null.
export function parseTimeInput(text: string): number | null {
  const m = TIME.exec(text.trim());
  if (!m) return null;
  const h = Number(m[1]), mi = Number(m[2]), s = m[3] ? Number(m[3]) : 0;
  if (h >= 24 || mi >= 60) return null;
  return Number(((h * 3600 + mi * 60 + s) / 86400).toFixed(10));
}

/// What to store for typed text and the number format it suggests.
export interface Normed { v: string; nf?: NumFmt }

/// Canonicalises typed text: amounts to plain decimals with a point, dates to serials,
/// times to day fractions. Anything else is returned unchanged without a suggestion.
export function normInput(text: string): Normed {
  const t = text.trim();
  if (t === '' || t[0] === '=') return { v: text };
  const ds = parseDateInput(t);
  if (ds !== null) return { v: String(ds), nf: /[A-Za-z]/.test(t) ? 'dlong' : 'date' };
  const tm = parseTimeInput(t);
  if (tm !== null) return { v: String(tm), nf: 'time' };
  const m = AMOUNT.exec(t);
  if (!m) return { v: text };
  const [, sign, rp, body, pct] = m;
  let n: string, grouped = false;
  if (GROUPED.test(body)) { n = body.replace(/\./g, '').replace(',', '.'); grouped = true; }
  else if (DEC_COMMA.test(body)) n = body.replace(',', '.');
  else if (CANON.test(body)) n = body;
  else return { v: text };
  // Account and identity numbers: keep every digit as typed.
  if (n.split('.')[0].length >= LONG_DIGITS) return { v: text };
  const v = (sign === '-' ? '-' : '') + n + (pct ? '%' : '');
  const nf: NumFmt | undefined = pct ? 'pct' : rp ? 'rp' : grouped ? (n.includes('.') ? 'n2' : 'n0') : undefined;
  return nf ? { v, nf } : { v };
}

/// Stores typed text into a cell record: a "txt" cell keeps it exactly; otherwise the
/// canonical form is stored and its suggestion becomes the format when the cell has none.
export function storeInput(cell: Cell, text: string): void {
  if (cell.s?.nf === 'txt') { cell.v = text; return; }
  const r = normInput(text);
  cell.v = r.v;
  if (r.nf && !cell.s?.nf) cell.s = { ...(cell.s ?? {}), nf: r.nf };
}

const PLAIN_DEC = /^[+-]?\d+\.\d+%?$/;

/// Text shown in the edit box and the formula bar: a stored decimal shows its comma
/// (1.5 → 1,5; 12.5% → 12,5%). A text-format cell shows exactly what it stores, so that
/// confirming the edit unchanged does not rewrite its content.
export function editTxt(cell: Cell | undefined | null): string {
  if (!cell) return '';
  const v = cell.v ?? '';
  if (cell.s?.nf === 'txt') return v;
  return PLAIN_DEC.test(v) ? v.replace('.', ',') : v;
}
