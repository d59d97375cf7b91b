// Reminder timing in the time zone of the process (the config runs this file once per zone).
// Every expectation is a local wall-clock time, so one table holds in every zone.
import { describe, expect, it } from 'vitest';
import { MAX_STEPS, dayDiff, fmtWhen, fmtWhenParts, nextOcc, occAfter, quickTime, remDone, remFromFields, remGroup, type Rem } from '../../src/notes/rem';

const L = (y: number, mo: number, d: number, h = 0, mi = 0): number => new Date(y, mo - 1, d, h, mi, 0, 0).getTime();
const p2 = (n: number) => String(n).padStart(2, '0');
/** A time as the local "YYYY-MM-DD HH:MM". */
const loc = (t: number): string => {
  const d = new Date(t);
  return `${d.getFullYear()}-${p2(d.getMonth() + 1)}-${p2(d.getDate())} ${p2(d.getHours())}:${p2(d.getMinutes())}`;
};
const HOUR = 3600000;
const zone = Intl.DateTimeFormat().resolvedOptions().timeZone;
const hasDst = new Date(2026, 0, 15).getTimezoneOffset() !== new Date(2026, 6, 15).getTimezoneOffset();

describe(`next occurrence (${zone})`, () => {
  // [from, rule, day of month aimed for, expected]
  const cases: [number, string, number | undefined, string][] = [
    [L(2026, 1, 31, 7), 'day', undefined, '2026-02-01 07:00'],
    [L(2026, 12, 31, 23, 30), 'day', undefined, '2027-01-01 23:30'],
    [L(2028, 2, 28, 8), 'day', undefined, '2028-02-29 08:00'],
    [L(2026, 1, 2, 7), 'wd', undefined, '2026-01-05 07:00'], // Friday → Monday
    [L(2026, 1, 3, 7), 'wd', undefined, '2026-01-05 07:00'], // Saturday → Monday
    [L(2026, 1, 4, 7), 'wd', undefined, '2026-01-05 07:00'], // Sunday → Monday
    [L(2026, 1, 5, 7), 'wd', undefined, '2026-01-06 07:00'], // Monday → Tuesday
    [L(2026, 1, 8, 7), 'wd', undefined, '2026-01-09 07:00'], // Thursday → Friday
    [L(2026, 12, 28, 9), 'week', undefined, '2027-01-04 09:00'],
    [L(2026, 1, 31, 10), 'month', 31, '2026-02-28 10:00'],
    [L(2026, 2, 28, 10), 'month', 31, '2026-03-31 10:00'],
    [L(2026, 3, 31, 10), 'month', 31, '2026-04-30 10:00'],
    [L(2026, 4, 30, 10), 'month', 31, '2026-05-31 10:00'],
    [L(2028, 1, 31, 10), 'month', 31, '2028-02-29 10:00'],
    [L(2028, 1, 30, 10), 'month', 30, '2028-02-29 10:00'],
    [L(2027, 12, 15, 6), 'month', 15, '2028-01-15 06:00'],
    [L(2026, 1, 15, 6), 'month', 0, '2026-02-15 06:00'], // no day given: the day of the time
    [L(2026, 2, 28, 6), 'month', undefined, '2026-03-28 06:00'],
    [L(2028, 2, 29, 8), 'year', 29, '2029-02-28 08:00'],
    [L(2029, 2, 28, 8), 'year', 29, '2030-02-28 08:00'],
    [L(2031, 2, 28, 8), 'year', 29, '2032-02-29 08:00'],
    [L(2026, 12, 31, 8), 'year', 31, '2027-12-31 08:00'],
    [L(2026, 5, 5, 8), 'none', 5, '2026-05-05 08:00'],
    [L(2026, 5, 5, 8), 'hourly', 5, '2026-05-05 08:00'],
  ];
  it.each(cases)('%s %s (day %s)', (t, rep, dom, want) => {
    expect(loc(nextOcc(t, rep, dom))).toBe(want);
  });

  it('monthly from the 31st keeps aiming for the 31st; yearly from 29 February returns in leap years', () => {
    const month: string[] = [];
    for (let t = L(2026, 1, 31, 9), i = 0; i < 5; i++) month.push(loc(t = nextOcc(t, 'month', 31)));
    expect(month).toEqual(['2026-02-28 09:00', '2026-03-31 09:00', '2026-04-30 09:00', '2026-05-31 09:00', '2026-06-30 09:00']);
    const year: string[] = [];
    for (let t = L(2028, 2, 29, 9), i = 0; i < 4; i++) year.push(loc(t = nextOcc(t, 'year', 29)));
    expect(year).toEqual(['2029-02-28 09:00', '2030-02-28 09:00', '2031-02-28 09:00', '2032-02-29 09:00']);
  });

  it('daily keeps the wall-clock time every day of the year, through any daylight-saving change', () => {
    const lengths = new Set<number>();
    for (let t = L(2026, 1, 1, 8, 30), i = 0; i < 366; i++) {
      const n = nextOcc(t, 'day');
      expect(loc(n).slice(11)).toBe('08:30');
      lengths.add(Math.round((n - t) / HOUR));
      t = n;
    }
    // Where the clocks change, one day has 23 hours and one 25; elsewhere every day 24.
    expect([...lengths].sort()).toEqual(hasDst ? [23, 24, 25] : [24]);
  });
});

