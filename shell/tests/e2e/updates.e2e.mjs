// Content updates in the real shell against a local HTTPS update server. The program is the
// update tests' own build: it holds the test keys (shell/tests/keys) and trusts only the
// certificate made here, named in its environment. A newer bundle is offered, downloaded,
// verified, boots on trial after a restart and is confirmed; a tampered bundle, a wrong
// signature and a bundle whose own version differs from the manifest's are refused with
// nothing installed.
import { test, after, before } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { createHash, createPrivateKey, sign } from 'node:crypto';
import { existsSync, mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { createServer } from 'node:https';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { Session, freshUser, killAll } from './harness.mjs';
import { assemblePage } from '../../../page/assemble.mjs';

const BINARY = process.env.TULIMA_UPDATE_BINARY
  || path.join(path.dirname(process.argv[2] ?? '.'), 'tulima_update_test');
const KEYS = path.join(path.dirname(fileURLToPath(import.meta.url)), '..', 'keys');
const VERSION = '2.7.0';
const MARK = 'tulima-e2e-update';

const sha = (bytes) => createHash('sha256').update(bytes).digest('hex');
// The test bundle key: an Ed25519 key from its 32-byte seed.
const seed = Buffer.from(readFileSync(path.join(KEYS, 'bundle_test.seed'), 'utf8').trim(), 'hex');
const bundleKey = createPrivateKey({
  key: Buffer.concat([Buffer.from('302e020100300506032b657004220420', 'hex'), seed]), format: 'der', type: 'pkcs8',
});
const signed = (bytes) => sign(null, bytes, bundleKey).toString('base64');

// The real page at 2.7.0 (its head names the version) with a marker, so the test can tell it runs.
const page = async (version) => Buffer.from((await assemblePage({
  minify: true, version, head: `<meta name="${MARK}" content="${version}">`,
})).html);

// ----- the update server -----
const dir = mkdtempSync(path.join(tmpdir(), 'tulima-update-server-'));
const cert = path.join(dir, 'cert.pem');
const key = path.join(dir, 'key.pem');
// One self-signed certificate for 127.0.0.1 that is also its own authority, valid for a day.
execFileSync('openssl', ['req', '-x509', '-newkey', 'ec', '-pkeyopt', 'ec_paramgen_curve:prime256v1', '-nodes',
  '-keyout', key, '-out', cert, '-days', '1', '-subj', '/CN=127.0.0.1',
  '-addext', 'subjectAltName=IP:127.0.0.1', '-addext', 'basicConstraints=critical,CA:TRUE'], { stdio: 'ignore' });

const files = new Map();  // path → { status, body }
const requests = [];
const server = createServer({ cert: readFileSync(cert), key: readFileSync(key) }, (req, res) => {
  requests.push({ url: req.url, agent: req.headers['user-agent'] });
  const f = files.get(req.url);
  if (!f) return res.writeHead(404).end();
  res.writeHead(f.status ?? 200, { 'content-type': f.type ?? 'application/octet-stream' }).end(f.body);
});
let origin;
before(async () => {
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  origin = `https://127.0.0.1:${server.address().port}`;
});

const sessions = [];
const users = [];
after(async () => {
  for (const s of sessions) await s.close();
  killAll();
  server.close();
  for (const u of users) u.remove();
  rmSync(dir, { recursive: true, force: true });
});

/** Publishes `body` as the stable bundle with a manifest saying `version`; `damage` may change
 *  the manifest after it was made truthfully. */
function publish(body, { version = VERSION, damage = (m) => m } = {}) {
  const manifest = damage({ version, url: `${origin}/files/bundle.html`, sha256: sha(body), sig: signed(body), size: body.length, notes: 'Grafik baru' });
  files.set('/update/content-stable.json', { body: JSON.stringify(manifest), type: 'application/json' });
  files.set('/files/bundle.html', { body, type: 'text/html' });
  files.set('/update/shell-stable.json', { type: 'application/json', body: JSON.stringify({
    version: '1.0.1', notes: 'Perbaikan', platforms: { 'linux-x86_64': { url: `${origin}/files/tulima.deb`, signature: 'AA==' } },
  }) });
}

function newUser() {
  const user = freshUser();
  users.push(user);
  user.env.TULIMA_TEST_UPDATE_ORIGIN = origin;
  user.env.TULIMA_TEST_CA_FILE = cert;
  return user;
}
async function start(user) {
  const s = await Session.start(user, [], BINARY);
  sessions.push(s);
  return s;
}

const bundles = (user) => path.join(user.data, 'bundles');
const stored = (user) => JSON.parse(readFileSync(path.join(bundles(user), 'state.json'), 'utf8'));
const RUNNING = `if (typeof __TULIMA_IPC__ !== 'object' || document.readyState !== 'complete' || window.__TULIMA_READY !== true) return null;
  const mark = document.querySelector('meta[name="${MARK}"]');
  return mark ? mark.content : location.href.endsWith('/index.html') ? 'built-in' : null;`;
const runs = (s, want) => s.waitFor(`return (() => { ${RUNNING} })() === args[0]`, 'the page ' + want, 30000, want);
const invoke = async (s, cmd, args) => {
  const r = await s.invoke(cmd, args);
  assert.ok(r.ok, `${cmd}: ${r.e}`);
  return r.v;
};

test('a newer bundle is offered, downloaded, verified, boots on trial after a restart and is confirmed', async () => {
  const body = await page(VERSION);
  publish(body);
  const user = newUser();
  let s = await start(user);
  await runs(s, 'built-in');

  const offer = await invoke(s, 'update_check', { beta: false });
  assert.deepEqual(offer, {
    content: { version: VERSION, notes: 'Grafik baru', size: body.length, critical: false },
    shell: { version: '1.0.1', notes: 'Perbaikan', critical: false },
    content_error: null, shell_error: null,
  });
  assert.ok(requests.every((r) => r.agent === 'Tulima/1.0.0'), 'every request names the shell');

  assert.equal(await invoke(s, 'update_download', { version: VERSION, beta: false }), null);
  assert.deepEqual(readFileSync(path.join(bundles(user), VERSION + '.html')), body);
  assert.deepEqual(stored(user), {
    active: VERSION, active_sha256: sha(body), previous: null, previous_sha256: null,
    trial: true, attempts: 0, bad: [], just_updated: true,
  });
  await s.close();

  // The next start boots the new page on trial; the page confirms it.
  s = await start(user);
  await runs(s, VERSION);
  const end = Date.now() + 15000;
  while (stored(user).trial && Date.now() < end) await new Promise((r) => setTimeout(r, 200));
  assert.deepEqual(stored(user), {
    active: VERSION, active_sha256: sha(body), previous: null, previous_sha256: null,
    trial: false, attempts: 0, bad: [], just_updated: false,
  });
  const info = await invoke(s, 'app_info');
  assert.equal(info.content_version, VERSION);
  assert.equal(info.just_updated, true);
  // Nothing newer now.
  assert.equal((await invoke(s, 'update_check', { beta: false })).content, null);
  await s.close();
});

test('a tampered bundle, a wrong signature and a version mismatch are refused with nothing installed', async () => {
  const body = await page(VERSION);
  const older = await page('2.6.5');  // a real signed page of an older version
  const user = newUser();
  const s = await start(user);
  await runs(s, 'built-in');
  const cases = [
    ['a tampered bundle', () => {
      publish(body);
      files.set('/files/bundle.html', { body: Buffer.concat([body, Buffer.from('<!-- x -->')]) });
    },
      'Berkas pembaruan rusak saat diunduh'],
    ['a wrong signature', () => publish(body, { damage: (m) => ({ ...m, sig: signed(Buffer.from('lain')) }) }),
      'Tanda tangan pembaruan tidak sah'],
    ['an older signed bundle offered as the newer version', () => publish(older, { version: VERSION }),
      'Versi di dalam berkas pembaruan tidak cocok dengan manifest'],
  ];
  for (const [name, arrange, error] of cases) {
    arrange();
    const r = await s.invoke('update_download', { version: VERSION, beta: false });
    assert.deepEqual(r, { ok: false, e: error }, name);
    const left = existsSync(bundles(user)) ? readdirSync(bundles(user)).filter((f) => f.endsWith('.html')) : [];
    assert.deepEqual(left, [], name + ': no bundle file');
    if (existsSync(path.join(bundles(user), 'state.json'))) assert.equal(stored(user).active, null, name);
  }
  const info = await invoke(s, 'app_info');
  assert.equal(info.content_version, '2.6.0');
  await s.close();
});
