// The structural remapper: after each command that moves cells, what formulas, merges, conditional
// formats, dropdown lists, the autofilter, pictures, charts, print titles and frozen panes point at.
import { describe, expect, test } from 'vitest';
import { Calc } from '../../src/sheet/engine/evaluator';
import { movePos } from '../../src/sheet/engine/refs';
import { deleteSheetAt, duplicateSheet, insDelSheet, mapSpan, moveSheetTo, placeRows, type InsDel } from '../../src/sheet/engine/remap';
import type { Picture, Workbook } from '../../src/sheet/engine/model';
import { makeWb, valOf } from './wb';

const chart = (si: number, r1: number, c1: number, r2: number, c2: number): Picture =>
  ({ id: 'ch', src: '', r: 6, c: 4, dx: 0, dy: 0, w: 100, h: 80, ch: { R: { si, r1, c1, r2, c2 }, type: 'bar' } });

/** Data: a table B2:D5 with a formula column; Lain reads it and charts it. */
function fixture(): Workbook {
  const wb = makeWb({
    Data: { B2: 'Nama', C2: 'Harga', D2: 'Total', B3: 'a', C3: '3', D3: '=C3*2', B4: 'b', C4: '1', D4: '=C4*2', B5: 'c', C5: '2', D5: '=C5*2' },
    Lain: { A1: '=SUM(Data!C3:C5)', A2: '=Data!C4', A3: '=C4' },
  });
  const sh = wb.sheets[0];
  sh.merges = [[0, 1, 0, 3], [6, 1, 7, 2]];
  sh.cf = [{ r: [2, 2, 4, 2], t: 'gt', a: '1', st: { bg: '#ff8080' } }];
  sh.dv = [{ r: [2, 1, 4, 1], l: ['a', 'b'] }];
  sh.af = { r: 1, c1: 1, c2: 3, crit: { 2: ['3'] } };
  sh.imgs = [{ id: 'p', src: '', r: 3, c: 2, dx: 0, dy: 0, w: 10, h: 10 }, chart(0, 2, 1, 4, 2)];
  sh.frz = { r: 2, c: 1 };
  sh.ps = { rep: 2 };
  sh.rowH = { 3: 40 };
  sh.hr = { 4: 1 };
  sh.colW = { 2: 150 };
  sh.hc = { 3: 1 };
  wb.sheets[1].imgs = [chart(0, 2, 2, 4, 2)];
  return wb;
}

/** Where every member of Data (and what Lain reads of it) points after `op`. */
function after(op: InsDel) {
  const wb = fixture();
  const ok = insDelSheet(new Calc(wb), wb, 0, op);
  const sh = wb.sheets[0];
  return {
    ok,
    // D3's formula wherever it went.
    f: [sh.cells[op.axis === 'r' ? `${movePos(2, op)},3` : `2,${Math.max(movePos(3, op), 0)}`]?.v, ...['0,0', '1,0', '2,0'].map((k) => wb.sheets[1].cells[k].v)],
    merges: sh.merges,
    cf: sh.cf.map((x) => x.r),
    dv: sh.dv.map((x) => x.r),
    af: sh.af,
    pic: [sh.imgs![0].r, sh.imgs![0].c],
    charts: [sh.imgs![1].ch!.R, wb.sheets[1].imgs![0].ch!.R],
    frz: sh.frz,
    rep: sh.ps.rep,
    sizes: [sh.rowH, sh.hr, sh.colW, sh.hc],
  };
}

