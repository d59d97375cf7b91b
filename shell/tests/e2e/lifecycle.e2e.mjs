// How the program ends: a termination signal runs the same ordered quit as "Keluar" (the
// page saves, the store is written, the process ends by itself), and a window whose page
// is stuck in a script gets the desktop's choice to wait or close it anyway.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readFileSync, readdirSync, statSync } from 'node:fs';
import path from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { Session, freshUser, killAll, run, BINARY, X11_CLOSE } from './harness.mjs';

const users = [];
const sessions = [];
after(async () => {
  for (const s of sessions) await s.close();
  killAll();
  for (const u of users) u.remove();
});

async function start() {
  const user = freshUser();
  users.push(user);
  const s = await Session.start(user);
  sessions.push(s);
  await s.ready();
  // The plain-text page runs no page script: only the test's listener answers.
  await s.cmd('POST', '/url', { url: 'tulima://app/VERSION' });
  await s.waitFor(`return typeof __TULIMA_IPC__ === 'object'`, 'the bridge');
  return { user, s };
}

// The shell's own process: the binary under test, run with this user's data folder.
function shellPid(user) {
  const mark = `TULIMA_DATA_DIR=${user.env.TULIMA_DATA_DIR}\0`;
  for (const pid of readdirSync('/proc').filter((p) => /^\d+$/.test(p))) {
    try {
      if (readFileSync(`/proc/${pid}/cmdline`, 'latin1').split('\0')[0] !== BINARY) continue;
      if (readFileSync(`/proc/${pid}/environ`, 'latin1').includes(mark)) return Number(pid);
    } catch { /* gone */ }
  }
  throw new Error('the shell process was not found');
}

async function ended(pid, what, timeoutMs = 30000) {
  const end = Date.now() + timeoutMs;
  while (existsSync(`/proc/${pid}`) && readFileSync(`/proc/${pid}/stat`, 'latin1').split(') ')[1]?.[0] !== 'Z') {
    if (Date.now() > end) throw new Error('timed out waiting for ' + what);
    await sleep(100);
  }
}

const x11 = (user, ...args) => run(X11_CLOSE, args, { env: user.env });

async function appears(user, title, timeoutMs = 20000) {
  const end = Date.now() + timeoutMs;
  while ((await x11(user, '--find', title)) !== 0) {
    if (Date.now() > end) throw new Error('timed out waiting for the window ' + title);
    await sleep(200);
  }
}

// Presses the keys on the window until it has gone (a key pressed while the window is
// still taking the focus can be lost).
async function answer(user, title, keys, timeoutMs = 20000) {
  const end = Date.now() + timeoutMs;
  while ((await x11(user, '--keys', title, keys)) === 0) {
    if (Date.now() > end) throw new Error(`timed out answering ${title} with ${keys}`);
    await sleep(300);
  }
}

test('a termination signal asks the page, which saves, and then the process ends by itself', async () => {
  const { user, s } = await start();
  // The page's close handling: it saves its work, then closes its window.
  await s.eval(`
    const data = JSON.stringify({ schema: 3, recent: [{ id: 'a1', at: 1, data: 'x'.repeat(20 * 1024 * 1024) }] });
    __TULIMA_IPC__.listen('close-requested', async () => {
      await __TULIMA_IPC__.invoke('state_save', { data });
      await __TULIMA_IPC__.window.close();
    });`);
  const pid = shellPid(user);
  process.kill(pid, 'SIGTERM');
  await ended(pid, 'the shell to end');
  const stored = JSON.parse(readFileSync(path.join(user.data, 'state.json'), 'utf8'));
  assert.equal(stored.recent[0].data.length, 20 * 1024 * 1024, 'the page\'s save is in the store');
  assert.equal(existsSync(path.join(user.run, 'id.tulima.app.sock')), false, 'ended through its own clean-up');
  // Private to the user, whatever the umask.
  assert.equal(statSync(user.data).mode & 0o777, 0o700);
  assert.equal(statSync(path.join(user.data, 'state.json')).mode & 0o777, 0o600);
});

test('a page stuck in a script: wait, or close the window anyway', async () => {
  const { user, s } = await start();
  await s.eval(`
    __TULIMA_IPC__.listen('close-requested', () => { for (;;) {} });
    await __TULIMA_IPC__.window.setTitle('sibuk');`);
  const pid = shellPid(user);
  assert.equal(await x11(user, 'sibuk'), 0);

  await appears(user, 'Jendela tidak menanggapi');
  await answer(user, 'Jendela tidak menanggapi', 'alt+t');  // "Tunggu"
  assert.ok(existsSync(`/proc/${pid}`), 'waiting keeps the window');
  // Waiting asks again after the next wait, as long as the script runs.
  await appears(user, 'Jendela tidak menanggapi');
  await answer(user, 'Jendela tidak menanggapi', 'alt+p');  // "Tutup paksa"
  await ended(pid, 'the last window to close and the shell to end');
});

test('a file dialog still open when the program ends is answered "cancelled" and the process ends', async () => {
  const { user, s } = await start();
  await s.eval(`__TULIMA_IPC__.invoke('pick_open_file', { kind: 'doc', label: 'Dokumen' });`);
  await appears(user, 'tulima');  // the dialog carries the program's name
  const pid = shellPid(user);
  process.kill(pid, 'SIGTERM');  // no listener: the window closes at once, the dialog with it
  await ended(pid, 'the shell to end with the dialog open');
});
