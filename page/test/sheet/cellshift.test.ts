// Inserting and deleting cells with the neighbours shifting: what formulas (on the sheet and on
// others), merges, conditional formats, dropdown lists, pictures and charts point at afterwards,
// and which shifts are refused.
import { describe, expect, test } from 'vitest';
import { Calc } from '../../src/sheet/engine/evaluator';
import { cellShiftBlock, mapCellShift, type CellShift } from '../../src/sheet/engine/remap';
import type { Picture, Quad, Workbook } from '../../src/sheet/engine/model';
import { a1, makeWb } from './wb';

const chart = (r1: number, c1: number, r2: number, c2: number): Picture =>
  ({ id: 'ch', src: '', r: 10, c: 6, dx: 0, dy: 0, w: 100, h: 80, ch: { R: { si: 0, r1, c1, r2, c2 }, type: 'bar' } });

/** Data: numbers in B2:B4 and C2:C3, formulas in column E and in B6; Lain reads Data and charts B2:B4. */
function fixture(): Workbook {
  const wb = makeWb({
    Data: {
      B2: '1', B3: '2', B4: '3', C2: '10', C3: '20', B6: '=C2+B2',
      E1: '=B3', E2: '=SUM(B2:B4)', E3: '=SUM(A2:C4)', E4: '=B2', E5: '=SUM(B3:D3)',
    },
    Lain: { A1: '=Data!B3', A2: '=B3' },
  });
  const sh = wb.sheets[0];
  sh.merges = [[7, 1, 8, 1]];
  sh.cf = [{ r: [1, 1, 3, 1], t: 'gt', a: '1' }, { r: [1, 0, 3, 2], t: 'blank' }];
  sh.dv = [{ r: [2, 1, 2, 1], l: ['a'] }];
  sh.imgs = [{ id: 'p', src: '', r: 3, c: 1, dx: 0, dy: 0, w: 10, h: 10 }];
  wb.sheets[1].imgs = [chart(1, 1, 3, 1)];
  return wb;
}

const FORMULAS = ['E1', 'E2', 'E3', 'E4', 'E5'];

/** Where everything points after `op` on Data; `at` names where the formulas of column E and B6 went. */
function after(op: CellShift, at: Record<string, string>) {
  const wb = fixture();
  expect(mapCellShift(new Calc(wb), wb, 0, op)).toBe(true);
  const sh = wb.sheets[0];
  const v = (ref: string, s = 0) => { const [r, c] = a1(ref); return wb.sheets[s].cells[r + ',' + c]?.v; };
  return {
    f: [...FORMULAS, 'B6'].map((ref) => v(at[ref] ?? ref)),
    lain: [v('A1', 1), v('A2', 1)],
    merges: sh.merges,
    cf: sh.cf.map((x) => x.r),
    dv: sh.dv.map((x) => x.r),
    pic: [sh.imgs![0].r, sh.imgs![0].c],
    chart: wb.sheets[1].imgs![0].ch!.R,
    wb,
    v,
  };
}

