// The open and save flows in the real shell: a Word file named at start opens as bound work, Ctrl+S
// writes it back to the same path, still after a restart, and when the file's write grant is gone
// "Simpan" opens the save dialog instead of failing.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { copyFileSync, existsSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import path from 'node:path';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';
import { setTimeout as sleep } from 'node:timers/promises';
import { Session, freshUser, killAll, run, BINARY, X11_CLOSE } from './harness.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
// The page's own ZIP library reads back what was saved.
const JSZip = createRequire(import.meta.url)(path.join(here, '../../../page/node_modules/jszip'));
const user = freshUser();
let s;
after(async () => { await s?.close(); killAll(); user.remove(); });

const file = path.join(user.files, 'Laporan Rapat.docx');
copyFileSync(path.join(here, '../../../page/test/fixtures/doc/judul-daftar.docx'), file);
const PAGE = '#tool-doc .dpage';
const CTRL = '\uE009';

// Real key presses (WebDriver actions), as the user's Ctrl+S.
async function press(mod, key) {
  const actions = [{ type: 'keyDown', value: mod }, { type: 'keyDown', value: key }, { type: 'keyUp', value: key }, { type: 'keyUp', value: mod }];
  await s.cmd('POST', '/actions', { actions: [{ type: 'key', id: 'keyboard', actions }] });
  await s.cmd('DELETE', '/actions').catch(() => {});
}

// Types at the end of the paper as the user would, through the editor's own input path.
async function typeAtEnd(text) {
  await s.eval(`const page = document.querySelector(args[0]);
    page.focus();
    const r = document.createRange(); r.selectNodeContents(page); r.collapse(false);
    const sel = getSelection(); sel.removeAllRanges(); sel.addRange(r);`, PAGE);
  const actions = [...text].flatMap((ch) => [{ type: 'keyDown', value: ch }, { type: 'keyUp', value: ch }]);
  await s.cmd('POST', '/actions', { actions: [{ type: 'key', id: 'keyboard', actions }] });
  await s.cmd('DELETE', '/actions').catch(() => {});
  await s.waitFor(`return document.querySelector(args[0]).textContent.includes(args[1])`, 'the typed text', 10000, PAGE, text);
}

const toast = () => s.eval(`return document.querySelector('.toast.show .toast-t')?.textContent ?? ''`);
const unsaved = () => s.eval(`return !!document.querySelector('.ftab.cur .dot')`);
async function docxText(p) {
  const zip = await JSZip.loadAsync(readFileSync(p));
  return (await zip.file('word/document.xml').async('string')).replace(/<[^>]+>/g, '');
}

// The stored work item of the file, once autosave has written it with its source.
async function storedItem(text) {
  const state = path.join(user.data, 'state.json');
  for (let i = 0; i < 150; i++) {
    try {
      const it = JSON.parse(readFileSync(state, 'utf8')).recent?.find((x) => x.app === 'doc' && x.data?.html?.includes(text));
      if (it) return it;
    } catch { /* not written yet, or between writes */ }
    await sleep(200);
  }
  throw new Error('the work item was not stored');
}

// Ends the shell and waits until no process of this user's shell is left.
async function stop() {
  await s.close();
  s = null;
  const mark = `TULIMA_DATA_DIR=${user.env.TULIMA_DATA_DIR}\0`;
  for (let i = 0; i < 150; i++) {
    const alive = readdirSync('/proc').filter((p) => /^\d+$/.test(p)).some((pid) => {
      try {
        return readFileSync(`/proc/${pid}/cmdline`, 'latin1').split('\0')[0] === BINARY && readFileSync(`/proc/${pid}/environ`, 'latin1').includes(mark);
      } catch { return false; }
    });
    if (!alive) return;
    await sleep(200);
  }
  throw new Error('the shell did not end');
}

// Starts the shell and opens the stored item of the file from the home screen's list.
async function restartAndOpen(text) {
  s = await Session.start(user);
  await s.ready();
  await s.waitFor('return window.__TULIMA_READY === true', 'the page to start', 30000);
  await s.waitFor(`const r = [...document.querySelectorAll('.rrow')].find((x) => x.textContent.includes(args[0]));
    if (r) r.click(); return !!r;`, 'the item in the list', 20000, 'Laporan Rapat');
  await s.waitFor(`return document.querySelector(args[0])?.textContent.includes(args[1])`, 'the document', 20000, PAGE, text);
}

test('a Word file named at start opens as bound work; Ctrl+S writes it back to the same path', async () => {
  s = await Session.start(user, [file]);
  assert.equal(await s.ready(), 'main');
  await s.waitFor(`return document.querySelector(args[0])?.textContent.trim().length > 0`, 'the file opened', 30000, PAGE);
  assert.equal(await s.eval(`return document.querySelector('#fname').value`), 'Laporan Rapat');
  assert.equal(await unsaved(), false, 'opened work is saved');

  await typeAtEnd(' Catatan pertama');
  await s.waitFor(`return !!document.querySelector('.ftab.cur .dot')`, 'the unsaved mark');
  await press(CTRL, 's');
  await s.waitFor(`return (document.querySelector('.toast.show .toast-t')?.textContent ?? '').startsWith('Tersimpan: ')`, 'the save', 20000);
  assert.equal(await toast(), 'Tersimpan: ' + file);
  assert.match(await docxText(file), /Catatan pertama/);
  await s.waitFor(`return !document.querySelector('.ftab.cur .dot')`, 'the work marked saved');
  assert.deepEqual(readdirSync(user.files), ['Laporan Rapat.docx'], 'no dialog, no other file');
  const it = await storedItem('Catatan pertama');
  assert.equal(it.data.file, file, 'the source is stored with the work');
});

test('after a restart Ctrl+S still writes back to the same path', async () => {
  await stop();
  await restartAndOpen('Catatan pertama');
  await typeAtEnd(' Catatan kedua');
  await press(CTRL, 's');
  await s.waitFor(`return (document.querySelector('.toast.show .toast-t')?.textContent ?? '').startsWith('Tersimpan: ')`, 'the save', 20000);
  assert.equal(await toast(), 'Tersimpan: ' + file);
  const text = await docxText(file);
  assert.match(text, /Catatan pertama/);
  assert.match(text, /Catatan kedua/);
  await s.waitFor(`return !document.querySelector('.ftab.cur .dot')`, 'the work marked saved');
  await storedItem('Catatan kedua');
});

test('with the write grant gone, "Simpan" opens the save dialog instead of failing', async () => {
  await stop();
  // The shell's list of files it may write to could not be kept.
  rmSync(path.join(user.data, 'grants.json'), { force: true });
  const before = readFileSync(file);
  await restartAndOpen('Catatan kedua');
  await typeAtEnd(' Catatan ketiga');
  await press(CTRL, 's');
  let shown = false;
  for (let i = 0; i < 100 && !shown; i++) {
    shown = (await run(X11_CLOSE, ['--find', 'tulima'], { env: user.env })) === 0;
    if (!shown) await sleep(200);
  }
  assert.ok(shown, 'the save dialog appeared');
  assert.doesNotMatch(await toast(), /Gagal menyimpan/, 'no failure shown');
  // Cancelled: nothing written, the work stays unsaved.
  for (let i = 0; i < 100 && (await run(X11_CLOSE, ['tulima'], { env: user.env })) !== 0; i++) await sleep(200);
  await sleep(500);
  assert.deepEqual(readFileSync(file), before, 'the file is as it was');
  assert.equal(await unsaved(), true, 'the work stays unsaved');
  assert.ok(!existsSync(path.join(user.files, 'Laporan Rapat.tmp')));
});
