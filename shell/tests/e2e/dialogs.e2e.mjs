// Native dialogs run on the main loop while their command waits: the window keeps
// answering, and a dialog closed without a choice answers null.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { setTimeout as sleep } from 'node:timers/promises';
import { Session, freshUser, killAll, run, X11_CLOSE } from './harness.mjs';

const user = freshUser();
let s;
after(async () => { await s?.close(); killAll(); user.remove(); });

// Starts a command in the page without waiting for it; its outcome lands in window.out.
const START = `window.out = 'pending';
  __TULIMA_IPC__.invoke(args[0], args[1] === 'bytes' ? new Uint8Array([80, 75]) : args[1],
    args[1] === 'bytes' ? { headers: { 'x-filename': 'Laporan%20Q1.docx' } } : undefined)
    .then((v) => { window.out = JSON.stringify(v); }, (e) => { window.out = 'error: ' + e.message; });`;

// The file dialog is the on-screen window that carries the program's name.
async function dialogShown() {
  for (let i = 0; i < 100; i++) {
    if (await run(X11_CLOSE, ['--find', 'tulima'], { env: user.env }) === 0) return;
    await sleep(200);
  }
  throw new Error('no dialog appeared');
}

async function cancelDialog() {
  for (let i = 0; i < 100; i++) {
    if (await run(X11_CLOSE, ['tulima'], { env: user.env }) === 0) return;
    await sleep(200);
  }
  throw new Error('no dialog appeared');
}

test('open and save dialogs: the window answers meanwhile, cancelling answers null', async () => {
  s = await Session.start(user);
  await s.ready();
  for (const [cmd, args] of [['pick_open_file', { kind: 'sheet', label: 'Lembar Kerja' }], ['save_file', 'bytes']]) {
    await s.eval(START, cmd, args);
    await dialogShown();
    assert.equal(await s.eval('return window.out'), 'pending', cmd + ' waits for the user');
    const info = await s.invoke('app_info');
    assert.equal(info.ok, true, 'sync commands still run while the dialog is open');
    await cancelDialog();
    await s.waitFor(`return window.out !== 'pending'`, cmd + ' to finish');
    assert.equal(await s.eval('return window.out'), 'null', cmd);
  }
});