describe('cells shifted within the selected rows or columns', () => {
  const cases: {
    name: string; op: CellShift; at?: Record<string, string>;
    cells: Record<string, string | undefined>; f: (string | undefined)[]; lain: string[];
    merges: Quad[]; cf: Quad[]; dv: Quad[]; pic: number[]; chart: Quad | null;
  }[] = [
    {
      name: 'B3 inserted, column B shifted down',
      op: { axis: 'r', at: 2, n: 1, del: false, b1: 1, b2: 1 }, at: { B6: 'B7' },
      cells: { B2: '1', B3: undefined, B4: '2', B5: '3', C3: '20' },
      // A reference into the band follows; a range across it grows; one reaching past it stays.
      f: ['=B4', '=SUM(B2:B5)', '=SUM(A2:C4)', '=B2', '=SUM(B3:D3)', '=C2+B2'],
      lain: ['=Data!B4', '=B3'],
      merges: [[8, 1, 9, 1]], cf: [[1, 1, 4, 1], [1, 0, 3, 2]], dv: [[3, 1, 3, 1]], pic: [4, 1], chart: [1, 1, 4, 1],
    },
    {
      name: 'B3 deleted, column B shifted up',
      op: { axis: 'r', at: 2, n: 1, del: true, b1: 1, b2: 1 }, at: { B6: 'B5' },
      cells: { B2: '1', B3: '3', B4: undefined, C3: '20' },
      f: ['=#REF!', '=SUM(B2:B3)', '=SUM(A2:C4)', '=B2', '=SUM(B3:D3)', '=C2+B2'],
      lain: ['=#REF!', '=B3'],
      merges: [[6, 1, 7, 1]], cf: [[1, 1, 2, 1], [1, 0, 3, 2]], dv: [], pic: [2, 1], chart: [1, 1, 2, 1],
    },
    {
      name: 'B3 inserted, row 3 shifted right',
      op: { axis: 'c', at: 1, n: 1, del: false, b1: 2, b2: 2 }, at: { E3: 'F3' },
      cells: { B3: undefined, C3: '2', D3: '20', B2: '1', B4: '3' },
      f: ['=C3', '=SUM(B2:B4)', '=SUM(A2:C4)', '=B2', '=SUM(C3:E3)', '=C2+B2'],
      lain: ['=Data!C3', '=B3'],
      merges: [[7, 1, 8, 1]], cf: [[1, 1, 3, 1], [1, 0, 3, 2]], dv: [[2, 2, 2, 2]], pic: [3, 1], chart: [1, 1, 3, 1],
    },
    {
      name: 'B3:C3 deleted, row 3 shifted left',
      op: { axis: 'c', at: 1, n: 2, del: true, b1: 2, b2: 2 }, at: { E3: 'C3' },
      cells: { B3: undefined, C3: '=SUM(A2:C4)', D3: undefined, B2: '1' },
      // A range whose cut corner is deleted shrinks to what is left of it.
      f: ['=#REF!', '=SUM(B2:B4)', '=SUM(A2:C4)', '=B2', '=SUM(B3:B3)', '=C2+B2'],
      lain: ['=#REF!', '=B3'],
      merges: [[7, 1, 8, 1]], cf: [[1, 1, 3, 1], [1, 0, 3, 2]], dv: [], pic: [3, 1], chart: [1, 1, 3, 1],
    },
    {
      name: 'B2:B4 deleted whole: ranges over it read #REF!, what lay on it goes',
      op: { axis: 'r', at: 1, n: 3, del: true, b1: 1, b2: 1 }, at: { B6: 'B3' },
      cells: { B2: undefined, C2: '10' },
      f: ['=#REF!', '=SUM(#REF!)', '=SUM(A2:C4)', '=#REF!', '=SUM(B3:D3)', '=C2+#REF!'],
      lain: ['=#REF!', '=B3'],
      merges: [[4, 1, 5, 1]], cf: [[1, 0, 3, 2]], dv: [], pic: [1, 1], chart: null,
    },
  ];

  test.each(cases)('$name', (k) => {
    const a = after(k.op, k.at ?? {});
    for (const [ref, want] of Object.entries(k.cells)) expect(a.v(ref), ref).toBe(want);
    expect(a.f).toEqual(k.f);
    expect(a.lain).toEqual(k.lain);
    expect(a.merges).toEqual(k.merges);
    expect(a.cf).toEqual(k.cf);
    expect(a.dv).toEqual(k.dv);
    expect(a.pic).toEqual(k.pic);
    const R = a.chart;
    expect(R.si < 0 ? null : [R.r1, R.c1, R.r2, R.c2]).toEqual(k.chart);
  });

  test('formulas keep their values after the shift', () => {
    const a = after({ axis: 'r', at: 2, n: 1, del: false, b1: 1, b2: 1 }, {});
    const calc = new Calc(a.wb);
    const val = (ref: string, s = 0) => { const [r, c] = a1(ref); return calc.cellVal(s, r, c); };
    expect([val('E1'), val('E2'), val('B7'), val('A1', 1)]).toEqual([2, 6, 11, 2]);
  });
});

