import { describe, expect, test } from 'vitest';
import { insDelF, mapRefs, quoteSheet, renameRefs, shiftF, type InsDel } from '../../src/sheet/engine/refs';
import { HELD, insDelRefs, renameSheetRefs, type Workbook } from '../../src/sheet/engine/model';
import { Calc } from '../../src/sheet/engine/evaluator';
import { cellsFromSnap } from '../../src/sheet/engine/cellindex';
import { makeWb, valOf } from './wb';

describe('shiftF moves relative parts only', () => {
  test.each([
    // [formula, row delta, column delta, result]
    ['=A1+$B$1+B$2', 2, 1, '=B3+$B$1+C$2'],
    ['=A1', -1, 0, '=#REF!'],
    ['=A1', 0, -1, '=#REF!'],
    ['=$A1+A$1', -5, -5, '=#REF!+#REF!'],
    ['=$A$1', -5, -5, '=$A$1'],
    ['=SUM(A1:B2)', 1, 1, '=SUM(B2:C3)'],
    ['=SUM(A:A)', 3, 1, '=SUM(A:A)'],
    ['=Data!A1+\'Lembar 2\'!B2', 1, 0, '=Data!A2+\'Lembar 2\'!B3'],
    ['="A1"&A1', 1, 0, '="A1"&A2'],
    ['="say ""A1"""&A1', 1, 0, '="say ""A1"""&A2'],
    ['=LOG10(A1)+RATA.RATA(B1)', 1, 0, '=LOG10(A2)+RATA.RATA(B2)'],
    ['=Z1', 0, 1, '=AA1'],
    ['=a1', 1, 0, '=A2'],
    ['=A1', 0, 0, '=A1'],
  ])('%s by (%i, %i) → %s', (f, dr, dc, want) => expect(shiftF(f, dr, dc)).toBe(want));

  test('a range with a corner moved off the sheet becomes one #REF!', () => {
    expect(shiftF('=SUM(A1:B3)+A2', -1, 0)).toBe('=SUM(#REF!)+A1');
    expect(shiftF("=SUM(Data!A1:B3)", 0, -1)).toBe('=SUM(#REF!)');
  });

  test('a reference moved off the sheet reads #REF!, also inside functions; other # texts stay #ERROR!', () => {
    const wb = makeWb({ S: { B1: shiftF('=A1', -1, 0), B2: '=SUM(#REF!)', B3: '=IFERROR(#ref!;7)', B4: '=#N/A', B5: '=#REF!:A1' } });
    expect(['B1', 'B2', 'B3', 'B4', 'B5'].map((a) => String(valOf(wb, a)))).toEqual(['#REF!', '#REF!', '7', '#ERROR!', '#ERROR!']);
  });
});

describe('mapRefs', () => {
  test('reports sheet, absoluteness and range corners; a range end takes the sheet of its start', () => {
    const seen: string[] = [];
    mapRefs("=SUM(Data!$A1:B$2)+'My ''x'''!C3+D4", ref => {
      seen.push([ref.sh, ref.pre, ref.r, ref.c, ref.ar, ref.ac, ref.start, ref.end].join('|'));
      return { r: ref.r, c: ref.c };
    });
    expect(seen).toEqual([
      'Data|true|0|0|false|true|true|false',
      'Data|false|1|1|true|false|false|true',
      "My 'x'|true|2|2|false|false|false|false",
      '|false|3|3|false|false|false|false',
    ]);
  });

  test('whole-column ranges, names, quoted sheet names and text literals are not references', () => {
    const f = "=SUM(A:C)+LOG10(2)+\"B2\"+AB12C+X_1+SUM('Q1 A1'!A:A)+COUNT('it''s B2'!B:B)";
    expect(mapRefs(f, () => null)).toBe(f);
  });
});

