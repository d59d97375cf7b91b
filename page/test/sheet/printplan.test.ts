import { describe, it, expect } from 'vitest';
import { planSheet, rowGroups, roomOf, type TableSize } from '../../src/sheet/printplan';

/** A table of `cols` columns of `cw` px and `rows` rows of `rh` px. */
function table(cols: number, cw: number, rows: number, rh: number): TableSize {
  return {
    colEdges: Array.from({ length: cols + 1 }, (_, i) => i * cw),
    rowTop: Array.from({ length: rows }, (_, i) => i * rh),
    rowBot: Array.from({ length: rows }, (_, i) => (i + 1) * rh),
    width: cols * cw, height: rows * rh,
  };
}

describe('cutting a sheet into pages', () => {
  it.each<[string, TableSize, number, number, '' | 'w' | 'p', number, Partial<ReturnType<typeof planSheet>>]>([
    ['a sheet that fits is one page', table(3, 100, 10, 20), 700, 1000, '', 0, { k: 1, cols: [[0, 3]], rows: [[0, 10]] }],
    ['a sheet wider than the page takes columns while they fit', table(10, 100, 10, 20), 450, 1000, '', 0,
      { cols: [[0, 4], [4, 8], [8, 10]], rows: [[0, 10]] }],
    ['rows break by the content height', table(2, 100, 100, 20), 700, 500, '', 0, { rows: [[0, 25], [25, 50], [50, 75], [75, 100]] }],
    ['"all columns on one page" gives one column group while rows still break', table(10, 100, 100, 20), 500, 500, 'w', 0,
      { k: 0.5, cols: [[0, 10]], rows: [[0, 50], [50, 100]] }],
    ['"whole sheet on one page" gives one page', table(10, 100, 100, 20), 500, 500, 'p', 0, { k: 0.25, cols: [[0, 10]], rows: [[0, 100]] }],
    ['fitting never enlarges', table(2, 100, 5, 20), 700, 1000, 'p', 0, { k: 1 }],
    ['repeated rows are reserved on every page and not printed again', table(2, 100, 50, 20), 700, 240, '', 2,
      { rep: 2, hH: 40, rows: [[2, 12], [12, 22], [22, 32], [32, 42], [42, 50]] }],
    ['repeated rows stop short of the last row', table(2, 100, 3, 20), 700, 240, '', 10, { rep: 2, hH: 40, rows: [[2, 3]] }],
    ['a column wider than the page is a group of its own', table(2, 900, 1, 20), 450, 1000, '', 0, { cols: [[0, 1], [1, 2]] }],
    ['a row taller than the page is a group of its own', table(1, 100, 3, 900), 450, 500, '', 0, { rows: [[0, 1], [1, 2], [2, 3]] }],
  ])('%s', (_, t, cw, ch, fit, rep, want) => expect(planSheet(t, cw, ch, fit, rep)).toMatchObject(want));

  it('half a pixel of rounding still fits', () => {
    expect(planSheet(table(3, 100, 1, 20), 299.6, 100, '', 0).cols).toEqual([[0, 3]]);
  });

  // Rows are measured a slice at a time so the first page shows early; the cut must not depend on the slices.
  it.each([[1], [7], [40], [1000]])('rows measured %i at a time cut exactly like the whole table', (slice) => {
    const hs = Array.from({ length: 300 }, (_, i) => [18, 20, 45, 20, 160, 20, 20][i % 7] + (i % 11 === 0 ? 600 : 0));
    const rowTop: number[] = [], rowBot: number[] = [];
    hs.reduce((y, hgt) => { rowTop.push(y); rowBot.push(y + hgt); return y + hgt; }, 0);
    const t: TableSize = { colEdges: [0, 100], rowTop, rowBot, width: 100, height: rowBot[rowBot.length - 1] };
    const whole = planSheet(t, 500, 700, '', 2);
    const got: [number, number][] = [];
    let next = whole.rep;
    for (let n = Math.min(slice, hs.length); ; n = Math.min(n + slice, hs.length)) {
      const cut = rowGroups(rowTop, rowBot, next, n, 1, roomOf(700, whole.hH, 1), n === hs.length);
      got.push(...cut.rows);
      next = cut.next;
      if (n === hs.length) break;
    }
    expect(got).toEqual(whole.rows);
    expect(next).toBe(hs.length);
  });
});
