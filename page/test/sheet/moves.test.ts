// Commands that move cells lay records out by position and keep computed values: afterwards the
// map of cells, the values and the links of every formula must be what a fresh evaluator builds
// from the result, and a snapshot taken before must still give back the cells as they were.
import { describe, expect, test } from 'vitest';
import { Blocks } from '../../src/sheet/engine/blocks';
import { cellsFromSnap } from '../../src/sheet/engine/cellindex';
import { Calc } from '../../src/sheet/engine/evaluator';
import { insertOverflows } from '../../src/sheet/engine/remap';
import type { InsDel } from '../../src/sheet/engine/refs';
import type { Workbook } from '../../src/sheet/engine/model';
import { makeWb } from './wb';

/** Two sheets: formulas reading single cells, ranges and the other sheet; a style-only record, a
 *  text-format number, a key that names no cell. */
function fixture(): Workbook {
  const wb = makeWb({
    Data: {
      A1: '3', A2: '4', A3: '5', A4: '=A1+A2', B1: '=SUM(A1:A3)', B2: '=A3*2', B3: '=COUNTIF(A:A;">3")', C2: 'teks', D5: '=Lain!A1*2',
    },
    Lain: { A1: '7', A2: '=SUM(Data!A1:A3)', A3: '=Data!B2' },
  }, 20);
  const sh = wb.sheets[0];
  sh.cells['5,5'] = { v: '', s: { b: 1 } };
  sh.cells['6,0'] = { v: '0012', s: { nf: 'txt' } };
  sh.cells['x,1'] = { v: 'junk' };
  return wb;
}

const copy = (wb: Workbook): Workbook => JSON.parse(JSON.stringify(wb)) as Workbook;
const sorted = (m: Record<string, unknown>) => JSON.stringify(Object.keys(m).sort().map((k) => [k, m[k]]));

/** Every value of both sheets as `calc` gives them, against a fresh evaluator of the same workbook. */
function agrees(calc: Calc, wb: Workbook): void {
  const fresh = new Calc(copy(wb));
  wb.sheets.forEach((sh, s) => {
    for (let r = 0; r < sh.rows + 2; r++) for (let c = 0; c < 8; c++) expect([s, r, c, calc.cellVal(s, r, c)]).toEqual([s, r, c, fresh.cellVal(s, r, c)]);
    expect(calc.recordCount(s)).toBe(fresh.recordCount(s));
    expect(calc.usedExtent(s)).toEqual(fresh.usedExtent(s));
  });
}

type Move = (c: Calc) => void;
const insDel = (op: InsDel): Move => (c) => c.insDel(0, op);
const MOVES: [string, Move][] = [
  ['rows inserted at the top', insDel({ axis: 'r', at: 0, n: 2, del: false })],
  ['rows inserted inside the ranges', insDel({ axis: 'r', at: 1, n: 1, del: false })],
  ['rows deleted', insDel({ axis: 'r', at: 1, n: 2, del: true })],
  ['columns inserted', insDel({ axis: 'c', at: 1, n: 2, del: false })],
  ['a column deleted', insDel({ axis: 'c', at: 0, n: 1, del: true })],
  ['rows sorted', (c) => c.placeRows(0, 0, 6, 0, 3, [2, 0, 1, 6, 4, 5, 3])],
  ['rows kept without duplicates', (c) => c.placeRows(0, 0, 6, 0, 3, [0, 2, 3])],
];

