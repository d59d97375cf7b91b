// Test page for document import and export: the real start-up with the document tool registered, a file input
// that sends the chosen file through the import entry point into the editor (as the open flow will), the
// Word 97 reader's worker built and handed to the page, and a handle (`window.__io`) on the modules.
// Used by the document import/export end-to-end tests and the import/export benchmark.
import { mkdtemp, writeFile, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { assemblePage } from '../assemble.mjs';

const ENTRY = `
import { start } from './src/core/start';
import { openItem } from './src/core/tabs';
import { S } from './src/core/state';
import { registerDoc } from './src/doc/index';
import * as editor from './src/doc/editor';
import { TOOLS } from './src/core/tools';
import { importDocFile } from './src/doc/io/import';
import { buildDocx } from './src/doc/io/docx-write';
import { lib } from './src/core/libs';
registerDoc();
// Counts the workers the page starts (the Word 97 reader runs in one).
window.__workers = 0;
const PageWorker = window.Worker;
window.Worker = class extends PageWorker { constructor(...a) { super(...a); window.__workers++; } };
const input = document.createElement('input');
input.type = 'file';
input.id = 'docFile';
input.hidden = true;
document.body.append(input);
input.addEventListener('change', async () => {
  const f = input.files[0];
  window.__opened = null;
  try {
    const r = await importDocFile(f.name, new Uint8Array(await f.arrayBuffer()));
    Object.assign(S.doc, { html: r.html, ps: r.ps, title: r.title });
    editor.applyDoc(S.doc);
    window.__opened = { ok: true, ps: r.ps, title: r.title, notes: r.notes || [] };
  } catch (e) {
    window.__opened = { ok: false, error: 'Berkas tidak bisa dibuka: ' + f.name, cause: String(e && e.message || e) };
  }
});
// mammoth is the page's lazily run library: the benchmark compares against the same copy.
window.__io = { editor, S, TOOLS, importDocFile, buildDocx, ready: Promise.all([start(), lib('mammoth')]).then(([, m]) => { window.__io.mammoth = m.default; return openItem('doc', null); }) };
`;

/** Builds the page into a temporary folder; returns its file URL and a cleanup. */
export async function buildIoHarness() {
  const { html } = await assemblePage({ entry: { contents: ENTRY, name: 'doc-io-harness.ts' }, version: 'test', target: ['chrome110'] });
  const dir = await mkdtemp(path.join(tmpdir(), 'tulima-docio-'));
  const file = path.join(dir, 'index.html');
  await writeFile(file, html);
  return { url: 'file://' + file, dir, cleanup: () => rm(dir, { recursive: true, force: true }) };
}
