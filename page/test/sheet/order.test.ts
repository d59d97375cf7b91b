// A value never depends on the order in which cells are asked for, nor on what was read or
// edited before: the faults once found by comparing with another spreadsheet program, and
// random workbooks checked against a plain recursive evaluation.
import { describe, expect, test } from 'vitest';
import { Calc } from '../../src/sheet/engine/evaluator';
import { COLN, newSheet, type Workbook } from '../../src/sheet/engine/model';
import { ERR, type Value } from '../../src/sheet/engine/types';
import { Plain } from './plain';
import { a1, makeWb } from './wb';

const at = (c: Calc, ref: string, s = 0): Value => { const [r, k] = a1(ref); return c.cellVal(s, r, k); };

/// Every cell of a workbook's used rectangle (per sheet), row by row.
function cellsOf(wb: Workbook, rows: number, cols: number): [number, number, number][] {
  const out: [number, number, number][] = [];
  wb.sheets.forEach((_, s) => { for (let r = 0; r < rows; r++) for (let c = 0; c < cols; c++) out.push([s, r, c]); });
  return out;
}

/// Values read by a fresh evaluator in the given order, listed in the order of `cells`.
function readIn(wb: Workbook, cells: [number, number, number][], order: number[]): Value[] {
  const c = new Calc(wb);
  const got: Value[] = new Array(cells.length);
  for (const k of order) got[k] = c.cellVal(...cells[k]);
  return got;
}

function rng(seed: number) {
  return (n: number) => { seed = (seed * 1103515245 + 12345) >>> 0; return Math.floor((seed / 2 ** 32) * n); };
}
const shuffled = (n: number, pick: (n: number) => number) => {
  const a = Array.from({ length: n }, (_, i) => i);
  for (let i = n - 1; i > 0; i--) { const j = pick(i + 1); [a[i], a[j]] = [a[j], a[i]]; }
  return a;
};

describe('a range read while one of its cells was under computation', () => {
  // A table whose last column looks up its own third column: the lookups never read the
  // fourth column, so nothing here is circular.
  const layout: Record<string, string> = {
    A12: '=VLOOKUP("item2";$A$2:$D$9;4;FALSE)', A13: '=SUMIF($A$2:$D$9;">0")',
  };
  for (let k = 2; k <= 9; k++) {
    Object.assign(layout, { ['A' + k]: 'item' + k, ['B' + k]: String(k), ['C' + k]: '100', ['D' + k]: `=VLOOKUP(A${k};$A$2:$D$9;3;FALSE)*B${k}` });
  }
  const wb = makeWb({ S: layout });
  const cells = cellsOf(wb, 13, 4);
  const n = cells.length;
  test.each([
    ['row by row, as a repaint reads', Array.from({ length: n }, (_, i) => i)],
    ['bottom up', Array.from({ length: n }, (_, i) => n - 1 - i)],
    ['the totals first', [44, 48, ...Array.from({ length: n }, (_, i) => i)]],
  ])('%s', (_, order) => {
    const got = readIn(wb, cells, order);
    expect([got[44], got[48]]).toEqual([200, 5244]);
    expect([2, 3, 9].map(k => got[(k - 1) * 4 + 3])).toEqual([200, 300, 900]);
  });
});

describe('a loop through a branch that is not taken', () => {
  const layout: Record<string, string> = { B1: '=IF(A1="x";C1;5)', C1: '=B1+1', E1: '=B1' };
  for (let i = 2; i <= 400; i++) layout['E' + i] = `=E${i - 1}+1`;

  test('the end of a long chain first, then the cells of the branch', () => {
    const c = new Calc(makeWb({ S: layout }, 500));
    expect(at(c, 'E400')).toBe(404);
    expect([at(c, 'C1'), at(c, 'B1')]).toEqual([6, 5]);
  });

  test('taking the branch makes a real loop, leaving it again undoes it', () => {
    const wb = makeWb({ S: layout }, 500);
    const c = new Calc(wb);
    expect(at(c, 'C1')).toBe(6);
    c.setCell(0, 0, 0, { v: 'x' });
    expect([at(c, 'E400'), at(c, 'B1'), at(c, 'C1')]).toEqual([ERR.CIRC, ERR.CIRC, ERR.CIRC]);
    c.setCell(0, 0, 0, { v: 'y' });
    expect([at(c, 'C1'), at(c, 'E400')]).toEqual([6, 404]);
  });
});

