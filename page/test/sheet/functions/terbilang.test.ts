// TERBILANG: Indonesian number words, through the function and through formulas.
import { describe, expect, test } from 'vitest';
import { terbilang } from '../../../src/sheet/engine/functions/terbilang';
import { book } from './harness';

const CASES: [number, string][] = [
  [0, 'nol'],
  [1, 'satu'],
  [10, 'sepuluh'],
  [11, 'sebelas'],
  [12, 'dua belas'],
  [19, 'sembilan belas'],
  [20, 'dua puluh'],
  [21, 'dua puluh satu'],
  [99, 'sembilan puluh sembilan'],
  [100, 'seratus'],
  [115, 'seratus lima belas'],
  [200, 'dua ratus'],
  [999, 'sembilan ratus sembilan puluh sembilan'],
  [1000, 'seribu'],
  [1500, 'seribu lima ratus'],
  [2000, 'dua ribu'],
  [11000, 'sebelas ribu'],
  [100000, 'seratus ribu'],
  [150000, 'seratus lima puluh ribu'],
  [1000000, 'satu juta'],
  [1001000, 'satu juta seribu'],
  [20300000, 'dua puluh juta tiga ratus ribu'],
  [1250000000, 'satu miliar dua ratus lima puluh juta'],
  [1000000000000, 'satu triliun'],
  [2000000000001, 'dua triliun satu'],
  [-5, 'minus lima'],
  [-0.5, 'minus nol'],
  [2.75, 'dua'],
  [1999.999, 'seribu sembilan ratus sembilan puluh sembilan'],
];

describe('TERBILANG', () => {
  test.each(CASES)('%d → %s', (n, words) => expect(terbilang(n)).toBe(words));

  test('through formulas: a cell, text that reads as a number, and joining', () => {
    const f = book([['1500000'], ['75']]);
    expect(f('=TERBILANG(A1)&" rupiah"')).toBe('satu juta lima ratus ribu rupiah');
    expect(f('=TERBILANG("12")')).toBe('dua belas');
    expect(f('=TERBILANG(A2*2)')).toBe('seratus lima puluh');
    expect(f('=TERBILANG()')).toMatchObject({ t: '#VALUE!' });
    expect(f('=TERBILANG("abc")')).toMatchObject({ t: '#VALUE!' });
    expect(f('=TERBILANG(1/0)')).toMatchObject({ t: '#DIV/0!' });
  });

  test('no double or trailing spaces at any scale', () => {
    for (const n of [10, 110, 1010, 10000010, 1000000000010, 3000000000000000]) {
      const w = terbilang(n);
      expect(w, String(n)).not.toMatch(/ {2}|^ | $/);
    }
  });
});