describe('moving cells by position', () => {
  test.each(MOVES)('%s: values, links and counts as a fresh evaluator has them; the snapshot is untouched and puts the cells back', (_name, move) => {
    const wb = fixture();
    const before = wb.sheets.map((sh) => sorted(sh.cells));
    const calc = new Calc(wb);
    wb.sheets.forEach((sh, s) => { for (let r = 0; r < sh.rows; r++) for (let c = 0; c < 8; c++) calc.cellVal(s, r, c); });
    const snaps = wb.sheets.map((_sh, s) => calc.snapshot(s));
    move(calc);
    agrees(calc, wb);
    expect(wb.sheets[0].cells['x,1']).toEqual({ v: 'junk' });
    // Links after the move: every stored value changed once more, and the readers follow.
    wb.sheets.forEach((sh, s) => {
      for (const k of Object.keys(sh.cells)) {
        const [r, c] = k.split(',').map(Number);
        const v = sh.cells[k].v;
        if (Number.isInteger(r) && /^\d+$/.test(v) && !sh.cells[k].s) calc.setCell(s, r, c, { v: String(Number(v) + 10) });
      }
    });
    agrees(calc, wb);
    expect(snaps.map((sn) => sorted(cellsFromSnap(sn)))).toEqual(before);
    // Undo: the same maps get their records back, and the graph is built from positions.
    wb.sheets.forEach((sh, s) => { expect(calc.restoreCells(s, snaps[s])).toBe(sh.cells); });
    calc.rebuild();
    expect(wb.sheets.map((sh) => sorted(sh.cells))).toEqual(before);
    agrees(calc, wb);
  });

  test('a write after the move goes into the live map and the index alike', () => {
    const wb = fixture();
    const calc = new Calc(wb);
    calc.insDel(0, { axis: 'r', at: 0, n: 1, del: false });
    calc.setCell(0, 1, 0, { v: '100' });
    calc.insDel(0, { axis: 'r', at: 0, n: 1, del: true });
    expect(wb.sheets[0].cells['0,0']).toEqual({ v: '100' });
    expect(calc.cellVal(0, 0, 1)).toBe(109);
    agrees(calc, wb);
  });

  test('the used extent after values on its edges are removed: found again from positions', () => {
    const wb = fixture();
    const calc = new Calc(wb);
    const steps: [number, number, { r: number; c: number }][] = [[4, 3, { r: 6, c: 2 }], [6, 0, { r: 3, c: 2 }], [1, 2, { r: 3, c: 1 }]];
    for (const [r, c, want] of steps) {
      calc.setCell(0, r, c, null);
      expect(calc.usedExtent(0)).toEqual(want);
    }
    agrees(calc, wb);
  });

  test('a map put in place around the evaluator is read again before a move', () => {
    const wb = fixture();
    const calc = new Calc(wb);
    wb.sheets[0].cells = { ...wb.sheets[0].cells, '0,0': { v: '30' } };
    calc.insDel(0, { axis: 'r', at: 0, n: 1, del: false });
    expect(wb.sheets[0].cells['1,0']).toEqual({ v: '30' });
    agrees(calc, wb);
  });
});

describe('what an insert would push off the sheet, read from positions', () => {
  test.each([
    ['a value on the last row', '99999,0', { axis: 'r', at: 5, n: 1, del: false }, true],
    ['a style on the last row', '99999,3', { axis: 'r', at: 5, n: 1, del: false }, true],
    ['a value just inside', '99998,0', { axis: 'r', at: 5, n: 1, del: false }, false],
    ['a value above the insert near the end', '99980,0', { axis: 'r', at: 99985, n: 10, del: false }, false],
    ['a value in the last column', '0,999', { axis: 'c', at: 0, n: 1, del: false }, true],
    ['a deletion', '99999,0', { axis: 'r', at: 5, n: 1, del: true }, false],
  ] as [string, string, InsDel, boolean][])('%s', (_name, key, op, over) => {
    const wb = makeWb({ Data: { A1: '1' } });
    const sh = wb.sheets[0];
    sh.rows = 100000;
    sh.cols = 1000;
    sh.cells[key] = key.endsWith(',3') ? { v: '', s: { b: 1 } } : { v: '5' };
    expect(insertOverflows(sh, op, new Calc(wb), 0)).toBe(over);
    expect(insertOverflows(sh, op)).toBe(over);
  });
});

describe('blocks of positions', () => {
  test('visited row by row, the last row of columns, a copy that later writes do not reach, and what differs', () => {
    const b = new Blocks<string>();
    for (const [r, c] of [[5000, 2], [0, 3], [0, 1], [1030, 0], [7, 1]]) b.set(r, c, r + ',' + c);
    const seen: string[] = [];
    b.eachByRow((_r, _c, v) => seen.push(v));
    expect(seen).toEqual(['0,1', '0,3', '7,1', '1030,0', '5000,2']);
    expect([b.lastRow(0, 1), b.lastRow(1, 3), b.lastRow(4, 9), b.lastCol()]).toEqual([1030, 5000, -1, 3]);
    const k = b.clone();
    b.set(7, 1, undefined);
    k.set(0, 3, 'x');
    expect([k.get(7, 1), b.get(0, 3)]).toEqual(['7,1', '0,3']);
    k.set(3000, 5, 'far');
    const diff: unknown[] = [];
    b.diff(k, (r, c, was, now) => diff.push([r, c, was, now]));
    expect(diff).toEqual([[7, 1, undefined, '7,1'], [0, 3, '0,3', 'x'], [3000, 5, undefined, 'far']]);
  });
});
