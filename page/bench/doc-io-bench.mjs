// Document import and export benchmark, in Chromium headless: opening a 100-page DOCX with tables and pictures
// with the own reader against mammoth's conversion of the same file in the same run, saving it as DOCX, and
// opening the same document as Word 97 (.doc) against the DOCX reader. Answers are checked before times count.
// Prints figures; never fails.
import { readFile } from 'node:fs/promises';
import { existsSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { buildIoHarness } from './doc-io-harness.mjs';
import { launch } from './doc-harness.mjs';
import { bigDocx } from './docs/big-docx.mjs';

const RUNS = 7;
const here = path.dirname(fileURLToPath(import.meta.url));
const median = (a) => { const s = [...a].sort((x, y) => x - y); return s[Math.floor(s.length / 2)]; };

/** Hands bytes to the page as base64 (far cheaper than a JSON array). */
const toPage = (page, name, bytes) => page.evaluate(([name, b64]) => {
  const bin = atob(b64); const u = new Uint8Array(bin.length);
  for (let i = 0; i < bin.length; i++) u[i] = bin.charCodeAt(i);
  (window.__files ??= {})[name] = u;
}, [name, Buffer.from(bytes).toString('base64')]);

/** Counts what an opened document holds (the HTML kept in the page under `key`). */
const count = (page, key) => page.evaluate((key) => {
  const d = document.createElement('div');
  d.innerHTML = window.__html[key];
  return { headings: d.querySelectorAll('h2').length, paragraphs: Array.from(d.querySelectorAll('p')).filter((p) => p.textContent.length > 200).length,
    tables: d.querySelectorAll('table').length, pictures: d.querySelectorAll('img').length };
}, key);

async function timeOpen(page, name, runs) {
  const t = await page.evaluate(async ([name, runs]) => {
    const { importDocFile, mammoth } = window.__io;
    const bytes = window.__files[name];
    const t = { own: [], mammoth: [] };
    let own = null, mam = null;
    for (let i = 0; i < runs; i++) {
      let a = performance.now();
      own = await importDocFile(name, bytes);
      t.own.push(performance.now() - a);
      if (!name.endsWith('.docx')) continue;
      a = performance.now();
      mam = await mammoth.convertToHtml({ arrayBuffer: bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength) });
      t.mammoth.push(performance.now() - a);
    }
    window.__html = { own: own.html, mammoth: mam?.value ?? '' };
    return t;
  }, [name, runs]);
  return { t, own: await count(page, 'own'), mammoth: await count(page, 'mammoth') };
}

const h = await buildIoHarness();
const { browser, close } = await launch();
try {
  const page = await browser.newPage();
  await page.goto(h.url);
  await page.evaluate(() => window.__io.ready);
  const big = await bigDocx(100);
  await toPage(page, 'besar.docx', big.bytes);
  console.log(`document import/export (Chromium headless; medians of ${RUNS} runs; file ${(big.bytes.length / 1e6).toFixed(1)} MB)`);

  const open = await timeOpen(page, 'besar.docx', RUNS);
  const ok = JSON.stringify(open.own) === JSON.stringify(big.expect);
  if (!ok) console.log('  own reader gave ' + JSON.stringify(open.own) + ', expected ' + JSON.stringify(big.expect) + ' — no figure');
  else {
    const o = median(open.t.own), m = median(open.t.mammoth);
    console.log(`  open 100-page DOCX: own reader (with cleaning) ${o.toFixed(0)} ms, mammoth ${m.toFixed(0)} ms → ×${(o / m).toFixed(2)} (target ≤ 1.3)`);
  }

  // Save: the opened document in the editor, written back as DOCX.
  const save = await page.evaluate(async (runs) => {
    const { S, editor, TOOLS } = window.__io;
    Object.assign(S.doc, { html: window.__html.own, title: 'Besar' });
    editor.applyDoc(S.doc);
    await Promise.all(Array.from(document.querySelectorAll('.dpage img'), (i) => i.decode().catch(() => {})));
    const t = [];
    let b = null;
    for (let i = 0; i < runs; i++) { const a = performance.now(); b = await TOOLS.doc.formats[0].build(); t.push(performance.now() - a); }
    window.__html.own = (await window.__io.importDocFile('x.docx', b)).html;
    return { t, size: b.length };
  }, RUNS);
  const back = await count(page, 'own');
  if (JSON.stringify(back) !== JSON.stringify(big.expect)) console.log('  saved file reads back as ' + JSON.stringify(back) + ' — no figure');
  else console.log(`  save 100-page DOCX: ${median(save.t).toFixed(0)} ms (${(save.size / 1e6).toFixed(1)} MB; target < 1000 ms)`);

  // Word 97: the same document saved by LibreOffice as .doc and as .docx (committed beside this file).
  const pair = [path.join(here, 'docs/besar-lo.doc'), path.join(here, 'docs/besar-lo.docx')];
  if (pair.every(existsSync)) {
    await toPage(page, 'besar-lo.doc', await readFile(pair[0]));
    await toPage(page, 'besar-lo.docx', await readFile(pair[1]));
    const d = await timeOpen(page, 'besar-lo.doc', RUNS);
    const x = await timeOpen(page, 'besar-lo.docx', RUNS);
    if (JSON.stringify(d.own) !== JSON.stringify(x.own)) console.log(`  .doc reads as ${JSON.stringify(d.own)}, .docx as ${JSON.stringify(x.own)} — no figure`);
    else {
      const a = median(d.t.own), b = median(x.t.own);
      console.log(`  open 100-page DOC: ${a.toFixed(0)} ms, the same as DOCX ${b.toFixed(0)} ms → ×${(a / b).toFixed(2)} (target ≤ 1.5)`);
    }
  }
} catch (e) {
  console.log('doc-io-bench: ' + (e && e.stack || e));
} finally {
  await close();
  await h.cleanup();
}
