// Notes view benchmark: 5000 notes holding 50 MB of pictures, answered by a stand-in bridge the way
// the shell answers notes_load (JSON text parsed by the bridge). Figures, medians in headless
// Chromium: the page's start until the notes are loaded, the notes list's first paint (the card
// pressed until the next frame), and one search keystroke (from the start of the task that redraws
// the list, once the view's 150 ms typing pause is over, until the next frame). Baseline: JSON.parse
// of the same answer. Wall time in the page, and main-thread CPU time (the protocol's task duration
// in thread ticks) over the same span, which a busy machine inflates far less. Never fails.
import { existsSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { serve } from '../serve.mjs';

const RUNS = 5;
const KEYS = ['r', 'a', 'p', 'a', 't', ' ', '4', '2'];
const dist = path.join(path.dirname(fileURLToPath(import.meta.url)), '..', 'dist', 'index.html');
if (!existsSync(dist)) { console.log('notes: dist/index.html missing; build the page first'); process.exit(0); }
const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[s.length >> 1]; };

// Runs in the page before its scripts: the notes file's text and a bridge answering from it.
const SHELL = () => {
  const N = 5000, PIC = 10 * 1024, A = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/';
  // One long random text; every picture is a different stretch of it.
  let seed = 7, pool = '';
  for (let k = 0; k < 4 * PIC; k++) pool += A[(seed = (Math.imul(seed, 1103515245) + 12345) >>> 0) >>> 26];
  pool += pool;
  const notes = [];
  for (let i = 0; i < N; i++) {
    const at = (i * 997) % (4 * PIC);
    const pic = pool.slice(at, at + PIC);
    notes.push({
      id: 'n' + i, title: 'Catatan rapat ' + i,
      html: `<p>Pembahasan anggaran kegiatan ${i}</p><ul class="chk"><li class="on">Undangan</li><li>Konsumsi</li></ul><img src="data:image/jpeg;base64,${pic}">`,
      text: `Pembahasan anggaran kegiatan ${i} Undangan Konsumsi`, color: 'yellow', pin: i % 50 === 0, arch: false, del: 0,
      labels: ['Rapat'], created: 1.7e12 + i, upd: 1.7e12 + i,
      rem: i % 10 === 0 ? { at: 1.8e12 + i, base: 1.8e12 + i, rep: 'week', dom: 5, done: false } : null, st: null,
    });
  }
  const text = JSON.stringify({ cfg: { lang: 'id' }, notes, now: Date.now() });
  window.__notesMB = text.length / 1048576;
  window.__madeAt = performance.now();
  // The notes are ready when the home screen offers them (loaded and cleaned by the page).
  const seen = () => { if (document.querySelector('.hcard.c-note:not([hidden])')) window.__notesShown = performance.now(); else requestAnimationFrame(seen); };
  requestAnimationFrame(seen);
  window.__parse = () => { const t = performance.now(); JSON.parse(text); return performance.now() - t; };
  const answers = {
    app_info: () => ({ features: ['notes'], shell_version: '1.0.0', content_version: '2.6.0' }),
    notes_load: () => { const v = JSON.parse(text); window.__notesLoaded = performance.now(); return v; },
  };
  // Every timer's callback notes when it starts: the search's redraw runs in one.
  const later = window.setTimeout;
  window.setTimeout = (f, ...rest) => later((...a) => { window.__taskAt = performance.now(); return typeof f === 'function' ? f(...a) : undefined; }, ...rest);
  window.__TULIMA_IPC__ = {
    label: 'main',
    async invoke(cmd) { const f = answers[cmd]; return f ? f() : null; },
    listen() { return () => {}; },
    window: { setTitle() {}, show() {}, hide() {}, close() {} },
  };
};

const nextFrame = () => new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));

const server = await serve(0);
const base = `http://127.0.0.1:${server.address().port}/`;
const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run'],
});

async function once() {
  const ctx = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  const page = await ctx.newPage();
  await page.addInitScript(`(${SHELL})()`);
  await page.goto(base + 'index.html', { waitUntil: 'load' });
  await page.waitForFunction(() => window.__TULIMA_READY === true && window.__notesLoaded !== undefined, null, { timeout: 60000 });
  await page.waitForFunction(() => window.__notesShown !== undefined, null, { timeout: 60000 });
  const cdp = await ctx.newCDPSession(page);
  await cdp.send('Performance.enable', { timeDomain: 'threadTicks' });
  const cpu = async () => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value * 1000;
  // The search texts are worked out while the page is idle after loading: let that finish first.
  await page.waitForTimeout(3000);
  let c0 = await cpu();
  const r = await page.evaluate(async ({ nextFrame }) => {
    const frame = (0, eval)(nextFrame);
    const out = { mb: window.__notesMB, parse: window.__parse(), loaded: window.__notesLoaded - window.__madeAt, shown: window.__notesShown - window.__madeAt };
    let t = performance.now();
    document.querySelector('.hcard.c-note').click();
    while (!document.querySelector('#nList .nitem')) await new Promise((r) => setTimeout(r, 0));
    await frame();
    out.paint = performance.now() - t;
    out.items = document.querySelectorAll('#nList .nitem').length;
    return out;
  }, { nextFrame: nextFrame.toString() });
  r.paintCpu = (await cpu()) - c0;
  // Each key: from the start of the task that changes the list until the next frame is out.
  await page.focus('#nQ');
  const keys = [], keysCpu = [];
  for (const k of KEYS) {
    await page.evaluate(() => {
      const list = document.getElementById('nList');
      const mo = new MutationObserver(() => {
        mo.disconnect();
        const from = window.__taskAt;
        requestAnimationFrame(() => setTimeout(() => { window.__keyCost = performance.now() - from; }, 0));
      });
      mo.observe(list, { childList: true, subtree: true, characterData: true });
      window.__keyCost = undefined;
    });
    c0 = await cpu();
    await page.keyboard.type(k);
    await page.waitForFunction(() => window.__keyCost !== undefined, null, { timeout: 20000 });
    keysCpu.push((await cpu()) - c0);
    keys.push(await page.evaluate(() => window.__keyCost));
  }
  r.key = median(keys);
  r.keyCpu = median(keysCpu);
  r.found = await page.$$eval('#nList .nitem', (e) => e.length);
  await ctx.close();
  return r;
}

await once(); // warm-up
const xs = [];
for (let i = 0; i < RUNS; i++) xs.push(await once());
await browser.close();
server.close();

const f = (k) => median(xs.map((x) => x[k])).toFixed(1).padStart(8) + ' ms';
console.log(`notes view, 5000 notes, ${xs[0].mb.toFixed(1)} MB (headless Chromium, medians of ${RUNS}):`);
console.log(`  JSON.parse of notes_load's answer ${f('parse')}   (baseline)`);
console.log(`  page start to notes_load answered ${f('loaded')}   (from the page's first script, the stand-in's data made)`);
console.log(`  page start to the notes offered   ${f('shown')}   (every note cleaned, the home screen's card shown)`);
console.log(`  notes list first paint            ${f('paint')}   CPU ${f('paintCpu')}   (${xs[0].items} rows drawn)`);
console.log(`  one search keystroke              ${f('key')}   CPU ${f('keyCpu')}   (target < 50 ms; "rapat 42" leaves ${xs[0].found})`);