describe('a long loop that exists only in branches not taken', () => {
  // Every cell also names its other neighbour in a branch never taken, so the whole column is
  // one possible loop; it must still be computed without recursion, in either direction.
  const n = 20000;
  test.each([
    ['down from A1', (r: number) => `=IF(TRUE;A${r - 1}+1;A${r + 1})`, 1, n, (m: number) => m],
    ['up from the last', (r: number) => `=IF(TRUE;A${r + 1}+1;A${r - 1})`, n, 1, (m: number) => n - m + 1],
  ])('each cell counts %s', (_, f, one, ask, want) => {
    const sh = newSheet('S');
    sh.rows = n;
    for (let r = 1; r <= n; r++) sh.cells[`${r - 1},0`] = { v: r === one ? '1' : f(r) };
    const c = new Calc({ title: '', sheets: [sh], active: 0 });
    expect(c.cellVal(0, ask - 1, 0)).toBe(n);
    expect(c.stats.loops).toBe(1);
    expect([100, n >> 1, n - 1].map(m => c.cellVal(0, m - 1, 0))).toEqual([100, n >> 1, n - 1].map(want));
  });
});

describe('a chain whose cells read whole columns', () => {
  // C1 = B1, Ci = C(i-1) + SUMIF(A:A;Ai;B:B): asked bottom first, each cell must still cost
  // one look at the two columns, not a walk over every cell of them.
  function chain(n: number, rows: number) {
    const sh = newSheet('S');
    sh.rows = rows;
    const cat = (i: number) => 'k' + (i % 37), amt = (i: number) => (i * 7) % 11;
    const sums = new Map<string, number>();
    for (let i = 1; i <= n; i++) {
      sh.cells[`${i - 1},0`] = { v: cat(i) };
      sh.cells[`${i - 1},1`] = { v: String(amt(i)) };
      sums.set(cat(i), (sums.get(cat(i)) ?? 0) + amt(i));
      sh.cells[`${i - 1},2`] = { v: i === 1 ? '=B1' : `=C${i - 1}+SUMIF(A:A;A${i};B:B)` };
    }
    const want: number[] = [];
    for (let i = 1; i <= n; i++) want.push(i === 1 ? amt(1) : want[i - 2] + sums.get(cat(i))!);
    return { wb: { title: '', sheets: [sh], active: 0 } as Workbook, want };
  }

  test.each([[5000, 5000], [2000, 100000]])('%i rows on a sheet of %i rows, both orders', (n, rows) => {
    const { wb, want } = chain(n, rows);
    const down = new Calc(wb), up = new Calc(wb);
    const topDown = Array.from({ length: n }, (_, i) => down.cellVal(0, i, 2));
    expect(up.cellVal(0, n - 1, 2)).toBe(want[n - 1]);
    expect(up.stats.formulas).toBe(n);
    expect(up.stats.ranges).toBe(2);
    const bottomUp = Array.from({ length: n }, (_, i) => up.cellVal(0, i, 2));
    expect(topDown).toEqual(want);
    expect(bottomUp).toEqual(want);
    expect(up.stats.formulas).toBe(n);
  });
});

// ---- Random workbooks ---------------------------------------------------------------

const ROWS = 6, COLS = 4;
const TEXTS = ['"a"', '"b"', '"item"', '""'];

