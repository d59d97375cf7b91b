// Tabs and work items in browser mode: new, reuse, switch, close, the question before leaving,
// the samples and the list operations.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { startHarness, openPage, stateWith, docData, storedList, type Harness } from './core-harness';

let hs: Harness;
beforeAll(async () => { hs = await startHarness(); }, 60000);
afterAll(async () => { await hs?.close(); });

const three = () => stateWith([
  { id: 'a1', app: 'doc', at: Date.now() - 1000, data: docData('Satu', 'isi satu') },
  { id: 'a2', app: 'doc', at: Date.now() - 2000, data: docData('Dua', 'isi dua') },
  { id: 'a3', app: 'doc', at: Date.now() - 3000, data: docData('Tiga', 'isi tiga') },
]);

const tabs = (page: Page) => page.$$eval('.ftab', (els) => els.map((e) => (e.classList.contains('cur') ? '*' : '') + e.querySelector('.ft-t')!.textContent));
const onHome = (page: Page) => page.evaluate(() => document.body.classList.contains('onhome'));
const rows = (page: Page) => page.$$eval('.rrow .rt b', (els) => els.map((e) => e.textContent));
const editor = (page: Page) => page.textContent('.fake-page');
async function fromList(page: Page, id: string) {
  if (!(await onHome(page))) await page.click('#homeBtn');
  await page.click(`.rrow[data-id="${id}"]`);
}
async function type(page: Page, text: string) {
  await page.click('.fake-page');
  await page.keyboard.press('End');
  await page.keyboard.type(text);
}
const stored = storedList;

describe('new work', () => {
  it('"Baru" on an untouched blank document replaces it instead of adding a tab', async () => {
    const { page, ctx } = await openPage(hs);
    await page.click('.hq[data-go="doc"]');
    expect(await tabs(page)).toEqual(['*Dokumen tanpa judul']);
    await page.click('#newBtn');
    await page.click('.ft-plus');
    expect(await tabs(page)).toEqual(['*Dokumen tanpa judul']);
    await ctx.close();
  });

  it('with a blank background tab, "Baru" switches to it rather than adding a third', async () => {
    const { page, ctx } = await openPage(hs, { seed: { 'tulima-v1': three() } });
    await fromList(page, 'a1');
    await page.click('#newBtn');
    expect(await tabs(page)).toEqual(['Satu', '*Dokumen tanpa judul']);
    await page.click('.ftab[data-id="a1"]');
    expect(await tabs(page)).toEqual(['*Satu', 'Dokumen tanpa judul']);
    await page.click('#newBtn');
    expect(await tabs(page)).toEqual(['Satu', '*Dokumen tanpa judul']);
    await ctx.close();
  });

  it('a long title is kept whole in the tab and its tooltip; the strip shortens it', async () => {
    const { page, ctx } = await openPage(hs);
    await page.click('.hq[data-go="doc"]');
    const long = 'Laporan pertanggungjawaban kegiatan bakti sosial RW 05 tahun 2026 untuk rapat warga bulan Desember';
    await page.fill('#fname', '  ' + long + '  ');
    // The strip is redrawn after the rename: wait until the drawn title is shortened, then read it.
    await page.waitForFunction(() => {
      const e = document.querySelector('.ftab.cur .ft-t');
      return !!e && e.scrollWidth > e.clientWidth;
    }, null, { timeout: 5000 }).catch(() => {});
    const t = await page.$eval('.ftab.cur .ft-t', (e) => ({ text: e.textContent, tip: e.getAttribute('title'), cut: e.scrollWidth > e.clientWidth, dbg: [e.scrollWidth, e.clientWidth, document.body.className, e.isConnected, (e.parentElement as HTMLElement).offsetWidth] }));
    expect({ text: t.text, tip: t.tip, cut: t.cut, dbg: t.cut ? null : t.dbg }).toEqual({ text: long, tip: long, cut: true, dbg: null });
    await ctx.close();
  });

  it('the file-name box renames the tab at once; a named blank document stays out of the list', async () => {
    const { page, ctx } = await openPage(hs);
    await page.click('.hq[data-go="doc"]');
    await page.fill('#fname', 'Nama saja');
    expect(await tabs(page)).toEqual(['*Nama saja']);
    expect(await page.$('.ftab.cur .dot')).toBeNull(); // blank work shows no unsaved mark
    await type(page, 'ada isi');
    await page.waitForSelector('.ftab.cur .dot');
    await page.keyboard.press('Control+A');
    await page.keyboard.press('Delete');
    await page.click('#homeBtn');
    expect(await page.isVisible('.rempty')).toBe(true);
    await ctx.close();
  });
});

