// Text functions beyond the fixture table: TEXT formats, length limits, counts and errors.
import { describe, expect, test } from 'vitest';
import { disp } from '../../../src/sheet/engine/display';
import { FErr, type Value } from '../../../src/sheet/engine/types';
import { book } from './harness';

const out = (v: Value) => (v instanceof FErr ? v.t : v);

describe('TEXT', () => {
  const f = book([['46251', '1234.5']]);
  test.each([
    ['=TEXT(1234.5;"#,##0")', '1.235'],
    ['=TEXT(0.256;"0.0%")', '25,6%'],
    ['=TEXT(A1;"dd/mm/yyyy")', '17/08/2026'],
    ['=TEXT(B1;"0.00")', '1234,50'],
    ['=TEXT(1234567.891;"#,##0.00")', '1.234.567,89'],
    ['=TEXT(-1234.5;"#,##0")', '-1.235'],
    ['=TEXT(0.5;"0%")', '50%'],
    ['=TEXT(12345;"0%")', '1.234.500%'],
    ['=TEXT(A1;"yyyy-mm-dd")', '2026-08-17'],
    ['=TEXT(A1;"DD.MM.YY")', '17.08.26'],
    ['=TEXT(A1;"mm/yyyy")', '08/2026'],
    ['=TEXT(-0.001;"0")', '0'],
    ['=TEXT("12.5";"0.0")', '12,5'],
    ['=TEXT("abc";"0")', '#VALUE!'],
    ['=TEXT(NA();"0")', '#N/A'],
  ] as [string, Value][])('%s', (formula, want) => expect(out(f(formula))).toBe(want));

  // Halves that a double holds a hair low (1.005 is 1.00499…) round up, as the cell display
  // rounds them: the text and the formatted cell must agree.
  test.each([
    [1.005, '0.00', '1,01'], [2.675, '0.00', '2,68'], [8.325, '0.00', '8,33'], [0.285, '0.00', '0,29'],
    [10.235, '#,##0.00', '10,24'], [1.0005, '0.000', '1,001'], [-1.005, '0.00', '-1,01'], [1234.565, '#,##0.00', '1.234,57'],
    [0.00145, '0.00%', '0,15%'], [0.145, '0%', '15%'], [1e21, '#,##0', '1.000.000.000.000.000.000.000'],
  ] as [number, string, string][])('TEXT(%s;"%s") is %s', (x, fmt, want) => {
    expect(f(`=TEXT(${x};"${fmt}")`)).toBe(want);
    expect(f(`=TEXT(${x};"#,##0.00")`)).toBe(disp(x, 'n2'));
  });
});

describe('limits and counts', () => {
  const f = book([['abc', 'x'.repeat(20000), 'y'.repeat(40000)]]);
  test.each([
    // Negative counts are refused, not counted from the end.
    ['=LEFT(A1;-1)', '#VALUE!'],
    ['=RIGHT(A1;-2)', '#VALUE!'],
    ['=MID(A1;1;-1)', '#VALUE!'],
    ['=REPT("ab";-1)', '#VALUE!'],
    // A start before the text is refused too.
    ['=MID(A1;0;2)', '#VALUE!'],
    ['=REPLACE(A1;0;1;"z")', '#VALUE!'],
    ['=REPLACE(A1;1;-1;"z")', '#VALUE!'],
    // Fractional counts use their whole part.
    ['=LEFT(A1;2.9)', 'ab'],
    ['=MID(A1;1.9;1.9)', 'a'],
    // Results past 32767 characters are #VALUE!; exactly 32767 is fine.
    ['=LEN(REPT("a";32767))', 32767],
    ['=REPT("a";32768)', '#VALUE!'],
    ['=REPT("ab";1E+15)', '#VALUE!'],
    ['=CONCAT(B1;B1)', '#VALUE!'],
    ['=LEN(CONCAT(B1;"y"))', 20001],
    ['=TEXTJOIN(",";TRUE;B1;B1)', '#VALUE!'],
    ['=SUBSTITUTE(B1;"x";"yy")', '#VALUE!'],
    ['=LEN(SUBSTITUTE(B1;"x";"y"))', 20000],
    ['=B1&B1', '#VALUE!'],
    // A cell may hold a longer text, but no formula gives one by reading it.
    ['=LEN(C1)', 40000],
    ['=C1', '#VALUE!'],
    ['=C1:C2', '#VALUE!'],
    ['=IF(TRUE;C1)', '#VALUE!'],
    // An empty old text leaves the text as it is.
    ['=SUBSTITUTE(A1;"";"-")', 'abc'],
    ['=SUBSTITUTE("a-b";"-";"")', 'ab'],
    ['=CHAR(0)', '\u0000'],
    ['=CHAR(65536)', '#VALUE!'],
    ['=CHAR(-1)', '#VALUE!'],
    ['=CODE("é")', 233],
  ] as [string, Value][])('%s', (formula, want) => expect(out(f(formula))).toBe(want));
});

test('a text literal longer than 32767 characters is #VALUE!', () => {
  const f = book([]);
  const lit = (n: number) => '"' + 'z'.repeat(n) + '"';
  expect([f('=' + lit(40000)), f('=LEN(' + lit(40000) + ')'), f('=LEN(' + lit(32767) + ')')].map(out)).toEqual(['#VALUE!', '#VALUE!', 32767]);
});

describe('conversions and errors', () => {
  const f = book([['', 'TRUE', '12.50']]);
  test.each([
    // Errors pass through text functions instead of turning into their text.
    ['=LEN(1/0)', '#DIV/0!'],
    ['=UPPER(NA())', '#N/A'],
    ['=CONCAT("a";1/0)', '#DIV/0!'],
    ['=IFERROR(LEFT(NA();2);"-")', '-'],
    // Texts come from the general form of values.
    ['=LEN(A1)', 0],
    ['=CONCAT(B1;C1;0.1+0.2)', 'TRUE12.50.3'],
    ['=UPPER(1/3)', '0.333333333333'],
    ['=VALUE("12%")', 0.12],
    ['=VALUE(" 5 ")', 5],
    ['=VALUE(C1)', 12.5],
    ['=PROPER("élan vital ÖL")', 'Élan Vital Öl'],
    ['=PROPER("ини иван")', 'Ини Иван'],
    ['=TRIM(CHAR(9)&" a "&CHAR(10)&"  b ")', 'a b'],
    ['=SEARCH("B";"abc")', 2],
    ['=SEARCH("*";"abc")', '#VALUE!'],
    ['=FIND("";"abc")', 1],
    ['=TEXTJOIN(", ";TRUE;A1:C1)', 'TRUE, 12.5'],
    ['=TEXTJOIN(", ";FALSE;A1:C1)', ', TRUE, 12.5'],
  ] as [string, Value][])('%s', (formula, want) => expect(out(f(formula))).toBe(want));
});
