// Two windows on the notes: a note typed in one shows up in the other without a reload, a
// change made there comes back, and "notes.json" holds both after the store's write.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { Session, freshUser, killAll } from './harness.mjs';

const user = freshUser();
let s;
after(async () => { await s?.close(); killAll(); user.remove(); });

const notesFile = () => {
  const f = path.join(user.data, 'notes.json');
  return existsSync(f) ? JSON.parse(readFileSync(f, 'utf8')).notes : [];
};

// WebDriver element commands on the current window, by CSS selector.
async function find(css) {
  const ref = await s.cmd('POST', '/element', { using: 'css selector', value: css });
  return Object.values(ref)[0];
}
async function click(css) {
  await s.cmd('POST', `/element/${await find(css)}/click`, {});
}
async function type(css, text) {
  await s.cmd('POST', `/element/${await find(css)}/value`, { text });
}

const titles = `return [...document.querySelectorAll('#nList .nitem .nit-t')].map((e) => e.textContent)`;

// The window's page has started and shows the notes screen.
async function openNotes() {
  await s.ready();
  await s.waitFor('return window.__TULIMA_READY === true', 'the page to start', 30000);
  await s.waitFor(`const c = document.querySelector('.hcard.c-note'); return !!c && !c.hidden`, 'the notes card', 20000);
  await click('.hcard.c-note');
  await s.waitFor(`return document.body.classList.contains('onnotes') && !!document.getElementById('nList')`, 'the notes screen');
}

let main, w1;

test('the shell offers the notes and both windows show the same empty list', async () => {
  s = await Session.start(user);
  main = (await s.handles())[0];
  await openNotes();
  assert.ok((await s.invoke('app_info')).v.features.includes('notes'));
  assert.deepEqual(await s.eval(titles), []);

  assert.deepEqual(await s.invoke('new_window'), { ok: true, v: null });
  w1 = await s.switchToLabel('w1');
  await openNotes();
  assert.deepEqual(await s.eval(titles), []);
});

test('a note typed in the main window appears in the second one', async () => {
  await s.switchTo(main);
  await click('#nNewB');
  await s.waitFor(`return document.activeElement && document.activeElement.id === 'nTitle'`, 'the title field');
  await type('#nTitle', 'Belanja Sabtu');
  await click('#ned');
  await type('#ned', 'Beras dan telur');
  await s.waitFor(`return document.querySelector('#nList .nitem .nit-t')?.textContent === 'Belanja Sabtu'`, 'main\'s own list');

  await s.switchTo(w1);
  await s.waitFor(`${titles}.join('|') === 'Belanja Sabtu'`, 'the note in w1', 20000);
  await click('#nList .nitem');
  await s.waitFor(`return document.getElementById('ned').textContent === 'Beras dan telur'`, 'the note\'s text in w1');
  assert.equal(await s.eval(`return document.getElementById('nTitle').value`), 'Belanja Sabtu');

  const [stored] = notesFile();
  assert.equal(stored.title, 'Belanja Sabtu');
  assert.equal(stored.text, 'Beras dan telur');
});

test('pinning it in the second window shows in the main one, and the file agrees', async () => {
  await click('#ntb [data-a="pin"]');
  await s.switchTo(main);
  await s.waitFor(`return !!document.querySelector('#nList .nitem .npin')`, 'the pin in main', 20000);
  // A second note from main: both windows hold two, in the same order.
  await click('#nNewB');
  await s.waitFor(`return document.activeElement && document.activeElement.id === 'nTitle'`, 'the title field');
  await type('#nTitle', 'Rapat RT');
  await s.switchTo(w1);
  await s.waitFor(`${titles}.join('|') === 'Belanja Sabtu|Rapat RT'`, 'both notes in w1', 20000);
  await s.switchTo(main);
  assert.deepEqual(await s.eval(titles), ['Belanja Sabtu', 'Rapat RT']);
  assert.deepEqual(await s.eval(`return [...document.querySelectorAll('#nList .ngroup')].map((e) => e.textContent)`),
    ['Disematkan', 'Catatan lain']);

  const end = Date.now() + 10000;
  while (notesFile().length < 2 && Date.now() < end) await new Promise((r) => setTimeout(r, 200));
  const byTitle = Object.fromEntries(notesFile().map((n) => [n.title, n.pin]));
  assert.deepEqual(byTitle, { 'Belanja Sabtu': true, 'Rapat RT': false });
});
