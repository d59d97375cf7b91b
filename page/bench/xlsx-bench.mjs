// Spreadsheet import and export benchmark: a generated 100 000 × 10 XLSX (numbers, texts, dates) opened in Chromium
// headless to the first paint of the grid (and, apart, to the workbook ready in the model), against LibreOffice
// headless converting the same file to CSV and SheetJS's full read, in the same run; then the workbook saved as XLSX
// again. Answers are checked before times count. Prints figures; never fails.
import { spawnSync } from 'node:child_process';
import { existsSync, readFileSync, readdirSync } from 'node:fs';
import { mkdtemp, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { chromium } from 'playwright-core';
import { buildXlsxHarness } from './xlsx-harness.mjs';
import { bigXlsx, rowOf } from './xlsx-big.mjs';

const ROWS = 100_000, RUNS = 5;
const median = (a) => { const s = [...a].sort((x, y) => x - y); return s[Math.floor(s.length / 2)]; };
const mb = (kb) => (kb / 1024).toFixed(0) + ' MB';

/** Resident memory (kB) and process id of the largest renderer process of a browser profile: the page's, which
 *  holds its workers too (counted like a peer's process, shared libraries included). */
function renderer(profile) {
  let kb = 0, pid = 0;
  for (const p of readdirSync('/proc').filter((n) => /^\d+$/.test(n))) {
    try {
      const cmd = readFileSync(`/proc/${p}/cmdline`, 'utf8');
      if (!cmd.includes('--type=renderer') || !cmd.includes(profile)) continue;
      const k = Number(/VmRSS:\s+(\d+)/.exec(readFileSync(`/proc/${p}/status`, 'utf8'))?.[1] ?? 0);
      if (k > kb) { kb = k; pid = +p; }
    } catch { /* gone */ }
  }
  return { kb, pid };
}
const rendererRss = (profile) => renderer(profile).kb;

/** CPU seconds (user and system, all threads: the page's and its workers') a process has used so far. On a machine
 *  shared with other work this moves far less than the wall time. */
function cpuOf(pid) {
  try {
    const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
    const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    return (Number(f[11]) + Number(f[12])) / 100;
  } catch { return NaN; }
}

/** Peak of `sample()` while `work` runs (sampled every 25 ms). */
async function peakDuring(sample, work) {
  let peak = sample();
  const t = setInterval(() => { peak = Math.max(peak, sample()); }, 25);
  try { await work(); } finally { clearInterval(t); }
  return Math.max(peak, sample());
}

/** Wall seconds, CPU seconds (user and system) and peak kB of a command, through /usr/bin/time when it is there. */
function timed(cmd, args) {
  const withTime = existsSync('/usr/bin/time');
  const a = performance.now();
  const r = spawnSync(withTime ? '/usr/bin/time' : cmd, withTime ? ['-f', '%M %U %S', cmd, ...args] : args, { encoding: 'utf8' });
  const s = (performance.now() - a) / 1000;
  const [kb, u, sy] = withTime ? (r.stderr.trim().split('\n').pop() ?? '').trim().split(' ').map(Number) : [NaN, NaN, NaN];
  return { s, kb, cpu: u + sy, ok: r.status === 0, err: r.stderr };
}
const secs = (wall, cpu) => `${wall.toFixed(2)} s` + (Number.isFinite(cpu) ? ` (CPU ${cpu.toFixed(2)} s)` : '');

const dir = await mkdtemp(path.join(tmpdir(), 'tulima-xlsx-bench-'));
const h = await buildXlsxHarness();
// A profile folder of its own, so only this browser's renderer is measured.
const profile = await mkdtemp(path.join(tmpdir(), 'tulima-xlsxb-'));
const browser = await chromium.launchPersistentContext(profile, {
  executablePath: '/usr/bin/chromium', headless: true,
  args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run'],
});
try {
  const { bytes } = await bigXlsx(ROWS);
  const file = path.join(dir, 'besar.xlsx');
  await writeFile(file, bytes);
  console.log(`spreadsheet import/export (${ROWS} rows × 10 columns, ${(bytes.length / 1e6).toFixed(1)} MB; Chromium headless, medians of ${RUNS} runs)`);

  // Peers in the same run.
  let lo = null;
  if (existsSync('/usr/bin/soffice')) {
    const runs = [];
    for (let i = 0; i < 3; i++) {
      const r = timed('/usr/bin/soffice', ['--headless', '--convert-to', 'csv', '--outdir', dir, file]);
      if (r.ok) runs.push(r);
    }
    const csv = path.join(dir, 'besar.csv');
    if (runs.length && existsSync(csv) && readFileSync(csv, 'utf8').split('\n').filter(Boolean).length === ROWS) {
      lo = { s: median(runs.map((r) => r.s)), cpu: median(runs.map((r) => r.cpu)), kb: Math.max(...runs.map((r) => r.kb)) };
      console.log(`  LibreOffice headless, XLSX → CSV: ${secs(lo.s, lo.cpu)}, peak ${Number.isFinite(lo.kb) ? mb(lo.kb) : '?'}`);
    } else console.log('  LibreOffice headless: no usable run');
  } else console.log('  LibreOffice headless: not installed here (no ratio)');
  const sj = timed(process.execPath, ['-e', `const X=require(${JSON.stringify(path.resolve('node_modules/xlsx'))});const b=require('fs').readFileSync(${JSON.stringify(file)});`
    + `const w=X.read(b,{type:'buffer',cellFormula:true,cellNF:true});if(Object.keys(w.Sheets[w.SheetNames[0]]).length<${ROWS * 10})process.exit(1)`]);
  if (sj.ok) console.log(`  SheetJS full read (node): ${secs(sj.s, sj.cpu)}, peak ${Number.isFinite(sj.kb) ? mb(sj.kb) : '?'}`);

  const page = await browser.newPage();
  await page.goto(h.url);
  await page.evaluate(() => window.__xio.ready);
  await page.evaluate((b64) => {
    const bin = atob(b64); const u = new Uint8Array(bin.length);
    for (let i = 0; i < bin.length; i++) u[i] = bin.charCodeAt(i);
    window.__bytes = u;
  }, Buffer.from(bytes).toString('base64'));

  // Open: file bytes to a workbook in the model (worker read, cells built on the page, everything cleaned), then into
  // the sheet tool until the grid has painted (its evaluator built on the way). The memory figure is the first
  // open's peak, from a fresh page.
  const times = [], modelTimes = [], cpus = [];
  let peak = 0, base = 0;
  const pid = renderer(profile).pid;
  for (let i = 0; i < RUNS; i++) {
    const sample = () => rendererRss(profile);
    if (i === 0) base = sample();
    let t = [0, 0];
    const cpu0 = cpuOf(pid);
    const p = await peakDuring(sample, async () => {
      t = await page.evaluate(async () => {
        const a = performance.now();
        const r = await window.__xio.importSheetFile('besar.xlsx', window.__bytes);
        const model = performance.now() - a;
        await window.__xio.show(r);
        return [performance.now() - a, model];
      });
    });
    cpus.push(cpuOf(pid) - cpu0);
    times.push(t[0]);
    modelTimes.push(t[1]);
    if (i === 0) peak = p;
  }
  const check = await page.evaluate((rows) => {
    const { S, shown } = window.__xio;
    const sh = S.sheet.sheets[0];
    return { cells: Object.keys(sh.cells).length, rows: sh.rows, b2: shown('B2'), d2: shown('D2'), f2: shown('F2'), last: shown('J' + rows) };
  }, ROWS);
  const last = rowOf(ROWS - 1);
  const want = { cells: ROWS * 10, rows: ROWS, b2: 'Budi 1', d2: '02/01/2024', f2: '198.975,50', last: last[9][1] };
  if (JSON.stringify(check) !== JSON.stringify(want)) console.log('  open gave ' + JSON.stringify(check) + ', expected ' + JSON.stringify(want) + ' — no figure');
  else {
    const o = median(times) / 1000, m = median(modelTimes) / 1000, oc = median(cpus);
    console.log(`  open (own reader in a worker → first paint of the grid): ${secs(o, oc)}`
      + (lo ? ` → ×${(o / lo.s).toFixed(2)} of LibreOffice's wall time (target ≤ 0.5), ×${(oc / lo.cpu).toFixed(2)} of its CPU time` : '')
      + `; of it, to the workbook ready in the model: ${m.toFixed(2)} s`);
    console.log(`  memory of the page's process (page and worker): peak ${mb(peak)} during the first open, ${mb(base)} before it (target < 400 MB)`);
  }

  // Save: the opened workbook written back as XLSX through the tool's first format, then read again.
  const saveT = [], saveCpu = [];
  for (let i = 0; i < 3; i++) {
    const cpu0 = cpuOf(pid);
    saveT.push(await page.evaluate(async () => {
      const a = performance.now();
      window.__saved = await window.__xio.TOOLS.sheet.formats[0].build();
      return performance.now() - a;
    }));
    saveCpu.push(cpuOf(pid) - cpu0);
  }
  const save = await page.evaluate(async () => {
    const b = window.__saved;
    const back = await window.__xio.importSheetFile('lagi.xlsx', b);
    return { size: b.length, cells: Object.keys(back.wb.sheets[0].cells).length };
  });
  if (save.cells !== ROWS * 10) console.log(`  saved file reads back with ${save.cells} cells — no figure`);
  else console.log(`  save as XLSX: ${secs(median(saveT) / 1000, median(saveCpu))} (${(save.size / 1e6).toFixed(1)} MB; target < 3 s)`);
} catch (e) {
  console.log('xlsx-bench: ' + (e && e.stack || e));
} finally {
  await browser.close().catch(() => {});
  await rm(profile, { recursive: true, force: true });
  await h.cleanup();
  await rm(dir, { recursive: true, force: true });
}
