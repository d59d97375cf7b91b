// Lookups: exact and approximate matching, empty results, and the per-pass index agreeing
// with a plain scan.
import { describe, expect, test } from 'vitest';
import { lookupFn, type FnCtx } from '../../../src/sheet/engine/fnapi';
import { cmpv } from '../../../src/sheet/engine/values';
import { ERR, FErr, RangeV, type Value } from '../../../src/sheet/engine/types';
import { book } from './harness';

const out = (v: Value) => (v instanceof FErr ? v.t : v);

describe('lookups on a small table', () => {
  const f = book([
    ['1', 'a', '100'],
    ['5', 'b', ''],
    ['10', '=NA()', '300'],
    ['', 'kosong', '400'],
    ['Beras', 'x', '500'],
  ]);
  test.each([
    ['=VLOOKUP(7;A1:B3;2)', 'b'],
    ['=VLOOKUP(7;A1:B3;2;FALSE)', '#N/A'],
    ['=VLOOKUP(7;A1:B3;2;)', 'b'],
    ['=VLOOKUP(5;A1:C5;3;FALSE)', 0],
    ['=VLOOKUP(10;A1:C5;2;FALSE)', '#N/A'],
    ['=VLOOKUP("BERAS";A1:C5;3;FALSE)', 500],
    ['=VLOOKUP(NA();A1:C5;2)', '#N/A'],
    ['=VLOOKUP(1;A1:C5;2;1/0)', '#DIV/0!'],
    ['=VLOOKUP(5;A1:C5;1.9)', 5],
    ['=VLOOKUP(5;Nope!A1:C5;1)', '#REF!'],
    ['=HLOOKUP("a";A1:C3;2;FALSE)', 'b'],
    // Approximate: 1 fits, then the text a is greater than any number and stops the scan.
    ['=HLOOKUP(5;A1:C3;2)', 5],
    ['=XLOOKUP("beras";A1:A5;C1:C5)', 500],
    ['=XLOOKUP(5;A1:A5;C1:C5)', 0],
    ['=XLOOKUP(6;A1:A5;C1:C5)', '#N/A'],
    ['=XLOOKUP(6;A1:A5;C1:C5;"tidak ada")', 'tidak ada'],
    // Both ranges are read row by row: b is the fifth item, so is x.
    ['=XLOOKUP("b";A1:C2;A4:C5)', 'x'],
    ['=INDEX(A1:C5;5;3)', 500],
    ['=INDEX(A1:C5;2;3)', 0],
    ['=INDEX(A1:C1;3)', 100],
    ['=INDEX(A1:C5;6;1)', '#REF!'],
    ['=INDEX(A1:C5;-1;1)', '#REF!'],
    ['=INDEX(7;1;1)', 7],
    ['=MATCH(5;A1:A5;0)', 2],
    ['=MATCH("beras";A1:A5;0)', 5],
    ['=MATCH(6;A1:A3;-1)', 3],
    ['=MATCH(100;A1:C1;0)', 3],
  ] as [string, Value][])('%s', (formula, want) => expect(out(f(formula))).toBe(want));
});

