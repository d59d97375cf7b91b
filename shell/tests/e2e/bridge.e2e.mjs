// The command bridge of a real window: answers, rejections with the shell's exact text,
// and the refusals that keep other origins and frames away from the shell.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import path from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { Session, freshUser, killAll, run, X11_CLOSE } from './harness.mjs';

const user = freshUser();
let s;
after(async () => { await s?.close(); killAll(); user.remove(); });

test('the main window opens on our origin with its bridge', async () => {
  s = await Session.start(user);
  assert.equal(await s.ready(), 'main');
  const page = await s.eval(`return { href: location.href, title: document.title, hidden: document.visibilityState,
    frozen: Object.isFrozen(__TULIMA_IPC__), w: window.innerWidth, h: window.innerHeight }`);
  assert.deepEqual([page.href, page.title, page.hidden, page.frozen], ['tulima://app/index.html', 'Tulima', 'visible', true]);
  assert.deepEqual([page.w, page.h], [1280, 820]);
});

test('commands answer with JSON; failures reject with the shell text', async () => {
  const cases = [
    ['app_info', {}, (r) => r.ok && r.v.shell_version === '1.0.0' && r.v.content_version === '2.6.0'],
    ['focus_window', { label: 'main' }, (r) => r.ok && r.v === true],
    ['focus_window', { label: 'w99' }, (r) => r.ok && r.v === false],
    ['no_such_command', {}, (r) => !r.ok && r.e === 'command `no_such_command` not found'],
    ['App_Info', {}, (r) => !r.ok && r.e === 'command `App_Info` not found'],
    ['focus_window', {}, (r) => !r.ok && r.e === 'invalid args `label` for command `focus_window`: missing or of the wrong type'],
    ['focus_window', { label: 7 }, (r) => !r.ok && r.e.startsWith('invalid args `label`')],
    ['read_open_file', { path: '/etc/passwd' }, (r) => !r.ok && r.e === 'Berkas tidak diizinkan'],
  ];
  for (const [cmd, args, check] of cases) {
    const r = await s.invoke(cmd, args);
    assert.ok(check(r), `${cmd} ${JSON.stringify(args)} → ${JSON.stringify(r)}`);
  }
});

test('requests not made through this window\'s bridge are refused', async () => {
  const r = await s.eval(`
    const post = (init) => fetch('tulima://app/ipc/cmd/app_info', { method: 'POST', body: '{}', ...init })
      .then(async (x) => x.status + ' ' + await x.text(), (e) => 'failed: ' + e.message);
    return { nokey: await post({}), wrongkey: await post({ headers: { 'x-tulima-key': 'guess' } }) };`);
  assert.equal(r.nokey, '403 Permintaan ditolak');
  assert.equal(r.wrongkey, '403 Permintaan ditolak');
});

test('frames get no bridge and their requests are refused', async () => {
  // The page's own policy forbids frames; the plain-text resource has none, so the
  // shell's refusal is what is tested here.
  await s.cmd('POST', '/url', { url: 'tulima://app/VERSION' });
  const r = await s.eval(`
    const frame = (attrs) => new Promise((resolve) => {
      const f = document.createElement('iframe');
      for (const [k, v] of Object.entries(attrs)) f.setAttribute(k, v);
      window.addEventListener('message', function on(e) {
        if (e.source !== f.contentWindow) return;
        window.removeEventListener('message', on);
        f.remove();
        resolve(e.data);
      });
      document.body.appendChild(f);
    });
    const probe = \`<script>
      const has = typeof __TULIMA_IPC__ !== 'undefined';
      fetch('tulima://app/ipc/cmd/app_info', { method: 'POST', body: '{}' })
        .then(async (x) => parent.postMessage({ has, answer: x.status + ' ' + await x.text() }, '*'),
              (e) => parent.postMessage({ has, answer: 'failed: ' + e.message }, '*'));
    <\\/script>\`;
    return {
      sandboxed: await frame({ sandbox: 'allow-scripts', srcdoc: probe }),
      inline: await frame({ srcdoc: probe }),
    };`);
  await s.cmd('POST', '/url', { url: 'tulima://app/index.html' });
  await s.ready();
  for (const [kind, v] of Object.entries(r)) {
    assert.equal(v.has, false, kind + ' frame sees the bridge');
    assert.notEqual(v.answer.slice(0, 3), '200', kind + ' frame got an answer: ' + v.answer);
  }
});

