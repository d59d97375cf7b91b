// Spreadsheet import and export in a real engine: files opened through a file input are read in the worker and
// show their formatted values in the grid; a workbook saved as XLSX opens again the same; a file of more than 5 000
// rows opens whole and the grid reaches its last row.
import { afterAll, beforeAll, describe, it, expect } from 'vitest';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import JSZip from 'jszip';
import { chromium, type BrowserContext, type Page } from 'playwright-core';
import { buildXlsxHarness } from '../bench/xlsx-harness.mjs';
import { bigXlsx, rowOf } from '../bench/xlsx-big.mjs';
import { GRID, cellTexts, nameBox } from './sheet-grid';

type Handle = Record<string, any>; // eslint-disable-line @typescript-eslint/no-explicit-any
declare global { interface Window { __xio: Handle; __opened: Handle | null; __workers: number; __progress: number[] } }

const here = path.dirname(fileURLToPath(import.meta.url));
const FIX = path.join(here, '../test/fixtures/sheet');

let harness: Awaited<ReturnType<typeof buildXlsxHarness>>, ctx: BrowserContext, profile = '';
beforeAll(async () => {
  harness = await buildXlsxHarness();
  profile = await mkdtemp(path.join(tmpdir(), 'tulima-xlsx-chr-'));
  ctx = await chromium.launchPersistentContext(profile, {
    executablePath: '/usr/bin/chromium', headless: true, viewport: { width: 1280, height: 900 },
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run'],
  });
});
afterAll(async () => {
  await ctx?.close().catch(() => {});
  await harness?.cleanup();
  if (profile) await rm(profile, { recursive: true, force: true });
});

async function fresh(): Promise<{ page: Page; errors: string[] }> {
  const page = await ctx.newPage();
  const errors: string[] = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.goto(harness.url);
  await page.evaluate(() => window.__xio.ready);
  return { page, errors };
}

/** Chooses a file in the test page's file input and waits until it is opened (or refused). */
async function choose(page: Page, file: string | { name: string; buffer: Buffer }): Promise<Handle> {
  await page.evaluate(() => { window.__opened = null; });
  await page.setInputFiles('#sheetFile', typeof file === 'string' ? file : { ...file, mimeType: 'application/octet-stream' });
  await page.waitForFunction(() => window.__opened !== null, null, { timeout: 30_000 });
  return page.evaluate(() => window.__opened!);
}

const shownAll = (page: Page, refs: [string, string | number][]) =>
  page.evaluate((refs) => refs.map(([ref, sh]) => window.__xio.shown(ref, sh)), refs);

const FORMATTED: [string, string | number, string][] = [
  ['A1', 0, 'Laporan Kas RT 03'], ['A3', 0, '01/01/2026'], ['C4', 0, '-Rp 350.000'], ['C7', 0, 'Rp 3.275.000'], ['C8', 0, '818.750,00'],
  ['A11', 0, '1 Februari 2026'], ['B11', 0, '13:45'], ['C11', 0, '12,5%'], ['D11', 0, '00123'],
  ['B1', 'Ringkasan', 'Rp 3.275.000'], ['B2', 'Ringkasan', 'besar'], ['B3', 'Ringkasan', 'Iuran warga, Beli lampu jalan'],
];

