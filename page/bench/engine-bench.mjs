// Formula engine benchmarks: first computation, recomputation after one input change and a
// reread with nothing changed, for the workloads below, set against the targets (the
// reference figures are those of a fast formula engine timed on the same workloads).
// Medians of several runs; answers are checked before a time counts. Prints; never fails.
// Usage: node bench/engine-bench.mjs [runs]
import { spawnSync } from 'node:child_process';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { loadEngine, measure } from './engine-runner.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const runs = Number(process.argv[2] ?? 5);
const E = await loadEngine();
const ms = (x) => (Number.isNaN(x) ? '—' : x < 10 ? x.toFixed(1) : x.toFixed(0));

// [label, make, first target (ms), recompute target (ms)]
const batch = [
  ['(a) chain 100 000', () => E.chain(100000), 850, 100],
  ['(b) 100 000 SUMs', () => E.sums(100000), 3000, 10],
  ['(c) functions 100 000 rows', () => E.functions(100000), NaN, NaN],
  ['(d) 10 000 lookups, a price changed', () => E.lookups(10000), 22500, 10],
  ['(d) 10 000 lookups, a code changed (all searched)', () => E.lookups(10000, true), 22500, NaN],
  ['(e) 1 000 SUMIF / 100 000 rows', () => E.sumif(100000, 1000), NaN, 100],
  ['(f) chain×SUMIF 5 000, top down', () => E.chainSumif(5000, 5000, false), 500, NaN],
  ['(f) chain×SUMIF 5 000, last first', () => E.chainSumif(5000, 5000, true), 500, NaN],
  ['(f) chain×SUMIF 2 000 / 100 000 rows, top down', () => E.chainSumif(2000, 100000, false), 500, NaN],
  ['(f) chain×SUMIF 2 000 / 100 000 rows, last first', () => E.chainSumif(2000, 100000, true), 500, NaN],
  ['(g) ledger screen 50×20 at row 50 000', () => E.ledger(100000, 50000, 50), NaN, 16],
];

console.log(`formula engine (node ${process.version}; medians of ${runs} runs; ms as wall (cpu))`);
const cell = (x) => (x === null ? '—' : `${ms(x[0])} (${ms(x[1])})`);
const mark = (x, t) => (Number.isNaN(t) || x === null ? '' : (x[1] <= t ? ' ok' : ' MISS'));
console.log('  ' + 'workload'.padEnd(50) + 'first'.padStart(14) + '  target    ' + 'recompute'.padStart(14) + '  target   ' + 'worst'.padStart(7) + 'reread'.padStart(9) + '  computed');
for (const [label, make, tFirst, tRe] of batch) {
  const r = measure(E, make, { runs: label.startsWith('(c)') || label.startsWith('(g)') ? Math.min(runs, 3) : runs });
  if (r.failed) { console.log(`  ${label}: FAILED validation, no time reported`); continue; }
  console.log('  ' + label.padEnd(50) + cell(r.first).padStart(14) + (Number.isNaN(tFirst) ? '' : ' ≤' + tFirst + mark(r.first, tFirst)).padEnd(12) +
    cell(r.recompute).padStart(14) + (Number.isNaN(tRe) ? '' : ' <' + tRe + mark(r.recompute, tRe)).padEnd(11) + ms(r.worst).padStart(7) +
    ms(r.reread[0]).padStart(9) + (r.recompute === null ? '' : `  ${r.formulas} formulas`));
}
console.log('  first: fresh evaluator, every cell of the workload read; recompute: one input set, recalc(), every cell read');
console.log('  (median and worst wall time of 15 changes, after 3 checked but untimed ones); reread: every cell read again with');
console.log('  nothing changed (checked to compute no formula). Targets are compared with the CPU time, which other processes');
console.log('  on a shared machine do not inflate. (g) reads one screen (50 rows × 20 columns); its recompute is the repaint');
console.log('  after one amount changed.');

const heap = spawnSync(process.execPath, ['--expose-gc', path.join(here, 'engine-heap.mjs')], { encoding: 'utf8' });
try {
  const h = JSON.parse(heap.stdout.trim().split('\n').pop());
  if (!h.ok) throw new Error('wrong value');
  console.log(`  heap of the 100 000-deep chain: ${(h.full - h.base).toFixed(0)} MB with its workbook (workbook alone ${(h.model - h.base).toFixed(0)} MB; target < 250 MB)`);
} catch (e) {
  console.log('  heap of the 100 000-deep chain: not measured (' + (e.message || e) + ') ' + heap.stderr.slice(0, 200));
}
