// Criteria of the conditional functions and the wildcard matcher.
import { describe, expect, test } from 'vitest';
import type { FnCtx } from '../../../src/sheet/engine/fnapi';
import { cond, countMatch, criterion, eachMatch, splitOp, wildcard, type Cond } from '../../../src/sheet/engine/functions/criteria';
import { ERR, RangeV, type Value } from '../../../src/sheet/engine/types';
import { book } from './harness';

// Cells every criterion is tried on.
const CELLS: Value[] = [5, '5', 'abc', 'ABC', '', null, true, false, 0, 10, 'Beras', 'beli', ERR.NA, ' 5 '];

/// criterion value → the cells (from CELLS) it matches.
const CASES: [Value, Value[]][] = [
  // A number matches the number and texts that read as it.
  [5, [5, '5', ' 5 ']],
  [0, [0]],
  // A criterion text that reads as a number is numeric: only number cells match.
  ['5', [5]],
  ['=5', [5]],
  ['>4', [5, 10]],
  ['<=5', [5, 0]],
  // "<>" with a number matches everything that is not that number: text and empty included.
  ['<>5', ['5', 'abc', 'ABC', '', null, true, false, 0, 10, 'Beras', 'beli', ERR.NA, ' 5 ']],
  // Texts compare without regard to case, and never match numbers except with "<>".
  ['abc', ['abc', 'ABC']],
  ['<>abc', [5, '5', '', null, true, false, 0, 10, 'Beras', 'beli', ERR.NA, ' 5 ']],
  // Logicals are compared by their text (TRUE, FALSE) like any other non-number.
  ['>b', [true, false, 'Beras', 'beli']],
  // The empty criterion and "=" alone match empty cells and empty texts.
  ['', ['', null]],
  ['=', ['', null]],
  [null, ['', null]],
  // Logicals match the same logical only.
  [true, [true]],
  // Wildcards: whole text, any case; "<>" negates.
  ['be*', ['Beras', 'beli']],
  ['?bc', ['abc', 'ABC']],
  ['<>be*', [5, '5', 'abc', 'ABC', '', null, true, false, 0, 10, ERR.NA, ' 5 ']],
  // Patterns match the text of numbers and logicals too; an empty cell is no text for a
  // pattern, while the empty text is.
  ['*', [5, '5', 'abc', 'ABC', '', true, false, 0, 10, 'Beras', 'beli', ERR.NA, ' 5 ']],
  ['1*', [10]],
  ['<>*', [null]],
  // An error criterion is read as its text.
  [ERR.NA, [ERR.NA]],
];

describe('criterion', () => {
  test.each(CASES)('%j', (c, want) => {
    const p = criterion(c);
    expect(CELLS.filter(v => p(v))).toEqual(want);
  });

  test('operators are read longest first', () => {
    expect(splitOp('<=3')).toEqual(['<=', '3']);
    expect(splitOp('<>')).toEqual(['<>', '']);
    expect(splitOp('=<3')).toEqual(['=', '<3']);
    expect(splitOp('abc')).toEqual(['=', 'abc']);
  });
});

describe('wildcard', () => {
  const CASES: [string, string, boolean][] = [
    ['be*', 'Beras', true],
    ['be*', 'abe', false],
    ['*as', 'Beras', true],
    ['b?r*s', 'BERAS', true],
    ['*', '', true],
    ['?', '', false],
    ['a*b*c', 'aXbYc', true],
    ['a*b*c', 'acb', false],
    ['a*a', 'a', false],
    ['*ab*ab*', 'xabyab', true],
    ['*ab*ab*', 'xaby', false],
    ['*aab', 'aaab', true],
    ['a?*?b', 'axyb', true],
    ['a?*?b', 'axb', false],
    ['**', 'x', true],
    // Pieces longer than one machine word.
    ['*' + 'ab'.repeat(20) + '?*', 'z' + 'ab'.repeat(20) + 'q', true],
    ['*' + 'ab'.repeat(20) + '?*', 'z' + 'ab'.repeat(19) + 'aq', false],
  ];
  test.each(CASES)('%s ~ %s', (p, t, want) => expect(wildcard(p)(t)).toBe(want));

  test('agrees with a reference regular expression on generated cases', () => {
    let seed = 7;
    const rnd = (n: number) => { seed = (seed * 1103515245 + 12345) & 0x7fffffff; return seed % n; };
    const pick = (alpha: string, n: number) => Array.from({ length: n }, () => alpha[rnd(alpha.length)]).join('');
    for (let k = 0; k < 3000; k++) {
      const p = pick('ab*?', 1 + rnd(7)), t = pick('abAB', rnd(9));
      const re = new RegExp('^' + p.replace(/\*/g, '.*').replace(/\?/g, '.') + '$', 'is');
      expect(wildcard(p)(t), `${p} ~ ${t}`).toBe(re.test(t));
    }
  });

  test('a pattern that makes backtracking matchers explode still answers', () => {
    const text = 'a'.repeat(32767);
    expect(wildcard('*a*a*a*a*a*a*a*a*a*a*a*a*b')(text)).toBe(false);
    expect(wildcard('*' + 'a'.repeat(40) + 'b*')(text)).toBe(false);
  });
});

