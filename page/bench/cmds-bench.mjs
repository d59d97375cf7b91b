// Sheet commands in Chromium (browser mode) on workload (h): 100 000 rows × 10 columns with 20 000
// formulas. Sorting by one column, inserting 100 rows at the top, deleting a column, a "greater
// than" conditional format over a whole column (the command, and the repaint after it on its own),
// and filtering a column to one value. Each time runs from the command to the next painted frame,
// undo step included, and counts only after the grid shows the right result. Medians of several
// runs. Prints; never fails.
// Usage: node bench/cmds-bench.mjs [runs]
import { mkdtemp, writeFile, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { cpus, loadavg } from 'node:os';
import { assemblePage } from '../assemble.mjs';
import { launch } from './grid-harness.mjs';

const RUNS = Number(process.argv[2] ?? 3);
const ROWS = 100000;
const median = (a) => { const s = [...a].sort((x, y) => x - y); return s[Math.floor(s.length / 2)]; };
const f0 = (v) => (Number.isFinite(v) ? v.toFixed(0) : '—');

const ENTRY = `
import { start } from './src/core/start';
import { openItem } from './src/core/tabs';
import { blockPersist } from './src/core/state';
import { registerDoc } from './src/doc/index';
import { registerSheet } from './src/sheet/index';
import { registerDeck } from './src/deck/index';
import * as editor from './src/sheet/editor';
import * as grid from './src/sheet/grid';
import * as structcmds from './src/sheet/structcmds';
import * as filter from './src/sheet/filter';
import './src/sheet/cfdialog';
import { build } from './bench/sheets/h-grid-book';
registerDoc();
registerSheet();
registerDeck();
window.__cmds = { editor, grid, structcmds, filter, build, openItem, blockSave: blockPersist, ready: start() };
`;

async function oneRun(url) {
  const { browser, close } = await launch();
  try {
    const page = browser.pages()[0] ?? await browser.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(String(e)));
    await page.goto(url);
    await page.waitForFunction(() => window.__cmds && window.__TULIMA_READY === true, null, { timeout: 60000 });
    await page.evaluate(async (n) => {
      const g = window.__cmds;
      g.blockSave();
      window.__frame = () => new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));
      g.openItem('sheet', { id: 'big', app: 'sheet', title: 'Kas besar', at: Date.now(), data: g.build(n).wb });
      await window.__frame();
    }, ROWS);
    const out = {};
    const cdp = await page.context().newCDPSession(page);
    await cdp.send('Performance.enable', { timeDomain: 'threadTicks' });
    const cpu = async () => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value * 1000;
    /** The command's wall time as the page measured it, and the main thread's own CPU time around it. */
    const run = async (fn) => { const c0 = await cpu(); const res = await page.evaluate(fn); return { ...res, cpu: (await cpu()) - c0 }; };

    out.sort = await run(async () => {
      const { editor, structcmds } = window.__cmds;
      const sh = editor.sheet();
      editor.SG.sel = { r1: 0, c1: 3, r2: sh.rows - 1, c2: 3 };
      editor.SG.ar = 0; editor.SG.ac = 3;
      const t0 = performance.now();
      structcmds.sortSel(false);
      await window.__frame();
      const ms = performance.now() - t0;
      const s = editor.si();
      return { ms, ok: editor.calc().cellVal(s, 0, 3) === 1000 && editor.calc().cellVal(s, sh.rows - 1, 3) === 500000 };
    });

    // The workbook fills every row the sheet may have: an insert would push rows off the sheet and is
    // refused, so the last 100 rows go first (untimed).
    await page.evaluate(async () => {
      const { editor, structcmds } = window.__cmds;
      const last = editor.sheet().rows - 1;
      editor.SG.sel = { r1: last - 99, c1: 0, r2: last, c2: 0 };
      editor.SG.ar = last - 99; editor.SG.ac = 0;
      structcmds.deleteRows();
      await window.__frame();
    });
    out.insert = await run(async () => {
      const { editor, structcmds } = window.__cmds;
      const s = editor.si();
      const before = editor.calc().cellVal(s, 0, 1);
      editor.SG.sel = { r1: 0, c1: 0, r2: 99, c2: 0 };
      editor.SG.ar = 0; editor.SG.ac = 0;
      const t0 = performance.now();
      structcmds.insertRows(false);
      await window.__frame();
      const ms = performance.now() - t0;
      return { ms, ok: editor.calc().cellVal(s, 100, 1) === before && !editor.sheet().cells['0,1'] };
    });

    out.deleteCol = await run(async () => {
      const { editor, structcmds } = window.__cmds;
      const s = editor.si();
      const e = editor.calc().cellVal(s, 100, 4);
      editor.SG.sel = { r1: 0, c1: 2, r2: 0, c2: 2 };
      editor.SG.ar = 0; editor.SG.ac = 2;
      const t0 = performance.now();
      structcmds.deleteCols();
      await window.__frame();
      const ms = performance.now() - t0;
      return { ms, ok: editor.calc().cellVal(s, 100, 3) === e };
    });

    out.cf = await run(async () => {
      const { editor, grid } = window.__cmds;
      const sh = editor.sheet();
      // Rows with amounts in view (the inserted rows at the top are empty).
      grid.ensure(300, 2);
      await window.__frame();
      const t0 = performance.now();
      editor.step('meta');
      sh.cf = [...sh.cf, { r: [0, 2, sh.rows - 1, 2], t: 'gt', a: '250000', st: { bg: '#ffc7ce', c: '#9c0006' } }];
      editor.sheetChanged();
      await window.__frame();
      const ms = performance.now() - t0;
      // The repaint alone, with the rule in place.
      const t1 = performance.now();
      grid.refreshCells();
      await window.__frame();
      const paint = performance.now() - t1;
      const s = editor.si();
      let seen = 0, bad = 0;
      for (let r = 100; r < 600; r++) {
        const td = grid.tdIf(r, 2);
        const v = editor.calc().cellVal(s, r, 2);
        if (!td || typeof v !== 'number') continue;
        seen++;
        if ((td.style.backgroundColor === 'rgb(255, 199, 206)') !== v > 250000) bad++;
      }
      return { ms, paint, ok: seen > 0 && bad === 0 };
    });

    out.filter = await run(async () => {
      const { editor, filter } = window.__cmds;
      const sh = editor.sheet();
      editor.SG.sel = { r1: 100, c1: 0, r2: 100, c2: 0 };
      editor.SG.ar = 100; editor.SG.ac = 0;
      filter.setFilter({ r1: 99, c1: 0, r2: 99, c2: 8 });
      await window.__frame();
      const t0 = performance.now();
      editor.step('meta');
      sh.af = { ...sh.af, crit: { 7: ['Lunas'] } };
      window.__cmds.grid.buildGrid();
      await window.__frame();
      const ms = performance.now() - t0;
      const hidden = filter.hiddenByFilter(sh, editor.si()).size;
      return { ms, ok: hidden > 70000 && hidden < 80000 };
    });
    return { out, errors };
  } finally {
    await close();
  }
}

