// One evaluator kept across passes while the workbook is edited in between: the memo of a
// pass must never leak stale values into the next one, whatever the edit.
import { describe, expect, test } from 'vitest';
import { Calc } from '../../src/sheet/engine/evaluator';
import { insDelRefs, type Sheet, type Workbook } from '../../src/sheet/engine/model';
import { movePos, type InsDel } from '../../src/sheet/engine/refs';
import { ERR, FErr, type Value } from '../../src/sheet/engine/types';
import { lit } from '../../src/sheet/engine/values';
import { a1, makeWb } from './wb';

const at = (c: Calc, ref: string, s = 0): Value => { const [r, k] = a1(ref); return c.cellVal(s, r, k); };
const key = (ref: string) => a1(ref).join(',');

/// Moves the cells of sheet `s` the way a row or column insertion or deletion does and
/// rewrites every formula through the engine's mapper.
function insDel(wb: Workbook, s: number, op: InsDel): void {
  const sh: Sheet = wb.sheets[s];
  const moved: Sheet['cells'] = {};
  for (const k of Object.keys(sh.cells)) {
    const [r, c] = k.split(',').map(Number);
    const r2 = op.axis === 'r' ? movePos(r, op) : r, c2 = op.axis === 'c' ? movePos(c, op) : c;
    if (r2 >= 0 && c2 >= 0) moved[r2 + ',' + c2] = sh.cells[k];
  }
  sh.cells = moved;
  insDelRefs(s, op, wb);
}

describe('edits between passes of one evaluator', () => {
  type Edit = (wb: Workbook) => void;
  const cells = (wb: Workbook) => wb.sheets[0].cells;
  const cases: [string, Record<string, string>, string, Value, Edit, Value][] = [
    ['a cell added under a formula', { A1: '=SUM(B1:B3)', B1: '1' }, 'A1', 1, wb => { cells(wb)[key('B2')] = { v: '5' }; }, 6],
    ['a cell deleted', { A1: '=B1+B2', B1: '1', B2: '2' }, 'A1', 3, wb => { delete cells(wb)[key('B2')]; }, 1],
    ['a record replaced by a new one', { A1: '=B1*2', B1: '4' }, 'A1', 8, wb => { cells(wb)[key('B1')] = { v: '10' }; }, 20],
    ['a value changed in place', { A1: '=B1*2', B1: '4' }, 'A1', 8, wb => { cells(wb)[key('B1')].v = '7'; }, 14],
    ['a formula changed in place', { A1: '=B1*2', B1: '4' }, 'A1', 8, wb => { cells(wb)[key('A1')].v = '=B1*3'; }, 12],
    ['a formula cleared', { A1: '=B1*2', B1: '4', C1: '=A1+1' }, 'C1', 9, wb => { cells(wb)[key('A1')].v = ''; }, 1],
    ['a cycle broken', { A1: '=B1+1', B1: '=A1+1' }, 'A1', ERR.CIRC, wb => { cells(wb)[key('B1')].v = '1'; }, 2],
    ['a cycle made', { A1: '=B1+1', B1: '1' }, 'A1', 2, wb => { cells(wb)[key('B1')].v = '=A1'; }, ERR.CIRC],
    ['a cell added on another sheet', { A1: '=Lain!A1+1' }, 'A1', 1, wb => { wb.sheets[1].cells['0,0'] = { v: '41' }; }, 42],
    ['a whole column gaining a far cell', { A1: '=SUM(B:B)', B1: '1' }, 'A1', 1, wb => { cells(wb)[key('B900')] = { v: '2' }; }, 3],
  ];
  test.each(cases)('%s', (_, layout, ref, before, edit, after) => {
    const wb = makeWb({ Lembar1: layout, Lain: {} });
    const c = new Calc(wb);
    expect(at(c, ref)).toEqual(before);
    edit(wb);
    c.newPass();
    expect(at(c, ref)).toEqual(after);
  });

  test('values stay those of the pass until the next one starts', () => {
    const wb = makeWb({ S: { A1: '=B1*2', B1: '4' } });
    const c = new Calc(wb);
    expect(at(c, 'A1')).toBe(8);
    wb.sheets[0].cells[key('B1')].v = '5';
    expect(at(c, 'A1')).toBe(8);
    c.newPass();
    expect(at(c, 'A1')).toBe(10);
  });

  test('rows and columns inserted and deleted through the mapper', () => {
    const wb = makeWb({ S: { A1: '1', A2: '2', A3: '3', B1: '=SUM(A1:A3)', C1: '=A3*10' } });
    const c = new Calc(wb);
    expect([at(c, 'B1'), at(c, 'C1')]).toEqual([6, 30]);
    insDel(wb, 0, { axis: 'r', at: 1, n: 1, del: false });
    wb.sheets[0].cells[key('A2')] = { v: '4' };
    c.newPass();
    expect([at(c, 'B1'), at(c, 'C1'), at(c, 'A4')]).toEqual([10, 30, 3]);
    insDel(wb, 0, { axis: 'r', at: 3, n: 1, del: true });
    c.newPass();
    expect(at(c, 'B1')).toBe(7);
    expect(wb.sheets[0].cells[key('C1')].v).toBe('=#REF!*10');
    expect(at(c, 'C1')).toBeInstanceOf(FErr);
    insDel(wb, 0, { axis: 'c', at: 0, n: 1, del: false });
    c.newPass();
    expect([at(c, 'C1'), at(c, 'B2'), at(c, 'A1')]).toEqual([7, 4, null]);
  });

  test('a deep chain edited in the middle is walked again with the new value', () => {
    const wb = makeWb({ S: {} }, 6000);
    const cs = wb.sheets[0].cells;
    cs['0,0'] = { v: '1' };
    for (let r = 1; r < 6000; r++) cs[r + ',0'] = { v: '=A' + r + '+1' };
    const c = new Calc(wb);
    expect(c.cellVal(0, 5999, 0)).toBe(6000);
    cs['3000,0'] = { v: '0' };
    c.newPass();
    expect(c.cellVal(0, 5999, 0)).toBe(2999);
    cs['4000,0'] = { v: '=A6000' };
    c.newPass();
    expect(c.cellVal(0, 5999, 0)).toBe(ERR.CIRC);
  });

  test('cells outside the grid read as empty and leave the memo sound', () => {
    const wb = makeWb({ S: { A1: '3' } });
    const c = new Calc(wb);
    expect([c.cellVal(0, -1, 0), c.cellVal(0, 0, -1), c.cellVal(5, 0, 0), c.cellVal(0, 1048575, 16383)]).toEqual([null, null, null, null]);
    expect(c.evalText('A1*2', 0)).toBe(6);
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

describe('conditional aggregates shared within a pass', () => {
  // Equal calls share one result per pass; calls differing in any part must not.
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
  test('every formula in one pass, each twice', () => {
    const layout: Record<string, string> = { ...data };
    cases.forEach(([f], i) => { layout['E' + (i + 1)] = f; layout['F' + (i + 1)] = f; });
    const c = new Calc(makeWb({ S: layout }));
    const got = cases.map((_, i) => [at(c, 'E' + (i + 1)), at(c, 'F' + (i + 1))]);
    expect(got).toEqual(cases.map(([, want]) => [want, want]));
  });
  test('an edit shows in the next pass', () => {
    const wb = makeWb({ S: { ...data, E1: '=SUMIFS(B1:B4;A1:A4;"a")' } });
    const c = new Calc(wb);
    expect(at(c, 'E1')).toBe(101);
    wb.sheets[0].cells[key('A4')].v = 'a';
    c.newPass();
    expect(at(c, 'E1')).toBe(1101);
  });
});
