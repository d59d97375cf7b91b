// Single instance: a socket left by a crashed instance does not stop the next start, the
// socket is private to the user, the last window closed ends the process, and website
// data outlives it.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { existsSync, readFileSync, readdirSync, statSync } from 'node:fs';
import path from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { Session, freshUser, killAll, run, BINARY } from './harness.mjs';

const user = freshUser();
const socket = path.join(user.run, 'id.tulima.app.sock');
let s;
after(async () => { await s?.close(); killAll(); user.remove(); });

// Binds the socket path, then dies without removing it: connections are refused.
async function leaveStaleSocket() {
  const js = `require('net').createServer().listen(${JSON.stringify(socket)}, () => process.kill(process.pid, 'SIGKILL'))`;
  await new Promise((resolve) => spawn(process.execPath, ['-e', js]).on('exit', resolve));
  assert.ok(existsSync(socket), 'the stale socket is there');
}

test('a stale socket is replaced and the new instance takes handovers', async () => {
  await leaveStaleSocket();
  s = await Session.start(user);
  assert.equal(await s.ready(), 'main');
  assert.equal(statSync(socket).mode & 0o777, 0o600);

  // Hidden first, so that the handover shows itself: the window comes forward.
  await s.eval('await __TULIMA_IPC__.window.hide()');
  await s.waitFor(`return document.visibilityState === 'hidden'`, 'main hidden');
  const code = await run(BINARY, [], { env: user.env, cwd: user.files });
  assert.equal(code, 0, 'the second process handed over and ended');
  await s.waitFor(`return document.visibilityState === 'visible'`, 'main brought forward');
  assert.equal((await s.handles()).length, 1, 'no files: no new window');
});

test('new_window opens the next editor window with the cascade', async () => {
  const main = await s.cmd('GET', '/window/rect');
  assert.deepEqual(await s.invoke('new_window'), { ok: true, v: null });
  await s.switchToLabel('w1');
  // The first extra window sits 96 logical pixels right of and below the window found.
  const w1 = await s.cmd('GET', '/window/rect');
  assert.deepEqual([w1.x - main.x, w1.y - main.y], [96, 96]);
  assert.equal(await s.ready(), 'w1');
  const size = await s.eval('return [innerWidth, innerHeight, document.visibilityState]');
  assert.deepEqual(size, [1280, 820, 'visible']);
});

test('a WebDriver "new window" is the next editor window', async () => {
  await s.cmd('POST', '/window/new', { type: 'window' });
  await s.switchToLabel('w2');
  assert.equal(await s.ready(), 'w2');
  await s.cmd('DELETE', '/window');
  assert.equal((await s.handles()).length, 2);
});

test('the window facility acts on the sender\'s own window', async () => {
  await s.switchToLabel('w1');
  await s.eval('await __TULIMA_IPC__.window.setSize(900, 640); await __TULIMA_IPC__.window.setPosition(40, 50)');
  await s.waitFor('return innerWidth === 900 && innerHeight === 640', 'w1 resized');
  let rect;
  for (let i = 0; i < 100; i++) {
    rect = await s.cmd('GET', '/window/rect');
    if (rect.x === 40 && rect.y === 50) break;
    await sleep(100);
  }
  assert.deepEqual([rect.x, rect.y], [40, 50], 'w1 moved');
  await s.eval('await __TULIMA_IPC__.window.hide()');
  await s.waitFor(`return document.visibilityState === 'hidden'`, 'w1 hidden');
  await s.eval('await __TULIMA_IPC__.window.show()');
  await s.waitFor(`return document.visibilityState === 'visible'`, 'w1 shown');
  await s.eval('setTimeout(() => __TULIMA_IPC__.window.close(), 200)');
  for (let i = 0; i < 100 && (await s.handles()).length > 1; i++) await sleep(100);
  assert.equal((await s.handles()).length, 1, 'w1 closed, main stays');
  await s.switchToLabel('main');
});

test('closing the last window ends the process and removes the socket', async () => {
  await s.eval(`localStorage.setItem('tlm-lang', 'en')`);
  for (const h of await s.handles()) {
    await s.switchTo(h);
    await s.cmd('DELETE', '/window').catch(() => {});
  }
  for (let i = 0; i < 300 && existsSync(socket); i++) await sleep(100);
  assert.equal(existsSync(socket), false);
});

// Processes other than the driver that were started with this test user's environment:
// the shell and its WebKit helpers.
function shellProcesses() {
  const mark = `TULIMA_DATA_DIR=${user.env.TULIMA_DATA_DIR}\0`;
  return readdirSync('/proc').filter((pid) => /^\d+$/.test(pid) && Number(pid) !== s.driver.pid).filter((pid) => {
    try { return readFileSync(`/proc/${pid}/environ`, 'latin1').includes(mark); } catch { return false; }
  });
}

test('website data (local storage) survives a restart', async () => {
  // The network process writes local storage out as the shell goes away; ending the
  // session kills the whole process group, so let it finish first.
  for (let i = 0; i < 100 && shellProcesses().length; i++) await sleep(100);
  await s.close();
  s = await Session.start(user);
  await s.ready();
  assert.equal(await s.eval(`return localStorage.getItem('tlm-lang')`), 'en');
});

test('a second launch without files when no editor window exists opens one', {
  skip: 'needs background running in the tray: until then the last window closed ends the process',
}, () => {});