const { html } = await assemblePage({ entry: { contents: ENTRY, name: 'cmds-harness.ts' }, version: 'test' });
const dir = await mkdtemp(path.join(tmpdir(), 'tulima-cmds-'));
const file = path.join(dir, 'index.html');
await writeFile(file, html);
try {
  const runs = [];
  for (let i = 0; i < RUNS; i++) runs.push(await oneRun('file://' + file));
  const errs = runs.flatMap((r) => r.errors);
  const row = (label, key, field = 'ms', target = 1000) => {
    const vals = runs.map((r) => r.out[key][field]);
    const cpus = runs.map((r) => r.out[key].cpu);
    const ok = runs.every((r) => r.out[key].ok);
    const cpuText = field === 'ms' ? `${f0(median(cpus)).padStart(6)} ms CPU` : ''.padStart(13);
    console.log(`${label.padEnd(46)} ${f0(median(vals)).padStart(6)} ms wall ${cpuText}  (target < ${target} ms)${ok ? '' : '  RESULT WRONG'}`);
  };
  console.log(`sheet commands, ${ROWS} × 10, median of ${RUNS} (load average ${loadavg()[0].toFixed(1)} on ${cpus().length} cores):`);
  row('sort by one column', 'sort');
  row('insert 100 rows at the top', 'insert');
  row('delete a column', 'deleteCol');
  row('conditional format "greater than" on a column', 'cf');
  row('  the repaint after it', 'cf', 'paint', 100);
  row('filter a column to one value', 'filter');
  if (errs.length) console.log('page errors:', errs.slice(0, 3).join(' | '));
} finally {
  await rm(dir, { recursive: true, force: true });
}
