// Times the formula engine on workloads (a) chain, (b) many small sums and (d) exact lookups:
// the cold pass (formulas parsed, ranges read, indexes built) and the median of repeated
// passes (memo emptied, parsed trees kept). Answers are checked before a time is printed.
// Usage: node bench/engine-bench.mjs [runs]
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { loadTs } from './load-ts.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const runs = Number(process.argv[2] ?? 5);
const j = (p) => JSON.stringify(path.join(here, p));

const entry = `export { build as chain } from ${j('sheets/a-chain.ts')};
export { build as sums } from ${j('sheets/b-sums.ts')};
export { build as lookups } from ${j('sheets/d-lookups.ts')};
export { Calc } from ${j('../src/sheet/engine/evaluator.ts')};
import ${j('../src/sheet/engine/functions/index.ts')};`;
const mod = await loadTs(entry, here);

const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[s.length >> 1]; };

function run(w) {
  const calc = new mod.Calc(w.wb);
  const pass = () => {
    calc.newPass();
    const t = performance.now();
    for (const [s, r, c] of w.cells) calc.cellVal(s, r, c);
    return performance.now() - t;
  };
  const cold = pass();
  const bad = w.checks.filter(([s, r, c, want]) => calc.cellVal(s, r, c) !== want);
  if (bad.length) {
    for (const [s, r, c, want] of bad) console.log(`  WRONG ${s}!${r},${c}: got ${calc.cellVal(s, r, c)}, want ${want}`);
    console.log(`${w.name}: FAILED validation, no time reported`);
    return;
  }
  const times = Array.from({ length: runs }, pass);
  const ms = median(times);
  console.log(w.name);
  console.log(`  cold pass ${cold.toFixed(1)} ms   median pass ${ms.toFixed(1)} ms  (min ${Math.min(...times).toFixed(1)}, ${runs} runs)` +
    `   formulas/pass ${calc.stats.formulas}, iterative resolves ${calc.stats.resolves}, shared ranges ${calc.stats.rangesShared}`);
}

run(mod.chain(100000));
run(mod.sums(100000));
run(mod.lookups(10000));
