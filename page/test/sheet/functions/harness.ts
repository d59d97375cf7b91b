// Builds small workbooks from grids of stored texts and evaluates formulas in them the way a
// cell does (through `cellVal`), so tests see what a user would see.
import { expect } from 'vitest';
import '../../../src/sheet/engine/functions/index';
import { Calc } from '../../../src/sheet/engine/evaluator';
import { newSheet, type Cell, type Workbook } from '../../../src/sheet/engine/model';
import { FErr, type Value } from '../../../src/sheet/engine/types';
import type { Expected } from './fixtures';

/// Column where formulas under test are placed, right of any grid.
const FCOL = 40;

/// A workbook of one sheet holding `grid` (row by row from A1); `extra` adds cells by their
/// "row,col" keys, e.g. with the text number format (`{ v: '5', s: { nf: 'txt' } }`).
export function book(grid: string[][], extra: Record<string, Cell> = {}) {
  const sh = newSheet('Lembar1');
  grid.forEach((row, r) => row.forEach((v, c) => { if (v !== '') sh.cells[r + ',' + c] = { v }; }));
  Object.assign(sh.cells, extra);
  const wb: Workbook = { title: '', sheets: [sh], active: 0 };
  const calc = new Calc(wb);
  let next = 0;
  /// Value of a formula typed into a fresh cell of this sheet.
  return (formula: string): Value => {
    const r = next++;
    calc.setCell(0, r, FCOL, { v: formula });
    return calc.cellVal(0, r, FCOL);
  };
}

/// Shorthand: one formula in an empty workbook.
export const calc1 = (formula: string): Value => book([])(formula);

/// Compares a value with an expectation: numbers to 9 significant digits, errors by text.
export function expectValue(got: Value, want: Expected, label: string): void {
  if (want instanceof FErr) {
    expect(got instanceof FErr ? got.t : got, label).toBe(want.t);
  } else if (typeof want === 'number') {
    expect(typeof got, `${label} → ${String(got)}`).toBe('number');
    const g = got as number;
    if (want === 0) expect(Math.abs(g), label).toBeLessThan(1e-12);
    else expect(Number(g.toPrecision(9)), label).toBe(Number(want.toPrecision(9)));
  } else {
    expect(got, label).toBe(want);
  }
}