describe('switching and closing', () => {
  it('opening an item that is already open switches to its tab and keeps its changes', async () => {
    const { page, ctx } = await openPage(hs, { seed: { 'tulima-v1': three() } });
    await fromList(page, 'a1');
    await type(page, ' tambahan');
    await fromList(page, 'a2');
    await fromList(page, 'a1');
    expect(await tabs(page)).toEqual(['*Satu', 'Dua']);
    expect(await editor(page)).toBe('isi satu tambahan');
    expect(await page.$('.ftab.cur .dot')).not.toBeNull();
    await ctx.close();
  });

  it('closing the middle, then the last, then the only tab', async () => {
    const { page, ctx } = await openPage(hs, { seed: { 'tulima-v1': three() } });
    for (const id of ['a1', 'a2', 'a3']) await fromList(page, id);
    await page.click('.ftab[data-id="a2"]');
    expect(await tabs(page)).toEqual(['Satu', '*Dua', 'Tiga']);
    await page.click('.ftab[data-id="a2"] .ft-x');
    expect(await tabs(page)).toEqual(['Satu', '*Tiga']);
    expect(await editor(page)).toBe('isi tiga');
    await page.click('#closeBtn');
    expect(await tabs(page)).toEqual(['*Satu']);
    await page.click('#closeBtn');
    expect(await onHome(page)).toBe(true);
    expect(await rows(page)).toEqual(['Satu', 'Dua', 'Tiga']);
    await ctx.close();
  });

  it('a middle-button click closes a background tab', async () => {
    const { page, ctx } = await openPage(hs, { seed: { 'tulima-v1': three() } });
    await fromList(page, 'a1');
    await fromList(page, 'a2');
    await page.click('.ftab[data-id="a1"]', { button: 'middle' });
    expect(await tabs(page)).toEqual(['*Dua']);
    await ctx.close();
  });

  it('Ctrl+W closes the current tab', async () => {
    const { page, ctx } = await openPage(hs, { seed: { 'tulima-v1': three() } });
    await fromList(page, 'a1');
    await fromList(page, 'a2');
    await page.click('#fname');
    await page.keyboard.press('Control+w');
    expect(await tabs(page)).toEqual(['*Satu']);
    await ctx.close();
  });
});

