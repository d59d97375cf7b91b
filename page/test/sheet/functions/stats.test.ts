// Aggregates: how direct and range items count, empty lists, and error items.
import { describe, expect, test } from 'vitest';
import { FErr, type Value } from '../../../src/sheet/engine/types';
import { book } from './harness';

const out = (v: Value) => (v instanceof FErr ? v.t : v);

describe('numbers of a list', () => {
  // A1 holds the text 5 (text format), A2 TRUE, A3 a text, A4..A6 empty, B1 an error.
  const f = book([['5', '=1/0'], ['TRUE', '2'], ['abc', '3']], { '0,0': { v: '5', s: { nf: 'txt' } } });
  test.each([
    ['=SUM("5";TRUE)', 6],
    ['=SUM(A1:A2)', 0],
    ['=SUM(A1:A3;10)', 10],
    ['=SUM("abc")', '#VALUE!'],
    // A single cell reference is a direct item, not a range: its text must read as a number.
    ['=SUM(A3)', '#VALUE!'],
    ['=SUM(A3:A3)', 0],
    ['=SUM(1;"")', 1],
    ['=SUM(B1:B3)', '#DIV/0!'],
    ['=MAX(B2:B3;B1)', '#DIV/0!'],
    ['=PRODUCT(A4:A6)', 1],
    ['=MIN()', 0],
    ['=MIN(A4:A6)', 0],
    ['=MAX(A1:A3)', 0],
    ['=AVERAGE(A4:A6)', '#DIV/0!'],
    ['=AVERAGE(B2:B3;"4")', 3],
    ['=MEDIAN(A4:A6)', '#NUM!'],
    ['=MEDIAN(4;1;3;2)', 2.5],
    ['=STDEVP(A4:A6)', '#DIV/0!'],
    ['=VARP(5)', 0],
    ['=VAR(5)', '#DIV/0!'],
    // Equal counts: the number that reached the count first wins.
    ['=MODE(1;2;2;1)', 2],
    ['=MODE(3;1;1;3;3;1)', 3],
    ['=MODE(1;2;3)', '#N/A'],
    ['=COUNT(A1:A3;B2:B3;"7";"x";TRUE)', 3],
    ['=COUNTA(A1:B6)', 6],
    ['=COUNTA(1;"";"x")', 2],
    ['=COUNTBLANK(A1:A6)', 3],
    ['=LARGE(B2:B3;1.5)', '#NUM!'],
    ['=LARGE(B1:B3;1)', '#DIV/0!'],
    ['=SMALL(7;1)', 7],
    ['=RANK(3;B2:B3)', 1],
    ['=RANK(2;B2:B3;TRUE)', 1],
    ['=SUMPRODUCT(B2:B3;B2:B3)', 13],
    // A position missing from a later range counts as 0; text and errors count as 0.
    ['=SUMPRODUCT(B2:B3;B2)', 4],
    ['=SUMPRODUCT(A1:A3;B2:B4)', 0],
    ['=SUMPRODUCT(B1:B3)', 5],
  ] as [string, Value][])('%s', (formula, want) => expect(out(f(formula))).toBe(want));
});

describe('conditional aggregates over larger ranges', () => {
  // 300 rows: category by row mod 3, amount = row number; a repeated pass answers alike.
  const grid = Array.from({ length: 300 }, (_, r) => [['Makan', 'Minum', 'Lain'][r % 3], String(r + 1)]);
  const f = book(grid);
  test.each([
    ['=SUMIF(A1:A300;"Makan";B1:B300)', 14950],
    ['=SUMIFS(B1:B300;A1:A300;"Minum";B1:B300;">150")', 11275],
    ['=COUNTIFS(A1:A300;"M*";B1:B300;"<=30")', 20],
    ['=AVERAGEIF(A1:A300;"Lain";B1:B300)', 151.5],
    ['=MAXIFS(B1:B300;A1:A300;"makan")', 298],
    ['=MINIFS(B1:B300;A1:A300;"Lain")', 3],
  ] as [string, Value][])('%s', (formula, want) => expect(out(f(formula))).toBe(want));
});
