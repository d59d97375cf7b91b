// Number-format codes of other spreadsheet programs → the sheet's eight formats, and back.
import type { NumFmt } from '../engine/model';

/** Codes of the built-in format ids that every package may use without declaring them. */
export const BUILTIN_CODES: Readonly<Record<number, string>> = {
  0: 'General', 1: '0', 2: '0.00', 3: '#,##0', 4: '#,##0.00', 9: '0%', 10: '0.00%', 11: '0.00E+00', 12: '# ?/?',
  13: '# ??/??', 14: 'mm-dd-yy', 15: 'd-mmm-yy', 16: 'd-mmm', 17: 'mmm-yy', 18: 'h:mm AM/PM', 19: 'h:mm:ss AM/PM',
  20: 'h:mm', 21: 'h:mm:ss', 22: 'm/d/yy h:mm', 37: '#,##0 ;(#,##0)', 38: '#,##0 ;[Red](#,##0)',
  39: '#,##0.00;(#,##0.00)', 40: '#,##0.00;[Red](#,##0.00)', 45: 'mm:ss', 46: '[h]:mm:ss', 47: 'mmss.0',
  48: '##0.0E+0', 49: '@',
};

const DATE_CODE = /(?:^|[^a-z])(?:d{1,2}|m{1,2})[/.-](?:d+|m+)|yy/i;

/** The format a number (or formula) cell takes from its code: percent first, then rupiah, dates, two decimals,
 *  grouped whole numbers; none for anything else. */
export function nfOfCode(code: string | undefined | null): NumFmt | undefined {
  if (!code) return undefined;
  if (code.includes('%')) return 'pct';
  if (/rp/i.test(code)) return 'rp';
  if (DATE_CODE.test(code)) return 'date';
  if (code.includes('0.00') || code.includes('0,00')) return 'n2';
  if (code.includes('#,##0')) return 'n0';
  return undefined;
}

/** The format the style readers take from a cell format, whatever the cell holds: text, times and long dates.
 *  `custom` is the code the file itself declares for the id, if any. */
export function nfOfStyle(id: number, custom = ''): NumFmt | undefined {
  if (id === 49 || custom === '@') return 'txt';
  if ((id >= 18 && id <= 21) || (id >= 45 && id <= 47) || /h+\]?:mm/i.test(custom)) return 'time';
  if (custom.toLowerCase().includes('mmmm')) return 'dlong';
  return undefined;
}

/** The code written for each format: a built-in id, or a custom code (given an id from 164 on by the writer). */
export const NF_OUT: Readonly<Record<NumFmt, number | string>> = {
  n0: 3, pct: 10, txt: 49, n2: '#,##0.00', rp: '"Rp "#,##0', date: 'dd/mm/yyyy', dlong: 'd mmmm yyyy', time: 'hh:mm',
};