describe('row and column insertion and deletion', () => {
  const rows = (at: number, n: number, del: boolean): InsDel => ({ axis: 'r', at, n, del });
  const own = (sh: string | null) => sh === null;
  test.each<[string, InsDel, string]>([
    // formula, operation, result
    ['=SUM(A2:A10)', rows(1, 1, true), '=SUM(A2:A9)'],
    ['=A2', rows(1, 1, true), '=#REF!'],
    ['=A1', rows(0, 1, false), '=A2'],
    ['=$A$1', rows(0, 1, false), '=$A$2'],
    ['=A1', rows(1, 1, false), '=A1'],
    ['=SUM(A2:A10)', rows(0, 3, true), '=SUM(A1:A7)'],
    ['=SUM(A2:A10)', rows(7, 5, true), '=SUM(A2:A7)'],
    // A range deleted as a whole has nothing left to cover.
    ['=SUM(A2:A10)', rows(1, 9, true), '=SUM(#REF!)'],
    ['=SUM(A2:A10)+SUM(A1:A3)', rows(1, 9, true), '=SUM(#REF!)+SUM(A1:A1)'],
    ['=A5+Other!A5', rows(0, 2, true), '=A3+Other!A5'],
    ['=SUM(B1:D1)', { axis: 'c', at: 1, n: 1, del: true }, '=SUM(B1:C1)'],
    ['=SUM(B1:D1)', { axis: 'c', at: 0, n: 2, del: false }, '=SUM(D1:F1)'],
    ['=C1', { axis: 'c', at: 2, n: 1, del: true }, '=#REF!'],
    ['="A2"&A2', rows(0, 1, false), '="A2"&A3'],
  ])('%s', (f, op, want) => expect(insDelF(f, op, own)).toBe(want));

  test('on the workbook: references to the changed sheet move on every sheet, others stay', () => {
    const wb = makeWb({ Data: { A1: '=A3', B1: '=SUM(A3:A5)' }, Report: { A1: '=Data!A3+A3', A2: '=data!A1:A4' } });
    insDelRefs(0, rows(0, 2, false), wb);
    const cells = (i: number) => Object.values(wb.sheets[i].cells).map(c => c.v);
    expect(cells(0)).toEqual(['=A5', '=SUM(A5:A7)']);
    expect(cells(1)).toEqual(['=Data!A5+A3', '=data!A3:A6']);
  });
});

describe('rewriting keeps what an undo step holds', () => {
  test('insertion, renaming and a write into a kept map leave an earlier snapshot and its records as they were', () => {
    const wb = makeWb({ Data: { A1: '=A3', B1: '5' }, R: { A1: '=Data!A3', A2: '=1' } });
    const texts = wb.sheets.map((sh) => JSON.stringify(sh.cells));
    const c = new Calc(wb);
    const snaps = wb.sheets.map((_sh, i) => c.snapshot(i));
    c.insDel(0, { axis: 'r', at: 0, n: 1, del: false });
    renameSheetRefs('Data', 'Kas', wb);
    HELD.add(wb.sheets[1].cells);
    const kept = wb.sheets[1].cells;
    c.setCell(1, 5, 5, { v: 'x' });
    expect(snaps.map((m) => JSON.stringify(cellsFromSnap(m)))).toEqual(texts);
    expect(wb.sheets[0].cells['1,0'].v).toBe('=A4');
    expect(wb.sheets[1].cells['0,0'].v).toBe('=Kas!A4');
    expect(kept['5,5']).toBeUndefined();
    expect(wb.sheets[1].cells['5,5'].v).toBe('x');
  });
});

describe('sheet renaming', () => {
  test.each([
    ['Data', 'Data 2026', '=Data!A1:B2', "='Data 2026'!A1:B2"],
    ['Data', 'Data 2026', '=data!A1+DATA!B1', "='Data 2026'!A1+'Data 2026'!B1"],
    ['Data', "Bu's", '=Data!A1', "='Bu''s'!A1"],
    ["Bu's", 'Kas', "='Bu''s'!A1*2", '=Kas!A1*2'],
    ['Lembar 2', 'Lembar3', "='Lembar 2'!B3", '=Lembar3!B3'],
    ['Data', 'X', '=DataLama!A1+"Data!A1"', '=DataLama!A1+"Data!A1"'],
  ])('%s → %s: %s', (old, nu, f, want) => expect(renameRefs(f, old, nu)).toBe(want));

  test('quoting', () => {
    expect(quoteSheet('Data')).toBe('Data');
    expect(quoteSheet('_a.b1')).toBe('_a.b1');
    expect(quoteSheet('Lembar 2')).toBe("'Lembar 2'");
    expect(quoteSheet('2026')).toBe("'2026'");
    expect(quoteSheet("it's")).toBe("'it''s'");
  });

  test('renameSheetRefs rewrites every sheet, and the renamed formulas still evaluate', () => {
    const wb: Workbook = makeWb({ Data: { A1: '4' }, R: { A1: '=Data!A1*2' } });
    wb.sheets[0].name = 'Data 2026';
    renameSheetRefs('Data', 'Data 2026', wb);
    expect(wb.sheets[1].cells['0,0'].v).toBe("='Data 2026'!A1*2");
    expect(valOf(wb, 'A1', 1)).toBe(8);
  });
});
