// Grid benchmark in Chromium (browser mode) on workload (h): 100 000 rows × 10 columns with 20 000
// formulas. Opening to the first paint, scrolling 50 screens, Ctrl+End, typing a value 10 000
// formulas read, copying and pasting 5 000 × 10 cells, one undo; the most cell elements the
// document held, and the page's heap. Each figure counts only after the grid showed the right
// values. Medians of several runs; wall time and the renderer main thread's own CPU time (which other
// processes on a shared machine do not inflate). The 3-row sample workbook opens in the same run as a
// baseline. Prints; never fails.
// Usage: node bench/grid-bench.mjs [runs]
import { loadavg } from 'node:os';
import { buildHarness, launch } from './grid-harness.mjs';

const RUNS = Number(process.argv[2] ?? 3);
const ROWS = 100000;
const median = (a) => { const s = [...a].sort((x, y) => x - y); return s[Math.floor(s.length / 2)]; };
const f0 = (v) => (Number.isFinite(v) ? v.toFixed(0) : '—');

/** Runs `fn` in the page; answers its result with the wall time it reported and the main thread's CPU time. */
async function timed(page, cdp, fn, arg) {
  const cpu = async () => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value * 1000;
  const c0 = await cpu();
  const res = await page.evaluate(fn, arg);
  const c1 = await cpu();
  return { ...res, cpu: c1 - c0 };
}

