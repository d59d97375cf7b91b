// Text functions beyond the fixture table: TEXT formats, length limits, counts and errors.
import { describe, expect, test } from 'vitest';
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
});

describe('limits and counts', () => {
  const f = book([['abc', 'x'.repeat(20000)]]);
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
    // An empty old text leaves the text as it is.
    ['=SUBSTITUTE(A1;"";"-")', 'abc'],
    ['=SUBSTITUTE("a-b";"-";"")', 'ab'],
    ['=CHAR(0)', '\u0000'],
    ['=CHAR(65536)', '#VALUE!'],
    ['=CHAR(-1)', '#VALUE!'],
    ['=CODE("é")', 233],
  ] as [string, Value][])('%s', (formula, want) => expect(out(f(formula))).toBe(want));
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