test('navigation away from the origin and new windows are refused', async () => {
  const r = await s.eval(`
    const opened = window.open('https://example.com/', '_blank');
    location.href = 'http://127.0.0.1:9/';
    await new Promise((res) => setTimeout(res, 1500));
    return { opened: opened === null, href: location.href };`);
  assert.deepEqual(r, { opened: true, href: 'tulima://app/index.html' });
  assert.equal((await s.handles()).length, 1);
});

test('openUrl refuses schemes other than http, https and mailto', async () => {
  const r = await s.eval(`return await __TULIMA_IPC__.openUrl('file:///etc/passwd').then(() => 'opened', (e) => e.message)`);
  assert.equal(r, 'Alamat tidak bisa dibuka');
});

test('events reach listeners until they unlisten; the window facility sets the title', async () => {
  const r = await s.eval(`
    const got = [];
    const off = __TULIMA_IPC__.listen('e2e-probe', (p) => got.push(p));
    const n1 = __TULIMA_IPC__._deliver('e2e-probe', { a: 1 });
    off();
    const n2 = __TULIMA_IPC__._deliver('e2e-probe', null);
    await __TULIMA_IPC__.window.setTitle('Laporan — Tulima');
    return { got, n1, n2, label: __TULIMA_IPC__.label };`);
  assert.deepEqual(r, { got: [{ a: 1 }], n1: 1, n2: 0, label: 'main' });
  assert.equal(await s.cmd('GET', '/title'), 'Tulima');  // the document's title is unchanged
});

test('a document written over the boot page keeps the bridge (how bundles start)', async () => {
  await s.cmd('POST', '/url', { url: 'tulima://app/VERSION' });
  await s.waitFor(`return typeof __TULIMA_IPC__ === 'object'`, 'the bridge');
  const r = await s.eval(`
    document.open();
    document.write('<!doctype html><p>bundle</p><script>window.seen = __TULIMA_IPC__.label<\\/script>');
    document.close();
    await new Promise((res) => setTimeout(res, 300));
    return [window.seen, (await __TULIMA_IPC__.invoke('app_info')).shell_version];`);
  assert.deepEqual(r, ['main', '1.0.0']);
});

test('a close request reaches a listening page; without a listener the window closes', async () => {
  // The plain-text resource runs no page script, so only this test listens.
  await s.cmd('POST', '/url', { url: 'tulima://app/VERSION' });
  await s.waitFor(`return typeof __TULIMA_IPC__ === 'object'`, 'the bridge');
  await s.eval(`
    window.asked = 0;
    window.off = __TULIMA_IPC__.listen('close-requested', () => { window.asked++; });
    await __TULIMA_IPC__.window.setTitle('close-probe');`);
  assert.equal(await run(X11_CLOSE, ['close-probe'], { env: user.env }), 0);
  await s.waitFor('return window.asked === 1', 'the close request');
  await sleep(500);
  assert.equal((await s.handles()).length, 1, 'the page decides: the window stays');

  await s.eval('window.off()');
  assert.equal(await run(X11_CLOSE, ['close-probe'], { env: user.env }), 0);
  const socket = path.join(user.run, 'id.tulima.app.sock');
  for (let i = 0; i < 200 && existsSync(socket); i++) await sleep(100);
  assert.equal(existsSync(socket), false, 'the window closed and the process ended');
});