describe('criteria in conditional functions', () => {
  const f = book([
    ['5', '1', 'Ya'],
    ['abc', '2', 'ya'],
    ['', '4', 'Tidak'],
    ['7', '8', ''],
  ], { '4,0': { v: '5', s: { nf: 'txt' } } });
  test.each([
    ['=COUNTIF(A1:A5;"")', 1],
    ['=COUNTIF(A1:A5;"<>5")', 4],
    ['=COUNTIF(A1:A5;5)', 2],
    ['=COUNTIF(A1:A5;"5")', 1],
    ['=COUNTIF(C1:C4;"")', 1],
    ['=SUMIF(A1:A5;">=5";B1:B5)', 9],
    ['=SUMIF(C1:C4;"ya";B1:B4)', 3],
    // A condition range shorter than the first range has no cell at the later positions.
    ['=SUMIFS(B1:B4;C1:C2;"<>x")', 3],
    ['=COUNTIFS(C1:C4;"<>x";A1:A2;"<>x")', 2],
    // A trailing criterion without its range is ignored.
    ['=SUMIFS(B1:B4;C1:C4;"ya";"ignored")', 3],
    // The criterion may come from a cell.
    ['=COUNTIF(C1:C4;C1)', 2],
    ['=SUMIF(A1:A4;A4;B1:B4)', 8],
  ] as [string, number][])('%s', (formula, want) => expect(f(formula)).toBe(want));

  test('a range argument that is an error is returned', () => {
    expect(f('=COUNTIF(Nope!A1:A3;1)')).toMatchObject({ t: '#REF!' });
    expect(f('=SUMIFS(B1:B4;Nope!A1:A3;1)')).toMatchObject({ t: '#REF!' });
  });
});

describe('indexed matching agrees with the plain walk', () => {
  const pool: Value[] = [5, '5', ' 5 ', 'abc', 'ABC', '', null, true, false, 0, -0, 10, 'Beras', ERR.NA, '#n/a', '1e1', '50%', 0.5];
  const crits: Value[] = [...pool, '=5', '=abc', '=', '<>5', '>4', 'be*', '=TRUE', 'true', '=#N/A'];
  let seed = 3;
  const rnd = (n: number) => { seed = (seed * 1103515245 + 12345) & 0x7fffffff; return seed % n; };
  const range = (h: number, w: number, r1: number) =>
    new RangeV(0, r1, 0, r1 + h - 1, w - 1, null, Array.from({ length: h }, () => Array.from({ length: w }, () => pool[rnd(pool.length)])));
  const fakeCx = () => {
    const store = new Map<string, unknown>();
    const memo = <T>(key: string, b: () => T, on?: RangeV | readonly RangeV[]): T => {
      const k = [on].flat()[0]?.key + '|' + key;
      if (!store.has(k)) store.set(k, b());
      return store.get(k) as T;
    };
    return Object.assign({ memo } as FnCtx, { indexed: () => [...store.keys()].some(k => k.endsWith('|critidx')) });
  };
  const walk = (first: RangeV, conds: Cond[], cx?: FnCtx) => {
    const got: string[] = [];
    eachMatch(first, conds, (i, j) => { got.push(i + ',' + j); }, cx);
    return got;
  };

  test('single and multiple conditions, ranges of different sizes', () => {
    let indexed = 0;
    for (let t = 0; t < 60; t++) {
      const first = range(40 + rnd(40), 1 + rnd(2), 0);
      const conds = Array.from({ length: 1 + rnd(3) }, (_, k) =>
        cond(range(30 + rnd(60), 1 + rnd(2), 100 * (k + 1)), crits[rnd(crits.length)]));
      const cx = fakeCx();
      const plain = walk(first, conds);
      // The first search of a range walks; from the second on the index drives.
      expect(walk(first, conds, cx)).toEqual(plain);
      expect(walk(first, conds, cx)).toEqual(plain);
      if (cx.indexed()) indexed++;
    }
    expect(indexed).toBeGreaterThan(20);
  });

  test('counting one condition from its index', () => {
    for (let t = 0; t < 40; t++) {
      const c = cond(range(64 + rnd(40), 1 + rnd(2), 0), crits[rnd(crits.length)]);
      const cx = fakeCx();
      const plain = walk(c.range, [c]).length;
      expect(countMatch(c, cx)).toBe(plain);
      expect(countMatch(c, cx)).toBe(plain);
    }
  });
});
