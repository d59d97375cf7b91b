// Start-up in browser mode: from navigation start to the page's ready flag (and to its load event),
// for the built page with no stored work and with a full work list, beside a bare page's load in the
// same run. Medians of several runs; prints, never fails. Needs dist/ (npm run build).
import { existsSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { serve } from '../serve.mjs';

const RUNS = 9;
const dist = path.join(path.dirname(fileURLToPath(import.meta.url)), '..', 'dist', 'index.html');
if (!existsSync(dist)) { console.log('startup: dist/index.html missing; build the page first'); process.exit(0); }

const BARE = '<!doctype html><html><head><meta charset="utf-8"><title>bare</title></head><body><p>bare</p></body></html>';

// A work list as a long-time user has it: 25 documents of a few pages each.
function fullState() {
  const para = '<p>Menjelang akhir tahun, warga RW 05 sepakat mengadakan bakti sosial: kerja bakti, pemeriksaan kesehatan, dan pembagian sembako.</p>';
  const recent = Array.from({ length: 25 }, (_, i) => ({
    id: 'd' + i, app: 'doc', title: '', at: Date.now() - i * 1000,
    data: { title: 'Dokumen ' + i, html: `<h1>Bab ${i}</h1>` + para.repeat(60), ps: { sz: 'A4', or: 'p', mt: 25, mb: 25, ml: 22, mr: 22, hdr: 'Kop', ftr: '', ha: 'center', pn: 'fc', pnf: 'n', pn1: 1 } },
  }));
  return JSON.stringify({ schema: 3, app: 'doc', recent });
}

// Marks the moment the page sets its ready flag, on the page's own clock.
const MARK_READY = () => {
  let v;
  Object.defineProperty(window, '__TULIMA_READY', {
    configurable: true,
    get: () => v,
    set: (x) => { v = x; if (x === true && !window.__readyAt) window.__readyAt = performance.now(); },
  });
};

const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[s.length >> 1]; };

const server = await serve(0);
const base = `http://127.0.0.1:${server.address().port}/`;
const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run'],
});

async function once(kind) {
  const ctx = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  const page = await ctx.newPage();
  if (kind === 'bare') {
    await page.route('**/bare.html', (r) => r.fulfill({ contentType: 'text/html', body: BARE }));
    await page.goto(base + 'bare.html', { waitUntil: 'load' });
    const load = await page.evaluate(() => performance.getEntriesByType('navigation')[0].loadEventEnd);
    await ctx.close();
    return { load, ready: load };
  }
  const seed = kind === 'full' ? fullState() : null;
  await page.addInitScript(({ seed, mark }) => {
    if (seed && !localStorage.getItem('tulima-v1')) localStorage.setItem('tulima-v1', seed);
    (0, eval)('(' + mark + ')()');
  }, { seed, mark: MARK_READY.toString() });
  await page.goto(base, { waitUntil: 'load' });
  await page.waitForFunction(() => window.__readyAt !== undefined, null, { timeout: 20000 });
  const r = await page.evaluate(() => ({ load: performance.getEntriesByType('navigation')[0].loadEventEnd, ready: window.__readyAt }));
  await ctx.close();
  return r;
}

const rows = [];
for (const kind of ['bare', 'empty', 'full']) {
  await once(kind); // warm-up
  const xs = [];
  for (let i = 0; i < RUNS; i++) xs.push(await once(kind));
  rows.push({ kind, load: median(xs.map((x) => x.load)), ready: median(xs.map((x) => x.ready)) });
}
await browser.close();
server.close();

const bare = rows[0].load;
console.log(`startup (browser mode, median of ${RUNS}): navigation start to load event and to the ready flag`);
console.log('page                      load ms   ready ms   ready / bare load');
for (const r of rows) {
  const name = { bare: 'bare page', empty: 'Tulima, nothing stored', full: 'Tulima, 25 documents' }[r.kind];
  console.log(`${name.padEnd(24)} ${r.load.toFixed(1).padStart(8)} ${r.ready.toFixed(1).padStart(10)}   ${(r.ready / bare).toFixed(2)}x`);
}
