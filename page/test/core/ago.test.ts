import { describe, expect, it } from 'vitest';
import { ago, longDate } from '../../src/core/ago';

describe('ago', () => {
  const now = new Date(2026, 11, 14, 12, 0, 0).getTime();
  it.each([
    [0, 'baru saja', false],
    [59, 'baru saja', false],
    [60, '1 menit lalu', false],
    [3599, '59 menit lalu', false],
    [3600, '1 jam lalu', false],
    [86399, '23 jam lalu', false],
    [86400, 'kemarin', false],
    [30 * 3600, 'kemarin', false],
    [172799, 'kemarin', false],
    [50 * 3600, '12 Desember 2026', true],
    [-30, 'baru saja', false],
  ])('%i s ago reads %s', (s, text, date) => {
    expect(ago(now - s * 1000, now)).toEqual({ text, date });
  });

  it('writes the long date with Indonesian month names', () => {
    expect(longDate(new Date(2026, 11, 5).getTime())).toBe('5 Desember 2026');
    expect(longDate(new Date(2025, 0, 31).getTime())).toBe('31 Januari 2025');
    expect(longDate(new Date(2024, 7, 17).getTime())).toBe('17 Agustus 2024');
  });

  it.each<['id' | 'en' | 'ms', string, string]>([
    ['en', '5 December 2026', '17 August 2024'],
    ['ms', '5 Disember 2026', '17 Ogos 2024'],
  ])('in %s the date reads in that language', (lang, dec, aug) => {
    expect(longDate(new Date(2026, 11, 5).getTime(), lang)).toBe(dec);
    expect(longDate(new Date(2024, 7, 17).getTime(), lang)).toBe(aug);
    expect(ago(now - 50 * 3600e3, now, lang)).toEqual({ text: '12 ' + dec.split(' ')[1] + ' 2026', date: true });
  });
});