describe(`completing an occurrence (${zone})`, () => {
  const rem = (base: number, rep: Rem['rep'], more: Partial<Rem> = {}): Rem => ({ at: base, base, rep, dom: new Date(base).getDate(), done: false, ...more });

  it.each([
    ['a one-time reminder is done and its snooze forgotten', rem(L(2026, 1, 5, 8), 'none', { at: L(2026, 1, 5, 8, 10) }), L(2026, 1, 5, 8, 12), { at: '2026-01-05 08:00', done: true }],
    ['a snoozed weekly one continues from its scheduled time', rem(L(2026, 1, 5, 8), 'week', { at: L(2026, 1, 5, 8, 10) }), L(2026, 1, 5, 8, 12), { at: '2026-01-12 08:00', done: false }],
    ['weekdays, completed on Friday, go to Monday', rem(L(2026, 1, 9, 7), 'wd'), L(2026, 1, 9, 7, 1), { at: '2026-01-12 07:00', done: false }],
    ['three days closed: straight to the first occurrence after now', rem(L(2026, 1, 1, 9), 'day'), L(2026, 1, 4, 10), { at: '2026-01-05 09:00', done: false }],
    ['monthly on the 31st, completed in February, goes to 31 March', rem(L(2026, 2, 28, 9), 'month', { dom: 31 }), L(2026, 3, 1), { at: '2026-03-31 09:00', done: false }],
    ['a rule the page does not know ends instead of spinning', { ...rem(L(2026, 1, 5, 8), 'day'), rep: 'hourly' as Rem['rep'] }, L(2026, 1, 6), { at: '2026-01-05 08:00', done: true }],
  ] as const)('%s', (_about, r, now, want) => {
    const out = remDone(r, now);
    expect({ at: loc(out.at), done: out.done }).toEqual(want);
    expect(out.base).toBe(out.at);
  });

  it('ends a repetition that can never get past now, and every search is bounded', () => {
    expect(remDone(rem(NaN, 'day'), L(2026, 1, 1)).done).toBe(true);
    expect(occAfter(L(2026, 1, 1), 'none', 1, L(2026, 1, 2))).toBeNull();
    // So far in the past that a daily rule would need a hundred million steps.
    const start = Date.now();
    expect(occAfter(-8.64e15, 'day', 1, L(2026, 1, 1))).toBeNull();
    expect(Date.now() - start).toBeLessThan(20_000);
    expect(MAX_STEPS).toBeGreaterThan(366 * 500);
    // Fifty-six years of daily steps are well within the bound.
    const next = occAfter(L(1970, 1, 2, 6), 'day', 2, L(2026, 1, 1, 7));
    expect(loc(next!)).toBe('2026-01-02 06:00');
  });
});

