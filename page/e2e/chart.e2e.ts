// Charts in the built page (browser mode): made from a selected range, drawn again when a cell of its
// range changes (and only then), edited by a double-click, and taken into a slide and a document.
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { readFileSync } from 'node:fs';
import { launch, openPage, type Session } from './browser';
import { readIdb } from './idb';
import { GRID, clickCell, storedBook, toastText, typeIn } from './sheet-grid';

let s: Session;
beforeEach(async () => { s = await launch(); });
afterEach(async () => { expect(s.errors).toEqual([]); await s.close(); });

const CELLS = {
  '0,0': { v: 'Bulan' }, '0,1': { v: 'Jumlah' },
  '1,0': { v: 'Jan' }, '1,1': { v: '10' },
  '2,0': { v: 'Feb' }, '2,1': { v: '20' },
  '3,0': { v: 'Mar' }, '3,1': { v: '30' },
};
const PIC = '#tool-sheet .gpic';
const picSrc = () => s.page.getAttribute(PIC + ' img', 'src');

/** The stored workbook opened, A1:B4 selected and the chart dialog opened from the toolbar. */
async function chartFromRange(): Promise<void> {
  await openPage(s, storedBook('Kas', CELLS));
  await s.page.click('.rrow');
  await s.page.waitForSelector(GRID + ' td.gc');
  await clickCell(s.page, 'A1');
  await clickCell(s.page, 'B4', ['Shift']);
  await s.page.click('#tool-sheet [data-k="chart"]');
  await s.page.waitForSelector('.dlg .chimg');
}

async function storedCharts(): Promise<{ ch: Record<string, unknown>; r: number; c: number; w: number; h: number }[]> {
  await s.page.waitForTimeout(900);
  const st = JSON.parse((await readIdb(s.page))['tulima-v1'] ?? 'null');
  return st.recent.find((it: { app: string }) => it.app === 'sheet').data.sheets[0].imgs;
}

describe('charts', () => {
  it('makes a bar chart from a range and redraws it when a cell of the range changes', async () => {
    await chartFromRange();
    expect(await s.page.textContent('.dlg .dlg-t')).toBe('Grafik');
    await s.page.click('.dlg [data-r="ins"]');
    await s.page.waitForSelector(PIC);
    expect(await toastText(s.page)).toMatch(/^Grafik disisipkan/);
    const first = await picSrc();
    expect(first).toMatch(/^data:image\/png;base64,/);
    // Stored at twice the drawing's size, shown at 480 × 280 right of the range.
    const size = await s.page.evaluate(async (src) => { const i = new Image(); i.src = src!; await i.decode(); return [i.naturalWidth, i.naturalHeight]; }, first);
    expect(size).toEqual([1440, 840]);
    const [pic] = await storedCharts();
    expect([pic.r, pic.c, pic.w, pic.h]).toEqual([0, 3, 480, 280]);
    expect(pic.ch).toMatchObject({ R: { si: 0, r1: 0, c1: 0, r2: 3, c2: 1 }, type: 'bar', by: 'col' });
    expect(JSON.parse(pic.ch.sig as string).series).toEqual([{ name: 'Jumlah', values: [10, 20, 30] }]);

    // A cell outside the range: nothing is drawn again.
    await typeIn(s.page, 'A8', '99');
    await s.page.waitForTimeout(1200);
    expect(await picSrc()).toBe(first);

    // A cell of the range: not at once, but half a second later.
    await typeIn(s.page, 'B3', '50');
    expect(await picSrc()).toBe(first);
    await s.page.waitForFunction((a) => document.querySelector('#tool-sheet .gpic img')?.getAttribute('src') !== a, first, { timeout: 4000 });
    const [again] = await storedCharts();
    expect(JSON.parse(again.ch.sig as string).series[0].values).toEqual([10, 50, 30]);
  });

  it('edits a chart by a double-click: the new type replaces the picture where it stands', async () => {
    await chartFromRange();
    await s.page.click('.dlg [data-r="ins"]');
    await s.page.waitForSelector(PIC);
    const first = await picSrc();
    await s.page.dblclick(PIC);
    await s.page.waitForSelector('.dlg .chimg');
    expect(await s.page.textContent('.dlg .dlg-t')).toBe('Ubah grafik');
    await s.page.selectOption('.dlg select >> nth=0', 'pie');
    // A pie has no axis titles.
    expect(await s.page.locator('.dlg .chf.ax').first().isHidden()).toBe(true);
    await s.page.fill('.dlg input >> nth=0', 'Kas bulanan');
    await s.page.click('.dlg [data-r="upd"]');
    await s.page.waitForFunction((a) => document.querySelector('#tool-sheet .gpic img')?.getAttribute('src') !== a, first);
    const [pic] = await storedCharts();
    expect(pic.ch).toMatchObject({ type: 'pie', title: 'Kas bulanan' });
    expect([pic.r, pic.c, pic.w, pic.h]).toEqual([0, 3, 480, 280]);
    await s.page.keyboard.press('Control+z');
    expect((await storedCharts())[0].ch.type).toBe('bar');
  });

  it('inserts the chart as a new slide', async () => {
    await chartFromRange();
    await s.page.fill('.dlg input >> nth=0', 'Kas');
    await s.page.click('.dlg [data-r="deck"]');
    await s.page.waitForSelector('#tool-deck .dstage img');
    expect(await s.page.getAttribute('body', 'data-app')).toBe('deck');
    expect(await toastText(s.page)).toBe('Grafik ditambahkan sebagai slide 2');
    await s.page.waitForFunction(() => document.querySelectorAll('.dth').length === 2);
    expect(await s.page.locator('.dstage').textContent()).toContain('Kas');
  });

  it('appends the chart to the document', async () => {
    await chartFromRange();
    await s.page.click('.dlg [data-r="doc"]');
    await s.page.waitForSelector('#tool-doc .dpage img');
    expect(await s.page.getAttribute('body', 'data-app')).toBe('doc');
    expect(await toastText(s.page)).toBe('Grafik ditambahkan di akhir dokumen');
    const img = await s.page.evaluate(() => { const i = document.querySelector('#tool-doc .dpage img') as HTMLImageElement; return [i.src.slice(0, 22), i.style.width, i.parentElement!.tagName]; });
    expect(img).toEqual(['data:image/png;base64,', '100%', 'P']);
  });

  it('downloads the chart as a PNG named after the workbook', async () => {
    await chartFromRange();
    const [d] = await Promise.all([s.page.waitForEvent('download'), s.page.click('.dlg [data-r="png"]')]);
    expect(d.suggestedFilename()).toBe('Kas-grafik.png');
    const bytes = readFileSync((await d.path())!);
    expect([...bytes.subarray(0, 8)]).toEqual([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
    // 1440 × 840: twice the drawing's size.
    expect([bytes.readUInt32BE(16), bytes.readUInt32BE(20)]).toEqual([1440, 840]);
  });

  it('refuses a range without numbers', async () => {
    await openPage(s, storedBook('Teks', { '0,0': { v: 'a' }, '1,0': { v: 'b' } }));
    await s.page.click('.rrow');
    await s.page.waitForSelector(GRID + ' td.gc');
    await clickCell(s.page, 'A1');
    await clickCell(s.page, 'A2', ['Shift']);
    await s.page.click('#tool-sheet [data-k="chart"]');
    expect(await toastText(s.page)).toBe('Pilih rentang berisi angka dulu (boleh dengan judul kolom)');
    expect(await s.page.$('.dlg')).toBeNull();
  });
});
