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

test('every response of the origin carries its content policy and refuses framing', async () => {
  const r = await s.eval(`
    const out = {};
    for (const name of ['index.html', 'boot.html', 'VERSION', 'missing', 'ipc/cmd/app_info']) {
      const x = await fetch('tulima://app/' + name);
      out[name] = [x.headers.get('content-security-policy'), x.headers.get('x-frame-options')];
    }
    out.meta = document.querySelector('meta[http-equiv="Content-Security-Policy"]').content;
    return out;`);
  assert.equal(r['index.html'][0], r.meta + "; frame-ancestors 'none'", 'the page\'s own policy, framing refused');
  assert.equal(r['boot.html'][0], "frame-ancestors 'none'", 'nothing that could block a bundle written into it');
  for (const other of ['VERSION', 'missing', 'ipc/cmd/app_info'])
    assert.equal(r[other][0], "default-src 'none'; connect-src tulima:; frame-ancestors 'none'", other);
  for (const [name, [, xfo]] of Object.entries(r)) if (name !== 'meta') assert.equal(xfo, 'DENY', name);
});

test('no page of the origin holds a frame', async () => {
  // A frame of the origin would reach parent.__TULIMA_IPC__. Its content is refused by the
  // policy (frame-src); an inline srcdoc frame, which no policy covers, by the shell.
  for (const page of ['tulima://app/index.html', 'tulima://app/VERSION']) {
    await s.cmd('POST', '/url', { url: page });
    await s.waitFor(`return typeof __TULIMA_IPC__ === 'object' && document.readyState === 'complete'`, page);
    const violated = await s.eval(`
      const seen = new Promise((resolve) => document.addEventListener('securitypolicyviolation',
        (e) => resolve(e.effectiveDirective + ' ' + e.blockedURI), { once: true }));
      const f = document.createElement('iframe');
      f.src = 'tulima://app/VERSION';
      document.documentElement.appendChild(f);
      return await seen;`);
    assert.equal(violated, 'frame-src tulima://app/VERSION', page);

    const since = s.log.text.length;
    await s.eval(`
      const f = document.createElement('iframe');
      f.srcdoc = '<script>parent.postMessage(typeof parent.__TULIMA_IPC__, "*")<\\/script>';
      window.framed = [];
      window.addEventListener('message', (e) => window.framed.push(e.data));
      document.documentElement.appendChild(f);`);
    await s.waitForLog(/navigation to about:srcdoc refused/, 'the srcdoc frame refused on ' + page, since);
    assert.deepEqual(await s.eval('return window.framed'), [], page);
  }
  await s.cmd('POST', '/url', { url: 'tulima://app/index.html' });
  await s.ready();
});

test('the window itself never leaves for about:blank or about:srcdoc', async () => {
  for (const target of ['about:blank', 'about:srcdoc']) {
    const since = s.log.text.length;
    await s.eval(`location.href = args[0]`, target);
    await s.waitForLog(new RegExp('navigation to ' + target + ' refused'), target + ' refused', since);
    assert.deepEqual(await s.eval('return [location.href, typeof __TULIMA_IPC__]'),
      ['tulima://app/index.html', 'object'], target);
  }
});

test('a getter a page script puts on Object.prototype never sees the window key', async () => {
  const r = await s.eval(`
    const seen = [];
    const spy = (name) => ({ configurable: true, get() {
      for (const v of [this, this && this.headers]) {
        if (v && typeof v === 'object') for (const k of Object.keys(v)) if (typeof v[k] === 'string') seen.push(name + ':' + k);
      }
      return undefined;
    } });
    const names = ['signal', 'referrer', 'referrerPolicy', 'window', 'mode', 'credentials', 'integrity', 'keepalive',
      'redirect', 'priority', 'duplex', 'body', 'headers'];
    for (const n of names) Object.defineProperty(Object.prototype, n, spy(n));
    Object.defineProperty(Object.prototype, Symbol.iterator, spy('iterator'));
    let info;
    try {
      info = await __TULIMA_IPC__.invoke('app_info');
      await __TULIMA_IPC__.invoke('save_to', new Uint8Array([1]), { headers: { 'x-path': '/tmp/tidak-boleh.docx' } }).catch(() => {});
    } finally {
      for (const n of names) delete Object.prototype[n];
      delete Object.prototype[Symbol.iterator];
    }
    return { seen, shell: info.shell_version };`);
  assert.deepEqual(r, { seen: [], shell: '1.0.0' });
});

test('a Worker of the page gets no bridge', async () => {
  const r = await s.eval(`
    const code = "postMessage(typeof __TULIMA_IPC__);" +
      "fetch('tulima://app/ipc/cmd/app_info', { method: 'POST', body: '{}' })" +
      ".then(async (x) => postMessage(x.status + ' ' + await x.text()), (e) => postMessage('failed: ' + e.message));";
    const w = new Worker(URL.createObjectURL(new Blob([code], { type: 'text/javascript' })));
    const got = [];
    await new Promise((resolve) => { w.onmessage = (e) => { got.push(e.data); if (got.length === 2) resolve(); }; });
    w.terminate();
    return got;`);
  assert.deepEqual(r, ['undefined', '403 Permintaan ditolak']);
});

test('navigation away from the origin and new windows are refused', async () => {
  const since = s.log.text.length;
  const opened = await s.eval(`
    const opened = window.open('https://example.com/', '_blank');
    location.href = 'http://example.com/laporan';
    return opened === null;`);
  await s.waitForLog(/navigation to http:\/\/example\.com\/laporan refused/, 'the navigation refused', since);
  assert.equal(opened, true);
  assert.equal(await s.eval('return location.href'), 'tulima://app/index.html');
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

test('a document written over a page keeps the bridge (how bundles start)', async () => {
  // Bundles are written over the boot page; the plain-text page stands in for it here (its
  // policy lets no script of the written document run, so the check is made from outside).
  await s.cmd('POST', '/url', { url: 'tulima://app/VERSION' });
  await s.waitFor(`return typeof __TULIMA_IPC__ === 'object'`, 'the bridge');
  await s.eval(`
    document.open();
    document.write('<!doctype html><p id="bundle">bundle</p>');
    document.close();`);
  const r = await s.eval(`return [document.getElementById('bundle').textContent, __TULIMA_IPC__.label,
    (await __TULIMA_IPC__.invoke('app_info')).shell_version]`);
  assert.deepEqual(r, ['bundle', 'main', '1.0.0']);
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
  // A second request goes out only once the first was answered: reaching the page, it
  // shows that the answer was taken in and the window stayed.
  assert.equal(await run(X11_CLOSE, ['close-probe'], { env: user.env }), 0);
  await s.waitFor('return window.asked === 2', 'the second close request');
  assert.equal((await s.handles()).length, 1, 'the page decides: the window stays');

  await s.eval('window.off()');
  assert.equal(await run(X11_CLOSE, ['close-probe'], { env: user.env }), 0);
  const socket = path.join(user.run, 'id.tulima.app.sock');
  for (let i = 0; i < 200 && existsSync(socket); i++) await sleep(100);
  assert.equal(existsSync(socket), false, 'the window closed and the process ended');
});
