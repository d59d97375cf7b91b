// Heap of the 100 000-deep chain once computed (run with node --expose-gc; engine-bench.mjs
// starts it). Prints one JSON line: heap before the workbook, with the workbook alone, and
// with the workbook and its computed evaluator, in MB.
import { loadEngine } from './engine-runner.mjs';

const E = await loadEngine();
const heap = () => { globalThis.gc(); globalThis.gc(); return process.memoryUsage().heapUsed / 1048576; };
const base = heap();
const w = E.chain(100000);
const model = heap();
const calc = new E.Calc(w.wb);
const v = calc.cellVal(0, 99999, 0);
const full = heap();
console.log(JSON.stringify({ ok: v === 100000, base, model, full }));
