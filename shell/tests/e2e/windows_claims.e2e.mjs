// Two editor windows and one work item: the window that has the item open is brought
// forward instead of a second copy opening, removing it from the other window's list is
// refused, and once the first window closes its tab the other window opens it itself.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { Session, freshUser, killAll } from './harness.mjs';

const user = freshUser();
let s;
after(async () => { await s?.close(); killAll(); user.remove(); });

const ID = 'kasrt05';
const TITLE = 'Kas RT 05';
const ROW = `.rrow[data-id="${ID}"]`;
const HELD_ELSEWHERE = 'Pekerjaan ini sedang terbuka di jendela lain. Tutup dulu di sana.';

// One item on the list before the first start, as the page stores its work.
writeFileSync(path.join(user.data, 'state.json'), JSON.stringify({ schema: 3, app: 'doc', recent: [
  { id: ID, app: 'doc', title: TITLE, at: Date.now() - 5 * 60000,
    data: { title: TITLE, html: '<p>Laporan kas RT 05 bulan Desember.</p>' } },
] }));
const stored = () => JSON.parse(readFileSync(path.join(user.data, 'state.json'), 'utf8'));

// WebDriver element commands on the current window, by CSS selector.
async function find(css) {
  const ref = await s.cmd('POST', '/element', { using: 'css selector', value: css });
  return Object.values(ref)[0];
}
// The home list is drawn again when the notes arrive after start: a row found just before may be
// replaced by the time it is clicked, so a stale one is found again.
async function click(css) {
  for (let i = 0; ; i++) {
    try {
      return await s.cmd('POST', `/element/${await find(css)}/click`, {});
    } catch (e) {
      if (i >= 3 || !/stale element/.test(String(e))) throw e;
    }
  }
}

// The window's page has started (work list loaded, several-windows mode known).
const started = () => s.waitFor('return window.__TULIMA_READY === true', 'the page to start', 30000);
const focused = () => s.eval('return document.hasFocus()');
const onHome = () => s.eval(`return document.body.classList.contains('onhome')`);
const tabIds = () => s.eval(`return [...document.querySelectorAll('#ftabs .ftab')].map((t) => t.dataset.id)`);

let main, w1;

test('the first window opens the item from its list', async () => {
  s = await Session.start(user);
  assert.equal(await s.ready(), 'main');
  main = (await s.handles())[0];
  await started();
  await s.waitFor(`return !!document.querySelector(args[0])`, 'the item on the list', 20000, ROW);
  await click(ROW);
  await s.waitFor(`return !document.body.classList.contains('onhome') && document.body.dataset.app === 'doc'`, 'the document tool');
  assert.deepEqual(await tabIds(), [ID]);
  assert.match(await s.eval(`return document.querySelector('#tool-doc .dpage').textContent`), /Laporan kas RT 05/);
});

test('opening it in a second window brings the first forward and opens no copy', async () => {
  assert.deepEqual(await s.invoke('new_window'), { ok: true, v: null });
  w1 = await s.switchToLabel('w1');
  await s.ready();
  await started();
  await s.waitFor(`return !!document.querySelector(args[0])`, 'the item on w1\'s list', 20000, ROW);
  await s.waitFor(`return __TULIMA_IPC__.invoke('claim_owner', { id: args[0] }).then((o) => o === 'main')`,
    'main to claim the item', 10000, ID);

  // w1 in front, main behind.
  await s.invoke('focus_window', { label: 'w1' });
  await s.waitFor('return document.hasFocus()', 'w1 in front');
  await s.switchTo(main);
  assert.equal(await focused(), false, 'main is behind (switching the driver does not focus)');

  await s.switchTo(w1);
  await click(ROW);
  await s.waitFor('return !document.hasFocus()', 'w1 to give up the focus');
  await sleep(500);
  assert.equal(await onHome(), true, 'w1 stays on its home screen');
  assert.deepEqual(await tabIds(), [], 'w1 opened no tab');
  assert.equal((await s.handles()).length, 2, 'no third window');

  await s.switchTo(main);
  assert.equal(await focused(), true, 'main is in front');
  assert.deepEqual(await tabIds(), [ID], 'main still has the one tab');
});

test('removing the item from the second window\'s list is refused', async () => {
  await s.switchTo(w1);
  await click(`${ROW} .rmore`);
  await s.waitFor(`return [...document.querySelectorAll('.menu .mi')].some((b) => b.textContent.trim() === 'Hapus dari daftar')`, 'the row menu');
  await s.eval(`[...document.querySelectorAll('.menu .mi')].find((b) => b.textContent.trim() === 'Hapus dari daftar').click()`);
  await s.waitFor(`return document.querySelector('.dlg .dlg-t')?.textContent === 'Hapus dari daftar?'`, 'the question');
  await click('.dlg [data-r="ok"]');
  const text = await s.waitFor(`const t = document.querySelector('.toast.show'); return t && t.textContent`, 'the toast');
  assert.equal(text, HELD_ELSEWHERE);
  assert.equal(await s.eval(`return !!document.querySelector(args[0])`, ROW), true, 'the row stays');

  // Nothing reaches the stored list either: wait past the page's save delay.
  await sleep(1500);
  assert.ok(stored().recent.some((it) => it.id === ID), 'the item is still stored');
  await s.switchTo(main);
  assert.deepEqual(await tabIds(), [ID], 'main keeps its tab');
});

test('after the first window closes its tab, the second opens the item itself', async () => {
  await s.switchTo(main);
  await click('#closeBtn');
  await s.waitFor(`return document.body.classList.contains('onhome')`, 'main back home (nothing to ask: unchanged)');
  await s.switchTo(w1);
  await s.waitFor(`return __TULIMA_IPC__.invoke('claim_owner', { id: args[0] }).then((o) => o === null)`,
    'main to release the item', 10000, ID);
  await click(ROW);
  await s.waitFor(`return !document.body.classList.contains('onhome') && document.body.dataset.app === 'doc'`, 'w1 opens it');
  assert.deepEqual(await tabIds(), [ID]);
  assert.match(await s.eval(`return document.querySelector('#tool-doc .dpage').textContent`), /Laporan kas RT 05/);
  await s.switchTo(main);
  assert.equal(await s.invoke('claim_owner', { id: ID }).then((r) => r.v), 'w1', 'now w1 claims it');
});