describe('the question before leaving unsaved work', () => {
  it('"Jangan simpan" on new work removes it from the list', async () => {
    const { page, ctx } = await openPage(hs);
    await page.click('.hq[data-go="doc"]');
    await type(page, 'halo baru');
    await page.click('#closeBtn');
    expect(await page.textContent('.dlg-t')).toBe('Simpan perubahan?');
    expect(await page.textContent('.dlg-b b')).toBe('halo baru');
    await page.click('.dlg [data-r="extra"]');
    // The write of the discarded state ends before the home screen shows.
    await page.waitForFunction(() => document.body.classList.contains('onhome'));
    expect(await page.isVisible('.rempty')).toBe(true);
    await expect.poll(() => stored(page)).toEqual([]);
    await ctx.close();
  });

  it('"Jangan simpan" on reopened work restores what it held when opened', async () => {
    const { page, ctx } = await openPage(hs, { seed: { 'tulima-v1': three() } });
    await fromList(page, 'a2');
    await type(page, ' diubah');
    await page.fill('#fname', 'Dua baru');
    await page.click('#closeBtn');
    await page.click('.dlg [data-r="extra"]');
    // The write of the discarded state ends before the home screen shows.
    await page.waitForFunction(() => document.body.classList.contains('onhome'));
    expect(await rows(page)).toContain('Dua');
    await expect.poll(async () => JSON.stringify(await stored(page))).not.toContain('diubah');
    expect((await stored(page)).find((x) => x.id === 'a2')!.data.html).toBe('<p>isi dua</p>');
    await fromList(page, 'a2');
    expect(await editor(page)).toBe('isi dua');
    expect(await page.inputValue('#fname')).toBe('Dua');
    await ctx.close();
  });

  it('"Urungkan" in the toast of "Jangan simpan" brings the work back whole', async () => {
    const { page, ctx } = await openPage(hs, { seed: { 'tulima-v1': three() } });
    // New work: back into the list and into its tab, still unsaved.
    await page.click('.hq[data-go="doc"]');
    await type(page, 'halo baru');
    await page.click('#closeBtn');
    await page.click('.dlg [data-r="extra"]');
    await page.waitForFunction(() => document.body.classList.contains('onhome'));
    expect(await page.textContent('.toast.show')).toBe('halo baru ditutup tanpa disimpanUrungkan');
    await page.click('.toast .toast-a');
    await page.waitForFunction(() => !document.body.classList.contains('onhome'));
    expect(await tabs(page)).toEqual(['*halo baru']);
    expect(await editor(page)).toBe('halo baru');
    expect(await page.$('.ftab.cur .dot')).not.toBeNull();
    await expect.poll(async () => (await stored(page)).some((x) => x.data.html.includes('halo baru'))).toBe(true);
    // Reopened work: its changes come back, and "Jangan simpan" still goes back to what it was opened with.
    await fromList(page, 'a2');
    await type(page, ' diubah');
    await page.click('#closeBtn');
    await page.click('.dlg [data-r="extra"]');
    await page.click('.toast .toast-a');
    await page.waitForFunction(() => document.querySelector('.ftab.cur')?.getAttribute('data-id') === 'a2');
    expect(await editor(page)).toBe('isi dua diubah');
    expect(await tabs(page)).toEqual(['halo baru', '*Dua']);
    await page.click('#closeBtn');
    await page.click('.dlg [data-r="extra"]');
    await fromList(page, 'a2');
    expect(await editor(page)).toBe('isi dua');
    await ctx.close();
  });

  it('"Simpan" whose save is cancelled keeps the tab; Escape keeps it too; a good save closes it', async () => {
    const { page, ctx } = await openPage(hs, { seed: { 'tulima-v1': three() } });
    await fromList(page, 'a1');
    await fromList(page, 'a3');
    await type(page, ' lagi');
    await page.click('#closeBtn');
    await page.click('.dlg [data-r="ok"]');
    expect(await page.evaluate(() => (window as unknown as { __saves: number }).__saves)).toBe(1);
    expect(await tabs(page)).toEqual(['Satu', '*Tiga']);
    await page.click('#closeBtn');
    await page.keyboard.press('Escape');
    expect(await page.$('.dlg')).toBeNull();
    expect(await tabs(page)).toEqual(['Satu', '*Tiga']);
    await page.evaluate(() => { (window as unknown as { __saveOk: boolean }).__saveOk = true; });
    await page.click('#closeBtn');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => document.querySelectorAll('.ftab').length === 1);
    expect(await tabs(page)).toEqual(['*Satu']);
    await ctx.close();
  });

  it('a tab typed in and emptied again closes without a question', async () => {
    const { page, ctx } = await openPage(hs);
    await page.click('.hq[data-go="doc"]');
    await type(page, 'sementara');
    await page.keyboard.press('Control+A');
    await page.keyboard.press('Delete');
    await page.click('#closeBtn');
    expect(await page.$('.dlg')).toBeNull();
    expect(await onHome(page)).toBe(true);
    await ctx.close();
  });

  it('closing the window asks about each unsaved tab, bringing it to the front; "Batal" stops', async () => {
    const { page, ctx } = await openPage(hs, { seed: { 'tulima-v1': three() } });
    await fromList(page, 'a1');
    await type(page, ' x');
    await fromList(page, 'a2');
    await type(page, ' y');
    await page.click('#homeBtn');
    const first = page.evaluate(() => (window as unknown as { __confirmClose: () => Promise<boolean> }).__confirmClose());
    await page.waitForSelector('.dlg');
    expect(await onHome(page)).toBe(false);
    expect(await page.textContent('.dlg-b b')).toBe('Satu');
    expect(await tabs(page)).toEqual(['*Satu', 'Dua']);
    await page.click('.dlg [data-r="extra"]');
    await page.waitForFunction(() => document.querySelector('.dlg-b b')?.textContent === 'Dua');
    await page.click('.dlg [data-r="no"]');
    expect(await first).toBe(false);
    expect(await tabs(page)).toEqual(['*Dua']);
    await ctx.close();
  });
});

