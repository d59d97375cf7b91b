// One evaluator kept while the workbook is edited: values computed before an edit must
// never leak into what is read after it, whatever the edit. Every case is checked against a
// fresh evaluator of the edited workbook.
import { describe, expect, test } from 'vitest';
import { Calc } from '../../src/sheet/engine/evaluator';
import type { Cell, Workbook } from '../../src/sheet/engine/model';
import { ERR, FErr, type Value } from '../../src/sheet/engine/types';
import { lit } from '../../src/sheet/engine/values';
import { a1, makeWb } from './wb';

const at = (c: Calc, ref: string, s = 0): Value => { const [r, k] = a1(ref); return c.cellVal(s, r, k); };
const key = (ref: string) => a1(ref).join(',');

/// Writes a record (null removes it) through the evaluator, or straight into the workbook.
type Put = (s: number, ref: string, cell: Cell | null) => void;
const viaSetter = (c: Calc): Put => (s, ref, cell) => { const [r, k] = a1(ref); c.setCell(s, r, k, cell); };
const around = (wb: Workbook): Put => (s, ref, cell) => {
  if (cell === null) delete wb.sheets[s].cells[key(ref)]; else wb.sheets[s].cells[key(ref)] = cell;
};

describe('edits after values were read', () => {
  type Edit = (wb: Workbook, put: Put) => void;
  const rec = (wb: Workbook, ref: string) => wb.sheets[0].cells[key(ref)];
  const cases: [string, Record<string, string>, string, Value, Edit, Value][] = [
    ['a cell added under a formula', { A1: '=SUM(B1:B3)', B1: '1' }, 'A1', 1, (_, put) => put(0, 'B2', { v: '5' }), 6],
    ['a cell deleted', { A1: '=B1+B2', B1: '1', B2: '2' }, 'A1', 3, (_, put) => put(0, 'B2', null), 1],
    ['a record replaced by a new one', { A1: '=B1*2', B1: '4' }, 'A1', 8, (_, put) => put(0, 'B1', { v: '10' }), 20],
    ['a value changed in place', { A1: '=B1*2', B1: '4' }, 'A1', 8, (wb, put) => { const c = rec(wb, 'B1'); c.v = '7'; put(0, 'B1', c); }, 14],
    ['a formula changed in place', { A1: '=B1*2', B1: '4' }, 'A1', 8, (wb, put) => { const c = rec(wb, 'A1'); c.v = '=B1*3'; put(0, 'A1', c); }, 12],
    ['a formula cleared', { A1: '=B1*2', B1: '4', C1: '=A1+1' }, 'C1', 9, (wb, put) => { const c = rec(wb, 'A1'); c.v = ''; put(0, 'A1', c); }, 1],
    ['a cycle broken', { A1: '=B1+1', B1: '=A1+1' }, 'A1', ERR.CIRC, (_, put) => put(0, 'B1', { v: '1' }), 2],
    ['a cycle made', { A1: '=B1+1', B1: '1' }, 'A1', 2, (_, put) => put(0, 'B1', { v: '=A1' }), ERR.CIRC],
    ['a cell added on another sheet', { A1: '=Lain!A1+1' }, 'A1', 1, (_, put) => put(1, 'A1', { v: '41' }), 42],
    ['a whole column gaining a far cell', { A1: '=SUM(B:B)', B1: '1' }, 'A1', 1, (_, put) => put(0, 'B900', { v: '2' }), 3],
    ['a formula inside a range it feeds', { A1: '=SUM(B1:B3)', B1: '1', B2: '=B1*10' }, 'A1', 11, (_, put) => put(0, 'B1', { v: '2' }), 22],
    ['the text format turning a number into text', { A1: '=B1+1', B1: '5' }, 'A1', 6, (_, put) => put(0, 'B1', { v: '5', s: { nf: 'txt' } }), 6],
    ['a lookup table changed', { A1: '=VLOOKUP("b";B1:C2;2;FALSE)', B1: 'a', C1: '1', B2: 'b', C2: '2' }, 'A1', 2, (_, put) => put(0, 'C2', { v: '9' }), 9],
    ['a lookup key changed', { A1: '=MATCH("x";B1:B40;0)', B1: 'a', B30: 'x' }, 'A1', 30, (_, put) => put(0, 'B2', { v: 'x' }), 2],
    ['a criterion range changed', { A1: '=COUNTIF(B1:B100;"a")+COUNTIF(B1:B100;"a")', B1: 'a', B99: 'a' }, 'A1', 4, (_, put) => put(0, 'B99', { v: 'b' }), 2],
  ];
  test.each(cases)('%s', (_, layout, ref, before, edit, after) => {
    for (const path of ['setter', 'around'] as const) {
      const wb = makeWb({ Lembar1: layout, Lain: {} });
      const c = new Calc(wb);
      expect(at(c, ref)).toEqual(before);
      if (path === 'setter') edit(wb, viaSetter(c));
      else { edit(wb, around(wb)); c.reload(); }
      expect(at(c, ref), path).toEqual(after);
      expect(at(new Calc(wb), ref), 'fresh').toEqual(after);
    }
  });

  test('formulas inside a range that crosses a block of rows', () => {
    const wb = makeWb({ S: { A1: '=SUM(B1020:B1030)', B1023: '=C1*2', B1026: '=B1023+1', C1: '1' } }, 2000);
    const c = new Calc(wb);
    expect(at(c, 'A1')).toBe(5);
    c.setCell(0, 0, 2, { v: '3' });
    expect(at(c, 'A1')).toBe(13);
  });

  test('a lookup down a column with empty blocks of rows', () => {
    const wb = makeWb({ S: { A1: '=MATCH("x";B1:B5000;0)', A2: '=VLOOKUP("x";B1:C5000;2;FALSE)', B1: 'a', B4000: 'x', C4000: '7', B4500: '=B4000' } }, 5000);
    const c = new Calc(wb);
    expect([at(c, 'A1'), at(c, 'A2')]).toEqual([4000, 7]);
    c.setCell(0, 1500, 1, { v: 'x' });
    expect([at(c, 'A1'), at(c, 'A2')]).toEqual([1501, 0]);
  });

  test('a change made around the evaluator shows only after reload', () => {
    const wb = makeWb({ S: { A1: '=B1*2', B1: '4' } });
    const c = new Calc(wb);
    expect(at(c, 'A1')).toBe(8);
    wb.sheets[0].cells[key('B1')].v = '5';
    expect(at(c, 'A1')).toBe(8);
    c.reload();
    expect(at(c, 'A1')).toBe(10);
  });

  test('rows and columns inserted and deleted', () => {
    const wb = makeWb({ S: { A1: '1', A2: '2', A3: '3', B1: '=SUM(A1:A3)', C1: '=A3*10' } });
    const c = new Calc(wb);
    expect([at(c, 'B1'), at(c, 'C1')]).toEqual([6, 30]);
    c.insDel(0, { axis: 'r', at: 1, n: 1, del: false });
    expect(wb.sheets[0].rows).toBe(1001);
    c.setCell(0, 1, 0, { v: '4' });
    expect([at(c, 'B1'), at(c, 'C1'), at(c, 'A4')]).toEqual([10, 30, 3]);
    c.insDel(0, { axis: 'r', at: 3, n: 1, del: true });
    expect(at(c, 'B1')).toBe(7);
    expect(wb.sheets[0].cells[key('C1')].v).toBe('=#REF!*10');
    expect(at(c, 'C1')).toBeInstanceOf(FErr);
    c.insDel(0, { axis: 'c', at: 0, n: 1, del: false });
    expect([at(c, 'C1'), at(c, 'B2'), at(c, 'A1'), wb.sheets[0].cols]).toEqual([7, 4, null, 131]);
  });

  test('sheets renamed, added, moved and deleted', () => {
    const wb = makeWb({ S: { A1: '=Data!A1*2', A2: "=SUM('Data 2'!A1:A2)" }, Data: { A1: '5' } });
    const c = new Calc(wb);
    expect([at(c, 'A1'), at(c, 'A2')]).toEqual([10, ERR.REF]);
    c.renameSheet(1, 'Data 2');
    expect(wb.sheets[0].cells['0,0'].v).toBe("='Data 2'!A1*2");
    expect([at(c, 'A1'), at(c, 'A2')]).toEqual([10, 5]);
    const extra = makeWb({ Data: { A1: '7' } }).sheets[0];
    c.addSheet(extra, 0);
    expect([at(c, 'A1', 1), at(c, 'A1', 0)]).toEqual([10, 7]);
    c.moveSheet(0, 2);
    expect(wb.sheets.map(s => s.name)).toEqual(['S', 'Data 2', 'Data']);
    expect(at(c, 'A1')).toBe(10);
    c.deleteSheet(1);
    expect([at(c, 'A1'), at(c, 'A2')]).toEqual([ERR.REF, ERR.REF]);
  });

  test('a write below the last row extends the sheet so ranges see it', () => {
    const wb = makeWb({ S: { A1: '=SUM(B:B)', B1: '1' } });
    const c = new Calc(wb);
    expect(at(c, 'A1')).toBe(1);
    c.setCell(0, 4999, 1, { v: '2' });
    expect(wb.sheets[0].rows).toBe(5000);
    expect(at(c, 'A1')).toBe(3);
    expect(() => c.setCell(0, 100000, 0, { v: '1' })).toThrow(RangeError);
  });

  test('a deep chain edited in the middle is computed again with the new value', () => {
    const wb = makeWb({ S: {} }, 6000);
    const cs = wb.sheets[0].cells;
    cs['0,0'] = { v: '1' };
    for (let r = 1; r < 6000; r++) cs[r + ',0'] = { v: '=A' + r + '+1' };
    const c = new Calc(wb);
    expect(c.cellVal(0, 5999, 0)).toBe(6000);
    c.setCell(0, 3000, 0, { v: '0' });
    expect(c.cellVal(0, 5999, 0)).toBe(2999);
    expect(c.cellVal(0, 2000, 0)).toBe(2001);
    c.setCell(0, 4000, 0, { v: '=A6000' });
    expect(c.cellVal(0, 5999, 0)).toBe(ERR.CIRC);
    expect(c.cellVal(0, 3500, 0)).toBe(500);
  });

  test('reading without an edit computes nothing again', () => {
    const wb = makeWb({ S: { A1: '1', B1: '=A1+1', C1: '=SUM(A1:B1)', D1: '=VLOOKUP(1;A1:C1;3)' } });
    const c = new Calc(wb);
    const read = () => ['B1', 'C1', 'D1'].map(r => at(c, r));
    expect(read()).toEqual([2, 3, 3]);
    const n = c.stats.formulas;
    read();
    c.recalc();
    read();
    expect(c.stats.formulas).toBe(n);
    c.setCell(0, 0, 1, { v: '=A1+2' });
    expect(read()).toEqual([3, 4, 4]);
    expect(c.stats.formulas).toBe(n + 3);
  });

  test('cells outside the grid read as empty and leave the evaluator sound', () => {
    const wb = makeWb({ S: { A1: '3' } });
    // Not the key of A2 or A1: leading zeros.
    Object.assign(wb.sheets[0].cells, { '01,0': { v: '9' }, '0,00': { v: '8' } });
    const c = new Calc(wb);
    expect([c.cellVal(0, -1, 0), c.cellVal(0, 0, -1), c.cellVal(5, 0, 0), c.cellVal(0, 1048575, 16383), c.cellVal(0, 0.5, 0)]).toEqual([null, null, null, null, null]);
    expect([c.evalText('A1*2', 0), c.cellVal(0, 1, 0)]).toEqual([6, null]);
  });
});