describe('inserting and deleting moves everything that points at cells', () => {
  test('two rows inserted above the table', () => {
    const a = after({ axis: 'r', at: 1, n: 2, del: false });
    expect(a.f).toEqual(['=C5*2', '=SUM(Data!C5:C7)', '=Data!C6', '=C4']);
    expect(a.merges).toEqual([[0, 1, 0, 3], [8, 1, 9, 2]]);
    expect(a.cf).toEqual([[4, 2, 6, 2]]);
    expect(a.dv).toEqual([[4, 1, 6, 1]]);
    expect(a.af).toEqual({ r: 3, c1: 1, c2: 3, crit: { 2: ['3'] } });
    expect(a.pic).toEqual([5, 2]);
    expect(a.charts).toEqual([{ si: 0, r1: 4, c1: 1, r2: 6, c2: 2 }, { si: 0, r1: 4, c1: 2, r2: 6, c2: 2 }]);
    // Inserting inside the frozen rows and the print titles grows them.
    expect(a.frz).toEqual({ r: 4, c: 1 });
    expect(a.rep).toBe(4);
    expect(a.sizes).toEqual([{ 5: 40 }, { 6: 1 }, { 2: 150 }, { 3: 1 }]);
  });

  test('the table\'s first data row deleted shrinks every range over it', () => {
    const a = after({ axis: 'r', at: 2, n: 1, del: true });
    expect(a.f).toEqual([undefined, '=SUM(Data!C3:C4)', '=Data!C3', '=C4']);
    expect(a.merges).toEqual([[0, 1, 0, 3], [5, 1, 6, 2]]);
    expect(a.cf).toEqual([[2, 2, 3, 2]]);
    expect(a.dv).toEqual([[2, 1, 3, 1]]);
    expect(a.af).toEqual({ r: 1, c1: 1, c2: 3, crit: { 2: ['3'] } });
    expect(a.pic).toEqual([2, 2]);
    expect(a.charts).toEqual([{ si: 0, r1: 2, c1: 1, r2: 3, c2: 2 }, { si: 0, r1: 2, c1: 2, r2: 3, c2: 2 }]);
    expect(a.frz).toEqual({ r: 2, c: 1 });
    expect(a.sizes).toEqual([{ 2: 40 }, { 3: 1 }, { 2: 150 }, { 3: 1 }]);
  });

  test('deleting the whole table: ranges vanish, references read #REF!, the filter goes with its header', () => {
    const a = after({ axis: 'r', at: 1, n: 4, del: true });
    expect(a.f.slice(1)).toEqual(['=SUM(#REF!)', '=#REF!', '=C4']);
    expect(a.merges).toEqual([[0, 1, 0, 3], [2, 1, 3, 2]]);
    expect(a.cf).toEqual([]);
    expect(a.dv).toEqual([]);
    expect(a.af).toBeNull();
    expect(a.pic).toEqual([1, 2]);
    expect(a.charts).toEqual([{ si: -1, r1: 2, c1: 1, r2: 4, c2: 2 }, { si: -1, r1: 2, c1: 2, r2: 4, c2: 2 }]);
    // Row 1 of the frozen two and of the two title rows is left.
    expect(a.frz).toEqual({ r: 1, c: 1 });
    expect(a.rep).toBe(1);
  });

  test('column C deleted: a one-column range goes, wider ones shrink, the filter\'s criteria re-key', () => {
    const a = after({ axis: 'c', at: 2, n: 1, del: true });
    expect(a.f).toEqual(['=#REF!*2', '=SUM(#REF!)', '=#REF!', '=C4']);
    expect(a.merges).toEqual([[0, 1, 0, 2], [6, 1, 7, 1]]);
    expect(a.cf).toEqual([]);
    expect(a.dv).toEqual([[2, 1, 4, 1]]);
    expect(a.af).toEqual({ r: 1, c1: 1, c2: 2, crit: {} });
    expect(a.pic).toEqual([3, 2]);
    expect(a.charts).toEqual([{ si: 0, r1: 2, c1: 1, r2: 4, c2: 1 }, { si: -1, r1: 2, c1: 2, r2: 4, c2: 2 }]);
    expect(a.sizes).toEqual([{ 3: 40 }, { 4: 1 }, {}, { 2: 1 }]);
  });

  test('a column inserted left of the frozen one and before the table', () => {
    const a = after({ axis: 'c', at: 0, n: 1, del: false });
    expect(a.f).toEqual(['=D3*2', '=SUM(Data!D3:D5)', '=Data!D4', '=C4']);
    expect(a.merges).toEqual([[0, 2, 0, 4], [6, 2, 7, 3]]);
    expect(a.af).toEqual({ r: 1, c1: 2, c2: 4, crit: { 3: ['3'] } });
    expect(a.pic).toEqual([3, 3]);
    expect(a.frz).toEqual({ r: 2, c: 2 });
    expect(a.sizes).toEqual([{ 3: 40 }, { 4: 1 }, { 3: 150 }, { 4: 1 }]);
  });

  test('an autofilter whose only column is deleted is removed', () => {
    const wb = makeWb({ S: { B1: 'x', C1: '=B1' } });
    wb.sheets[0].af = { r: 0, c1: 1, c2: 1, crit: {} };
    insDelSheet(new Calc(wb), wb, 0, { axis: 'c', at: 1, n: 1, del: true });
    expect(wb.sheets[0].af).toBeNull();
    expect(wb.sheets[0].cells['0,1'].v).toBe('=#REF!');
  });
});