describe(`the reminder dialog's time (${zone})`, () => {
  it('moves a past repeating time forward and refuses a past one-time reminder', () => {
    const now = L(2026, 3, 7, 9);
    const daily = remFromFields('2026-03-07', '07:00', 'day', now);
    expect(typeof daily === 'object' && loc(daily.at)).toBe('2026-03-08 07:00');
    expect(remFromFields('2026-03-07', '07:00', 'none', now)).toBe('past');
    expect(remFromFields('2026-03-07', '09:00', 'none', now)).toBe('past');
    expect(remFromFields('', '07:00', 'day', now)).toBe('nodate');
    expect(remFromFields('2026-02-30', '07:00', 'day', now)).toBe('nodate');
    expect(remFromFields('2026-03-09', '25:00', 'none', now)).toBe('nodate');
    const noTime = remFromFields('2026-03-09', '', 'none', now);
    expect(typeof noTime === 'object' && loc(noTime.at)).toBe('2026-03-09 08:00');
    const monthly = remFromFields('2026-01-31', '10:00', 'month', now);
    expect(monthly).toMatchObject({ dom: 31, rep: 'month', done: false });
    expect(typeof monthly === 'object' && loc(monthly.at)).toBe('2026-03-31 10:00');
  });

  it('reads the date field as a local calendar date, never as UTC midnight', () => {
    for (const [date, time] of [['2026-03-08', '00:30'], ['2026-11-01', '00:00'], ['2026-04-05', '23:45']]) {
      const r = remFromFields(date, time, 'none', L(2026, 1, 1));
      expect(typeof r === 'object' && loc(r.at)).toBe(`${date} ${time}`);
    }
  });

  it.each([
    ['1h', L(2026, 5, 4, 10, 7), '2026-05-04 11:10'],
    ['1h', L(2026, 5, 4, 10, 5), '2026-05-04 11:05'],
    ['1h', L(2026, 5, 4, 23, 50), '2026-05-05 00:50'],
    ['1h', L(2026, 12, 31, 23, 58), '2027-01-01 01:00'],
    ['tm', L(2026, 1, 31, 22), '2026-02-01 08:00'],
    ['mon', L(2026, 1, 5, 9), '2026-01-12 08:00'], // Monday: the next one
    ['mon', L(2026, 1, 4, 9), '2026-01-05 08:00'], // Sunday: tomorrow
    ['mon', L(2026, 1, 9, 9), '2026-01-12 08:00'], // Friday
    ['ev', L(2026, 1, 5, 18), '2026-01-05 19:00'],
    ['ev', L(2026, 1, 5, 19), '2026-01-06 19:00'],
    ['other', L(2026, 1, 5, 18), '2026-01-05 08:00'],
  ])('quick time %s at %s', (key, now, want) => {
    const d = quickTime(key, now);
    expect(loc(d.getTime())).toBe(want);
    expect(d.getSeconds() + d.getMilliseconds()).toBe(0);
  });
});

describe(`reminder times on screen (${zone})`, () => {
  const now = L(2026, 3, 7, 12);
  it.each([
    [L(2026, 3, 7, 23, 59), 'Hari ini 23.59', 'Hari ini'],
    [L(2026, 3, 8, 0, 50), 'Besok 00.50', 'Besok'],
    [L(2026, 3, 8, 8), 'Besok 08.00', 'Besok'],
    [L(2026, 3, 6, 8), 'Kemarin 08.00', 'Terlewat'],
    [L(2026, 3, 7, 11), 'Hari ini 11.00', 'Terlewat'],
  ])('%s', (t, text, group) => {
    expect(fmtWhen(t, now, 'id')).toBe(text);
    expect(remGroup(t, now)).toBe(group);
  });

  it('groups the coming week and what comes later', () => {
    expect(remGroup(L(2026, 3, 13, 8), now)).toBe('Minggu ini'); // 6 days on
    expect(remGroup(L(2026, 3, 14, 8), now)).toBe('Nanti'); // 7 days on
    expect(dayDiff(L(2026, 3, 8, 23, 59), L(2026, 3, 7, 0, 1))).toBe(1);
  });

  it('writes other days as a short date in the interface language, with the year only when it differs', () => {
    const t = L(2026, 3, 10, 8);
    const id = fmtWhenParts(t, now, 'id');
    expect(id.date).toBe(true);
    expect(id.text).toMatch(/10.*Mar.* 08\.00$/);
    expect(id.text).not.toMatch(/2026/);
    expect(fmtWhen(t, now, 'en')).toMatch(/Tue.*10 Mar.* 08\.00$/);
    expect(fmtWhen(t, now, 'ms')).toMatch(/10.*Mac.* 08\.00$/);
    expect(fmtWhen(L(2027, 1, 2, 7, 5), now, 'en')).toMatch(/2027.* 07\.05$/);
  });
});