describe('exact matching through the per-pass index', () => {
  // A mixed column long enough to be indexed: numbers, texts in both cases, logicals, empty
  // cells, the empty text, errors and texts that look like numbers.
  const items: Value[] = [5, 'Beras', 'beras', true, null, 0, '', 7, '5', false, 'true', ERR.DIV0, 'abc', 0.5, -0, '#div/0!'];
  const rows = Array.from({ length: 200 }, (_, r) => [items[(r * 7) % items.length], r + 1] as Value[]);
  const store = new Map<string, unknown>();
  const cx = {
    sheet: 0, row: -1, col: -1,
    ev: () => null, ev1: () => null, cell: () => null,
    memo<T>(key: string, build: () => T, on?: RangeV | readonly RangeV[]): T {
      const k = [on].flat()[0]?.key + '|' + key;
      if (!store.has(k)) store.set(k, build());
      return store.get(k) as T;
    },
  } as FnCtx;
  // The same table once as a sheet range (indexed) and once as a built range (scanned).
  const indexed = new RangeV(0, 0, 0, rows.length - 1, 1, null, rows);
  const scanned = RangeV.of(rows);
  const run = (name: string, args: (Value | RangeV)[]) => {
    const row = lookupFn(name)!;
    if (row.lazy) throw new Error('eager only');
    return row.fn(args, cx);
  };

  test('an error value to look up is the result', () => {
    expect(run('MATCH', [ERR.DIV0, indexed, 0])).toBe(ERR.DIV0);
  });

  test.each([...items.filter(v => !(v instanceof FErr)), 99, 'nothing', 'TRUE', 'FALSE'].map(v => [v]))('%j', probe => {
    const byIndex = run('MATCH', [probe, indexed, 0]);
    expect(byIndex).toBe(run('MATCH', [probe, scanned, 0]));
    const k = rows.findIndex(r => r[0] !== null && cmpv(r[0], probe) === 0);
    expect(byIndex).toBe(k < 0 ? ERR.NA : k + 1);
    expect(run('VLOOKUP', [probe, indexed, 2, false])).toBe(k < 0 ? ERR.NA : k + 1);
    expect(run('XLOOKUP', [probe, indexed, indexed])).toBe(run('XLOOKUP', [probe, scanned, scanned]));
  });
  test('the index is built once per pass and shared by MATCH and VLOOKUP', () => {
    expect([...store.keys()].filter(k => k.includes('|lookup:')).length).toBe(2);
  });
});

describe('approximate matching through the per-pass structures agrees with the scan', () => {
  const pool: Value[] = [1, 2, 3, 5, 8, 13, 0, -4, 2.5, 'a', 'B', 'c', 'apel', true, false, null, null, ''];
  let seed = 5;
  const rnd = (n: number) => { seed = (seed * 1103515245 + 12345) & 0x7fffffff; return seed % n; };
  const fakeCx = (): FnCtx => {
    const store = new Map<string, unknown>();
    const memo = <T>(key: string, b: () => T, on?: RangeV | readonly RangeV[]): T => {
      const k = [on].flat()[0]?.key + '|' + key;
      if (!store.has(k)) store.set(k, b());
      return store.get(k) as T;
    };
    return { memo } as FnCtx;
  };
  const run = (name: string, args: (Value | RangeV)[], cx: FnCtx) => {
    const row = lookupFn(name)!;
    if (row.lazy) throw new Error('eager only');
    return row.fn(args, cx);
  };
  test('VLOOKUP, HLOOKUP and MATCH of types 1 and -1', () => {
    for (let t = 0; t < 120; t++) {
      const n = 32 + rnd(60);
      // Sometimes sorted (the usual case), sometimes in any order.
      let keys = Array.from({ length: n }, () => pool[rnd(pool.length)]);
      if (t % 3 === 0) keys = keys.sort((a, b) => (a === null ? 1 : b === null ? -1 : cmpv(a, b)));
      const tall = keys.map((k, i) => [k, i + 1] as Value[]);
      const wide = [keys, keys.map((_, i) => i + 1)];
      const cx = fakeCx();
      const tallIdx = new RangeV(0, 0, 0, n - 1, 1, null, tall), tallScan = RangeV.of(tall);
      const wideIdx = new RangeV(0, 0, 0, 1, n - 1, null, wide), wideScan = RangeV.of(wide);
      const colIdx = new RangeV(0, 0, 0, n - 1, 0, null, keys.map(k => [k])), colScan = RangeV.of(keys.map(k => [k]));
      for (const v of [...pool.filter(x => x !== null), 100, 'zz', 'b', 4, -10]) {
        expect(run('VLOOKUP', [v, tallIdx, 2], cx), `V ${String(v)}`).toBe(run('VLOOKUP', [v, tallScan, 2], cx));
        expect(run('HLOOKUP', [v, wideIdx, 2], cx), `H ${String(v)}`).toBe(run('HLOOKUP', [v, wideScan, 2], cx));
        for (const type of [1, -1]) {
          expect(run('MATCH', [v, colIdx, type], cx), `M${type} ${String(v)}`).toBe(run('MATCH', [v, colScan, type], cx));
        }
      }
    }
  });
});
