// Reminders from the shell's clock: one coming due rings in the page (the alarm overlay)
// within seconds and is sent to the desktop's notification service; reminders missed while the
// program was not running are announced at a start in the background and handed to the
// window once the user sees it.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import path from 'node:path';
import { Session, freshUser, killAll, notificationService } from './harness.mjs';

const users = [];
let s;
after(async () => { await s?.close(); killAll(); for (const u of users) u.remove(); });

const overlay = () => s.eval(`const o = document.querySelector('.nalarm');
  return o && { id: o.dataset.id, head: o.querySelector('.nal-h').textContent, title: o.querySelector('.nal-t').textContent }`);
const started = () => s.waitFor('return window.__TULIMA_READY === true', 'the page to start', 30000);

test('a reminder coming due while the page is open rings in the page and as a notification', async () => {
  const user = freshUser();
  users.push(user);
  // Stored before the start (the page learns of its own notes from the store), due once the page is up.
  const at = Date.now() + 20000;
  const note = { id: 'rapat1', title: 'Rapat RT', html: '<p>Balai warga</p>', text: 'Balai warga', color: 'blue', pin: false,
    arch: false, del: 0, labels: [], created: at, upd: at, rem: { at, base: at, rep: 'none', dom: 1, done: false }, st: null };
  writeFileSync(path.join(user.data, 'notes.json'), JSON.stringify({ cfg: {}, notes: [note], v: 1 }));
  const notes = await notificationService(user);
  s = await Session.start(user);
  assert.equal(await s.ready(), 'main');
  await started();
  assert.ok(Date.now() < at - 2000, 'the page started in time for the test');
  assert.equal(await overlay(), null);

  const ringing = await s.waitFor(`const o = document.querySelector('.nalarm'); return o && o.dataset.id`, 'the alarm overlay', 30000);
  assert.equal(ringing, 'rapat1');
  assert.ok(Date.now() - at < 5000, 'rang close to its time');
  assert.deepEqual(await overlay(), { id: 'rapat1', head: 'Saatnya!', title: 'Rapat RT' });
  const sent = await notes.waitFor((n) => n.title.startsWith('Pengingat'), 'the notification');
  assert.deepEqual([sent.title, sent.body, sent.icon], ['Pengingat · Rapat RT', 'Balai warga', 'id.tulima.app']);

  // Snoozed: the overlay goes and nothing rings any more.
  await s.eval(`document.querySelector('.nalarm [data-a="s5"]').click()`);
  await s.waitFor(`return !document.querySelector('.nalarm')`, 'the overlay to go');
  assert.deepEqual(await s.invoke('alarms_pending'), { ok: true, v: { ringing: [], missed: [] } });
  await s.close();
  s = null;
});

test('reminders missed before a start in the background are announced and wait for the window', async () => {
  const user = freshUser();
  users.push(user);
  const at = Date.now() - 3600000;
  const note = { id: 'listrik', title: 'Bayar listrik', html: '<p>Token</p>', text: 'Token', color: 'yellow', pin: false,
    arch: false, del: 0, labels: [], created: at, upd: at, rem: { at, base: at, rep: 'none', dom: 1, done: false }, st: null };
  writeFileSync(path.join(user.data, 'notes.json'), JSON.stringify({ cfg: {}, notes: [note], v: 1 }));
  const notes = await notificationService(user);
  s = await Session.start(user, ['--hidden']);
  const sent = await notes.waitFor((n) => n.title === 'Pengingat terlewat', 'the missed-reminder notification');
  assert.equal(sent.body, 'Bayar listrik');
  assert.equal(await s.ready(), 'main');
  await started();
  assert.equal(await overlay(), null, 'nothing is shown in a window nobody sees');

  // The user brings the window up: the missed reminder is shown then, without sound.
  assert.deepEqual(await s.invoke('window_focus'), { ok: true, v: null });
  await s.waitFor(`const o = document.querySelector('.nalarm'); return o && o.dataset.id === 'listrik'`, 'the missed reminder', 20000);
  assert.deepEqual(await overlay(), { id: 'listrik', head: 'Pengingat terlewat', title: 'Bayar listrik' });
});