describe('stored texts read as numbers', () => {
  // The quick digit path and the general rules must agree on every text.
  const cases: [string, Value][] = [
    ['0', 0], ['7', 7], ['0.5', 0.5], ['12.', 12], ['.5', 0.5], ['123456789012345', 123456789012345],
    ['1234567890123456', '1234567890123456'], ['007', '007'], ['00', '00'], ['0.', 0], ['1.2.3', '1.2.3'],
    [' 12', 12], ['12 ', 12], ['-5', -5], ['+5', 5], ['1e3', 1000], ['12%', 0.12], ['12a', '12a'], ['1,5', '1,5'],
  ];
  test.each(cases)('%j', (raw, want) => { expect(lit(raw)).toBe(want); });
});

describe('conditional aggregates shared between cells', () => {
  // Equal calls share one result; calls differing in any part must not.
  const data = { A1: 'a', A2: 'a|1:b', A3: 'a', A4: 'b', B1: '1', B2: '10', B3: '100', B4: '1000', C1: 'b', C2: 'c', C3: 'x', C4: 'b' };
  const cases: [string, Value][] = [
    ['=SUMIFS(B1:B4;A1:A4;"a")', 101],
    ['=SUMIFS(B1:B4;A1:A4;"a|1:b")', 10],
    ['=SUMIFS(B1:B4;A1:A4;"a";C1:C4;"b")', 1],
    ['=SUMIFS(B1:B4;A1:A4;"a|1:b";C1:C4;"c")', 10],
    ['=SUMIFS(B1:B3;A1:A3;"a")', 101],
    ['=SUMIFS(B2:B4;A2:A4;"a")', 100],
    ['=MAXIFS(B1:B4;A1:A4;"a")', 100],
    ['=MINIFS(B1:B4;A1:A4;"a")', 1],
    ['=AVERAGEIFS(B1:B4;A1:A4;"a")', 50.5],
    ['=COUNTIFS(A1:A4;"a";C1:C4;"b")', 1],
    ['=SUMIF(A1:A4;"a";B1:B4)', 101],
    ['=SUMIF(A1:A4;"b";B1:B4)', 1000],
    ['=SUMIF(B1:B4;">5")', 1110],
    ['=SUMIF(B1:B4;">50")', 1100],
  ];
  test('every formula twice', () => {
    const layout: Record<string, string> = { ...data };
    cases.forEach(([f], i) => { layout['E' + (i + 1)] = f; layout['F' + (i + 1)] = f; });
    const c = new Calc(makeWb({ S: layout }));
    const got = cases.map((_, i) => [at(c, 'E' + (i + 1)), at(c, 'F' + (i + 1))]);
    expect(got).toEqual(cases.map(([, want]) => [want, want]));
  });
  test('an edit of any range of the call shows', () => {
    const wb = makeWb({ S: { ...data, E1: '=SUMIFS(B1:B4;A1:A4;"a")', E2: '=SUMIFS(B1:B4;A1:A4;"a")' } });
    const c = new Calc(wb);
    expect([at(c, 'E1'), at(c, 'E2')]).toEqual([101, 101]);
    c.setCell(0, 3, 0, { v: 'a' });
    expect([at(c, 'E1'), at(c, 'E2')]).toEqual([1101, 1101]);
    c.setCell(0, 3, 1, { v: '2000' });
    expect([at(c, 'E1'), at(c, 'E2')]).toEqual([2101, 2101]);
  });
});
