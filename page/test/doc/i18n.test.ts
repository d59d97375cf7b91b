import { describe, it, expect } from 'vitest';
import { ROWS } from '../../src/doc/i18n';
import { addRows, trS } from '../../src/core/i18n';
import { useLang } from '../../src/core/i18n/lookup';

describe('document texts in three languages', () => {
  it('has no key twice with different translations', () => {
    const seen = new Map<string, string>();
    for (const [id, en, ms] of ROWS) {
      const prev = seen.get(id);
      expect(prev === undefined || prev === en + '|' + ms, id).toBe(true);
      seen.set(id, en + '|' + ms);
      expect(en && ms, id).toBeTruthy();
    }
  });
  it('translates the composed messages through their parts', () => {
    addRows(ROWS);
    useLang('en');
    expect(trS('1.234 kata · 5.678 karakter')).toBe('1.234 words · 5.678 characters');
    expect(trS('3 kali diganti')).toBe('3 replaced');
    expect(trS('Tidak ditemukan: abc')).toBe('Not found: abc');
    expect(trS('Spasi baris 1,15')).toBe('Line spacing 1,15');
  });
  it.each([
    ['en', ['Rows', 'Columns', 'First row as header']],
    ['ms', ['Baris', 'Lajur', 'Baris pertama sebagai tajuk']],
  ] as const)('the insert-table dialog reads in %s', (l, want) => {
    useLang('id');
    addRows(ROWS);
    useLang(l);
    expect(['Baris', 'Kolom', 'Baris pertama sebagai judul'].map((t) => trS(t))).toEqual(want);
  });
});
