// The library as a whole: its size, its names, the alias table and the catalogue.
import { describe, expect, test } from 'vitest';
import { ALIASES, FUNCS, lookupFn } from '../../../src/sheet/engine/fnapi';
import { ALIAS_PAIRS, FNHELP, FNHELP_ROWS, LIBRARY, registerLibrary } from '../../../src/sheet/engine/functions/index';
import { FErr } from '../../../src/sheet/engine/types';
import { book } from './harness';

describe('function table', () => {
  test('116 functions, four of them lazy, all registered under upper-case names', () => {
    expect(LIBRARY.length).toBe(116);
    expect(LIBRARY.filter(r => r.lazy).map(r => r.name).sort()).toEqual(['IF', 'IFERROR', 'IFNA', 'IFS']);
    for (const r of LIBRARY) expect(FUNCS.get(r.name)).toBe(r);
  });

  test('volatile functions are marked', () => {
    expect(LIBRARY.filter(r => r.volatile).map(r => r.name).sort()).toEqual(['NOW', 'RAND', 'RANDBETWEEN', 'TODAY']);
  });

  test('registering again is harmless', () => {
    expect(() => registerLibrary()).not.toThrow();
  });

  test('every alias runs its target row', () => {
    expect(ALIAS_PAIRS.length).toBe(15);
    for (const [alias, target] of ALIAS_PAIRS) {
      expect(ALIASES.get(alias)).toBe(target);
      expect(lookupFn(alias)).toBe(FUNCS.get(target));
    }
  });

  test('too many or too few arguments give #VALUE!', () => {
    const f = book([]);
    for (const formula of ['=ROUND(1;2;3)', '=VLOOKUP(1;2)', '=LEN()', '=IF()', '=PI(1)', '=DATEDIF(1;2)']) {
      expect((f(formula) as FErr).t, formula).toBe('#VALUE!');
    }
  });

  test('missing numbers of the one- and two-number functions count as 0', () => {
    const f = book([]);
    expect(f('=ROUND(2.5)')).toBe(3);
    expect(f('=POWER(2)')).toBe(1);
    expect(f('=ABS()')).toBe(0);
  });
});

describe('FNHELP catalogue', () => {
  test('68 entries in dialog order, each a function with help in three languages', () => {
    expect(FNHELP.length).toBe(68);
    expect(FNHELP.slice(0, 5).map(e => e.name)).toEqual(['TERBILANG', 'DATEDIF', 'NETWORKDAYS', 'RANK', 'SUMPRODUCT']);
    expect(FNHELP[FNHELP.length - 1].name).toBe('RANDBETWEEN');
    expect(new Set(FNHELP.map(e => e.name)).size).toBe(68);
    for (const e of FNHELP) {
      expect(lookupFn(e.name), e.name).toBeDefined();
      expect(e.help && e.en && e.ms, e.name).toBeTruthy();
      expect(e.ex.startsWith('=' + e.name + '('), e.name).toBe(true);
    }
    expect(FNHELP_ROWS.length).toBe(68);
    expect(new Set(FNHELP_ROWS.map(r => r[0])).size).toBe(68);
  });

  test('every example formula evaluates without a name or syntax error', () => {
    const grid = Array.from({ length: 40 }, (_, r) => ['Beras', String(46000 + r), String(10 * r + 5), 'Ya']);
    const f = book(grid);
    for (const e of FNHELP) {
      const v = f(e.ex);
      const t = v instanceof FErr ? v.t : '';
      expect(['#NAME?', '#ERROR!'], `${e.ex} → ${t}`).not.toContain(t);
    }
  });
});
