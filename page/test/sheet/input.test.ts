import { describe, expect, test } from 'vitest';
import { editTxt, normInput, parseDateInput, storeInput } from '../../src/sheet/engine/input';
import { disp } from '../../src/sheet/engine/display';
import { lit } from '../../src/sheet/engine/values';
import type { Cell } from '../../src/sheet/engine/model';

/// typed text → stored text, suggested format, what the cell then shows.
const TABLE: [string, string, string | undefined, string][] = [
  ['1.500', '1500', 'n0', '1.500'],
  ['2.500.000', '2500000', 'n0', '2.500.000'],
  ['1,5', '1.5', undefined, '1,5'],
  ['1.234,56', '1234.56', 'n2', '1.234,56'],
  ['Rp 150.000', '150000', 'rp', 'Rp 150.000'],
  ['rp.75000', '75000', 'rp', 'Rp 75.000'],
  ['RP  1,5', '1.5', 'rp', 'Rp 2'],
  ['12,5%', '12.5%', 'pct', '12,5%'],
  ['-1.234', '-1234', 'n0', '-1.234'],
  ['- Rp 5.000', '-5000', 'rp', '-Rp 5.000'],
  ['+7', '7', undefined, '7'],
  ['12.5', '12.5', undefined, '12,5'],
  ['1500', '1500', undefined, '1500'],
  ['1.50', '1.50', undefined, '1,5'],
  ['1,234.56', '1,234.56', undefined, '1,234.56'],
  ['1.2.3', '1.2.3', undefined, '1.2.3'],
  ['007', '007', undefined, '007'],
  ['50 %', '50%', 'pct', '50%'],
  ['3171234567890001', '3171234567890001', undefined, '3171234567890001'],
  ['3.171.234.567.890.001', '3.171.234.567.890.001', undefined, '3.171.234.567.890.001'],
  ['17/08/2026', '46251', 'date', '17/08/2026'],
  ['17-8-26', '46251', 'date', '17/08/2026'],
  ['17.08.2026', '46251', 'date', '17/08/2026'],
  ['2026-08-17', '46251', 'date', '17/08/2026'],
  ['17 Agustus 2026', '46251', 'dlong', '17 Agustus 2026'],
  ['17 agu 2026', '46251', 'dlong', '17 Agustus 2026'],
  ['17 Aug 2026', '46251', 'dlong', '17 Agustus 2026'],
  ['1 Mei 2026', '46143', 'dlong', '1 Mei 2026'],
  ['5 Oct 2026', '46300', 'dlong', '5 Oktober 2026'],
  ['29/02/2024', '45351', 'date', '29/02/2024'],
  ['30/02/2026', '30/02/2026', undefined, '30/02/2026'],
  ['0/5/2026', '0/5/2026', undefined, '0/5/2026'],
  ['17 Foo 2026', '17 Foo 2026', undefined, '17 Foo 2026'],
  ['13:45', '0.5729166667', 'time', '13:45'],
  ['9:05:30', '0.3788194444', 'time', '09:05'],
  ['24:00', '24:00', undefined, '24:00'],
  ['7:60', '7:60', undefined, '7:60'],
  ['=A1+1,5', '=A1+1,5', undefined, ''],
  ['Beras', 'Beras', undefined, 'Beras'],
];

describe('typed input', () => {
  test.each(TABLE)('%s → %s (%s) shows %s', (typed, stored, nf, shown) => {
    const r = normInput(typed);
    expect(r.v).toBe(stored);
    expect(r.nf).toBe(nf);
    if (!stored.startsWith('=')) expect(disp(lit(stored), nf, stored)).toBe(shown);
  });

  test('empty and blank text are returned unchanged', () => {
    expect(normInput('')).toEqual({ v: '' });
    expect(normInput('   ')).toEqual({ v: '   ' });
  });

  test('two-digit years pivot at 50', () => {
    expect(parseDateInput('5/1/49')).toBe(parseDateInput('5/1/2049'));
    expect(parseDateInput('5/1/50')).toBe(parseDateInput('5/1/1950'));
    expect(parseDateInput('1/3/1900')).toBe(61);
    expect(parseDateInput('31/12/1899')).toBe(1);
  });

  test('a cell formatted n2 keeps n2; a txt cell stores exactly what was typed', () => {
    const n2: Cell = { v: '', s: { nf: 'n2' } };
    storeInput(n2, '1.500');
    expect(n2).toEqual({ v: '1500', s: { nf: 'n2' } });
    const txt: Cell = { v: '', s: { nf: 'txt' } };
    storeInput(txt, '1.500');
    expect(txt.v).toBe('1.500');
    expect(disp(txt.v, 'txt', txt.v)).toBe('1.500');
    const plain: Cell = { v: '' };
    storeInput(plain, 'Rp 2.000');
    expect(plain).toEqual({ v: '2000', s: { nf: 'rp' } });
  });
});

describe('edit text', () => {
  test.each([
    ['1.5', '1,5'], ['12.5%', '12,5%'], ['-0.25', '-0,25'], ['46251', '46251'], ['1500', '1500'],
    ['=SUM(1.5;2)', '=SUM(1.5;2)'], ['1.2.3', '1.2.3'], ['abc 1.5', 'abc 1.5'],
  ])('%s is edited as %s', (v, want) => expect(editTxt({ v })).toBe(want));

  test('a text cell is edited as stored, so confirming it unchanged keeps its content', () => {
    const cell: Cell = { v: '1.5', s: { nf: 'txt' } };
    expect(editTxt(cell)).toBe('1.5');
    storeInput(cell, editTxt(cell));
    expect(cell.v).toBe('1.5');
  });
});
