// Update preferences (defaults, stored values, member-wise saving) and the schedule rule.
import { describe, expect, it } from 'vitest';
import { UPD_DEFAULT, mergeSettings, settingsOf, storedObject } from '../../src/core/updates-settings';
import { DAY, HOUR, due, isBusy } from '../../src/core/updates-schedule';

// Local times, so the rows hold in any time zone. 14 December 2026 is a Monday.
const at = (d: number, hh: number, mm: number) => new Date(2026, 11, d, hh, mm).getTime();

describe('due', () => {
  it.each([
    // name, settings, now, due
    ['open is never due by the timer', { when: 'open', last_check: 0 }, at(14, 12, 0), false],
    ['an unknown schedule is never due', { when: 'monthly', last_check: 0 }, at(14, 12, 0), false],
    ['hourly: 59 minutes after the last check', { when: 'hourly', last_check: at(14, 11, 1) }, at(14, 12, 0), false],
    ['hourly: an hour after the last check', { when: 'hourly', last_check: at(14, 11, 0) }, at(14, 12, 0), true],
    ['daily at 12:00, 11:59, last check before yesterday noon', { when: 'daily', time: '12:00', last_check: at(13, 11, 0) }, at(14, 11, 59), true],
    ['daily at 12:00, 11:59, last check after yesterday noon', { when: 'daily', time: '12:00', last_check: at(13, 12, 30) }, at(14, 11, 59), false],
    ['daily at 12:00, 12:01, last check before today noon', { when: 'daily', time: '12:00', last_check: at(14, 8, 0) }, at(14, 12, 1), true],
    ['daily at 12:00, 12:01, checked since noon', { when: 'daily', time: '12:00', last_check: at(14, 12, 0) }, at(14, 12, 1), false],
    ['daily: never checked', { when: 'daily', time: '07:30', last_check: 0 }, at(14, 7, 29), true],
    ['daily: a broken time counts as 12:00', { when: 'daily', time: '25:99', last_check: at(14, 11, 0) }, at(14, 12, 1), true],
    ['weekly on Monday 09:00, Monday 09:01, last check last week', { when: 'weekly', day: 1, time: '09:00', last_check: at(7, 9, 30) }, at(14, 9, 1), true],
    ['weekly on Monday 09:00, Monday 08:59: last week\'s moment counts', { when: 'weekly', day: 1, time: '09:00', last_check: at(7, 9, 30) }, at(14, 8, 59), false],
    ['weekly on Monday 09:00, Monday 08:59, not checked since the week before', { when: 'weekly', day: 1, time: '09:00', last_check: at(7, 8, 0) }, at(14, 8, 59), true],
    ['weekly on Friday 12:00 seen on Monday: last Friday', { when: 'weekly', day: 5, time: '12:00', last_check: at(11, 12, 30) }, at(14, 12, 0), false],
    ['weekly on Friday 12:00 seen on Monday, checked before Friday', { when: 'weekly', day: 5, time: '12:00', last_check: at(11, 11, 0) }, at(14, 12, 0), true],
    ['weekly on Sunday (0) seen on Sunday after the time', { when: 'weekly', day: 0, time: '12:00', last_check: at(13, 11, 0) }, at(13, 13, 0), true],
  ])('%s', (_name, s, now, want) => {
    expect(due({ ...UPD_DEFAULT, ...(s as object) } as typeof UPD_DEFAULT, new Date(now))).toBe(want);
  });

  it('a day is counted by the calendar, not by 24 hours', () => {
    expect(DAY).toBe(24 * HOUR);
    // Midnight is a time like any other: due after it, not before it.
    expect(due({ ...UPD_DEFAULT, when: 'daily', time: '00:00', last_check: at(13, 23, 59) }, new Date(at(14, 0, 1)))).toBe(true);
    expect(due({ ...UPD_DEFAULT, when: 'daily', time: '00:00', last_check: at(14, 0, 0) }, new Date(at(14, 0, 1)))).toBe(false);
  });
});

describe('busy', () => {
  const now = 1_000_000;
  it.each([
    ['input 29 s ago', { idleAt: now - 29_000, dialog: false, presenting: false }, true],
    ['input 30 s ago', { idleAt: now - 30_000, dialog: false, presenting: false }, false],
    ['a dialog is open', { idleAt: 0, dialog: true, presenting: false }, true],
    ['the slideshow runs', { idleAt: 0, dialog: false, presenting: true }, true],
  ])('%s', (_n, signs, want) => { expect(isBusy(signs, now)).toBe(want); });
});

describe('settings', () => {
  it('stored text that is not an object counts as empty', () => {
    for (const t of [null, '', '{', '[1]', '42', 'null', undefined]) expect(storedObject(t)).toEqual({});
    expect(storedObject('{"mode":"auto"}')).toEqual({ mode: 'auto' });
  });

  it('valid stored members overlay the defaults; anything else keeps the default', () => {
    expect(settingsOf({})).toEqual(UPD_DEFAULT);
    expect(settingsOf({ mode: 'auto', when: 'weekly', time: '07:05', day: 0, beta: true, skip: '2.7.0', last_check: 5, last_notes: 'x' }))
      .toEqual({ mode: 'auto', when: 'weekly', time: '07:05', day: 0, beta: true, skip: '2.7.0', last_check: 5, last_notes: 'x' });
    expect(settingsOf({ mode: 'loud', when: 'monthly', time: '7:5', day: 7, beta: 'yes', skip: 3, last_check: -1, last_notes: null }))
      .toEqual(UPD_DEFAULT);
    expect(settingsOf({ day: 2.5 }).day).toBe(1);
  });

  it('writes back only what this window changed: another window\'s change stays', () => {
    const base = settingsOf({ mode: 'ask', beta: false });
    // This window skipped a version; another window meanwhile switched to the beta channel.
    const mine = { ...base, skip: '2.7.0' };
    const stored = { mode: 'ask', beta: true, future: { x: 1 } };
    expect(mergeSettings(stored, base, mine)).toEqual({ mode: 'ask', beta: true, skip: '2.7.0', future: { x: 1 } });
  });

  it('a member changed back to its old value is not written', () => {
    const base = settingsOf({ when: 'daily' });
    expect(mergeSettings({ when: 'hourly' }, base, { ...base })).toEqual({ when: 'hourly' });
  });
});
