// Times workload (c), the function-heavy sheet: a full recalculation pass over every formula
// cell, cold (indexes built during the pass) and repeated. Answers are checked first; a wrong
// answer is reported instead of a time. Usage: node bench/sheet-functions-bench.mjs [rows] [runs]
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { loadTs } from './load-ts.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const rows = Number(process.argv[2] ?? 100000);
const runs = Number(process.argv[3] ?? 3);

// Bundle the workload with the engine and the function library into one module.
const entry = `export { build } from ${JSON.stringify(path.join(here, 'sheets/c-functions.ts'))};
export { Calc } from ${JSON.stringify(path.join(here, '../src/sheet/engine/evaluator.ts'))};
import ${JSON.stringify(path.join(here, '../src/sheet/engine/functions/index.ts'))};`;
const { build: buildWorkload, Calc } = await loadTs(entry, here);

const median = xs => { const s = [...xs].sort((a, b) => a - b); return s[s.length >> 1]; };

const w = buildWorkload(rows);
const calc = new Calc(w.wb);
const pass = () => {
  calc.newPass();
  const t = performance.now();
  for (const [s, r, c] of w.cells) calc.cellVal(s, r, c);
  return performance.now() - t;
};

const first = pass();
const bad = w.checks.filter(([s, r, c, want]) => {
  const got = calc.cellVal(s, r, c);
  return typeof want === 'number' ? Math.abs(got - want) > 1e-9 * Math.max(1, Math.abs(want)) : got !== want;
});
if (bad.length) {
  for (const [s, r, c, want] of bad) console.log(`WRONG ${s}!${r},${c}: got ${calc.cellVal(s, r, c)}, want ${want}`);
  console.log(`${w.name}: FAILED validation, no time reported`);
  process.exit(0);
}
const times = Array.from({ length: runs }, pass);
const ms = median(times);
console.log(`${w.name}`);
console.log(`  formulas ${w.cells.length}  first pass ${first.toFixed(1)} ms  median pass ${ms.toFixed(1)} ms  (${((ms * 1000) / w.cells.length).toFixed(2)} µs/formula, ${runs} runs, min ${Math.min(...times).toFixed(1)} ms)`);
