import { describe, expect, test } from 'vitest';
import { disp } from '../../src/sheet/engine/display';
import { ERR } from '../../src/sheet/engine/types';
import type { Value } from '../../src/sheet/engine/types';
import { calc } from './wb';

describe('disp by format', () => {
  test.each([
    // value, format, shown
    [1234.5, 'n0', '1.235'], [-1234.5, 'n0', '-1.235'], [0.5, 'n0', '1'], [-0.4, 'n0', '0'], [1e15, 'n0', '1.000.000.000.000.000'],
    [1234.5, 'n2', '1.234,50'], [1.005, 'n2', '1,01'], [2.675, 'n2', '2,68'], [-1.005, 'n2', '-1,01'], [0.125, 'n2', '0,13'],
    [999.995, 'n2', '1.000,00'], [1e-9, 'n2', '0,00'], [1234567.891, 'n2', '1.234.567,89'],
    [150000, 'rp', 'Rp 150.000'], [-5000, 'rp', '-Rp 5.000'], [0.4, 'rp', 'Rp 0'], [-0.4, 'rp', 'Rp 0'],
    [0.125, 'pct', '12,5%'], [1, 'pct', '100%'], [0.145, 'pct', '14,5%'], [0.12345, 'pct', '12,35%'], [-0.5, 'pct', '-50%'],
    [123.45, 'pct', '12.345%'], [0, 'pct', '0%'],
    [46251, 'date', '17/08/2026'], [46251.75, 'date', '17/08/2026'], [61, 'date', '01/03/1900'], [1, 'date', '31/12/1899'],
    [46251, 'dlong', '17 Agustus 2026'], [46023, 'dlong', '1 Januari 2026'],
    [0.5729166667, 'time', '13:45'], [0.99999, 'time', '00:00'], [46251.5, 'time', '12:00'], [0, 'time', '00:00'],
    [1234.5, undefined, '1234,5'], [0.1 + 0.2, undefined, '0,3'], [1e21, undefined, '1000000000000000000000'],
    [-0, undefined, '0'], [123456789012345, undefined, '123456789012345'], [1 / 3, undefined, '0,333333333333'],
    [1234.5, 'txt', '1234,5'],
    // Serials beyond the calendar fall back to the general form.
    [1e12, 'date', '1000000000000'], [1.5e22, 'dlong', '15000000000000000000000'], [-1.234e25, undefined, '-12340000000000000000000000'], [1e15, 'time', '1000000000000000'],
  ])('%s as %s → %s', (v, nf, want) => expect(disp(v as number, nf as never)).toBe(want));

  test.each([
    [null, ''], ['abc', 'abc'], [true, 'TRUE'], [false, 'FALSE'], [ERR.DIV0, '#DIV/0!'], [ERR.CIRC, '#CIRC!'], [NaN, '#NUM!'],
  ])('%s → %s', (v, want) => expect(disp(v as Value, 'n2')).toBe(want));
});

describe('date formulas show dates without a format', () => {
  test.each([
    ['=TODAY()', true], ['= today()+1', true], ['=DATE(2026;8;17)', true], ['=hariini()', true], ['=EOMONTH(A1;0)', true],
    ['=1+TODAY()', false], ['=SUM(1)', false],
  ])('%s', (raw, isDate) => {
    const shown = disp(46251, undefined, raw);
    expect(shown === '17/08/2026').toBe(isDate);
    expect(disp(46251, 'n0', raw)).toBe('46.251');
  });

  test('=DATE(2026;8;17) is 46251 and shows 17/08/2026', () => {
    const v = calc('=DATE(2026;8;17)');
    expect(v).toBe(46251);
    expect(disp(v, undefined, '=DATE(2026;8;17)')).toBe('17/08/2026');
  });
});
