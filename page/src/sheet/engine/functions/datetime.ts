// Date and time functions on serials (days since 30 December 1899, time as the fraction).
import { ERR, FErr, dateSerial, nowSerial, serialDate, todaySerial, type Arg, type FnRow } from '../fnapi';
import { def, numbers } from './args';
import { DATEDIF_UNITS, Holidays, addMonths, datedif, networkdays, workday, type DatedifUnit } from './dates';

/// Seconds of the day of a serial, rounded to a whole second.
const daySeconds = (n: number) => Math.round((n - Math.floor(n)) * 86400);

function part(n: number, pick: (t: NonNullable<ReturnType<typeof serialDate>>) => number): number | FErr {
  const t = serialDate(n);
  return t ? pick(t) : ERR.NUM;
}

function holidays(a: Arg | undefined): Holidays | FErr {
  if (a === undefined) return new Holidays([]);
  const xs = numbers([a]);
  return xs instanceof FErr ? xs : new Holidays(xs);
}

const date = { dateResult: true } as const;

export const DATETIME: readonly FnRow[] = [
  def('TODAY', 'date', [], () => todaySerial(), { volatile: true, dateResult: true }),
  def('NOW', 'date', [], () => nowSerial(), { volatile: true, dateResult: true }),
  def('DATE', 'date', ['n', 'n', 'n'], ([y, m, d]) => {
    let yy = Math.trunc(y);
    if (yy >= 0 && yy <= 99) yy += 1900;
    return dateSerial(yy, Math.trunc(m), Math.trunc(d));
  }, date),
  def('TIME', 'date', ['n', 'n', 'n'], ([h, m, s]) => ((h * 3600 + m * 60 + s) / 86400) % 1),
  def('YEAR', 'date', ['n'], ([n]) => part(n, t => t.y)),
  def('MONTH', 'date', ['n'], ([n]) => part(n, t => t.m)),
  def('DAY', 'date', ['n'], ([n]) => part(n, t => t.d)),
  def('WEEKDAY', 'date', ['n'], ([n]) => part(n, t => t.wd + 1)),
  def('WEEKNUM', 'date', ['n'], ([n]) => {
    const t = serialDate(n);
    if (!t) return ERR.NUM;
    const jan1 = dateSerial(t.y, 1, 1);
    const wd = serialDate(jan1)!.wd;
    return Math.floor((dateSerial(t.y, t.m, t.d) - jan1 + wd) / 7) + 1;
  }),
  def('HOUR', 'date', ['n'], ([n]) => Math.floor(daySeconds(n) / 3600) % 24),
  def('MINUTE', 'date', ['n'], ([n]) => Math.floor(daySeconds(n) / 60) % 60),
  def('SECOND', 'date', ['n'], ([n]) => daySeconds(n) % 60),
  def('DAYS', 'date', ['n', 'n'], ([end, start]) => Math.floor(end) - Math.floor(start)),
  def('DATEDIF', 'date', ['n', 'n', 's'], ([start, end, unit]) => {
    const u = unit.toUpperCase();
    if (end < start || !DATEDIF_UNITS.has(u)) return ERR.NUM;
    return datedif(start, end, u as DatedifUnit) ?? ERR.NUM;
  }),
  def('EDATE', 'date', ['n', 'n'], ([s, k]) => addMonths(s, k, false) ?? ERR.NUM, date),
  def('EOMONTH', 'date', ['n', 'n'], ([s, k]) => addMonths(s, k, true) ?? ERR.NUM, date),
  def('NETWORKDAYS', 'date', ['n', 'n', 'a?'], ([s, e, h]) => {
    const hol = holidays(h);
    return hol instanceof FErr ? hol : networkdays(s, e, hol);
  }),
  def('WORKDAY', 'date', ['n', 'n', 'a?'], ([s, k, h]) => {
    const hol = holidays(h);
    return hol instanceof FErr ? hol : workday(s, k, hol);
  }, date),
];
