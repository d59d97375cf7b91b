// Times workloads of the formula engine. Every time counts only after the answers it produced
// were checked; a wrong answer is reported instead of a time.
//   first      a fresh evaluator on a fresh workbook computes the workload's cells (parse cache
//              emptied first): the whole first computation;
//   recompute  one input changed through the setter, `recalc()`, and every cell read again
//              (after `warm` changes that are checked but not timed: the first changes after
//              a large build also pay for compiling the edit path and for collecting the
//              build's garbage);
//   reread     every cell read again with nothing changed.
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { loadTs } from './load-ts.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const j = (p) => JSON.stringify(path.join(here, p));

/// The engine and the workload generators, bundled as the page ships them.
export async function loadEngine() {
  return loadTs(`export { build as chain } from ${j('sheets/a-chain.ts')};
export { build as sums } from ${j('sheets/b-sums.ts')};
export { build as functions } from ${j('sheets/c-functions.ts')};
export { build as lookups } from ${j('sheets/d-lookups.ts')};
export { build as sumif } from ${j('sheets/e-sumif.ts')};
export { build as chainSumif } from ${j('sheets/f-chain-sumif.ts')};
export { build as ledger } from ${j('sheets/g-ledger.ts')};
export { Calc } from ${j('../src/sheet/engine/evaluator.ts')};
export { clearParseCache } from ${j('../src/sheet/engine/parser.ts')};
import ${j('../src/sheet/engine/functions/index.ts')};`, here);
}

export const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[s.length >> 1]; };

/// The checks that fail: [sheet, row, column, wanted, got].
function wrong(calc, checks) {
  const out = [];
  for (const [s, r, c, want] of checks) {
    const got = calc.cellVal(s, r, c);
    const ok = typeof want === 'number' ? typeof got === 'number' && Math.abs(got - want) <= 1e-9 * Math.max(1, Math.abs(want)) : got === want;
    if (!ok) out.push([s, r, c, want, got]);
  }
  return out;
}

function fail(name, bad) {
  for (const [s, r, c, want, got] of bad) console.log(`  WRONG ${s}!${r},${c}: got ${got}, want ${want}`);
  return { name, failed: true };
}

const readAll = (calc, cells) => { for (let k = 0; k < cells.length; k++) { const p = cells[k]; calc.cellVal(p[0], p[1], p[2]); } };

/// Wall and CPU time (ms) of `f`; the CPU time is the process's, which other processes on a
/// busy machine do not inflate.
function timed(f) {
  const c = process.cpuUsage(), t = performance.now();
  f();
  const wall = performance.now() - t, d = process.cpuUsage(c);
  return [wall, (d.user + d.system) / 1000];
}

const medians = (pairs) => [median(pairs.map(p => p[0])), median(pairs.map(p => p[1]))];

/// Measures one workload; `make` builds a fresh one. Returns medians [wall, cpu] (ms) and the
/// formulas computed by the last recomputation, or { failed }.
export function measure(E, make, { runs = 5, edits = 15, warm = 3 } = {}) {
  let w, calc;
  const first = [];
  for (let i = 0; i < runs; i++) {
    w = make();
    E.clearParseCache();
    first.push(timed(() => { calc = new E.Calc(w.wb); readAll(calc, w.cells); }));
    const bad = wrong(calc, w.checks);
    if (bad.length) return fail(w.name, bad);
  }
  const reread = [];
  for (let i = 0; i < runs; i++) {
    const n = calc.stats.formulas;
    reread.push(timed(() => readAll(calc, w.cells)));
    if (calc.stats.formulas !== n) return fail(w.name, [['-', '-', '-', 'no formula computed on a reread', calc.stats.formulas - n]]);
  }
  const recompute = [];
  let formulas = 0;
  for (let k = 0; w.edit && k < warm + edits; k++) {
    const e = w.edit(k);
    const n = calc.stats.formulas;
    const t = timed(() => {
      calc.setCell(e.at[0], e.at[1], e.at[2], { v: e.v });
      calc.recalc();
      readAll(calc, w.cells);
    });
    if (k >= warm) recompute.push(t);
    formulas = calc.stats.formulas - n;
    const bad = wrong(calc, e.checks);
    if (bad.length) return fail(w.name, bad);
  }
  return {
    name: w.name, cells: w.cells.length, first: medians(first), reread: medians(reread),
    recompute: recompute.length ? medians(recompute) : null,
    worst: recompute.length ? Math.max(...recompute.map(p => p[0])) : NaN, formulas,
  };
}