describe('samples and the list', () => {
  it('"Lihat contoh" adds three items, the document first; removing all brings the button back', async () => {
    const { page, ctx } = await openPage(hs);
    await page.click('#sampleBtn');
    expect(await rows(page)).toEqual(['Rencana Bakti Sosial RW 05', 'Anggaran Bakti Sosial', 'Presentasi Bakti Sosial']);
    expect(await page.$$eval('.rrow .badge', (e) => e.map((x) => x.textContent))).toEqual(['DOK', 'LK', 'PRS']);
    expect(await page.isVisible('#sampleBtn')).toBe(false);
    await expect.poll(async () => (await stored(page)).length).toBe(3);
    const saved = (await stored(page)) as unknown as Array<{ app: string; data: Record<string, unknown> }>;
    expect(saved.map((x) => x.app)).toEqual(['doc', 'sheet', 'deck']);
    const sheet = saved[1].data as { sheets: Array<{ name: string; cells: Record<string, { v: string }> }> };
    expect(sheet.sheets[0].name).toBe('Anggaran');
    expect(sheet.sheets[0].cells['13,4'].v).toBe('=IF(E12>=0;"Cukup";"Kurang")');
    expect((saved[2].data as { slides: unknown[] }).slides).toHaveLength(3);
    for (let i = 0; i < 3; i++) {
      await page.click('.rrow .rmore');
      await page.click('.menu .mi:has-text("Hapus dari daftar")');
      expect(await page.textContent('.dlg-t')).toBe('Hapus dari daftar?');
      await page.click('.dlg [data-r="ok"]');
    }
    expect(await page.isVisible('#sampleBtn')).toBe(true);
    expect(await page.isVisible('.rempty')).toBe(true);
    await ctx.close();
  });

  it('clearing the list closes every tab and empties the store', async () => {
    const { page, ctx } = await openPage(hs, { seed: { 'tulima-v1': three() } });
    await fromList(page, 'a1');
    await type(page, ' belum disimpan');
    await page.click('#moreBtn');
    await page.click('.menu .mi:has-text("Kosongkan")');
    expect(await page.textContent('.dlg-t')).toBe('Kosongkan daftar?');
    await page.click('.dlg [data-r="ok"]');
    expect(await onHome(page)).toBe(true);
    expect(await page.textContent('.toast')).toBe('Daftar dikosongkan');
    expect(await page.isVisible('.rempty')).toBe(true);
    await expect.poll(async () => (await stored(page)).length).toBe(0);
    await page.click('.hq[data-go="doc"]');
    expect(await tabs(page)).toEqual(['*Dokumen tanpa judul']);
    await ctx.close();
  });
});
