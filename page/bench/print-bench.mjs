// Print preview benchmark: time from "Cetak / PDF" to the first preview page and to the page count
// shown, for a 100-page document and a 5 000 × 10 sheet, with an empty document as the baseline
// measured in the same run. Long items show their first pages while the rest is still being made.
// Medians of several runs, with the main thread's busy time per run (the browser's task duration,
// which the load of other processes on the machine does not inflate); prints figures, never fails.
import { mkdtemp, writeFile, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { assemblePage } from '../assemble.mjs';
import { launch } from './doc-harness.mjs';

const RUNS = 5;
const ENTRY = `
import { start } from './src/core/start';
import { openItem } from './src/core/tabs';
import { S } from './src/core/state';
import { KEYHOOKS } from './src/core/keys';
import { registerDoc } from './src/doc/index';
import { registerSheet } from './src/sheet/index';
import * as editor from './src/doc/editor';
import { closePreview } from './src/core/print';
registerDoc();
registerSheet();
window.__pr = { S, KEYHOOKS, editor, openItem, closePreview, ready: start().then(() => openItem('doc', null)) };
`;

/** About 100 A4 pages: headings, paragraphs of ~90 words, a table every ten pages. */
function bigDoc() {
  const words = 'dan yang untuk dengan laporan kegiatan sekolah desa anggaran kegiatan warga pembangunan jalan'.split(' ');
  let seed = 7;
  const rnd = () => (seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648;
  const para = () => Array.from({ length: 90 }, () => words[Math.floor(rnd() * words.length)]).join(' ');
  let h = '';
  for (let p = 0; p < 100; p++) {
    h += `<h2>Bab ${p + 1}</h2>`;
    for (let i = 0; i < 3; i++) h += `<p>${para()}</p>`;
    if (p % 10 === 9) h += '<table><tbody>' + '<tr><td>a</td><td>b</td><td>c</td></tr>'.repeat(5) + '</tbody></table>';
  }
  return h;
}

function bigSheet() {
  const cells = {};
  for (let r = 0; r < 5000; r++) for (let c = 0; c < 10; c++) cells[r + ',' + c] = { v: c === 0 ? 'Baris ' + (r + 1) : String((r * 7 + c * 13) % 1000) };
  return { title: 'Data', active: 0, sheets: [{ name: 'Lembar1', cells, colW: {}, rowH: {}, merges: [], frz: null, hr: {}, hc: {}, af: null, cf: [], dv: [], ps: { rep: 1 }, rows: 5000, cols: 130 }] };
}

const median = (a) => { const s = [...a].sort((x, y) => x - y); return s[Math.floor(s.length / 2)]; };

/** Opens the preview; answers [ms to the first page, ms to the count, pages]. */
function timePreview(page) {
  return page.evaluate(() => new Promise((resolve) => {
    window.__pr.closePreview();
    const t0 = performance.now();
    let first = 0;
    const tick = () => {
      const now = performance.now();
      if (!first && document.querySelector('.pv-pages .ppg')) first = now - t0;
      const m = /^(\d+)/.exec(document.querySelector('.pv-count')?.textContent || '');
      if (m) { resolve([first || now - t0, now - t0, +m[1]]); return; }
      requestAnimationFrame(tick);
    };
    window.__pr.KEYHOOKS.print();
    requestAnimationFrame(tick);
  }));
}

const { html } = await assemblePage({ entry: { contents: ENTRY, name: 'print-bench.ts' }, version: 'test', target: ['chrome110'] });
const dir = await mkdtemp(path.join(tmpdir(), 'tulima-print-bench-'));
await writeFile(path.join(dir, 'index.html'), html);
const { browser, close } = await launch();
try {
  const cases = [
    ['empty document (base)', async (p) => p.evaluate(() => { const { editor, S } = window.__pr; S.doc.html = '<p><br></p>'; editor.applyDoc(S.doc); }), 1, 1],
    ['100-page document', async (p, doc) => p.evaluate((h) => { const { editor, S } = window.__pr; S.doc.html = h; editor.applyDoc(S.doc); }, doc), 80, 130],
    ['5 000 × 10 sheet, header row repeated', async (p, _, wb) => p.evaluate((data) => window.__pr.openItem('sheet', { id: 'bench', app: 'sheet', title: 'Data', at: Date.now(), data }), wb), 60, 400],
  ];
  const doc = bigDoc(), wb = bigSheet();
  console.log('print preview (Chromium headless; medians of %d runs, ms)', RUNS);
  console.log('%s %s %s %s %s', 'case'.padEnd(40), 'first page'.padStart(11), 'whole'.padStart(9), 'CPU'.padStart(7), 'pages'.padStart(6));
  for (const [name, load, min, max] of cases) {
    const page = await browser.newPage();
    await page.goto('file://' + path.join(dir, 'index.html'));
    await page.evaluate(() => window.__pr.ready);
    await load(page, doc, wb);
    const cdp = await page.context().newCDPSession(page);
    await cdp.send('Performance.enable');
    const busy = async () => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value * 1000;
    const runs = [], cpu = [];
    for (let i = 0; i < RUNS; i++) {
      const b0 = await busy();
      runs.push(await timePreview(page));
      cpu.push((await busy()) - b0);
    }
    const pages = runs[0][2];
    // A preview with the wrong number of pages is no figure.
    if (pages < min || pages > max) console.log('%s FAILED: %d pages, expected %d–%d', name.padEnd(40), pages, min, max);
    else console.log('%s %s %s %s %s', name.padEnd(40), median(runs.map((r) => r[0])).toFixed(0).padStart(11), median(runs.map((r) => r[1])).toFixed(0).padStart(9), median(cpu).toFixed(0).padStart(7), String(pages).padStart(6));
    await page.close();
  }
  console.log('targets: under 2000 ms to the first page, under 5000 ms to the whole');
} finally {
  await close();
  await rm(dir, { recursive: true, force: true });
}
