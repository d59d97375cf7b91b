// Saving through the real bridge: a body that never arrived is refused and the file kept,
// a Blob is written as its bytes, a file name that is not UTF-8 opens and saves to itself,
// and saving over a symbolic link replaces its target.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync, readdirSync, lstatSync, symlinkSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { Session, freshUser, killAll } from './harness.mjs';

const user = freshUser();
let s;
after(async () => { await s?.close(); killAll(); user.remove(); });

// Laporan-<0xFF>.docx: a name no UTF-8 text can spell.
const folder = Buffer.from(user.files);
const oddName = Buffer.concat([Buffer.from('Laporan-'), Buffer.from([0xff]), Buffer.from('.docx')]);
const oddPath = Buffer.concat([folder, Buffer.from('/'), oddName]);
writeFileSync(oddPath, 'PK lama');
const handle = 'bytes:' + user.files.replace(/%/g, '%25').replace(/ /g, '%20') + '/Laporan-%FF.docx';

// Tautan.docx → asli/Laporan.docx
const real = path.join(user.files, 'asli', 'Laporan.docx');
const link = path.join(user.files, 'Tautan.docx');
mkdirSync(path.dirname(real));
writeFileSync(real, 'PK lama');
symlinkSync('asli/Laporan.docx', link);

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
  assert.deepEqual(await s.invoke('take_open_files'), { ok: true, v: [[handle, 'Laporan-\ufffd.docx']] });
  const read = await s.eval(`const b = await __TULIMA_IPC__.invoke('read_open_file', { path: args[0] });
    return new TextDecoder().decode(b);`, handle);
  assert.equal(read, 'PK lama');
});

test('save_to without a body is refused and the file stays as it was', async () => {
  for (const kind of ['undefined', 'null']) {
    assert.deepEqual(await s.eval(SAVE, kind, handle), { error: 'Data berkas tidak terkirim' }, kind);
    assert.equal(readFileSync(oddPath, 'utf8'), 'PK lama', kind);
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
  assert.deepEqual(await s.invoke('take_open_files'), { ok: true, v: [[link, 'Tautan.docx']] });
  assert.deepEqual(await s.eval(SAVE, 'bytes', link), { ok: link });
  assert.ok(lstatSync(link).isSymbolicLink(), 'the link stays a link');
  assert.equal(readFileSync(real, 'utf8'), 'PK tautan');
  assert.deepEqual(readdirSync(path.dirname(real)), ['Laporan.docx'], 'no temporary left beside the target');
});
