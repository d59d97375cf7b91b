import { describe, expect, test } from 'vitest';
import { disp } from '../../src/sheet/engine/display';
import { normInput } from '../../src/sheet/engine/input';
import { REFERENCE } from './reference-values';
import { calc } from './wb';

const rows = (kind: string) => REFERENCE.filter(r => r[0] === kind).map(r => [r[1], r[2]] as const);

describe('agreement with an independent spreadsheet program', () => {
  test.each(rows('formula'))('%s is %s', (f, want) => {
    const got = calc(String(f));
    if (typeof want === 'number') expect(got as number).toBeCloseTo(want, 12);
    else expect(got).toBe(want);
  });

  test.each(rows('date'))('typed %s is serial %s', (typed, serial) => {
    expect(normInput(String(typed)).v).toBe(String(serial));
    expect(calc(`=DATE(${String(typed).split('/').reverse().join(';')})`)).toBe(serial);
  });

  test.each(rows('n2'))('%s shows as %s with n2', (v, want) => expect(disp(Number(v), 'n2')).toBe(want));
  test.each(rows('n0'))('%s shows as %s with n0', (v, want) => expect(disp(Number(v), 'n0')).toBe(want));
  test.each(rows('date-show'))('%s shows as %s', (v, want) => expect(disp(Number(v), 'date')).toBe(want));
});
