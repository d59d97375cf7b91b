// Test page for spreadsheet import and export: the real start-up with the sheet tool registered, a file input that
// sends the chosen file through the import entry point into the sheet tool and its grid (as the open flow will), the
// reading worker built and handed to the page, and a handle (`window.__xio`) on the modules. `shown(ref)` gives a
// cell's text as the engine displays it. Used by the spreadsheet end-to-end tests and the import/export benchmark.
import { mkdtemp, writeFile, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { assemblePage } from '../assemble.mjs';

const ENTRY = `
import { start } from './src/core/start';
import { openItem } from './src/core/tabs';
import { S } from './src/core/state';
import { TOOLS, applyApp } from './src/core/tools';
import { registerSheet } from './src/sheet/index';
import { importSheetFile } from './src/sheet/io/import';
import { buildXlsx } from './src/sheet/io/write';
import * as engine from './src/sheet/engine/index';
registerSheet();
window.__workers = 0;
const PageWorker = window.Worker;
window.Worker = class extends PageWorker { constructor(...a) { super(...a); window.__workers++; } };
const input = document.createElement('input');
input.type = 'file';
input.id = 'sheetFile';
input.hidden = true;
document.body.append(input);
window.__progress = [];
input.addEventListener('change', async () => {
  const f = input.files[0];
  window.__opened = null;
  window.__progress = [];
  try {
    const r = await importSheetFile(f.name, new Uint8Array(await f.arrayBuffer()), { onProgress: (p) => window.__progress.push(p) });
    engine.adoptCalc(r.calc);
    applyApp('sheet', r.wb);
    window.__opened = { ok: true, truncated: r.truncated, notes: r.notes };
  } catch (e) {
    window.__opened = { ok: false, error: 'Berkas tidak bisa dibuka: ' + f.name, cause: String(e && e.message || e) };
  }
});
/** The text a cell shows: sheet by name or index, address like "B3". */
function shown(ref, sheet = S.sheet.active) {
  const wb = S.sheet;
  const si = typeof sheet === 'number' ? sheet : engine.sheetIdx(sheet, wb);
  const m = /^([A-Z]+)(\\d+)$/.exec(ref);
  const r = +m[2] - 1, c = engine.COLI(m[1]);
  const cell = wb.sheets[si].cells[r + ',' + c];
  if (!cell) return '';
  const calc = engine.calcFor(wb);
  return engine.disp(calc.cellVal(si, r, c), cell.s && cell.s.nf, cell.v);
}
/** Puts a read workbook into the sheet tool with its evaluator, as the open flow does, and waits for the grid's first
 *  paint. */
async function show(r) {
  engine.adoptCalc(r.calc);
  applyApp('sheet', r.wb);
  await new Promise((ok) => requestAnimationFrame(() => requestAnimationFrame(ok)));
}
window.__xio = { S, TOOLS, engine, importSheetFile, buildXlsx, shown, show, ready: start().then(() => openItem('sheet', null)) };
`;

/** Builds the page into a temporary folder; returns its file URL and a cleanup. */
export async function buildXlsxHarness() {
  const { html } = await assemblePage({ entry: { contents: ENTRY, name: 'xlsx-harness.ts' }, version: 'test', target: ['chrome110'] });
  const dir = await mkdtemp(path.join(tmpdir(), 'tulima-xlsx-'));
  const file = path.join(dir, 'index.html');
  await writeFile(file, html);
  return { url: 'file://' + file, dir, cleanup: () => rm(dir, { recursive: true, force: true }) };
}
