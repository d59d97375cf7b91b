// Every family's fixture table, evaluated through formulas in a workbook.
import { describe, test } from 'vitest';
import * as FX from './fixtures';
import { book, expectValue } from './harness';

const FAMILIES: [string, FX.Fixture][] = [
  ['rounding and arithmetic', FX.MATH],
  ['aggregates, statistics and criteria', FX.STATS],
  ['wildcard criteria', FX.WILDCARDS],
  ['criteria operators', FX.CRITERIA],
  ['lookups', FX.LOOKUP],
  ['text', FX.TEXT],
  ['dates', FX.DATES],
  ['financial', FX.FINANCIAL],
];

for (const [name, fx] of FAMILIES) {
  describe(name, () => {
    const f = book(fx.grid);
    test.each(fx.cases)('%s', (formula, want) => expectValue(f(formula), want, formula));
  });
}
