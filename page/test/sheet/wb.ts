// Small workbooks for engine tests: { Sheet: { A1: 'raw', ... } }.
import { COLI, newSheet, type Workbook } from '../../src/sheet/engine/model';
import { Calc } from '../../src/sheet/engine/evaluator';
import { str } from '../../src/sheet/engine/values';
import type { Value } from '../../src/sheet/engine/types';
import '../../src/sheet/engine/index';

export function a1(ref: string): [number, number] {
  const m = /^([A-Z]+)(\d+)$/i.exec(ref)!;
  return [Number(m[2]) - 1, COLI(m[1])];
}

export function makeWb(layout: Record<string, Record<string, string>>, rows?: number): Workbook {
  const sheets = Object.entries(layout).map(([name, cells]) => {
    const sh = newSheet(name);
    if (rows) sh.rows = rows;
    for (const [ref, v] of Object.entries(cells)) {
      const [r, c] = a1(ref);
      sh.cells[r + ',' + c] = { v };
    }
    return sh;
  });
  return { title: '', sheets, active: 0 };
}

/// Value of one cell of a fresh evaluation.
export function valOf(wb: Workbook, ref: string, sheet = 0): Value {
  const [r, c] = a1(ref);
  return new Calc(wb).cellVal(sheet, r, c);
}

/// Evaluates formula text (with "=") in A1 of a one-sheet workbook holding `cells`.
export function calc(f: string, cells: Record<string, string> = {}): Value {
  const wb = makeWb({ Lembar1: { ...cells, ZZ999: f } });
  return valOf(wb, 'ZZ999');
}

export const show = (v: Value) => str(v);