async function oneRun(url) {
  const { browser, close } = await launch();
  try {
    const page = browser.pages()[0] ?? await browser.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(String(e)));
    await page.goto(url);
    await page.waitForFunction(() => window.__grid && window.__TULIMA_READY === true, null, { timeout: 60000 });
    const cdp = await page.context().newCDPSession(page);
    await cdp.send('Performance.enable', { timeDomain: 'threadTicks' });
    await page.evaluate((n) => {
      const g = window.__grid;
      window.__book = g.build(n);
      window.__frame = () => new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));
      window.__tdMax = 0;
      window.__tds = () => { const n = document.querySelectorAll('.gwrap td').length; window.__tdMax = Math.max(window.__tdMax, n); return n; };
      window.__long = [];
      new PerformanceObserver((l) => { for (const e of l.getEntries()) window.__long.push(e.duration); }).observe({ type: 'longtask' });
      // Autosave of a 30 MB workbook is the page core's and is measured elsewhere; it is held back here.
      window.__grid.blockSave();
    }, ROWS);
    const out = {};

    // The sample workbook first (baseline), then the big one, each from the work list as a user opens it.
    out.sample = await timed(page, cdp, async () => {
      const g = window.__grid;
      const t0 = performance.now();
      g.openItem('sheet', { id: 'sample', app: 'sheet', title: '', at: Date.now(), data: g.sample() });
      await window.__frame();
      return { ms: performance.now() - t0, ok: !!document.querySelector('.gwrap td .cv') };
    });
    out.open = await timed(page, cdp, async () => {
      const g = window.__grid;
      const t0 = performance.now();
      g.openItem('sheet', { id: 'big', app: 'sheet', title: 'Kas besar', at: Date.now(), data: window.__book.wb });
      await window.__frame();
      const ms = performance.now() - t0;
      window.__tds();
      const text = (r, c) => g.grid.tdIf(r, c)?.textContent ?? null;
      const bad = window.__book.checks.filter(([s, r, c, want]) => {
        const got = g.editor.calc().cellVal(s, r, c);
        return typeof want === 'number' ? Math.abs(got - want) > 1e-6 * Math.max(1, Math.abs(want)) : got !== want;
      });
      return { ms, ok: !bad.length && text(0, 1) === 'Makan', bad: JSON.stringify(bad) };
    });
    // The tool's own part: the workbook applied to the grid and painted (the work list's copies left out).
    await page.evaluate(() => { window.__copy = JSON.parse(JSON.stringify(window.__grid.S.sheet)); });
    out.apply = await timed(page, cdp, async () => {
      const g = window.__grid;
      const data = window.__copy;
      window.__copy = null;
      const t0 = performance.now();
      g.applyApp('sheet', data);
      document.querySelector('.gwrap td.gc').getBoundingClientRect();
      await window.__frame();
      return { ms: performance.now() - t0, ok: g.grid.tdIf(0, 1)?.textContent === 'Makan' };
    });

    // One screen at a time, each step timed on its own (wall in the page, CPU through the protocol).
    await page.evaluate(() => { window.__long.length = 0; window.__scrollOk = true; });
    const steps = [];
    for (let i = 0; i < 50; i++) {
      steps.push(await timed(page, cdp, async () => {
        const g = window.__grid, w = document.querySelector('.gwrap');
        const t0 = performance.now();
        w.scrollTop += w.clientHeight;
        g.grid.syncWindow();
        w.querySelector('tbody').getBoundingClientRect();
        const ms = performance.now() - t0;
        await window.__frame();
        window.__tds();
        // The row at the middle of the view is rendered and shows its category.
        const mid = g.grid.GR.rows.at(w.scrollTop + w.clientHeight / 2 - 24);
        if (g.grid.tdIf(mid, 1)?.textContent !== g.editor.calc().cellVal(0, mid, 1)) window.__scrollOk = false;
        return { ms };
      }));
    }
    const long = await page.evaluate(() => ({ n: window.__long.length, max: Math.max(0, ...window.__long), ok: window.__scrollOk }));
    out.scroll = {
      max: Math.max(...steps.map((x) => x.ms)), total: steps.reduce((a, x) => a + x.ms, 0),
      cpuMax: Math.max(...steps.map((x) => x.cpu)), cpu: steps.reduce((a, x) => a + x.cpu, 0),
      long: long.n, longMax: long.max, ok: long.ok,
    };

    out.end = await timed(page, cdp, async () => {
      const g = window.__grid, w = document.querySelector('.gwrap');
      w.focus();
      const t0 = performance.now();
      w.dispatchEvent(new KeyboardEvent('keydown', { key: 'End', code: 'End', ctrlKey: true, bubbles: true, cancelable: true }));
      g.grid.tdIf(g.editor.SG.ar, 0)?.getBoundingClientRect();
      const ms = performance.now() - t0;
      await window.__frame();
      window.__tds();
      const last = g.grid.tdIf(99999, 8);
      return { ms, ok: g.editor.SG.ar === 99999 && g.editor.SG.ac === 9 && !!last && last.textContent === g.editor.calc().cellVal(0, 99999, 8) };
    });

    await page.evaluate(async () => {
      const g = window.__grid;
      g.nav.goTo(0, 9);
      await window.__frame();
      g.editbox.startEdit(true, '2');
      await window.__frame();
    });
    out.edit = await timed(page, cdp, async () => {
      const g = window.__grid;
      const t0 = performance.now();
      g.editbox.commitEdit(0, 0);
      g.grid.tdIf(0, 5).getBoundingClientRect();
      const ms = performance.now() - t0;
      await window.__frame();
      const d = g.editor.calc().cellVal(0, 3, 3);
      return { ms, ok: g.editor.calc().cellVal(0, 3, 5) === d * 2 && g.grid.tdIf(3, 5).textContent === 'Rp ' + (d * 2).toLocaleString('id-ID') };
    });

    out.copy = await timed(page, cdp, async () => {
      const g = window.__grid, SG = g.editor.SG;
      g.nav.goTo(0, 0);
      SG.sel = { r1: 0, c1: 0, r2: 4999, c2: 9 };
      const t0 = performance.now();
      g.commands.copySel(false);
      const ms = performance.now() - t0;
      return { ms, ok: SG.clip.h === 5000 && SG.clip.w === 10 };
    });
    await page.evaluate(async () => { window.__grid.nav.goTo(50000, 0); await window.__frame(); await window.__frame(); });
    out.paste = await timed(page, cdp, async () => {
      const g = window.__grid;
      const t0 = performance.now();
      g.commands.pasteAt(null);
      g.grid.tdIf(50000, 0).getBoundingClientRect();
      const ms = performance.now() - t0;
      await window.__frame();
      window.__tds();
      const cells = g.editor.sheet().cells;
      return { ms, ok: cells['50000,5'].v === '=D50001*$J$1' && cells['54999,9'].v === cells['4999,9'].v && g.grid.tdIf(50000, 1).textContent === 'Makan' };
    });
    out.undo = await timed(page, cdp, async () => {
      const g = window.__grid;
      const t0 = performance.now();
      g.editor.undoRedo(true);
      g.grid.tdIf(g.editor.SG.ar, 0)?.getBoundingClientRect();
      const ms = performance.now() - t0;
      await window.__frame();
      window.__tds();
      const cells = g.editor.sheet().cells;
      return { ms, ok: cells['50000,5'].v === String(1000 * (1 + ((50000 * 31) % 500)) * 2) };
    });
    const heap = await page.evaluate(async () => {
      window.gc?.();
      await new Promise((r) => setTimeout(r, 200));
      window.gc?.();
      return performance.memory?.usedJSHeapSize ?? NaN;
    });
    out.heap = heap / 1048576;
    out.tdMax = await page.evaluate(() => window.__tdMax);
    out.errors = errors;
    return out;
  } finally {
    await close();
  }
}

