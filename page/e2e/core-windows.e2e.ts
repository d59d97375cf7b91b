// Several windows, with a stand-in shell bridge: an item another window holds brings that window
// forward and cannot be removed here; "Jendela baru"; the about dialog's versions.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { startHarness, openPage, stateWith, docData, type Harness } from './core-harness';

let hs: Harness;
beforeAll(async () => { hs = await startHarness(); }, 60000);
afterAll(async () => { await hs?.close(); });

async function withShell(state: string) {
  const ctx = await hs.browser.newContext({ viewport: { width: 1280, height: 800 } });
  await ctx.addInitScript((stored) => {
    const calls: Array<[string, unknown]> = [];
    (window as unknown as { __calls: typeof calls }).__calls = calls;
    const table: Record<string, (a: Record<string, unknown>) => unknown> = {
      app_info: () => ({ features: ['multiwin'], shell_version: '1.0.0', content_version: '2.6.0' }),
      state_load: () => stored,
      state_save: () => null,
      state_backup: () => null,
      claim: () => null,
      claim_owner: (a) => (a.id === 'held' ? 'w1' : null),
      focus_window: () => null,
      new_window: () => 'w2',
      bundle_ok: () => true,
      take_open_files: () => [],
    };
    (window as unknown as { __TULIMA_IPC__: unknown }).__TULIMA_IPC__ = {
      label: 'main',
      async invoke(cmd: string, args: Record<string, unknown>) {
        calls.push([cmd, args]);
        const f = table[cmd];
        if (!f) throw new Error('Perintah tidak dikenal: ' + cmd);
        return f(args ?? {});
      },
      listen() { return () => {}; },
      window: { setTitle() {}, show() {}, hide() {}, close() {} },
    };
  }, state);
  return openPage(hs, { ctx });
}
const calls = (page: Page, cmd: string) => page.evaluate((c) => (window as unknown as { __calls: Array<[string, Record<string, unknown>]> }).__calls.filter((x) => x[0] === c).map((x) => x[1]), cmd);

describe('several windows', () => {
  const state = stateWith([
    { id: 'held', app: 'doc', at: Date.now(), data: docData('Di jendela lain', 'x') },
    { id: 'free', app: 'doc', at: Date.now() - 1000, data: docData('Bebas', 'y') },
  ]);

  it('opening an item another window has open brings that window forward instead', async () => {
    const { page, ctx } = await withShell(state);
    await page.click('.rrow[data-id="held"]');
    await page.waitForFunction(() => (window as unknown as { __calls: Array<[string]> }).__calls.some((c) => c[0] === 'focus_window'));
    expect(await calls(page, 'focus_window')).toEqual([{ label: 'w1' }]);
    expect(await page.evaluate(() => document.body.classList.contains('onhome'))).toBe(true);
    await page.click('.rrow[data-id="free"]');
    await page.waitForSelector('.ftab.cur');
    expect(await page.textContent('.ftab.cur .ft-t')).toBe('Bebas');
    expect((await calls(page, 'claim')).at(-1)).toEqual({ ids: ['free'] });
    await ctx.close();
  });

  it('removing an item another window has open is refused with a toast', async () => {
    const { page, ctx } = await withShell(state);
    await page.click('.rrow[data-id="held"] .rmore');
    await page.click('.menu .mi:has-text("Hapus dari daftar")');
    await page.click('.dlg [data-r="ok"]');
    await page.waitForSelector('.toast.show');
    expect(await page.textContent('.toast')).toBe('Pekerjaan ini sedang terbuka di jendela lain. Tutup dulu di sana.');
    expect(await page.$$eval('.rrow', (e) => e.map((x) => x.getAttribute('data-id')))).toEqual(['held', 'free']);
    await ctx.close();
  });

  it('"Jendela baru" and Ctrl+Shift+N ask the shell; the about dialog names both versions', async () => {
    const { page, ctx } = await withShell(state);
    await page.click('#moreBtn');
    await page.click('.menu .mi:has-text("Jendela baru")');
    await page.keyboard.press('Control+Shift+N');
    await page.waitForFunction(() => (window as unknown as { __calls: Array<[string]> }).__calls.filter((c) => c[0] === 'new_window').length === 2);
    await page.click('#moreBtn');
    expect(await page.$('.menu .mi:has-text("Pengaturan pembaruan")')).toBeNull(); // no update settings in this page yet
    await page.click('.menu .mi:has-text("Tentang Tulima")');
    await page.waitForSelector('.dlg .ver');
    expect(await page.textContent('.dlg .ver')).toBe('Versi aplikasi 1.0.0 · isi 2.6.0');
    await page.evaluate(() => (document.querySelector('.flag[data-lang="en"]') as HTMLElement).click()); // the dialog is modal
    expect(await page.textContent('.dlg .ver')).toBe('App version 1.0.0 · content 2.6.0');
    await ctx.close();
  });
});

describe('browser mode', () => {
  it('"Jendela baru" explains that it needs the desktop app', async () => {
    const { page, ctx } = await openPage(hs);
    await page.click('#moreBtn');
    await page.click('.menu .mi:has-text("Jendela baru")');
    expect(await page.textContent('.toast')).toBe('Jendela baru hanya tersedia di aplikasi desktop terbaru');
    await ctx.close();
  });
});
