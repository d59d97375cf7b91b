// Content bundles in the real shell: a data folder prepared with a bundle before the start
// boots it in place of the boot page; the page confirms it; a bundle that never reports
// ready is rolled back by the boot page's 20 s watch; a changed bundle file is refused.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { Session, freshUser, killAll } from './harness.mjs';
import { assemblePage } from '../../../page/assemble.mjs';

const sessions = [];
const users = [];
after(async () => {
  for (const s of sessions) await s.close();
  killAll();
  for (const u of users) u.remove();
});

const VERSION = '2.7.0';
const BUILT_IN = '2.6.0';
const MARK = 'tulima-e2e-bundle';
const sha = (bytes) => createHash('sha256').update(bytes).digest('hex');

// The real page with a marker element, so the test can tell that the bundle is what runs.
// The page's policy allows only its own script, so the marker is not a script.
const { html: markedPage } = await assemblePage({ minify: true, head: `<meta name="${MARK}" content="${VERSION}">` });
const realBundle = Buffer.from(markedPage);
// A bundle that starts but never sets its ready flag.
const silentBundle = Buffer.from(`<!doctype html><html lang="id"><head><meta charset="utf-8">
<meta name="${MARK}" content="${VERSION}"><title>Tulima</title></head><body><p>tidak pernah siap</p></body></html>`);

// bundles/state.json as the store writes it: two-space JSON, members in this order.
function stateText(s) {
  return JSON.stringify({
    active: null, active_sha256: null, previous: null, previous_sha256: null,
    trial: false, attempts: 0, bad: [], just_updated: false, ...s,
  }, null, 2);
}
const INSTALLED = { active: VERSION, trial: true, attempts: 0, just_updated: true };
const ACCEPTED = { active: VERSION, trial: false, attempts: 0, just_updated: false };

const bundleDir = (user) => path.join(user.data, 'bundles');
const bundleFile = (user) => path.join(bundleDir(user), VERSION + '.html');
const storedState = (user) => readFileSync(path.join(bundleDir(user), 'state.json'), 'utf8');

// Puts `bytes` in place as the bundle file with `state` naming it; the recorded digest is
// that of `recorded` (the bytes as installed), which a test may make differ from the file.
function prepare(user, { bytes, recorded = bytes, state }) {
  mkdirSync(bundleDir(user), { recursive: true });
  writeFileSync(bundleFile(user), bytes);
  writeFileSync(path.join(bundleDir(user), 'state.json'), stateText({ ...state, active_sha256: sha(recorded) }));
}

async function start(prepared) {
  const user = freshUser();
  users.push(user);
  prepare(user, prepared);
  const s = await Session.start(user);
  sessions.push(s);
  return { user, s };
}

// What the current window runs: "bundle" (the marker under the boot page's address),
// "built-in" (the embedded page) or null while it is still on its way.
const RUNNING = `if (typeof __TULIMA_IPC__ !== 'object' || document.readyState !== 'complete') return null;
  const mark = document.querySelector('meta[name="${MARK}"]');
  if (mark && location.href === 'tulima://app/boot.html') return 'bundle';
  if (!mark && location.href === 'tulima://app/index.html') return 'built-in';
  return null;`;
const runs = (s, want, timeoutMs = 30000) =>
  s.waitFor(`return (() => { ${RUNNING} })() === args[0]`, 'the ' + want + ' page', timeoutMs, want);
const started = (s) => s.waitFor('return window.__TULIMA_READY === true', 'the page to start', 30000);

// Polls the stored state until it reads `want` (the page confirms asynchronously).
async function settles(user, want, what) {
  const end = Date.now() + 15000;
  while (storedState(user) !== want && Date.now() < end) await new Promise((r) => setTimeout(r, 200));
  assert.equal(storedState(user), want, what);
}

async function appInfo(s) {
  const r = await s.invoke('app_info');
  assert.ok(r.ok, JSON.stringify(r));
  const { content_version, can_rollback, just_updated } = r.v;
  return { content_version, can_rollback, just_updated };
}