const h = await buildHarness();
const runs = [];
try {
  for (let i = 0; i < RUNS; i++) runs.push(await oneRun(h.url));
} finally {
  await h.cleanup();
}

const bad = runs.flatMap((r) => Object.entries(r).filter(([, v]) => v && typeof v === 'object' && 'ok' in v && !v.ok).map(([k, v]) => k + (v.bad ? ' ' + v.bad : '')));
const errs = runs.flatMap((r) => r.errors);
console.log(`grid, 100 000 rows × 10 columns, 20 000 formulas (Chromium, browser mode; medians of ${runs.length} runs; load ${loadavg()[0].toFixed(1)} on the machine)`);
if (bad.length || errs.length) {
  console.log('  FAILED validation, no times reported: ' + [...new Set(bad)].join(', ') + (errs.length ? ' page errors: ' + errs.join(' | ') : ''));
} else {
  const m = (k, f = 'ms') => median(runs.map((r) => r[k][f]));
  const row = (label, wall, cpu, target) => console.log('  ' + label.padEnd(52) + (f0(wall) + ' ms').padStart(10) + (f0(cpu) + ' ms').padStart(10) + '  ' + target);
  console.log('  ' + ''.padEnd(52) + 'wall'.padStart(10) + 'cpu'.padStart(10) + '  target');
  row('sample workbook (3 rows): open to first paint', m('sample'), m('sample', 'cpu'), '(baseline)');
  row('open from the work list to first paint', m('open'), m('open', 'cpu'), '(includes the work list copying the data)');
  row('  of which the grid: workbook applied to first paint', m('apply'), m('apply', 'cpu'), '');
  row('scroll 50 screens: longest step', m('scroll', 'max'), m('scroll', 'cpuMax'), 'no task over 50 ms');
  row('scroll 50 screens: total of the steps', m('scroll', 'total'), m('scroll', 'cpu'), '');
  console.log('  ' + 'scroll: long tasks seen by the page (longest, wall)'.padEnd(52) + String(median(runs.map((r) => r.scroll.long))).padStart(10) + (f0(m('scroll', 'longMax')) + ' ms').padStart(10) + '  (wall clock: includes time the busy machine took away)');
  row('Ctrl+End to row 100 000', m('end'), m('end', 'cpu'), 'under 300 ms');
  row('type a value 10 000 formulas read: repaint', m('edit'), m('edit', 'cpu'), 'under 100 ms');
  row('copy 5 000 × 10 cells', m('copy'), m('copy', 'cpu'), '');
  row('paste 5 000 × 10 cells', m('paste'), m('paste', 'cpu'), '');
  row('one undo (of the paste)', m('undo'), m('undo', 'cpu'), 'under 200 ms');
  console.log('  ' + 'most td elements in the document'.padEnd(52) + String(Math.max(...runs.map((r) => r.tdMax))).padStart(10) + ''.padStart(10) + '  never more than 30 000');
  console.log('  ' + 'page heap after the steps'.padEnd(52) + (median(runs.map((r) => r.heap)).toFixed(0) + ' MB').padStart(10) + ''.padStart(10) + '  under 400 MB');
  console.log('  wall: performance.now() around the step and the layout it causes; cpu: the renderer main thread\'s task time');
  console.log('  (CDP Performance metrics in thread ticks) over the step, its frame and what it scheduled.');
}
