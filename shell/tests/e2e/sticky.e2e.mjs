// A note stuck on the desktop: the notes view's toggle opens its sticky window, text typed
// there reaches the main window's notes view, closing the window with the window manager's
// close request still sends the last edit and leaves the note unstuck, and a window open when
// the program ends comes back where it was at the next start.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readFileSync, readdirSync } from 'node:fs';
import path from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { Session, freshUser, killAll, run, BINARY, X11_CLOSE } from './harness.mjs';

const user = freshUser();
let s;
after(async () => { await s?.close(); killAll(); user.remove(); });

const notesFile = () => {
  const f = path.join(user.data, 'notes.json');
  return existsSync(f) ? JSON.parse(readFileSync(f, 'utf8')).notes : [];
};
async function fileHas(pred, what, timeoutMs = 15000) {
  const end = Date.now() + timeoutMs;
  while (!pred(notesFile())) {
    if (Date.now() > end) throw new Error('timed out waiting for ' + what + ': ' + JSON.stringify(notesFile()));
    await sleep(200);
  }
}

async function find(css) {
  const ref = await s.cmd('POST', '/element', { using: 'css selector', value: css });
  return Object.values(ref)[0];
}
async function click(css) { await s.cmd('POST', `/element/${await find(css)}/click`, {}); }
async function type(css, text) { await s.cmd('POST', `/element/${await find(css)}/value`, { text }); }

let main, id;

test('the notes view sticks a note on the desktop', async () => {
  s = await Session.start(user);
  main = (await s.handles())[0];
  await s.ready();
  await s.waitFor('return window.__TULIMA_READY === true', 'the page to start', 30000);
  await s.waitFor(`const c = document.querySelector('.hcard.c-note'); return !!c && !c.hidden`, 'the notes card', 20000);
  await click('.hcard.c-note');
  await s.waitFor(`return !!document.getElementById('nList')`, 'the notes screen');
  await click('#nNewB');
  await s.waitFor(`return document.activeElement && document.activeElement.id === 'nTitle'`, 'the title field');
  await type('#nTitle', 'Tempel');
  await click('#ned');
  await type('#ned', 'Beras');
  await s.waitFor(`const b = document.querySelector('#ntb [data-a="stk"]'); return !!b && !b.hidden`, 'the toggle');
  await click('#ntb [data-a="stk"]');
  await fileHas((ns) => ns.length === 1 && ns[0].st?.open === true, 'the note marked open');
  id = notesFile()[0].id;
  assert.equal(notesFile()[0].color, 'yellow', 'a white note turns yellow on the desktop');
});

test('text typed in the sticky window shows in the main window', async () => {
  await s.switchToLabel('sticky-' + id);
  await s.waitFor(`return !!document.querySelector('.nsticky') && document.querySelector('.stkt').textContent === 'Tempel'`, 'the sticky view');
  await s.waitFor(`return document.getElementById('ned').textContent === 'Beras'`, 'the note\'s text');
  await click('#ned');
  await type('#ned', ' dan telur');
  await s.switchTo(main);
  await s.waitFor(`return document.querySelector('#nList .nitem .nit-s')?.textContent.includes('Beras dan telur')`,
    'the text in the main window\'s list', 20000);
});

test('the close request sends the last edit and the note stays unstuck', async () => {
  await s.switchToLabel('sticky-' + id);
  await type('#ned', ' lagi');
  // At once, within the edit queue's delay; the helper matches plain-text titles only ("·" is not one).
  await s.eval(`await __TULIMA_IPC__.window.setTitle('Tempel e2e')`);
  assert.equal(await run(X11_CLOSE, ['Tempel e2e'], { env: user.env }), 0);
  await fileHas((ns) => ns[0]?.text?.includes('Beras dan telur lagi') && ns[0].st?.open === false, 'the last edit, unstuck');
  await s.switchTo(main);
  await s.waitFor(`return !!document.querySelector('#nList .nitem') && !document.querySelector('#nList .nitem .chip.stk')`, 'the list without the sticky mark', 20000);
});

// The shell's own process: the binary under test, run with this user's data folder.
function shellPid() {
  const mark = `TULIMA_DATA_DIR=${user.env.TULIMA_DATA_DIR}\0`;
  for (const pid of readdirSync('/proc').filter((p) => /^\d+$/.test(p))) {
    try {
      if (readFileSync(`/proc/${pid}/cmdline`, 'latin1').split('\0')[0] !== BINARY) continue;
      if (readFileSync(`/proc/${pid}/environ`, 'latin1').includes(mark)) return Number(pid);
    } catch { /* gone */ }
  }
  throw new Error('the shell process was not found');
}
async function ended(pid, timeoutMs = 30000) {
  const end = Date.now() + timeoutMs;
  while (existsSync(`/proc/${pid}`) && readFileSync(`/proc/${pid}/stat`, 'latin1').split(') ')[1]?.[0] !== 'Z') {
    if (Date.now() > end) throw new Error('timed out waiting for the shell to end');
    await sleep(100);
  }
}

test('a sticky window open when the program ends comes back at the same place', async () => {
  await click('#ntb [data-a="stk"]');
  await fileHas((ns) => ns[0]?.st?.open === true, 'the note stuck again');
  await s.switchToLabel('sticky-' + id);
  await s.waitFor(`return !!document.querySelector('.nsticky')`, 'the sticky view');
  await s.eval(`await __TULIMA_IPC__.window.setPosition(210, 170)`);
  await s.waitFor('return window.screenX === 210 && window.screenY === 170', 'the window moved');

  const pid = shellPid();
  process.kill(pid, 'SIGTERM');
  await ended(pid);
  await s.close();
  const [stored] = notesFile();
  assert.equal(stored.st.open, true, 'ended with the program, not closed by the user');
  assert.deepEqual([stored.st.x, stored.st.y], [210, 170]);

  s = await Session.start(user);
  await s.switchToLabel('sticky-' + id, 30000);
  await s.waitFor(`return document.getElementById('ned')?.textContent === 'Beras dan telur lagi'`, 'the note in its window again', 30000);
  assert.deepEqual(await s.eval('return [window.screenX, window.screenY]'), [210, 170]);
});
