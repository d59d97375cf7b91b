// Print preview and printing of documents in a real engine: page counts, page texts, splitting of
// long tables and lists, the preview's controls, and a print step that prints exactly the preview's
// pages (checked in print emulation and in the engine's own PDF).
import { afterAll, beforeAll, describe, it } from 'vitest';
import { mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { chromium, type BrowserContext, type Page } from 'playwright-core';
import { assemblePage } from '../assemble.mjs';

type Handle = Record<string, any>; // eslint-disable-line @typescript-eslint/no-explicit-any
declare global { interface Window { __pr: Handle; __printed: number[] } }

const ENTRY = `
import { start } from './src/core/start';
import { openItem } from './src/core/tabs';
import { S } from './src/core/state';
import { KEYHOOKS } from './src/core/keys';
import { registerDoc } from './src/doc/index';
import { registerSheet } from './src/sheet/index';
import { registerDeck } from './src/deck/index';
import * as editor from './src/doc/editor';
import * as print from './src/core/print';
import { openDocFile } from './src/doc/io/open';
registerDoc();
registerSheet();
registerDeck();
// The print dialog is the platform's: here it only records what the print area held.
window.__printed = [];
window.print = () => { window.__printed.push(document.querySelectorAll('.print-area > .ppg').length); };
window.__pr = { S, KEYHOOKS, editor, print, openItem, openDocFile, ready: start().then(() => openItem('doc', null)) };
`;

let dir = '', url = '', ctx: BrowserContext | null = null;
beforeAll(async () => {
  dir = await mkdtemp(path.join(tmpdir(), 'tulima-print-e2e-'));
  const { html } = await assemblePage({ entry: { contents: ENTRY, name: 'print-test-page.ts' }, version: '2.6.0', target: ['chrome110'] });
  await writeFile(path.join(dir, 'index.html'), html);
  url = 'file://' + path.join(dir, 'index.html');
  ctx = await chromium.launchPersistentContext(path.join(dir, 'profile'), {
    executablePath: '/usr/bin/chromium', headless: true, viewport: { width: 1280, height: 900 },
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run'],
  });
});
afterAll(async () => {
  await ctx?.close().catch(() => {});
  if (dir) await rm(dir, { recursive: true, force: true });
});

function eq(a: unknown, b: unknown, what: string): void {
  const x = JSON.stringify(a), y = JSON.stringify(b);
  if (x !== y) throw new Error(`${what}: expected ${y}, got ${x}`);
}
function ok(v: unknown, what: string): void { if (!v) throw new Error(what); }

/** Puts a document into the editor with a page setup, as loading an item does. */
const load = (p: Page, html: string, ps: Record<string, unknown> = {}) => p.evaluate(([html, ps]) => {
  const d = window.__pr.S.doc;
  d.html = html;
  d.ps = { ...d.ps, ...ps };
  window.__pr.editor.applyDoc(d);
}, [html, ps] as const);

/** Opens the preview and waits for its pages; answers the page count shown. */
async function preview(p: Page): Promise<number> {
  await p.evaluate(() => window.__pr.KEYHOOKS.print());
  return settled(p);
}
/** Waits until the preview's pending redraws are done; answers the page count shown. */
async function settled(p: Page): Promise<number> {
  await p.waitForTimeout(250);
  await p.waitForFunction(() => /\d+ halaman|\d+ pages/.test(document.querySelector('.pv-count')?.textContent || ''));
  const shown = await p.evaluate(() => [document.querySelector('.pv-count')!.textContent, document.querySelectorAll('.pv-pages .ppg').length] as const);
  const n = parseInt(shown[0] || '', 10);
  eq(shown[1], n, 'pages drawn equal the count shown');
  return n;
}
const pageTexts = (p: Page, sel: string) => p.evaluate((sel) => Array.from(document.querySelectorAll('.pv-pages .ppg')).map((pg) => Array.from(pg.querySelectorAll(sel)).map((e) => e.textContent)), sel);

const para = (n: number) => Array.from({ length: n }, (_, i) => `<p>Paragraf ${i + 1}: warga RW 05 bergotong royong membersihkan saluran air, menanam pohon, dan memperbaiki jalan lingkungan bersama.</p>`).join('');
const pdfPages = (pdf: Buffer) => (pdf.toString('latin1').match(/\/Type\s*\/Page(?![s\w])/g) || []).length;

type Test = [name: string, run: (page: Page) => Promise<void>];
const TESTS: Test[] = [
  ['one page break and little text give two pages; the number form reads "Halaman 2 dari 2"', async (p) => {
    await load(p, '<p>Sampul</p><div class="pb" contenteditable="false"></div><p>Isi</p>', { pn: 'fc', pnf: 'hn', hdr: 'Laporan', pn1: 1 });
    eq(await preview(p), 2, 'pages');
    eq(await pageTexts(p, '.ppg-hf div'), [['Laporan', 'Halaman 1 dari 2'], ['Laporan', 'Halaman 2 dari 2']], 'header and numbers');
  }],

  ['without a number on the cover the first page keeps its header and footer texts', async (p) => {
    await load(p, '<p>Sampul</p><div class="pb" contenteditable="false"></div><p>Isi</p>', { pn: 'fr', pnf: 'n', hdr: 'Kop', ftr: 'Kaki', pn1: 0 });
    await preview(p);
    eq(await pageTexts(p, '.ppg-hf div'), [['Kop', 'Kaki'], ['Kop', 'Kaki', '2']], 'texts');
  }],

  ['a 200-row table repeats its header row on every page and a long numbered list keeps counting', async (p) => {
    const rows = Array.from({ length: 200 }, (_, i) => `<tr><td>${i + 1}</td><td>Barang ${i + 1}</td></tr>`).join('');
    const items = Array.from({ length: 60 }, (_, i) => `<li>Langkah ${i + 1}</li>`).join('');
    await load(p, `<table><tbody><tr><th>No</th><th>Nama</th></tr>${rows}</tbody></table><ol>${items}</ol>`);
    const n = await preview(p);
    ok(n >= 5, 'several pages: ' + n);
    const heads = await pageTexts(p, 'table th:first-child');
    const tablePages = heads.filter((x) => x.length);
    ok(tablePages.length >= 4, 'table on several pages');
    for (const hd of tablePages) eq(hd, ['No'], 'one header row per piece');
    const cells = (await pageTexts(p, 'table td:first-child')).flat().map(Number);
    eq(cells, Array.from({ length: 200 }, (_, i) => i + 1), 'every row once, in order');
    const lists = await p.evaluate(() => Array.from(document.querySelectorAll('.pv-pages ol')).map((o) => [o.getAttribute('start') || '1', o.children.length]));
    ok(lists.length >= 2, 'list split: ' + JSON.stringify(lists));
    let next = 1;
    for (const [start, count] of lists) { eq(Number(start), next, 'list continues'); next += Number(count); }
    eq(next, 61, 'every item once');
  }],

  ['a paragraph longer than a page breaks between lines: every line on one page, none cut', async (p) => {
    const words = Array.from({ length: 1500 }, (_, i) => 'kata' + (i + 1)).join(' ');
    await load(p, `<p>Pembuka.</p><p>${words}</p><p>Penutup.</p>`);
    const n = await preview(p);
    ok(n >= 3, 'several pages: ' + n);
    const got = await p.evaluate(() => {
      // Lines of a text: its rectangles grouped by their top.
      const lineTops = (el: Element) => {
        const r = document.createRange();
        r.selectNodeContents(el);
        return [...new Set(Array.from(r.getClientRects()).filter((x) => x.height > 0).map((x) => Math.round(x.top)))];
      };
      let shown = 0, cut = 0, total = 0;
      for (const w of Array.from(document.querySelectorAll('.pv-pages .ppg-cut'))) {
        const box = w.getBoundingClientRect();
        const r = document.createRange();
        r.selectNodeContents(w.firstElementChild!);
        const rects = Array.from(r.getClientRects()).filter((x) => x.height > 0);
        const inside = new Set(rects.filter((x) => x.top >= box.top - 0.5 && x.bottom <= box.bottom + 0.5).map((x) => Math.round(x.top)));
        shown += inside.size;
        cut += rects.filter((x) => x.top < box.bottom - 0.5 && x.bottom > box.bottom + 0.5).length;
        total = lineTops(w.firstElementChild!).length;
      }
      return { shown, cut, total, pieces: document.querySelectorAll('.pv-pages .ppg-cut').length };
    });
    ok(got.pieces >= 3 && got.total > 60, 'pieces and lines: ' + JSON.stringify(got));
    eq([got.shown, got.cut], [got.total, 0], 'every line shown once, no line cut');
  }],

  ['a long report made with LibreOffice has its page count within 2 % of LibreOffice\'s own (107 pages)', async (p) => {
    const bytes = await readFile(path.join(__dirname, 'fixtures/print/laporan-100.docx'));
    await p.evaluate(async (b64) => { await window.__pr.openDocFile('laporan-100.docx', Uint8Array.from(atob(b64), (c) => c.charCodeAt(0))); }, bytes.toString('base64'));
    const n = await preview(p);
    ok(Math.abs(n - 107) <= 107 * 0.02, 'pages: ' + n);
  }],

  ['the margin boxes store millimetres and a preset fills the boxes', async (p) => {
    await load(p, para(3));
    await preview(p);
    await p.fill('.pv-mt', '10');
    await p.waitForFunction(() => window.__pr.S.doc.ps.mt === 80);
    eq(await p.evaluate(() => (document.querySelector('.pv-mp') as HTMLSelectElement).value), '', 'typing switches to Kustom');
    await p.selectOption('.pv-mp', 'Sempit');
    eq(await p.evaluate(() => ['.pv-mt', '.pv-mb', '.pv-ml', '.pv-mr'].map((s) => (document.querySelector(s) as HTMLInputElement).value)), ['1.27', '1.27', '1.27', '1.27'], 'boxes');
    eq(await p.evaluate(() => { const s = window.__pr.S.doc.ps; return [s.mt, s.mb, s.ml, s.mr]; }), [12.7, 12.7, 12.7, 12.7], 'stored');
    await p.selectOption('.pv-or', 'l');
    await settled(p);
    eq(await p.evaluate(() => [window.__pr.S.doc.ps.or, (document.querySelector('.pv-pages .ppg') as HTMLElement).style.width]), ['l', '297mm'], 'landscape');
  }],

  ['the print step prints exactly the preview pages, and the printout hides everything else', async (p) => {
    await load(p, para(90) + '<div class="pb" contenteditable="false"></div><p>Lampiran</p>', { pn: 'fc', pnf: 'n' });
    const n = await preview(p);
    ok(n >= 4, 'several pages: ' + n);
    // Ctrl+P inside the preview prints instead of opening a second preview.
    await p.keyboard.press('Control+p');
    await p.waitForFunction(() => window.__printed.length === 1);
    eq(await p.evaluate(() => [window.__printed[0], document.querySelectorAll('.pv').length]), [n, 1], 'printed pages, one preview');
    await p.emulateMedia({ media: 'print' });
    const shown = await p.evaluate(() => ({
      pages: Array.from(document.querySelectorAll('.print-area > .ppg')).filter((e) => (e as HTMLElement).offsetHeight > 0).length,
      chrome: Array.from(document.body.children).filter((e) => !e.classList.contains('print-area') && (e as HTMLElement).offsetHeight > 0).length,
      rule: document.querySelector('style.print-rule')?.textContent,
    }));
    eq(shown, { pages: n, chrome: 0, rule: '@page{size:210mm 297mm;margin:0}' }, 'print emulation');
    const pdf = await p.pdf({ preferCSSPageSize: true, printBackground: true });
    eq(pdfPages(pdf), n, 'pages of the engine\'s PDF');
    await p.emulateMedia({ media: 'screen' });
    await p.evaluate(() => dispatchEvent(new Event('afterprint')));
    eq(await p.evaluate(() => [document.querySelectorAll('.print-area > *').length, document.querySelector('style.print-rule')?.textContent]), [0, ''], 'emptied after printing');
    await p.keyboard.press('Escape');
    eq(await p.evaluate(() => document.querySelectorAll('.pv').length), 0, 'Escape closes');
  }],

  ['English shows the preview in English, the page texts stay as they are', async (p) => {
    await p.evaluate(() => { localStorage.setItem('tlm-lang', 'en'); });
    await p.reload();
    await p.evaluate(() => window.__pr.ready);
    await load(p, '<p>Isi</p>', { pn: 'fr', pnf: 'h' });
    await preview(p);
    const t = await p.evaluate(() => ({
      h: document.querySelector('.pv-side h2')!.textContent, or: (document.querySelector('.pv-or option') as HTMLElement).textContent,
      count: document.querySelector('.pv-count')!.textContent, num: document.querySelector('.pv-pages .ppg-hf')!.textContent,
    }));
    eq(t, { h: 'Print preview', or: 'Vertical', count: '1 pages', num: 'Halaman 1' }, 'texts');
    await p.evaluate(() => { localStorage.removeItem('tlm-lang'); });
  }],
];

/** Opens a workbook of one sheet whose cells are `cells` (address "r,c" → text) with a print setup. */
const openSheet = (p: Page, cells: Record<string, string>, ps: Record<string, unknown>, colW: Record<string, number> = {}) => p.evaluate(([cells, ps, colW]) => {
  const sh = { name: 'Lembar1', cells: Object.fromEntries(Object.entries(cells).map(([k, v]) => [k, { v }])), colW, rowH: {}, merges: [], frz: null,
    hr: {}, hc: {}, af: null, cf: [], dv: [], ps, rows: 1000, cols: 130 };
  window.__pr.openItem('sheet', { id: 'wb' + Math.random().toString(36).slice(2, 7), app: 'sheet', title: 'Data', at: Date.now(),
    data: { title: 'Data', sheets: [sh], active: 0 } });
}, [cells, ps, colW] as const);

/** Per page of the preview: the texts of the repeated rows and of the body's first column shown. */
const sheetPageRows = (p: Page) => p.evaluate(() => Array.from(document.querySelectorAll('.pv-pages .ppg')).map((pg) => ({
  rep: Array.from(pg.querySelectorAll('.sprint-rep td:first-child')).map((td) => td.textContent),
  body: Array.from(pg.querySelectorAll('.sprint-body tr')).map((tr) => tr.querySelector('td')?.textContent),
  x: (pg.querySelector('.sprint-body table') as HTMLElement | null)?.style.transform || '',
})));

const SHEET_TESTS: Test[] = [
  ['a long sheet with two repeated rows shows them on every page and prints every other row once', async (p) => {
    const cells: Record<string, string> = { '0,0': 'Daftar', '1,0': 'Nama', '1,1': 'Nilai' };
    for (let r = 2; r < 302; r++) { cells[r + ',0'] = 'Siswa ' + (r - 1); cells[r + ',1'] = String(r); }
    await openSheet(p, cells, { rep: 2 });
    const n = await preview(p);
    ok(n >= 3, 'several pages: ' + n);
    const pages = await sheetPageRows(p);
    for (const pg of pages) eq(pg.rep, ['Daftar', 'Nama'], 'repeated rows on every page');
    eq(pages.flatMap((pg) => pg.body), Array.from({ length: 300 }, (_, i) => 'Siswa ' + (i + 1)), 'body rows once, in order');
  }],

  ['a sheet wider than the page prints down the first columns, then across; fitting the columns keeps one group', async (p) => {
    const cells: Record<string, string> = {};
    for (let r = 0; r < 120; r++) for (let c = 0; c < 12; c++) cells[r + ',' + c] = `${r + 1}/${c + 1}`;
    await openSheet(p, cells, {});
    const n = await preview(p);
    const pages = await sheetPageRows(p);
    const groups = [...new Set(pages.map((pg) => pg.x))];
    ok(groups.length === 2, 'two column groups: ' + JSON.stringify(groups));
    eq(pages.map((pg) => pg.x), pages.map((_, i) => groups[i < n / 2 ? 0 : 1]), 'down first, then across');
    eq(pages.slice(0, n / 2).flatMap((pg) => pg.body), Array.from({ length: 120 }, (_, i) => `${i + 1}/1`), 'first group: every row');
    await p.selectOption('.pv-fit', 'w');
    const fitted = await settled(p);
    const after = await sheetPageRows(p);
    ok(fitted < n, 'fewer pages: ' + fitted);
    eq(new Set(after.map((pg) => pg.x)).size, 1, 'one column group');
    eq(after.flatMap((pg) => pg.body), Array.from({ length: 120 }, (_, i) => `${i + 1}/1`), 'rows still break over pages');
    eq(await p.evaluate(() => window.__pr.S.sheet.sheets[0].ps.fit), 'w', 'stored in the print setup');
    await p.click('.pv-grid');
    await settled(p);
    eq(await p.evaluate(() => [window.__pr.S.sheet.sheets[0].ps.grid, document.querySelectorAll('.pv-pages table.sprint.grid').length > 0]), [1, true], 'grid lines');
  }],

  ['the sheet presets fill the boxes in cm', async (p) => {
    await openSheet(p, { '0,0': 'a' }, {});
    await preview(p);
    eq(await p.evaluate(() => (document.querySelector('.pv-mp') as HTMLSelectElement).value), 'Normal', 'defaults are Normal');
    await p.selectOption('.pv-mp', 'Sempit');
    eq(await p.evaluate(() => ['.pv-mt', '.pv-mb', '.pv-ml', '.pv-mr'].map((s) => (document.querySelector(s) as HTMLInputElement).value)), ['1.9', '1.9', '0.6', '0.6'], 'boxes');
  }],

  ['a deck prints every slide, hidden ones too, without a preview', async (p) => {
    await p.evaluate(() => window.__pr.openItem('deck', null));
    await p.evaluate(() => {
      const d = window.__pr.S.deck;
      d.slides.push({ ...structuredClone(d.slides[0]), hid: 1 }, structuredClone(d.slides[0]));
    });
    await p.evaluate(() => window.__pr.KEYHOOKS.print());
    await p.waitForFunction(() => window.__printed.length === 1);
    eq(await p.evaluate(() => [window.__printed[0], window.__pr.S.deck.slides.length, document.querySelectorAll('.pv').length,
      document.querySelector('style.print-rule')?.textContent]), [3, 3, 0, '@page{size:A4 landscape;margin:8mm}'], 'printed slides');
    await p.emulateMedia({ media: 'print' });
    eq(pdfPages(await p.pdf({ preferCSSPageSize: true, printBackground: true })), 3, 'one PDF page per slide');
  }],
];

/** Runs one case on a fresh page of the print harness; errors the page throws fail it. */
async function onPage(run: (p: Page) => Promise<void>, docReady: boolean): Promise<void> {
  const page = await ctx!.newPage();
  const errors: string[] = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  try {
    await page.goto(url);
    await page.evaluate(() => window.__pr.ready);
    if (docReady) await page.waitForSelector('.dpage');
    await run(page);
    if (errors.length) throw new Error('page errors: ' + errors.join('; '));
  } finally {
    await page.close();
  }
}

describe('print preview and printing of sheets and decks', () => {
  for (const [name, run] of SHEET_TESTS) it(name, () => onPage(run, false));
});

describe('print preview and printing of documents', () => {
  for (const [name, run] of TESTS) it(name, () => onPage(run, true));
});
