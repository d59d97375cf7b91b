// PowerPoint benchmark: saving a 200-slide deck with 40 photos and a logo on every slide, opening the
// saved file again as new work (to its first slide on screen), and the file's size against its
// pictures plus text. Baselines in the same run: packing and unpacking the same file with the ZIP
// library alone. The reopened deck is checked before any figure is printed. Never fails.
import { mkdtemp, rm, writeFile } from 'node:fs/promises';
import { loadavg, tmpdir } from 'node:os';
import path from 'node:path';
import { assemblePage } from '../assemble.mjs';
import { launch } from './deck-harness.mjs';
import { makeDeck } from './pptx-deck.mjs';

const SLIDES = 200, PICTURES = 40, RUNS = 5;
const median = (a) => { const s = [...a].sort((x, y) => x - y); return s[Math.floor(s.length / 2)]; };

const ENTRY = `
import JSZip from 'jszip';
import { start } from './src/core/start';
import { openItem } from './src/core/tabs';
import { sanitizeApp } from './src/core/sanitize';
import { S } from './src/core/state';
import { registerDoc } from './src/doc/index';
import { registerDeck } from './src/deck/index';
import * as io from './src/deck/io/index';
import { libraryPackage } from './src/deck/io/write';
import { finishPackage } from './src/deck/io/finish';
registerDoc();
registerDeck();
window.__deck = { io, libraryPackage, finishPackage, JSZip, S, sanitizeApp,
  ready: start().then(() => openItem('deck', null)) };
`;

async function harness() {
  const { html } = await assemblePage({ entry: { contents: ENTRY, name: 'pptx-harness.ts' }, version: 'test' });
  const dir = await mkdtemp(path.join(tmpdir(), 'tulima-pptx-'));
  await writeFile(path.join(dir, 'index.html'), html);
  return { url: 'file://' + path.join(dir, 'index.html'), cleanup: () => rm(dir, { recursive: true, force: true }) };
}

const h = await harness();
const { browser, close } = await launch();
try {
  const page = await browser.newPage();
  await page.goto(h.url);
  await page.evaluate(() => window.__deck.ready);
  const sizes = await makeDeck(page, { slides: SLIDES, pictures: PICTURES });
  const r = await page.evaluate(async (runs) => {
    const w = window.__deck;
    const deck = w.sanitizeApp('deck', window.__bigDeck);
    const frame = () => new Promise((res) => requestAnimationFrame(() => setTimeout(res, 0)));
    const save = [], lib = [], open = [], read = [], zipOut = [], zipIn = [];
    let bytes = null;
    for (let i = 0; i < runs; i++) {
      let t0 = performance.now();
      const pkg = await w.libraryPackage(deck);
      lib.push(performance.now() - t0);
      bytes = await w.finishPackage(pkg.bytes, pkg.plans);
      save.push(performance.now() - t0);
      // Baseline: the same parts unpacked and packed again by the ZIP library alone.
      t0 = performance.now();
      const z = await w.JSZip.loadAsync(bytes);
      await Promise.all(Object.values(z.files).filter((f) => !f.dir).map((f) => f.async('uint8array')));
      zipIn.push(performance.now() - t0);
      t0 = performance.now();
      await z.generateAsync({ type: 'uint8array', compression: 'DEFLATE' });
      zipOut.push(performance.now() - t0);
      t0 = performance.now();
      await w.io.readPptx(bytes, 'Besar.pptx');
      read.push(performance.now() - t0);
      t0 = performance.now();
      await w.io.openDeckFile('Besar.pptx', bytes);
      await frame();
      open.push(performance.now() - t0);
    }
    const back = w.S.deck;
    const pics = back.slides.reduce((n, s) => n + s.els.filter((e) => e.t === 'img').length, 0);
    const check = back.slides.length === deck.slides.length && pics === deck.slides.reduce((n, s) => n + s.els.filter((e) => e.t === 'img').length, 0) &&
      back.slides[7].notes === deck.slides[7].notes && /Bagian 8/.test(back.slides[7].els[0].html);
    const z = await w.JSZip.loadAsync(bytes);
    const media = Object.keys(z.files).filter((n) => n.startsWith('ppt/media/') && !z.files[n].dir).length;
    return { save, lib, open, read, zipIn, zipOut, size: bytes.length, media, check, distinct: Object.keys(deck.media ?? {}).length };
  }, RUNS);
  const ms = (a) => `${median(a).toFixed(0)} ms`;
  console.log(`PowerPoint files (Chromium headless; ${SLIDES} slides, ${PICTURES} photos and a logo on every slide; medians of ${RUNS} runs; load average ${loadavg()[0].toFixed(1)})`);
  if (!r.check) {
    console.log('FAILED: the reopened deck differs from the saved one; no figures');
  } else {
    const base = sizes.pictures + sizes.text;
    console.log(`save   ${ms(r.save).padEnd(9)} (library ${ms(r.lib)}, package ${(median(r.save) - median(r.lib)).toFixed(0)} ms; ZIP alone packing the same parts ${ms(r.zipOut)}, ×${(median(r.save) / median(r.zipOut)).toFixed(1)})   target < 3000 ms`);
    console.log(`open   ${ms(r.open).padEnd(9)} (reading ${ms(r.read)}, to the first slide on screen; ZIP alone unpacking every part ${ms(r.zipIn)}, ×${(median(r.open) / median(r.zipIn)).toFixed(1)})   target < 2000 ms`);
    console.log(`size   ${(r.size / 1e6).toFixed(2)} MB for ${(sizes.pictures / 1e6).toFixed(2)} MB of pictures (${r.distinct} distinct, ${r.media} media parts) and ${(sizes.text / 1e3).toFixed(1)} kB of text: ×${(r.size / base).toFixed(2)}   target ≤ ×1.2`);
  }
  await page.close();
} finally {
  await close();
  await h.cleanup();
}