describe('an insert that would push content past the edge is refused', () => {
  test.each([
    ['a value on the last row', (wb: Workbook) => { wb.sheets[0].cells['99999,0'] = { v: 'x' }; wb.sheets[0].rows = 100000; }, false],
    ['a merge reaching the last rows', (wb: Workbook) => { wb.sheets[0].merges = [[99990, 0, 99999, 1]]; }, false],
    ['a picture anchored near the end', (wb: Workbook) => { wb.sheets[0].imgs = [{ id: 'p', src: '', r: 99995, c: 0, dx: 0, dy: 0, w: 1, h: 1 }]; }, false],
    ['an empty end of the sheet', (wb: Workbook) => { wb.sheets[0].rows = 100000; wb.sheets[0].cells['99000,0'] = { v: 'x' }; }, true],
  ])('%s', (_name, prep, ok) => {
    const wb = makeWb({ S: { A1: 'top' } });
    prep(wb);
    const before = JSON.stringify(wb);
    expect(insDelSheet(new Calc(wb), wb, 0, { axis: 'r', at: 0, n: 100, del: false })).toBe(ok);
    if (!ok) expect(JSON.stringify(wb)).toBe(before);
    else {
      expect(wb.sheets[0].rows).toBe(100000);
      expect(wb.sheets[0].cells['99100,0'].v).toBe('x');
    }
  });

  test('columns likewise', () => {
    const wb = makeWb({ S: { A1: 'a' } });
    wb.sheets[0].cells['0,999'] = { v: 'edge' };
    expect(insDelSheet(new Calc(wb), wb, 0, { axis: 'c', at: 0, n: 1, del: false })).toBe(false);
    expect(wb.sheets[0].cells['0,999'].v).toBe('edge');
  });
});

describe('mapSpan', () => {
  test.each([
    // [a, b, op, result]
    [2, 5, { at: 3, n: 2, del: false }, [2, 7]],
    [2, 5, { at: 2, n: 2, del: false }, [4, 7]],
    [2, 5, { at: 6, n: 2, del: false }, [2, 5]],
    [2, 5, { at: 1, n: 2, del: true }, [1, 3]],
    [2, 5, { at: 4, n: 5, del: true }, [2, 3]],
    [2, 5, { at: 2, n: 4, del: true }, null],
    [2, 5, { at: 0, n: 1, del: true }, [1, 4]],
  ] as const)('[%i, %i] by %j → %j', (a, b, op, want) => expect(mapSpan(a, b, { axis: 'r', ...op })).toEqual(want));
});

