// Work-state benchmark: building and storing the autosave text of a 40-item work list holding 10 MB
// of pictures (JSON.stringify of the same list is the baseline), and the page's start-up time to
// __TULIMA_READY in headless Chromium (a bare document's load is the baseline). Medians; never fails.
import { build } from 'esbuild';
import { existsSync } from 'node:fs';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { writeFile } from 'node:fs/promises';
import { chromium } from 'playwright-core';
import { serve } from '../serve.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const page = path.join(here, '..');
const RUNS = 7;
const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[s.length >> 1]; };
const ms = (x) => x.toFixed(1) + ' ms';

// ---- workload ----
const ITEMS = 40, PICTURE_BYTES = 10 * 1024 * 1024;
function picture(n, seed) {
  // A base64 body of n characters (content does not matter to the work state).
  let s = '', x = seed;
  const A = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/';
  const chunk = Array.from({ length: 4096 }, () => A[(x = (x * 1103515245 + 12345) % 2147483648) % 64]).join('');
  while (s.length < n) s += chunk;
  return 'data:image/png;base64,' + s.slice(0, n);
}
function workList(now) {
  const per = Math.floor(PICTURE_BYTES / ITEMS);
  const items = [];
  for (let i = 0; i < ITEMS; i++) {
    const pic = picture(per, i + 1);
    const app = ['doc', 'sheet', 'deck'][i % 3];
    const data = app === 'doc'
      ? { title: '', html: `<h1>Laporan ${i}</h1>` + '<p>Isi paragraf laporan kegiatan bulanan.</p>'.repeat(40) + `<p><img src="${pic}" alt=""></p>` }
      : app === 'sheet'
        ? { title: '', active: 0, sheets: [{ name: 'Lembar1', cells: Object.fromEntries(Array.from({ length: 400 }, (_, k) => [`${k >> 2},${k & 3}`, { v: String(k * 1.5) }])), imgs: [{ id: 'p', src: pic, r: 1, c: 5, dx: 0, dy: 0, w: 200, h: 100 }] }] }
        : { title: '', theme: 1, cur: 0, slides: [{ bg: null, notes: '', els: [{ id: 't', t: 'text', x: 80, y: 60, w: 800, h: 90, html: `<p>Slide ${i}</p>`, fs: 40 }, { id: 'i', t: 'img', x: 100, y: 200, w: 400, h: 250, src: pic }] }] };
    items.push({ id: 'it' + i, app, title: '', at: now - i * 1000, data });
  }
  return items;
}

// ---- serialise and store (node, the page's own modules) ----
async function stateFigures() {
  const dir = await mkdtemp(path.join(tmpdir(), 'tulima-bench-'));
  const out = path.join(dir, 'state.mjs');
  const r = await build({
    stdin: {
      contents: `
        export * as st from './src/core/state';
        export { stateJSON } from './src/core/persist';
        export { Store } from './src/core/store';
        export { blankOf } from './src/core/items';`,
      resolveDir: page, loader: 'ts',
    },
    bundle: true, write: false, format: 'esm', platform: 'node', logLevel: 'error',
    define: { __TULIMA_VERSION__: '"2.6.0"', 'process.env.NODE_ENV': '"production"' },
  });
  await writeFile(out, r.outputFiles[0].text);
  const m = await import(pathToFileURL(out).href);
  const stored = new Map();
  globalThis.localStorage = { getItem: (k) => stored.get(k) ?? null, setItem: (k, v) => stored.set(k, v), removeItem: (k) => stored.delete(k) };
  const { st, stateJSON, Store, blankOf } = m;
  const list = workList(Date.now());
  st.setRecent(list);
  st.S.doc = blankOf('doc'); st.S.sheet = blankOf('sheet'); st.S.deck = blankOf('deck');
  // The three tools hold three of the items, as after opening them.
  for (const [a, it] of [['doc', list[0]], ['sheet', list[1]], ['deck', list[2]]]) { st.CUR[a] = it.id; st.S[a] = it.data; }
  const base = [], full = [], save = [];
  let text = '';
  for (let i = 0; i < RUNS; i++) {
    st.DIRTY.doc = true;
    let t = performance.now();
    text = stateJSON();
    full.push(performance.now() - t);
    t = performance.now();
    await Store.save(text);
    save.push(performance.now() - t);
    // Baseline: serialising the very list that was written, nothing else.
    t = performance.now();
    JSON.stringify({ schema: 3, app: 'doc', recent: st.RECENT });
    base.push(performance.now() - t);
  }
  const back = JSON.parse(stored.get('tulima-v1'));
  const ok = back.recent.length === 28 && back.schema === 3 && back.recent[0].id === 'it0';
  await rm(dir, { recursive: true, force: true });
  console.log(`work list: ${ITEMS} items with ${PICTURE_BYTES / 1048576} MB of pictures; written: the 25 newest plus the 3 open, ${(text.length / 1048576).toFixed(1)} MB of text (${ok ? 'checked' : 'CHECK FAILED: ' + back.recent.length + ' items'})`);
  console.log(`  stateJSON (sync + serialise)   ${ms(median(full))}   baseline JSON.stringify ${ms(median(base))}   ratio ${(median(full) / median(base)).toFixed(2)}`);
  console.log(`  Store.save (node storage)      ${ms(median(save))}`);
  return text;
}

// ---- in Chromium: local storage write and start-up ----
async function browserFigures(text) {
  if (!existsSync('/usr/bin/chromium') || !existsSync(path.join(page, 'dist', 'index.html'))) {
    console.log('start-up: skipped (needs /usr/bin/chromium and a built page)');
    return;
  }
  const server = await serve(0);
  const base = `http://127.0.0.1:${server.address().port}/`;
  const dir = await mkdtemp(path.join(tmpdir(), 'tulima-bench-'));
  const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run'] });
  try {
    const ready = [], bare = [], store = [];
    let storeErr = '';
    for (let i = 0; i < RUNS; i++) {
      const ctx = await browser.newContext();
      const p = await ctx.newPage();
      await p.addInitScript(() => {
        let v;
        Object.defineProperty(window, '__TULIMA_READY', { configurable: true, get: () => v, set: (x) => { v = x; window.__readyAt = performance.now(); } });
      });
      await p.goto(base + 'VERSION');
      bare.push(await p.evaluate(() => performance.getEntriesByType('navigation')[0].loadEventEnd || performance.now()));
      const r = await p.evaluate((t) => {
        const s = performance.now();
        try { localStorage.setItem('tulima-v1', t); } catch (e) { return { err: String(e.name || e) }; }
        const d = performance.now() - s;
        localStorage.clear();
        return { d };
      }, text);
      if (r.err) storeErr = r.err; else store.push(r.d);
      await p.goto(base + 'index.html');
      await p.waitForFunction(() => window.__TULIMA_READY === true);
      ready.push(await p.evaluate(() => window.__readyAt));
      await ctx.close();
    }
    console.log(`  localStorage.setItem in Chromium ${store.length ? ms(median(store)) : 'refused: ' + storeErr + ' (the list exceeds the browser quota; the shell store has no such limit)'}`);
    console.log(`start-up to __TULIMA_READY (headless Chromium, empty storage) ${ms(median(ready))}   baseline bare document load ${ms(median(bare))}   ratio ${(median(ready) / median(bare)).toFixed(2)}`);
  } finally {
    await browser.close();
    server.close();
    await rm(dir, { recursive: true, force: true });
  }
}

const text = await stateFigures();
await browserFigures(text);