/// Random formula text over a ROWS × COLS grid of two sheets: references, ranges (some
/// holding their own cell), lookups, conditional aggregates, IF branches and error catching.
function formula(pick: (n: number) => number): string {
  const ref = () => (pick(5) === 0 ? ['S!', 'T!'][pick(2)] : '') + COLN(pick(COLS)) + (1 + pick(ROWS));
  const area = () => {
    const c1 = pick(COLS), c2 = Math.min(COLS - 1, c1 + pick(3)), r1 = pick(ROWS), r2 = Math.min(ROWS - 1, r1 + pick(4));
    if (pick(8) === 0) return COLN(c1) + ':' + COLN(c1);
    return (pick(6) === 0 ? 'T!' : '') + COLN(c1) + (r1 + 1) + ':' + COLN(c2) + (r2 + 1);
  };
  const expr = (d: number): string => {
    const k = d <= 0 ? pick(3) : pick(17);
    switch (k) {
      case 0: return String(pick(10));
      case 1: return TEXTS[pick(TEXTS.length)];
      case 2: case 3: return ref();
      case 4: return `(${expr(d - 1)}${['+', '-', '*', '&', '=', '>'][pick(6)]}${expr(d - 1)})`;
      case 5: return `SUM(${area()})`;
      case 6: return `COUNTIF(${area()};${['">1"', '"a"', '"<>b"', expr(d - 1)][pick(4)]})`;
      case 7: return `SUMIF(${area()};${expr(d - 1)};${area()})`;
      case 8: return `VLOOKUP(${expr(d - 1)};${area()};${1 + pick(3)};${['FALSE', 'TRUE'][pick(2)]})`;
      case 9: return `MATCH(${expr(d - 1)};${area()};${pick(3) - 1})`;
      case 10: return `INDEX(${area()};${1 + pick(3)};${1 + pick(2)})`;
      case 11: case 12: return `IF(${expr(d - 1)};${expr(d - 1)};${expr(d - 1)})`;
      case 13: return `IFERROR(${expr(d - 1)};${expr(d - 1)})`;
      case 14: return `ISERROR(${expr(d - 1)})`;
      case 15: return `MAX(${area()};${expr(d - 1)})`;
      default: return `COUNT(${area()})`;
    }
  };
  return '=' + expr(1 + pick(3));
}

function content(pick: (n: number) => number): string {
  const k = pick(20);
  if (k < 10) return formula(pick);
  if (k < 15) return String(pick(12) - 2);
  if (k < 17) return ['a', 'b', 'item', 'x'][pick(4)];
  return '';
}

function randomWb(pick: (n: number) => number): Workbook {
  const layout = (): Record<string, string> => {
    const cells: Record<string, string> = {};
    for (let r = 1; r <= ROWS; r++) for (let c = 0; c < COLS; c++) cells[COLN(c) + r] = content(pick);
    return cells;
  };
  return makeWb({ S: layout(), T: layout() });
}

const plainValues = (wb: Workbook, cells: [number, number, number][]) => {
  const p = new Plain(wb);
  return cells.map(([s, r, c]) => p.value(s, r, c));
};

describe('random workbooks', () => {
  test('every order of reading gives the values of the plain evaluation', () => {
    const pick = rng(20260613);
    for (let t = 0; t < 250; t++) {
      const wb = randomWb(pick);
      const cells = cellsOf(wb, ROWS, COLS);
      const want = plainValues(wb, cells);
      const orders = [
        Array.from({ length: cells.length }, (_, i) => i),
        Array.from({ length: cells.length }, (_, i) => cells.length - 1 - i),
        shuffled(cells.length, pick), shuffled(cells.length, pick), shuffled(cells.length, pick),
      ];
      for (const order of orders) {
        const got = readIn(wb, cells, order);
        expect(got, JSON.stringify(wb.sheets.map(s => s.cells))).toEqual(want);
      }
    }
  }, 60000);

  test('edits between reads give the values of a fresh computation', () => {
    const pick = rng(77);
    for (let t = 0; t < 120; t++) {
      const wb = randomWb(pick);
      const cells = cellsOf(wb, ROWS, COLS);
      const c = new Calc(wb);
      for (let e = 0; e < 12; e++) {
        // Read some cells (so some values are kept and some are not), then edit.
        for (const k of shuffled(cells.length, pick).slice(0, pick(cells.length))) c.cellVal(...cells[k]);
        const [s, r, col] = cells[pick(cells.length)];
        const op = pick(12);
        if (op === 0) c.insDel(pick(2), { axis: pick(2) ? 'r' : 'c', at: pick(ROWS), n: 1, del: pick(2) === 0 });
        else if (op === 1) c.renameSheet(1, wb.sheets[1].name === 'T' ? 'U' : 'T');
        else if (op === 2) c.recalc();
        else {
          const v = content(pick);
          c.setCell(s, r, col, v === '' && pick(2) ? null : { v });
        }
        const order = shuffled(cells.length, pick);
        const got = new Array<Value>(cells.length);
        for (const k of order) got[k] = c.cellVal(...cells[k]);
        const label = JSON.stringify(wb.sheets.map(x => x.cells));
        expect(got, label).toEqual(readIn(wb, cells, order));
        expect(got, label).toEqual(plainValues(wb, cells));
      }
    }
  }, 60000);
});

