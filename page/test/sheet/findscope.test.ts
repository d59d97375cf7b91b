// Find over the sheet or the whole workbook: which cells are hits, in what order "Berikutnya" walks
// them across sheets, and where it wraps.
import { describe, expect, test } from 'vitest';
import { Calc } from '../../src/sheet/engine/evaluator';
import { bookHits, nextHit, type FindScope, type Hit } from '../../src/sheet/findbar';
import { makeWb } from './wb';

/** Satu and Dua hold "apel" out of row order; Dua hides row 4; Tiga has none; Empat shows it only through a formula. */
function fixture() {
  const wb = makeWb({
    Satu: { A5: 'Apel pie', B2: 'apel', C1: 'jeruk' },
    Dua: { C3: 'apel', A3: 'APEL', A4: 'apel' },
    Tiga: { A1: 'pisang' },
    Empat: { A1: '=B1&"x"', B1: 'apel' },
  });
  wb.sheets[1].hr = { 3: 1 };
  const calc = new Calc(wb);
  return (scope: FindScope, s: number, editOnly = false) =>
    bookHits(wb, (i, r, c) => calc.cellVal(i, r, c), { q: 'apel', mc: false, whole: false }, scope, s, editOnly);
}

describe('finding over the workbook', () => {
  test.each([
    // Sheets in order, each by row then column; hidden rows are passed over.
    ['book', 0, false, [[0, 1, 1], [0, 4, 0], [1, 2, 0], [1, 2, 2], [3, 0, 0], [3, 0, 1]]],
    // Replacing looks at edit texts only: the formula showing "apelx" is left alone.
    ['book', 0, true, [[0, 1, 1], [0, 4, 0], [1, 2, 0], [1, 2, 2], [3, 0, 1]]],
    ['sheet', 1, false, [[1, 2, 0], [1, 2, 2]]],
    ['sheet', 2, false, []],
  ] as const)('%s scope from sheet %i (edit text only: %s)', (scope, s, editOnly, want) => {
    expect(fixture()(scope, s, editOnly)).toEqual(want);
  });

  test.each([
    ['from the top of the first sheet', [0, 0, 0], [0, 1, 1]],
    ['past the last hit of a sheet to the next sheet with one', [0, 4, 0], [1, 2, 0]],
    ['on a sheet without hits to the next sheet', [2, 50, 3], [3, 0, 0]],
    ['between two hits of a row', [1, 2, 1], [1, 2, 2]],
    ['past the last hit of the workbook back to the first', [3, 0, 1], [0, 1, 1]],
  ] as const)('next %s', (_name, at, want) => {
    expect(nextHit(fixture()('book', 0), at as unknown as Hit)).toEqual(want);
  });

  test('nothing found gives no next cell', () => {
    expect(nextHit([], [0, 0, 0])).toBeNull();
  });
});
