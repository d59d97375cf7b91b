// Background running and start with the computer on a desktop without a tray host (as under
// Xvfb): a window is never hidden out of reach, so closing it with a reminder still to come ends
// the program; the autostart entry is written for this program and removed again.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { BINARY, Session, freshUser, killAll } from './harness.mjs';

const user = freshUser();
let s;
after(async () => { await s?.close(); killAll(); user.remove(); });

const entry = path.join(user.env.XDG_CONFIG_HOME, 'autostart', 'id.tulima.app.desktop');

test('start with the computer: the entry launches this program hidden, and goes again', async () => {
  s = await Session.start(user);
  assert.equal(await s.ready(), 'main');
  assert.deepEqual(await s.invoke('autostart_get'), { ok: true, v: false });
  assert.deepEqual(await s.invoke('autostart_set', { on: true }), { ok: true, v: null });
  const text = readFileSync(entry, 'utf8');
  assert.match(text, /^\[Desktop Entry\]\n/);
  assert.ok(text.includes(`\nExec="${BINARY}" --hidden\n`), text);
  assert.deepEqual(await s.invoke('autostart_get'), { ok: true, v: true });
  assert.deepEqual(await s.invoke('autostart_set', { on: false }), { ok: true, v: null });
  assert.equal(existsSync(entry), false);
});

test('without a tray host a window with a reminder still to come is not hidden', async () => {
  const at = Date.now() + 86400000;
  const note = { id: 'besok', title: 'Besok', html: '', text: '', color: 'yellow', pin: false, arch: false, del: 0, labels: [],
    created: at, upd: at, rem: { at, base: at, rep: 'none', dom: 1, done: false }, st: null };
  assert.deepEqual(await s.invoke('note_put', { note }), { ok: true, v: null });
  assert.deepEqual(await s.invoke('keep_running'), { ok: true, v: false });
});
