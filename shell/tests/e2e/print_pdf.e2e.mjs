// Printing in the real shell: a short document with one page break goes through the preview and
// the web view's print operation into a PDF file (automation prints to a file without the
// dialog), which holds exactly the previewed pages.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { Session, freshUser, killAll } from './harness.mjs';

const user = freshUser();
const pdf = path.join(user.files, 'cetak.pdf');
user.env.TULIMA_PRINT_TO = pdf;
let s;
after(async () => { await s?.close(); killAll(); user.remove(); });

const pdfPages = (bytes) => (bytes.toString('latin1').match(/\/Type\s*\/Page(?![s\w])/g) || []).length;

test('a two-page document prints to a PDF of two pages', async () => {
  s = await Session.start(user);
  assert.equal(await s.ready(), 'main');
  await s.waitFor('return window.__TULIMA_READY === true', 'the page to start', 30000);
  await s.eval(`document.querySelector('.hq[data-go="doc"]').click()`);
  await s.waitFor(`return !!document.querySelector('#tool-doc .dpage')`, 'the paper', 20000);
  await s.eval(`const page = document.querySelector('#tool-doc .dpage');
    page.innerHTML = '<p>Halaman pertama</p><div class="pb" contenteditable="false"></div><p>Halaman kedua</p>';
    page.dispatchEvent(new InputEvent('input', { bubbles: true }));`);
  // "Cetak / PDF" from the top bar's menu is Ctrl+P: the preview opens with the pages.
  await s.eval(`document.dispatchEvent(new KeyboardEvent('keydown', { key: 'p', ctrlKey: true, bubbles: true }))`);
  const count = await s.waitFor(`const c = document.querySelector('.pv-count'); return c && /\\d/.test(c.textContent) && c.textContent`,
    'the preview', 20000);
  assert.match(count, /^2 /, 'the preview shows two pages');
  await s.eval(`document.querySelector('.pv-print').click()`);
  let bytes = null;
  for (let i = 0; i < 150 && !bytes; i++) {
    await sleep(200);
    if (!existsSync(pdf)) continue;
    const b = readFileSync(pdf);
    if (b.toString('latin1').trimEnd().endsWith('%%EOF')) bytes = b;
  }
  assert.ok(bytes, 'the print operation wrote the PDF');
  assert.equal(pdfPages(bytes), 2, 'the PDF holds the previewed pages');
  // Once the operation answered, the print area is emptied again.
  await s.waitFor(`return document.querySelectorAll('.print-area > *').length === 0`, 'the print area emptied', 20000);
});
