// Logic and information functions, the lazy choices, and their alternative names.
import { describe, expect, test } from 'vitest';
import { Calc } from '../../../src/sheet/engine/evaluator';
import { lookupFn, registerFunctions } from '../../../src/sheet/engine/fnapi';
import { newSheet } from '../../../src/sheet/engine/model';
import { FErr, type Value } from '../../../src/sheet/engine/types';
import { book } from './harness';

const out = (v: Value) => (v instanceof FErr ? v.t : v);

describe('logic', () => {
  const f = book([['5', '', 'abc', 'TRUE', '0']]);
  test.each([
    ['=IF(A1>3;"besar";"kecil")', 'besar'],
    ['=IF(A1>9;"besar";"kecil")', 'kecil'],
    ['=IF(A1>3)', true],
    ['=IF(A1>9;1)', false],
    // An omitted branch is empty, which the cell shows as 0.
    ['=IF(A1;;1)', 0],
    ['=IF(1/0;1;2)', '#DIV/0!'],
    ['=IF(C1;1;2)', 1],
    ['=IF("FALSE";1;2)', 2],
    ['=IF(A1:A2;1;2)', 1],
    ['=IFERROR(1/0;"x")', 'x'],
    ['=IFERROR(1/0)', 0],
    ['=IFERROR(7;"x")', 7],
    ['=IFNA(NA();"x")', 'x'],
    ['=IFNA(1/0;"x")', '#DIV/0!'],
    ['=IFS(A1>9;"a";A1>3;"b";TRUE;"c")', 'b'],
    ['=IFS(A1>9;"a")', '#N/A'],
    ['=IFS(1/0;"a";TRUE;"b")', '#DIV/0!'],
    ['=AND(TRUE;1;"x")', true],
    ['=AND(TRUE;0)', false],
    ['=AND()', true],
    ['=AND(A1:E1)', false],
    ['=AND(A1:D1)', true],
    ['=AND(0;1/0)', '#DIV/0!'],
    ['=OR(0;"";FALSE)', false],
    ['=OR(0;1;1/0)', true],
    ['=OR(1/0;1)', '#DIV/0!'],
    ['=NOT(0)', true],
    ['=NOT("abc")', false],
    ['=NOT(NA())', '#N/A'],
    ['=SWITCH(3;1;"a";2;"b")', '#N/A'],
    ['=SWITCH(3;1;"a";2;"b";"c")', 'c'],
    ['=SWITCH("X";"x";"kecil";"besar")', 'kecil'],
    // An empty match never matches, while the empty text equals an empty value.
    ['=SWITCH(B1;;"kosong";"lain")', 'lain'],
    ['=SWITCH(B1;"";"kosong";"lain")', 'kosong'],
    ['=SWITCH(2;1;"a";2;"b")', 'b'],
    ['=CHOOSE(2;"a";"b";"c")', 'b'],
    ['=CHOOSE(4;"a";"b";"c")', '#VALUE!'],
    ['=CHOOSE(1.5;"a";"b")', '#VALUE!'],
    ['=CHOOSE(0;"a")', '#VALUE!'],
  ] as [string, Value][])('%s', (formula, want) => expect(out(f(formula))).toBe(want));
});

describe('information', () => {
  const f = book([['', 'x', '5', '=""']]);
  test.each([
    ['=ISBLANK(A1)', true],
    ['=ISBLANK(D1)', true],
    ['=ISBLANK(B1)', false],
    ['=ISNUMBER(C1)', true],
    ['=ISNUMBER("5")', false],
    ['=ISTEXT(B1)', true],
    ['=ISTEXT(C1)', false],
    ['=ISERROR(1/0)', true],
    ['=ISERROR(NA())', true],
    ['=ISERROR(1)', false],
    ['=NA()', '#N/A'],
  ] as [string, Value][])('%s', (formula, want) => expect(out(f(formula))).toBe(want));
});

describe('alternative names', () => {
  const f = book([['2.5', '4'], ['1.5', 'x']]);
  test.each([
    ['=JUMLAH(A1:B2)', 8],
    ['=RATARATA(A1:A2)', 2],
    ['=rata.rata(A1:A2)', 2],
    ['=JIKA(A1>2;"ya";"tidak")', 'ya'],
    ['=HITUNG(A1:B2)', 3],
    ['=BULAT(A1;0)', 3],
    ['=RANK.EQ(4;A1:B2)', 1],
    ['=STDEV.S(1;3)', Math.SQRT2],
    ['=STDEV.P(1;3)', 1],
    ['=VAR.S(1;3)', 2],
    ['=VAR.P(1;3)', 1],
    ['=MODE.SNGL(1;2;2)', 2],
    ['=CEILING.MATH(2.1)', 3],
    ['=FLOOR.MATH(2.9)', 2],
    ['=BENAR', true],
    ['=SALAH', false],
    ['=JIKA(SALAH;1;2)', 2],
  ] as [string, Value][])('%s', (formula, want) => expect(out(f(formula))).toBe(want));

  test('HARIINI is TODAY', () => {
    expect(f('=HARIINI()')).toBe(f('=TODAY()'));
  });

  test('lazy functions stay lazy through their aliases', () => {
    expect(lookupFn('JIKA')?.lazy).toBe(true);
    // The branch not taken is never evaluated: a function that counts its calls shows it.
    let calls = 0;
    registerFunctions([{ name: 'T_TICK', min: 0, max: 0, cat: 'info', fn: () => ++calls }]);
    const count = (formula: string) => {
      const sh = newSheet('L');
      sh.cells['0,0'] = { v: formula };
      calls = 0;
      new Calc({ title: '', sheets: [sh], active: 0 }).cellVal(0, 0, 0);
      return calls;
    };
    expect([count('=JIKA(TRUE;1;T_TICK())'), count('=JIKA(FALSE;1;T_TICK())')]).toEqual([0, 1]);
    expect([count('=IF(TRUE;1;T_TICK())'), count('=IF(FALSE;1;T_TICK())')]).toEqual([0, 1]);
  });
});