describe('the autofilter follows only a shift of its whole header', () => {
  const AF = { r: 2, c1: 1, c2: 2, crit: { 1: ['a'] } };
  test.each([
    ['its columns shifted down', { axis: 'r', at: 1, n: 2, del: false, b1: 0, b2: 3 }, { ...AF, r: 4 }],
    ['its header deleted with its columns shifting up', { axis: 'r', at: 2, n: 1, del: true, b1: 1, b2: 2 }, null],
    ['one of its columns shifted down', { axis: 'r', at: 1, n: 1, del: false, b1: 2, b2: 2 }, AF],
    ['its header row shifted right', { axis: 'c', at: 0, n: 1, del: false, b1: 2, b2: 2 }, AF],
  ] as const)('%s', (_name, op, want) => {
    const wb = fixture();
    wb.sheets[0].merges = [];
    wb.sheets[0].af = AF;
    expect(mapCellShift(new Calc(wb), wb, 0, op)).toBe(true);
    expect(wb.sheets[0].af).toEqual(want);
  });
});

describe('refused shifts change nothing', () => {
  const cases: { name: string; setup: (wb: Workbook) => void; op: CellShift; want: 'edge' | 'merge' | null }[] = [
    { name: 'a merge reaching partly into the band below the insert', setup: (wb) => { wb.sheets[0].merges = [[7, 0, 7, 1]]; },
      op: { axis: 'r', at: 2, n: 1, del: false, b1: 1, b2: 1 }, want: 'merge' },
    { name: 'the same merge when deleting', setup: (wb) => { wb.sheets[0].merges = [[7, 0, 7, 1]]; },
      op: { axis: 'r', at: 2, n: 1, del: true, b1: 1, b2: 1 }, want: 'merge' },
    { name: 'a merge above the insert is not touched', setup: (wb) => { wb.sheets[0].merges = [[0, 0, 0, 1]]; },
      op: { axis: 'r', at: 2, n: 1, del: false, b1: 1, b2: 1 }, want: null },
    { name: 'a merge across rows of a shift right', setup: (wb) => { wb.sheets[0].merges = [[2, 3, 3, 3]]; },
      op: { axis: 'c', at: 1, n: 1, del: false, b1: 2, b2: 2 }, want: 'merge' },
    { name: 'a value in the sheet\'s last row of the band', setup: (wb) => { wb.sheets[0].cells['99999,1'] = { v: 'x' }; },
      op: { axis: 'r', at: 2, n: 1, del: false, b1: 1, b2: 1 }, want: 'edge' },
    { name: 'a value in the last row outside the band', setup: (wb) => { wb.sheets[0].cells['99999,2'] = { v: 'x' }; },
      op: { axis: 'r', at: 2, n: 1, del: false, b1: 1, b2: 1 }, want: null },
    { name: 'a value in the last column of the band', setup: (wb) => { wb.sheets[0].cells['2,999'] = { v: 'x' }; },
      op: { axis: 'c', at: 1, n: 1, del: false, b1: 2, b2: 2 }, want: 'edge' },
  ];

  test.each(cases)('$name', ({ setup, op, want }) => {
    const wb = fixture();
    setup(wb);
    expect(cellShiftBlock(wb.sheets[0], op)).toBe(want);
    if (!want) return;
    const before = JSON.stringify(wb);
    expect(mapCellShift(new Calc(wb), wb, 0, op)).toBe(false);
    expect(JSON.stringify(wb)).toBe(before);
  });

  test('content pushed past the shown rows widens the sheet', () => {
    const wb = fixture();
    wb.sheets[0].cells['999,1'] = { v: 'x' };
    expect(mapCellShift(new Calc(wb), wb, 0, { axis: 'r', at: 2, n: 3, del: false, b1: 1, b2: 1 })).toBe(true);
    expect(wb.sheets[0].rows).toBe(1003);
    expect(wb.sheets[0].cells['1002,1']).toEqual({ v: 'x' });
  });
});