describe('spreadsheet files in the page', () => {
  it('opens an XLSX through the file input in a worker and shows its formatted values', async () => {
    const { page, errors } = await fresh();
    const opened = await choose(page, path.join(FIX, 'fitur-lo.xlsx'));
    expect(opened).toMatchObject({ ok: true, truncated: false });
    expect(await page.evaluate(() => window.__workers)).toBeGreaterThan(0);
    expect(await shownAll(page, FORMATTED.map(([r, s]) => [r, s]))).toEqual(FORMATTED.map((x) => x[2]));
    // The grid paints the first sheet's cells the same way.
    await page.waitForSelector(GRID + ' td.gc');
    const first = FORMATTED.filter(([, s]) => s === 0);
    expect(await cellTexts(page, first.map(([r]) => r))).toEqual(first.map((x) => x[2]));
    const layout = await page.evaluate(() => { const sh = window.__xio.S.sheet.sheets[0]; return { merges: sh.merges, colW: sh.colW[1], dv: sh.dv.length, imgs: sh.imgs.length, note: sh.cells['2,1'].n }; });
    expect(layout).toEqual({ merges: [[0, 0, 0, 3]], colW: 200, dv: 1, imgs: 1, note: 'Catatan kas: iuran bulan Januari' });
    expect(errors).toEqual([]);
  });

  it('saves the workbook as XLSX, and the file opens again with the same values, formulas and formatting', async () => {
    const { page, errors } = await fresh();
    await choose(page, path.join(FIX, 'fitur-lo.xlsx'));
    const before = await page.evaluate(() => JSON.stringify(window.__xio.S.sheet.sheets.map((s: Handle) => s.cells)));
    const saved = await page.evaluate(async () => Array.from(await window.__xio.TOOLS.sheet.formats[0].build() as Uint8Array));
    const bytes = Buffer.from(saved);
    const z = await JSZip.loadAsync(bytes);
    expect(await z.file('xl/worksheets/sheet2.xml')!.async('string')).toContain('<f>_xlfn.IFS(');
    const opened = await choose(page, { name: 'fitur-lagi.xlsx', buffer: bytes });
    expect(opened).toMatchObject({ ok: true, truncated: false });
    expect(await page.evaluate(() => window.__xio.S.sheet.title)).toBe('fitur-lagi');
    expect(await shownAll(page, FORMATTED.map(([r, s]) => [r, s]))).toEqual(FORMATTED.map((x) => x[2]));
    // Cells come back as they were (LibreOffice's explicit bottom alignment included).
    expect(await page.evaluate(() => JSON.stringify(window.__xio.S.sheet.sheets.map((s: Handle) => s.cells)))).toBe(before);
    const csv = await page.evaluate(async () => window.__xio.TOOLS.sheet.formats[1].build());
    const lines = csv.split('\r\n');
    expect(lines[0]).toBe('\ufeffLaporan Kas RT 03;;;;;');
    expect(lines[2]).toBe('46023;Iuran warga;1500000;Lunas;;rahasia');
    expect(lines[7]).toBe(';Rata-rata;818750;;;');
    expect(errors).toEqual([]);
  });

  it('opens a file of more than 5 000 rows whole, and the grid reaches its last row', async () => {
    const { page, errors } = await fresh();
    const { bytes } = await bigXlsx(6500);
    const opened = await choose(page, { name: 'enam-ribu.xlsx', buffer: Buffer.from(bytes) });
    expect(opened).toMatchObject({ ok: true, truncated: false });
    const last = rowOf(6499);
    const date = new Date(Date.UTC(1899, 11, 30) + (last[3][1] as number) * 864e5).toISOString().slice(0, 10).split('-').reverse().join('/');
    expect(await shownAll(page, [['A6500', 0], ['B6500', 0], ['J6500', 0], ['D6500', 0]])).toEqual(['6499', last[1][1], last[9][1], date]);
    expect(await page.evaluate(() => window.__xio.S.sheet.sheets[0].rows)).toBe(6520);
    await page.waitForSelector(GRID + ' td.gc');
    await page.focus(GRID);
    await page.keyboard.press('Control+End');
    expect(await nameBox(page)).toBe('J6500');
    expect(await cellTexts(page, ['A6500', 'B6500', 'J6500'])).toEqual(['6499', last[1][1], last[9][1]]);
    expect(errors).toEqual([]);
  });

  it('refuses a damaged file with the message the open flow shows', async () => {
    const { page } = await fresh();
    const opened = await choose(page, { name: 'rusak.xlsx', buffer: Buffer.from('PK\u0003\u0004 bukan zip') });
    expect(opened).toMatchObject({ ok: false, error: 'Berkas tidak bisa dibuka: rusak.xlsx' });
  });
});
