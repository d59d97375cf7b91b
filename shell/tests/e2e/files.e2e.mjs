// Saving through the real bridge: a body that never arrived is refused and the file kept,
// a Blob is written as its bytes, a Word file whose name is not UTF-8 opens bound to its own
// handle and saves to itself, and saving over a symbolic link replaces its target.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync, readdirSync, lstatSync, symlinkSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { setTimeout as sleep } from 'node:timers/promises';
import { Session, freshUser, killAll } from './harness.mjs';

const user = freshUser();
let s;
after(async () => { await s?.close(); killAll(); user.remove(); });

// Laporan-<0xFF>.docx: a name no UTF-8 text can spell.
const folder = Buffer.from(user.files);
const oddName = Buffer.concat([Buffer.from('Laporan-'), Buffer.from([0xff]), Buffer.from('.docx')]);
const oddPath = Buffer.concat([folder, Buffer.from('/'), oddName]);
const word = readFileSync(path.join(path.dirname(fileURLToPath(import.meta.url)), '../../../page/test/fixtures/doc/judul-daftar.docx'));
writeFileSync(oddPath, word);
const handle = 'bytes:' + user.files.replace(/%/g, '%25').replace(/ /g, '%20') + '/Laporan-%FF.docx';

// Tautan.docx → asli/Laporan.docx
const real = path.join(user.files, 'asli', 'Laporan.docx');
const link = path.join(user.files, 'Tautan.docx');
mkdirSync(path.dirname(real));
writeFileSync(real, 'PK lama');
symlinkSync('asli/Laporan.docx', link);

// The page takes a window's files at start-up: its toast names the file it opened (or could not).
async function pageTook(name) {
  return s.waitFor(`return [...document.querySelectorAll('.toast .toast-t')].map((t) => t.textContent)
    .find((t) => t.endsWith(args[0])) ?? null`, 'the page to take ' + name, 20000, name);
}

// The source file of the stored document holding `text`, once autosave has written it.
async function storedSource(text) {
  for (let i = 0; i < 150; i++) {
    try {
      const state = JSON.parse(readFileSync(path.join(user.data, 'state.json'), 'utf8'));
      const it = state.recent?.find((x) => x.app === 'doc' && x.data?.html?.includes(text));
      if (it?.data.file) return it.data.file;
    } catch { /* not written yet, or between writes */ }
    await sleep(200);
  }
  return null;
}

// Sends `body` (built in the page from its description) to save_to the file `target`.
const SAVE = `
  const [kind, target] = args;
  const body = { undefined: undefined, null: null, blob: new Blob(['PK', new Uint8Array([3, 4]), ' baru']),
    bytes: new TextEncoder().encode('PK tautan') }[kind];
  try {
    return { ok: await __TULIMA_IPC__.invoke('save_to', body, { headers: { 'x-path': encodeURIComponent(target) } }) };
  } catch (e) { return { error: e.message }; }`;

test('the name that is not UTF-8 reaches the page as a handle that reads its own file', async () => {
  // The address form carries the byte itself; a WebDriver argument could not.
  s = await Session.start(user, ['file://' + user.files + '/Laporan-%FF.docx', link]);
  assert.equal(await s.ready(), 'main');
  // The page took it, read its bytes through the handle and opened them, bound to the handle.
  assert.equal(await pageTook('Laporan-\ufffd.docx'), 'Dibuka: Laporan-\ufffd.docx');
  assert.ok(await s.eval(`return document.querySelector('#tool-doc .dpage').textContent.includes('Laporan Kegiatan Sekolah')`));
  assert.equal(await storedSource('Laporan Kegiatan Sekolah'), handle);
  assert.deepEqual(await s.invoke('take_open_files'), { ok: true, v: [] }, 'taken once');
});

test('save_to without a body is refused and the file stays as it was', async () => {
  for (const kind of ['undefined', 'null']) {
    assert.deepEqual(await s.eval(SAVE, kind, handle), { error: 'Data berkas tidak terkirim' }, kind);
    assert.ok(readFileSync(oddPath).equals(word), kind);
  }
});

test('a Blob body is written as its bytes, to the file itself', async () => {
  assert.deepEqual(await s.eval(SAVE, 'blob', handle), { ok: handle });
  assert.deepEqual([...readFileSync(oddPath)], [...Buffer.from('PK\x03\x04 baru')]);
  // Nothing else was written: no file named with a replacement character, no temporary.
  const names = readdirSync(folder, { encoding: 'buffer' }).map((n) => n.toString('hex')).sort();
  assert.deepEqual(names, [Buffer.from('Tautan.docx'), Buffer.from('asli'), oddName].map((n) => n.toString('hex')).sort());
});

test('saving over a symbolic link replaces its target and keeps the link', async () => {
  await s.switchToLabel('w1');
  await s.ready();
  // No Word file inside: the page took it and said so, the window keeps its write grant.
  assert.equal(await pageTook('Tautan.docx'), 'Berkas tidak bisa dibuka: Tautan.docx');
  assert.deepEqual(await s.invoke('take_open_files'), { ok: true, v: [] });
  assert.deepEqual(await s.eval(SAVE, 'bytes', link), { ok: link });
  assert.ok(lstatSync(link).isSymbolicLink(), 'the link stays a link');
  assert.equal(readFileSync(real, 'utf8'), 'PK tautan');
  assert.deepEqual(readdirSync(path.dirname(real)), ['Laporan.docx'], 'no temporary left beside the target');
});
