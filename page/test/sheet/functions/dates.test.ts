// Date arithmetic: working days against a day-by-day walk, month steps, DATEDIF, the clock.
import { afterEach, describe, expect, test, vi } from 'vitest';
import { dateSerial, serialDate } from '../../../src/sheet/engine/dates';
import { Holidays, WORKDAY_MAX_STEPS, addMonths, networkdays, workday } from '../../../src/sheet/engine/functions/dates';
import { FErr, type Value } from '../../../src/sheet/engine/types';
import { book, calc1 } from './harness';

const out = (v: Value) => (v instanceof FErr ? v.t : v);
const isWork = (s: number, hol: Set<number>) => { const wd = serialDate(s)!.wd; return wd !== 0 && wd !== 6 && !hol.has(s); };

/// The definitions, walked one day at a time.
function walkNetworkdays(a: number, b: number, hol: Set<number>): number {
  const lo = Math.min(a, b), hi = Math.max(a, b);
  let n = 0;
  for (let s = lo; s <= hi; s++) if (isWork(s, hol)) n++;
  return b < a ? -n : n;
}
function walkWorkday(start: number, days: number, hol: Set<number>): number {
  let s = start, left = Math.abs(days);
  const step = days > 0 ? 1 : -1;
  for (let k = 0; left > 0 && k < WORKDAY_MAX_STEPS; k++) { s += step; if (isWork(s, hol)) left--; }
  return s;
}

describe('working days agree with a day-by-day walk', () => {
  let seed = 11;
  const rnd = (n: number) => { seed = (seed * 1103515245 + 12345) & 0x7fffffff; return seed % n; };
  const base = dateSerial(2026, 1, 1);
  const cases = Array.from({ length: 400 }, () => {
    const a = base + rnd(120) - 60, b = a + rnd(90) - 45, days = rnd(80) - 40;
    const hol = Array.from({ length: rnd(12) }, () => a + rnd(100) - 50);
    return { a, b, days, hol };
  });
  test('NETWORKDAYS', () => {
    for (const { a, b, hol } of cases) {
      expect(networkdays(a, b, new Holidays(hol)), `${a}..${b} ${hol}`).toBe(walkNetworkdays(a, b, new Set(hol)));
    }
  });
  test('WORKDAY', () => {
    for (const { a, days, hol } of cases) {
      expect(workday(a, days, new Holidays(hol)), `${a} ${days} ${hol}`).toBe(walkWorkday(a, days, new Set(hol)));
    }
  });
  test('WORKDAY stops after its step limit', () => {
    const start = dateSerial(2026, 8, 17);
    // Every day of the next 200000 is a holiday: the walk gives up at the limit.
    const hol = Array.from({ length: 200000 }, (_, k) => start + 1 + k);
    expect(workday(start, 1, new Holidays(hol))).toBe(start + WORKDAY_MAX_STEPS);
    expect(workday(start, 1000000, new Holidays([]))).toBe(start + WORKDAY_MAX_STEPS);
    expect(workday(start, -1000000, new Holidays([]))).toBe(start - WORKDAY_MAX_STEPS);
    expect(workday(start, 71428, new Holidays([]))).toBe(walkWorkday(start, 71428, new Set()));
  });
});

describe('date functions in formulas', () => {
  // A1:A3 hold holidays: Monday 17, Saturday 22 and Wednesday 19 August 2026.
  const f = book([['46251'], ['46256'], ['46253'], ['Libur']]);
  test.each([
    ['=DATEDIF(DATE(1990;5;20);DATE(2026;8;17);"y")', 36],
    // MD counts from the start day cut to the previous month's length: never negative. The
    // bare rule (end day − start day + days of the previous month), which the independent
    // spreadsheet program follows, gives −2, 0, 27 and −1 for the first four rows.
    ['=DATEDIF(DATE(2026;1;31);DATE(2026;3;1);"MD")', 1],
    ['=DATEDIF(DATE(2026;1;31);DATE(2026;3;3);"MD")', 3],
    ['=DATEDIF(DATE(2026;1;31);DATE(2026;3;30);"MD")', 30],
    ['=DATEDIF(DATE(2026;1;30);DATE(2026;3;1);"MD")', 1],
    ['=DATEDIF(DATE(2026;5;20);DATE(2026;7;5);"MD")', 15],
    ['=DATEDIF(DATE(2024;2;29);DATE(2025;3;1);"YD")', 0],
    ['=DATEDIF(1.5;1.25;"D")', '#NUM!'],
    ['=DATE(1900;2;28)', 60],
    ['=DATE(1899;12;31)', 1],
    ['=EDATE(DATE(2026;1;31)+0.75;1)', dateSerial(2026, 2, 28)],
    ['=EOMONTH(DATE(2026;12;5);2)', dateSerial(2027, 2, 28)],
    ['=NETWORKDAYS(DATE(2026;8;17);DATE(2026;8;23);A1:A4)', 3],
    ['=NETWORKDAYS(DATE(2026;8;17);DATE(2026;8;23);"46251")', 4],
    ['=NETWORKDAYS(DATE(2026;8;17);DATE(2026;8;23);1/0)', '#DIV/0!'],
    ['=WORKDAY(DATE(2026;8;14);3;A1:A4)', dateSerial(2026, 8, 21)],
    ['=WORKDAY(DATE(2026;8;14)+0.9;0)', dateSerial(2026, 8, 14)],
    ['=YEAR(9E+99)', '#NUM!'],
    ['=WEEKDAY(1)', 1],
    ['=WEEKDAY(61)', 5],
    ['=WEEKNUM(DATE(2022;1;1))', 1],
    ['=WEEKNUM(DATE(2022;1;2))', 2],
    ['=TIME(-1;0;0)', -1 / 24],
    ['=SECOND(0.5+1/86400*1.4)', 1],
  ] as [string, Value][])('%s', (formula, want) => expect(out(f(formula))).toBe(want));

  test('month steps cut to the month end and keep whole days', () => {
    expect(addMonths(dateSerial(2026, 3, 31), 11.9, false)).toBe(dateSerial(2027, 2, 28));
    expect(addMonths(dateSerial(2026, 3, 31), -13, true)).toBe(dateSerial(2025, 2, 28));
  });
});

describe('TODAY and NOW read the local clock without a time-zone shift', () => {
  afterEach(() => { vi.useRealTimers(); });
  test('late evening local time is still that local date', () => {
    vi.useFakeTimers();
    vi.setSystemTime(new Date(2026, 7, 17, 23, 30, 15));
    expect(calc1('=TODAY()')).toBe(46251);
    expect(calc1('=HARIINI()')).toBe(46251);
    expect(calc1('=NOW()')).toBeCloseTo(46251 + (23 * 3600 + 30 * 60 + 15) / 86400, 9);
    expect(calc1('=HOUR(NOW())')).toBe(23);
    expect(calc1('=DAY(TODAY())')).toBe(17);
  });
});
