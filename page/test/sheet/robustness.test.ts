import { describe, expect, test } from 'vitest';
import { Calc } from '../../src/sheet/engine/evaluator';
import { parseF } from '../../src/sheet/engine/parser';
import { insDelF, renameRefs, shiftF } from '../../src/sheet/engine/refs';
import { normInput } from '../../src/sheet/engine/input';
import { disp } from '../../src/sheet/engine/display';
import { lit } from '../../src/sheet/engine/values';
import { makeWb } from './wb';

/// Small deterministic generator (fixed seed) of formula-like garbage.
function rng(seed: number) {
  return () => ((seed = (seed * 1103515245 + 12345) >>> 0) / 2 ** 32);
}
const PIECES = ['A1', '$B$2', 'C3:D4', 'Data!A1', "'My ''x'''!B2", 'A:A', 'SUM(', 'IF(', 'JUMLAH(', ')', '(', ';', ',', ':', '+', '-', '*', '/',
  '^', '&', '%', '=', '<>', '<=', '"t""x"', '"', "'", '1', '1.5', '.5', '1e3', 'TRUE', 'salah', 'foo', '$', '#', '!', ' ', '{', 'ZZZ9', 'A0', 'AAAA1'];

describe('formula text from anywhere never throws', () => {
  test('random formulas parse, evaluate and rewrite without exceptions', () => {
    const next = rng(20261214);
    const wb = makeWb({ Lembar1: { A1: '1', B2: '2' }, Data: { A1: '3' }, "My 'x'": { B2: '4' } });
    const calc = new Calc(wb);
    for (let i = 0; i < 3000; i++) {
      let f = '';
      const n = 1 + Math.floor(next() * 12);
      for (let j = 0; j < n; j++) f += PIECES[Math.floor(next() * PIECES.length)];
      expect(() => parseF(f)).not.toThrow();
      const v = calc.evalText(f, 0, 5, 5);
      expect(v === null || ['number', 'string', 'boolean', 'object'].includes(typeof v)).toBe(true);
      if (typeof v === 'number') expect(Number.isFinite(v)).toBe(true);
      const full = '=' + f;
      expect(typeof shiftF(full, 3, -2)).toBe('string');
      expect(typeof renameRefs(full, 'data', "Data '26")).toBe('string');
      expect(typeof insDelF(full, { axis: 'r', at: 0, n: 2, del: true }, () => true)).toBe('string');
    }
  });

  test('typed text and stored text of any shape', () => {
    const next = rng(7);
    const CH = '0123456789.,-+% Rp:/ agustusAUG=e';
    for (let i = 0; i < 3000; i++) {
      let t = '';
      const n = Math.floor(next() * 14);
      for (let j = 0; j < n; j++) t += CH[Math.floor(next() * CH.length)];
      const r = normInput(t);
      expect(typeof r.v).toBe('string');
      const v = lit(r.v);
      for (const nf of [undefined, 'n0', 'n2', 'rp', 'pct', 'date', 'dlong', 'time', 'txt'] as const) {
        expect(typeof disp(v, nf, r.v)).toBe('string');
      }
    }
  });
});
