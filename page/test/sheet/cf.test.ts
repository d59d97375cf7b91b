// Conditional formats: each of the eighteen rule types over a small column, the first matching rule
// winning per key, data bars and the colour scale.
import { beforeEach, describe, expect, test } from 'vitest';
import { cfLookAt, cfPaintsEmpty, forgetStats, mix } from '../../src/sheet/cf';
import { Calc } from '../../src/sheet/engine/evaluator';
import type { CfRule, Workbook } from '../../src/sheet/engine/model';
import { makeWb } from './wb';

const RED = { bg: '#ffc7ce', c: '#9c0006' };

/** Column A holds `vals` from row 1; one rule over A1:A{n} (plus extra rows); the matching rows. */
function hits(vals: string[], t: string, a?: string, b?: string, fmt?: Record<number, 'txt'>): number[] {
  const layout: Record<string, string> = {};
  vals.forEach((v, i) => { layout['A' + (i + 1)] = v; });
  const wb = makeWb({ S: layout });
  for (const [i, nf] of Object.entries(fmt ?? {})) wb.sheets[0].cells[`${i},0`].s = { nf };
  const rule: CfRule = { r: [0, 0, vals.length - 1, 0], t, a, b, st: RED };
  wb.sheets[0].cf = [rule];
  const calc = new Calc(wb);
  const out: number[] = [];
  for (let r = 0; r < vals.length; r++) if (cfLookAt(wb.sheets[0], r, 0, (rr, cc) => calc.cellVal(0, rr, cc))) out.push(r + 1);
  return out;
}

beforeEach(() => forgetStats());

describe('the eighteen rule types (matching rows of A1:A6 = 10, 20, 20, 30, beras, empty)', () => {
  const col = ['10', '20', '20', '30', 'beras', ''];
  test.each([
    ['gt', '20', undefined, [4]],
    ['lt', '20', undefined, [1]],
    ['ge', '20', undefined, [2, 3, 4]],
    ['le', '20', undefined, [1, 2, 3]],
    ['eq', '20', undefined, [2, 3]],
    ['eq', 'BERAS', undefined, [5]],
    ['ne', '20', undefined, [1, 4, 5]],
    ['ne', 'beras', undefined, [1, 2, 3, 4]],
    ['bt', '30', '15', [2, 3, 4]],
    ['tx', 'ER', undefined, [5]],
    ['tx', '', undefined, []],
    ['dup', undefined, undefined, [2, 3]],
    ['uniq', undefined, undefined, [1, 4, 5]],
    ['top', '3', undefined, [2, 3, 4]],
    ['top', '', undefined, [1, 2, 3, 4]],
    ['bot', '1', undefined, [1]],
    ['avgA', undefined, undefined, [4]],
    ['avgB', undefined, undefined, [1]],
    ['blank', undefined, undefined, [6]],
    ['nblank', undefined, undefined, [1, 2, 3, 4, 5]],
    ['gt', 'abc', undefined, []],
  ])('%s %s %s → rows %j', (t, a, b, want) => expect(hits(col, t, a, b)).toEqual(want));

  test('"Sama dengan" 5 leaves a text-format 5 alone; "Tidak sama dengan" 5 matches it', () => {
    expect(hits(['5', '5'], 'eq', '5', undefined, { 1: 'txt' })).toEqual([1]);
    expect(hits(['5', '5'], 'ne', '5', undefined, { 1: 'txt' })).toEqual([2]);
  });

  test('data bars and the colour scale only style, never match', () => {
    const wb = makeWb({ S: { A1: '-50', A2: '0', A3: '50', B1: '1', B2: '2', B3: '3', B4: 'x' } });
    const sh = wb.sheets[0];
    sh.cf = [{ r: [0, 0, 2, 0], t: 'bar' }, { r: [0, 1, 3, 1], t: 'scale' }];
    const calc = new Calc(wb);
    const look = (r: number, c: number) => cfLookAt(sh, r, c, (rr, cc) => calc.cellVal(0, rr, cc));
    expect([0, 1, 2].map((r) => look(r, 0)?.bar?.pct)).toEqual([0, 50, 100]);
    expect([0, 1, 2].map((r) => look(r, 1)?.bg)).toEqual(['#f8696b', '#ffeb84', '#63be7b']);
    expect(look(3, 1)).toBeNull();
    expect(mix('#000000', '#ffffff', 0.5)).toBe('#808080');
  });
});

describe('several rules on one cell', () => {
  function lookOf(rules: CfRule[], v = '5') {
    const wb: Workbook = makeWb({ S: { A1: v } });
    wb.sheets[0].cf = rules;
    const calc = new Calc(wb);
    return cfLookAt(wb.sheets[0], 0, 0, (r, c) => calc.cellVal(0, r, c));
  }

  test('the first matching rule wins per key', () => {
    expect(lookOf([
      { r: [0, 0, 0, 0], t: 'gt', a: '1', st: { bg: '#ffc7ce' } },
      { r: [0, 0, 0, 0], t: 'gt', a: '2', st: { bg: '#c6efce', b: 1 } },
    ])).toEqual({ bg: '#ffc7ce', b: 1 });
  });

  test('a rule whose range misses the cell does nothing; blank rules may paint cells without records', () => {
    expect(lookOf([{ r: [1, 0, 5, 0], t: 'gt', a: '1', st: { bg: '#ff8080' } }])).toBeNull();
    const wb = makeWb({ S: {} });
    wb.sheets[0].cf = [{ r: [0, 0, 9, 0], t: 'blank', st: { bg: '#ddebf7' } }];
    expect(cfPaintsEmpty(wb.sheets[0], 3, 0)).toBe(true);
    expect(cfPaintsEmpty(wb.sheets[0], 3, 1)).toBe(false);
    expect(cfLookAt(wb.sheets[0], 3, 0, () => null)).toEqual({ bg: '#ddebf7' });
  });
});