describe('moving rows (sort, removing duplicates) moves formulas with their rows', () => {
  test('a sorted formula keeps reading its own row; absolute parts and other rows stay', () => {
    const wb = makeWb({ S: { A1: '3', B1: '=A1*10', C1: '=$A$1+$A1', A2: '1', B2: '=A2*10', C2: '', A3: '2', B3: '=A3*10' } });
    const calc = new Calc(wb);
    placeRows(calc, wb, 0, 0, 2, 0, 2, [1, 2, 0]);
    const sh = wb.sheets[0];
    expect(['0,1', '1,1', '2,1', '2,2'].map((k) => sh.cells[k]?.v)).toEqual(['=A1*10', '=A2*10', '=A3*10', '=$A$1+$A3']);
    expect([0, 1, 2].map((r) => calc.cellVal(0, r, 1))).toEqual([10, 20, 30]);
  });

  test('rows past the kept ones are emptied within the columns; other columns stay', () => {
    const wb = makeWb({ S: { A1: 'x', B1: '=A1', A2: 'x', B2: '=A2', A3: 'y', B3: '=A3', D2: 'keep' } });
    placeRows(new Calc(wb), wb, 0, 0, 2, 0, 1, [0, 2]);
    const sh = wb.sheets[0];
    expect(Object.keys(sh.cells).sort()).toEqual(['0,0', '0,1', '1,0', '1,1', '1,3']);
    expect(sh.cells['1,1'].v).toBe('=A2');
  });
});

describe('sheet list changes', () => {
  test('deleting a sheet turns references to it into #REF! and drops what charts read of it', () => {
    const wb = fixture();
    wb.sheets.push(makeWb({ Akhir: { A1: '=Lain!A2' } }).sheets[0]);
    wb.active = 0;
    const calc = new Calc(wb);
    deleteSheetAt(calc, wb, 0);
    expect(wb.sheets.map((s) => s.name)).toEqual(['Lain', 'Akhir']);
    expect(wb.sheets[0].cells['0,0'].v).toBe('=SUM(#REF!)');
    expect(wb.sheets[0].cells['1,0'].v).toBe('=#REF!');
    expect(wb.sheets[0].imgs![0].ch!.R.si).toBe(-1);
    expect(String(valOf(wb, 'A1', 0))).toBe('#REF!');
    expect(String(valOf(wb, 'A1', 1))).toBe('#REF!');
    expect(wb.active).toBe(0);
  });

  test('the last sheet is never deleted', () => {
    const wb = makeWb({ S: { A1: '1' } });
    deleteSheetAt(new Calc(wb), wb, 0);
    expect(wb.sheets).toHaveLength(1);
  });

  test('moving and duplicating keep charts on the sheets they read', () => {
    const wb = fixture();
    wb.sheets.push(makeWb({ Akhir: {} }).sheets[0]);
    wb.sheets[2].imgs = [chart(2, 0, 0, 1, 1)];
    const calc = new Calc(wb);
    moveSheetTo(calc, wb, 0, 2);
    expect(wb.sheets.map((s) => s.name)).toEqual(['Lain', 'Akhir', 'Data']);
    expect(wb.sheets[0].imgs![0].ch!.R.si).toBe(2);
    expect(wb.sheets[1].imgs![0].ch!.R.si).toBe(1);
    expect(wb.sheets[2].imgs![1].ch!.R.si).toBe(2);
    expect(wb.sheets[0].cells['1,0'].v).toBe('=Data!C4');

    const at = duplicateSheet(calc, wb, 0, 'Lain (2)');
    expect(at).toBe(1);
    expect(wb.sheets.map((s) => s.name)).toEqual(['Lain', 'Lain (2)', 'Akhir', 'Data']);
    // Charts read Data, now one further; the copy's chart too.
    expect(wb.sheets.map((s) => s.imgs?.map((p) => p.ch?.R.si))).toEqual([[3], [3], [2], [undefined, 3]]);
    const d = duplicateSheet(calc, wb, 3, 'Data (2)');
    expect(wb.sheets[d].imgs![1].ch!.R.si).toBe(d);
    expect(wb.sheets[d].cells).not.toBe(wb.sheets[3].cells);
  });
});
