// Files named at start and on a second launch: pending files per window, one-time read
// grants, byte results, a 5 MB save round trip, and the handover to the running process.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { readFileSync, writeFileSync, chmodSync, readdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { Session, freshUser, killAll, run, BINARY } from './harness.mjs';

const user = freshUser();
let s;
after(async () => { await s?.close(); killAll(); user.remove(); });

const fileA = path.join(user.files, 'Laporan Tahunan.docx');
const fileB = path.join(user.files, 'anggaran 2026.xlsx');
writeFileSync(fileA, Buffer.from('PK\x03\x04 laporan'));
writeFileSync(fileB, Buffer.from('PK\x03\x04 anggaran'));
// Later launches name these: each opens a window, which shows that the launches before it
// were handled (the running process takes them in order).
const markers = [1, 2, 3].map((n) => path.join(user.files, `penanda-${n}.docx`));
for (const m of markers) writeFileSync(m, 'PK');
const sha = (buf) => createHash('sha256').update(buf).digest('hex');

// The page's view of a byte result: its length and SHA-256.
const READ = `try {
    const buf = await __TULIMA_IPC__.invoke('read_open_file', { path: args[0] });
    const digest = await crypto.subtle.digest('SHA-256', buf);
    return { ok: buf instanceof ArrayBuffer, len: buf.byteLength,
      sha: [...new Uint8Array(digest)].map((b) => b.toString(16).padStart(2, '0')).join('') };
  } catch (e) { return { error: e.message }; }`;

async function secondLaunch(args) {
  const code = await run(BINARY, args, { env: user.env, cwd: user.files });
  assert.equal(code, 0, 'the second process hands over and ends');
}

// A launch with a marker file: its window is the one new window since `before`.
async function launchedSince(before, marker) {
  await secondLaunch([marker]);
  const end = Date.now() + 20000;
  while ((await s.handles()).length < before + 1) {
    if (Date.now() > end) throw new Error('no window for ' + marker);
    await sleep(100);
  }
  assert.equal((await s.handles()).length, before + 1, 'only the marker\'s window is new');
}

test('"--hidden" with two files: main hidden with the first, w1 visible with the second', async () => {
  // The second file comes as a file:// address with an escaped space.
  s = await Session.start(user, ['--hidden', '-x', fileA, 'file://' + fileB.replace(/ /g, '%20')]);
  assert.equal(await s.ready(), 'main');
  assert.equal(await s.eval('return document.visibilityState'), 'hidden');
  assert.deepEqual(await s.invoke('take_open_files'), { ok: true, v: [[fileA, 'Laporan Tahunan.docx']] });
  assert.deepEqual(await s.invoke('take_open_files'), { ok: true, v: [] });

  const read = await s.eval(READ, fileA);
  assert.deepEqual(read, { ok: true, len: readFileSync(fileA).length, sha: sha(readFileSync(fileA)) });
  assert.deepEqual(await s.eval(READ, fileA), { error: 'Berkas tidak diizinkan' }, 'a grant allows one read');

  await s.switchToLabel('w1');
  await s.ready();
  assert.equal(await s.eval('return document.visibilityState'), 'visible');
  assert.deepEqual(await s.invoke('take_open_files'), { ok: true, v: [[fileB, 'anggaran 2026.xlsx']] });
  assert.deepEqual(await s.invoke('take_open_files'), { ok: true, v: [] });
  assert.deepEqual(await s.eval(READ, fileA), { error: 'Berkas tidak diizinkan' }, 'grants are per window');
  assert.equal((await s.handles()).length, 2);
});

test('a 5 MB save_to round trip through the bridge', async () => {
  await s.switchToLabel('main');
  const r = await s.eval(`
    const bytes = new Uint8Array(5 * 1024 * 1024);
    for (let i = 0; i < bytes.length; i++) bytes[i] = (i * 31 + 7) & 255;
    try {
      return await __TULIMA_IPC__.invoke('save_to', bytes, { headers: { 'x-path': encodeURIComponent(args[0]) } });
    } catch (e) { return 'error: ' + e.message; }`, fileA);
  assert.equal(r, fileA);
  const disk = readFileSync(fileA);
  const expected = Buffer.alloc(5 * 1024 * 1024);
  for (let i = 0; i < expected.length; i++) expected[i] = (i * 31 + 7) & 255;
  assert.ok(disk.equals(expected), 'the file holds exactly the bytes sent');
  assert.deepEqual(readdirSync(user.files).sort(),
    ['Laporan Tahunan.docx', 'anggaran 2026.xlsx', ...markers.map((m) => path.basename(m))], 'no temporary left');

  // The same file handed over again opens a window that reads the 5 MB back.
  await secondLaunch([fileA]);
  await s.switchToLabel('w2');
  await s.ready();
  assert.deepEqual(await s.invoke('take_open_files'), { ok: true, v: [[fileA, 'Laporan Tahunan.docx']] });
  assert.deepEqual(await s.eval(READ, fileA), { ok: true, len: disk.length, sha: sha(disk) });
});

test('a second launch with a file a window holds brings that window forward and opens none', async () => {
  await s.switchToLabel('w1');
  assert.deepEqual(await s.invoke('bind_path', { path: fileB, id: 'sheet-1' }), { ok: true, v: null });
  assert.deepEqual(await s.invoke('claim', { ids: ['sheet-1'] }), { ok: true, v: null });
  assert.deepEqual(await s.invoke('focus_window', { label: 'main' }), { ok: true, v: true });
  await s.waitFor('return !document.hasFocus()', 'w1 to lose the focus');
  const before = (await s.handles()).length;

  await secondLaunch([fileB]);
  await s.waitFor('return document.hasFocus()', 'w1 to come forward');
  await launchedSince(before, markers[0]);
});

test('a second launch without files brings a window forward and opens none', async () => {
  const before = (await s.handles()).length;
  await secondLaunch([]);
  await launchedSince(before, markers[1]);
});

test('a launch from another user is ignored', {
  skip: process.getuid() !== 0 && 'acting as another user needs root',
}, async () => {
  // Open the socket to everyone so that only the peer check stands in the way.
  chmodSync(user.root, 0o755);
  chmodSync(user.run, 0o777);
  chmodSync(path.join(user.run, 'id.tulima.app.sock'), 0o777);
  const foreign = mkdtempSync(path.join(tmpdir(), 'tulima-e2e-foreign-'));
  chmodSync(foreign, 0o777);
  const before = (await s.handles()).length;
  // Refused, it cannot hand over; whatever it does on its own, it must not reach us.
  await run('setpriv', ['--reuid=65534', '--regid=65534', '--clear-groups', BINARY, fileA],
    { env: { ...user.env, HOME: foreign, TULIMA_DATA_DIR: foreign }, cwd: '/', timeoutMs: 4000 });
  await launchedSince(before, markers[2]);  // no window opened for the foreign user
  rmSync(foreign, { recursive: true, force: true });
});
