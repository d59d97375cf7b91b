// Financial functions beyond the fixture table: IRR's failure modes and argument forms.
import { describe, expect, test } from 'vitest';
import { irr } from '../../../src/sheet/engine/functions/financial';
import { ERR, FErr, type Value } from '../../../src/sheet/engine/types';
import { book } from './harness';

const out = (v: Value) => (v instanceof FErr ? v.t : v);

describe('IRR', () => {
  test('a rate that does not converge is #NUM!, not the last guess', () => {
    // All inflows: no rate makes the value zero.
    expect(irr([100, 200, 300], 0.1)).toBe(ERR.NUM);
    // Oscillating sign pattern with no real root.
    expect(irr([1, -1, 1], 0.1)).toBe(ERR.NUM);
  });
  test('a flat function at a root answers the root', () => {
    expect(irr([0, 0, 0], 0.1)).toBe(0.1);
  });
  test('converges from the guess', () => {
    expect(irr([-100, 110], 0.5) as number).toBeCloseTo(0.1, 10);
    expect(irr([-1000, 0, 0, 1331], 0.1) as number).toBeCloseTo(0.1, 10);
  });
});

describe('argument forms', () => {
  const f = book([['-1000'], ['300'], ['abc'], ['400'], ['500'], ['=1/0']]);
  test.each([
    ['=PMT(1%;12;-10000000)', 888487.886783417],
    ['=ROUND(PMT(1%;12;-10000000);6)', 888487.886783],
    ['=PMT(0;0;100)', '#NUM!'],
    ['=PMT(1%;12;-1000;)', 88.84878867834166],
    ['=NPV(0.1;A2:A5)', 300 / 1.1 + 400 / 1.21 + 500 / 1.331],
    ['=NPV(0.1;"x")', '#VALUE!'],
    ['=NPV(0.1;A1:A6)', '#DIV/0!'],
    ['=IRR(A1:A6)', '#DIV/0!'],
    ['=IRR(A1:A5)', 0.0889633947],
    ['=NPER(0.01;100;1000)', -9.57859404],
    ['=NPER(0.1;-10;1000)', '#NUM!'],
  ] as [string, Value][])('%s', (formula, want) => {
    const got = out(f(formula));
    if (typeof want === 'number') expect(Number((got as number).toPrecision(9))).toBe(Number(want.toPrecision(9)));
    else expect(got).toBe(want);
  });
});
