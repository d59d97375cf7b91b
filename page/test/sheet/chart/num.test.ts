// Chart numbers: cell texts read as numbers, the value scale, and the compact axis labels.
import { describe, expect, it } from 'vitest';
import { chNum, compact, niceStep, scaleOf, ticks } from '../../../src/sheet/chart/num';

describe('chNum', () => {
  it.each([
    [12, 12],
    [-3.5, -3.5],
    ['Rp 1.500.000', 1500000],
    ['rp. 2.000', 2000],
    ['RP1.234,5', 1234.5],
    ['12,5%', 0.125],
    ['1,234.5', 1234.5],
    ['1,234,567', 1234567],
    ['1,5', 1.5],
    ['1.500', 1500],
    ['1.5', 1.5],
    ['  42  ', 42],
    ['-7', -7],
    ['−7,25', -7.25],
    ['1 234', 1234],
    ['50%', 0.5],
    ['.5', 0.5],
  ])('%j reads as %d', (v, n) => {
    expect(chNum(v)).toBeCloseTo(n, 12);
  });

  it.each([['abc'], [''], ['Rp'], ['%'], ['1.2.3,4,5'], ['12a'], ['1,2,3'], [true], [null], [NaN], [Infinity], ['--1'], ['1e5']])('%j is no number', (v) => {
    expect(chNum(v)).toBeNull();
  });
});

describe('the value scale', () => {
  it.each([
    [0, 1], [0.3, 0.5], [1, 1], [1.5, 2], [2.2, 2.5], [3, 5], [7, 10], [20, 20], [2100, 2500], [0.00012, 0.0002],
  ])('niceStep(%d) = %d', (x, s) => {
    expect(niceStep(x)).toBeCloseTo(s, 12);
  });

  it.each([
    // values → min, max, step, ticks
    [0, 100, 0, 100, 20, [0, 20, 40, 60, 80, 100]],
    [10, 83, 0, 100, 20, [0, 20, 40, 60, 80, 100]],
    [-40, 95, -50, 100, 50, [-50, 0, 50, 100]],
    [5, 5, 0, 5, 1, [0, 1, 2, 3, 4, 5]],
    [0, 0, 0, 1, 0.2, [0, 0.2, 0.4, 0.6, 0.8, 1]],
    [-3, -1, -3, 0, 1, [-3, -2, -1, 0]],
    [0, 1500000, 0, 1500000, 500000, [0, 500000, 1000000, 1500000]],
  ])('values %d..%d scale to %d..%d by %d', (lo, hi, min, max, step, tk) => {
    const s = scaleOf(lo, hi);
    expect(s.min).toBeCloseTo(min, 9);
    expect(s.max).toBeCloseTo(max, 9);
    expect(s.step).toBeCloseTo(step, 9);
    expect(ticks(s)).toEqual(tk);
  });

  it('ticks do not drift on fractional steps', () => {
    expect(ticks(scaleOf(0, 0.7))).toEqual([0, 0.2, 0.4, 0.6, 0.8]);
  });
});

describe('compact axis numbers', () => {
  it.each([
    [0, '0'], [5, '5'], [0.5, '0,5'], [0.25, '0,3'], [12.34, '12,3'], [-300, '-300'], [999.96, '1 rb'],
    [1000, '1 rb'], [1500, '1,5 rb'], [12500, '12,5 rb'], [250000, '250 rb'], [999950, '1 jt'],
    [2000000, '2 jt'], [1250000, '1,3 jt'], [-2500000, '-2,5 jt'], [3e9, '3 M'], [4.5e12, '4,5 T'],
  ])('%d → %s', (v, s) => {
    expect(compact(v)).toBe(s);
  });
});