describe('lookups into a table that is edited', () => {
  // Lookups read the line they search and the cell they return; editing any other cell of
  // the table must leave their values as a fresh computation gives them, and edit nothing
  // else: a table of 60 rows (long enough for the lookup indexes), keys partly computed by
  // formulas inside the table.
  const LOOKUPS = [
    (k: string) => `=VLOOKUP(${k};$A$1:$C$60;3;FALSE)`, (k: string) => `=VLOOKUP(${k};$A$1:$C$60;2;TRUE)`,
    (k: string) => `=INDEX($C$1:$C$60;MATCH(${k};$A$1:$A$60;0))`, (k: string) => `=MATCH(${k};$B$1:$B$60;1)`,
    (k: string) => `=XLOOKUP(${k};$A$1:$A$60;$B$1:$B$60;"none")`, (k: string) => `=COUNTIF($A$1:$C$60;${k})`,
  ];
  const kk = (pick: (n: number) => number) => ['k', 'K'][pick(2)] + pick(70);
  const keyOf = (pick: (n: number) => number) => ['"' + kk(pick) + '"', String(pick(70)), 'G' + (1 + pick(5))][pick(3)];

  test('values after every edit equal a fresh computation', () => {
    const pick = rng(4242);
    for (let t = 0; t < 40; t++) {
      const layout: Record<string, string> = {};
      for (let r = 1; r <= 60; r++) {
        layout['A' + r] = pick(6) === 0 ? `="k"&(${r}+D1)` : pick(2) ? kk(pick) : String(pick(70));
        layout['B' + r] = String(r * 2 + pick(3));
        layout['C' + r] = pick(5) === 0 ? `=B${r}*10` : String(pick(1000));
      }
      layout.D1 = '0';
      for (let g = 1; g <= 5; g++) layout['G' + g] = keyOf(pick).replace(/"/g, '');
      for (let i = 1; i <= 30; i++) layout['E' + i] = LOOKUPS[pick(LOOKUPS.length)](keyOf(pick));
      const wb = makeWb({ S: layout });
      const c = new Calc(wb);
      const cells = cellsOf(wb, 60, 8);
      cells.forEach(p => c.cellVal(...p));
      for (let e = 0; e < 20; e++) {
        const col = ['A', 'B', 'C', 'D', 'G'][pick(5)], r = col === 'D' ? 1 : 1 + pick(col === 'G' ? 5 : 60);
        const v = col === 'D' ? String(pick(5)) : col === 'B' ? String(pick(130)) : col === 'C' && pick(3) === 0 ? `=B${r}+1` : pick(2) ? kk(pick) : String(pick(70));
        c.setCell(0, r - 1, 'ABCDEFG'.indexOf(col), { v });
        const order = shuffled(cells.length, pick);
        const got = new Array<Value>(cells.length);
        for (const k of order) got[k] = c.cellVal(...cells[k]);
        expect(got, `${col}${r} = ${v}`).toEqual(readIn(wb, cells, order));
      }
    }
  });

  test('an edit computes only the lookups that read the cell', () => {
    const layout: Record<string, string> = { E1: '=VLOOKUP("k7";A1:C60;3;FALSE)', E2: '=INDEX(C1:C60;MATCH("k9";A1:A60;0))', E3: '=SUM(C1:C60)' };
    for (let r = 1; r <= 60; r++) Object.assign(layout, { ['A' + r]: 'k' + r, ['B' + r]: String(r), ['C' + r]: String(10 * r) });
    const c = new Calc(makeWb({ S: layout }));
    expect(['E1', 'E2', 'E3'].map(r => at(c, r))).toEqual([70, 90, 18300]);
    const computed = (ref: string, v: string) => {
      const n = c.stats.formulas;
      const [r, k] = a1(ref);
      c.setCell(0, r, k, { v });
      ['E1', 'E2', 'E3'].forEach(x => at(c, x));
      return c.stats.formulas - n;
    };
    expect(computed('C20', '1')).toBe(1);
    expect(computed('B7', '0')).toBe(0);
    expect(computed('C7', '5')).toBe(2);
    expect(computed('A3', 'k9')).toBe(2);
    expect(['E1', 'E2', 'E3'].map(r => at(c, r))).toEqual([5, 30, 18300 - 200 + 1 - 70 + 5]);
  });
});