test('an installed bundle boots, the page confirms it and app_info reports just_updated', async () => {
  const { user, s } = await start({ bytes: realBundle, state: INSTALLED });
  await runs(s, 'bundle');
  await started(s);
  assert.equal(await s.eval('return __TULIMA_IPC__.label'), 'main');

  const confirmed = stateText({ ...ACCEPTED, active_sha256: sha(realBundle) });
  await settles(user, confirmed, 'the trial confirmed by the page');
  assert.deepEqual(await appInfo(s), { content_version: VERSION, can_rollback: true, just_updated: true });
  assert.deepEqual(await s.invoke('bundle_ok'), { ok: true, v: false }, 'nothing is left to confirm');
  assert.equal(storedState(user), confirmed);

  // A later boot in the same process runs the accepted bundle without a new trial, and the
  // process keeps reporting the update.
  await s.cmd('POST', '/url', { url: 'tulima://app/boot.html' });
  await runs(s, 'bundle');
  await started(s);
  assert.equal(storedState(user), confirmed);
  assert.deepEqual(await appInfo(s), { content_version: VERSION, can_rollback: true, just_updated: true });
  await s.close();
});

test('a bundle that never reports ready is rolled back after the watch and the built-in page loads', async () => {
  const { user, s } = await start({ bytes: silentBundle, state: INSTALLED });
  await runs(s, 'bundle');
  const booted = Date.now();
  assert.equal(storedState(user), stateText({ ...INSTALLED, attempts: 1, active_sha256: sha(silentBundle) }),
    'the boot counted the trial');

  await runs(s, 'built-in', 45000);
  const waited = Date.now() - booted;
  assert.ok(waited > 15000, `rolled back after ${waited} ms, before the 20 s watch ended`);
  await started(s);
  const rolledBack = stateText({ bad: [VERSION] });
  await settles(user, rolledBack, 'the bundle rolled back and marked bad');
  assert.deepEqual(await appInfo(s), { content_version: BUILT_IN, can_rollback: false, just_updated: false });
  await s.close();
});

test('a bundle file changed after installing falls back to the built-in page and is marked bad', async () => {
  const changed = Buffer.from(realBundle.toString('utf8').replace('</body>', '<p>diubah</p></body>'));
  assert.notEqual(sha(changed), sha(realBundle));
  const cases = [
    ['on trial', INSTALLED],
    ['accepted', ACCEPTED],
  ];
  let s;
  let user;
  for (const [name, state] of cases) {
    const prepared = { bytes: changed, recorded: realBundle, state };
    if (!s) ({ user, s } = await start(prepared));
    else {
      prepare(user, prepared);
      await s.cmd('POST', '/url', { url: 'tulima://app/boot.html' });
    }
    await runs(s, 'built-in');
    await started(s);
    await settles(user, stateText({ bad: [VERSION] }), name + ': the active bundle cleared and marked bad');
    assert.equal(existsSync(bundleFile(user)), false, name + ': the changed file is pruned');
    assert.deepEqual(await appInfo(s), { content_version: BUILT_IN, can_rollback: false, just_updated: false }, name);
  }
  await s.close();
});

test('a bundle without a policy of its own runs under the boot page; no page of the origin is framed', async () => {
  // The boot page's header policy only refuses framing, so the bundle's inline script runs.
  // A frame of the origin would reach the window's bridge through its parent: the shell
  // refuses it (WebKitGTK applies neither frame-ancestors nor X-Frame-Options to our scheme).
  const framer = Buffer.from(`<!doctype html><html lang="id"><head><meta charset="utf-8">
<meta name="${MARK}" content="${VERSION}"><title>Tulima</title></head><body><script>
window.__TULIMA_READY = true;
for (const name of ['VERSION', 'index.html']) {
  const f = document.createElement('iframe');
  f.src = 'tulima://app/' + name;
  document.body.appendChild(f);
}
</script></body></html>`);
  const user = freshUser();
  users.push(user);
  prepare(user, { bytes: framer, state: INSTALLED });
  const s = await Session.start(user);
  sessions.push(s);
  await runs(s, 'bundle');
  for (const name of ['VERSION', 'index.html'])
    await s.waitForLog(new RegExp('frame of tulima://app/' + name.replace('.', '\\.') + ' refused'), name + ' refused');
  const inside = await s.eval(`return [...document.querySelectorAll('iframe')].map((f) => {
    try { return f.contentDocument.documentElement.outerHTML; } catch (e) { return 'not readable'; } })`);
  for (const seen of inside) assert.ok(!seen.includes(BUILT_IN) && !seen.includes('Tulima'), 'framed: ' + seen.slice(0, 200));
  await s.close();
});
