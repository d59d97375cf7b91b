// Interface language and theme in browser mode: switching, restoring, storage and the system scheme.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { startHarness, openPage, stateWith, docData, type Harness } from './core-harness';

let hs: Harness;
beforeAll(async () => { hs = await startHarness(); }, 60000);
afterAll(async () => { await hs?.close(); });

// Every text node and translated attribute of the body, in document order.
function snapshot(page: Page): Promise<string[]> {
  return page.evaluate(() => {
    const out: string[] = [];
    const w = document.createTreeWalker(document.body, NodeFilter.SHOW_ELEMENT | NodeFilter.SHOW_TEXT);
    for (let n = w.nextNode(); n; n = w.nextNode()) {
      if (n.nodeType === 3) { if ((n as Text).data.trim()) out.push('T:' + (n as Text).data); continue; }
      const el = n as Element;
      for (const a of ['title', 'placeholder', 'aria-label', 'data-ph']) if (el.hasAttribute(a)) out.push(`A:${a}=${el.getAttribute(a)}`);
      if (el.tagName === 'OPTION') out.push('V:' + (el as HTMLOptionElement).value);
    }
    return out;
  });
}
const lang = (page: Page, code: string) => page.click(`.flag[data-lang="${code}"]`);
const bodyBg = (page: Page) => page.evaluate(() => getComputedStyle(document.body).backgroundColor);

describe('switching languages', () => {
  it('id → en → ms → id restores every text and attribute; en → ms starts from the sources', async () => {
    const { page, ctx, errors } = await openPage(hs, { seed: { 'tulima-v1': stateWith([{ id: 'a1', app: 'doc', at: Date.now(), data: docData('Catatan', 'isi') }]) } });
    // A tool screen with a tab behind the home screen, plus a list of options built by code.
    await page.click('.rrow[data-id="a1"]');
    await page.click('#homeBtn');
    await page.evaluate(() => {
      const s = document.createElement('select');
      s.id = 'opts';
      for (const t of ['Simpan', 'Batal']) { const o = document.createElement('option'); o.textContent = t; s.append(o); }
      document.getElementById('home')!.append(s);
    });
    const id0 = await snapshot(page);
    expect(id0).toContain('T:Terakhir dikerjakan');
    // The file-name box's placeholder is that of the tool last shown (interface text).
    expect(id0).toContain('A:placeholder=Dokumen tanpa judul');

    await lang(page, 'en');
    const en = await snapshot(page);
    expect(en).toContain('T:Recent work');
    expect(en).toContain('A:placeholder=Untitled document');
    expect(en).toContain('A:aria-label=Open files');
    expect(en).toContain('A:title=Close file (Ctrl+W)');
    expect(en).toContain('V:Simpan'); // option values stay Indonesian
    expect(en).toContain('T:Save');
    expect(await page.evaluate(() => document.documentElement.lang)).toBe('en');

    await lang(page, 'ms');
    const msFromEn = await snapshot(page);
    expect(msFromEn).toContain('T:Kerja terkini');
    expect(msFromEn).toContain('A:placeholder=Dokumen tanpa tajuk');
    await lang(page, 'id');
    expect(await snapshot(page)).toEqual(id0);
    await lang(page, 'ms');
    expect(await snapshot(page)).toEqual(msFromEn);
    await lang(page, 'id');
    expect(await snapshot(page)).toEqual(id0);
    expect(errors).toEqual([]);
    await ctx.close();
  });

  it('a user title "Catatan" stays "Catatan" while the "Catatan" label becomes "Notes"', async () => {
    const { page, ctx } = await openPage(hs, { seed: { 'tlm-lang': 'en', 'tulima-v1': stateWith([{ id: 'c1', app: 'doc', at: Date.now(), data: docData('Catatan', 'x') }]) } });
    expect(await page.textContent('.rrow[data-id="c1"] .rt b')).toBe('Catatan');
    expect(await page.textContent('.hn[data-go="note"]')).toBe('Notes');
    await page.click('.rrow[data-id="c1"]');
    expect(await page.textContent('.ftab.cur .ft-t')).toBe('Catatan');
    expect(await page.getAttribute('.ftab.cur .ft-t', 'title')).toBe('Catatan');
    expect(await page.inputValue('#fname')).toBe('Catatan');
    await ctx.close();
  });

  it('texts set by code while English is shown appear in English; a changed text takes a new source', async () => {
    const { page, ctx } = await openPage(hs, { seed: { 'tlm-lang': 'en' } });
    await page.click('#moreBtn');
    expect(await page.textContent('.menu')).toContain('Keyboard shortcuts');
    await page.click('.menu .mi:has-text("About Tulima")');
    expect(await page.textContent('.dlg-t')).toBe('About Tulima');
    await page.keyboard.press('Escape');
    await page.evaluate(() => { document.getElementById('status-l')!.textContent = 'Lembar Kerja'; });
    await page.waitForFunction(() => document.getElementById('status-l')!.textContent === 'Spreadsheet');
    await page.evaluate(() => { document.getElementById('status-l')!.firstChild!.nodeValue = 'Presentasi'; });
    await page.waitForFunction(() => document.getElementById('status-l')!.textContent === 'Presentation');
    await lang(page, 'id');
    expect(await page.textContent('#status-l')).toBe('Presentasi');
    await ctx.close();
  });
});

describe('stored preferences', () => {
  it('language and theme survive a reload', async () => {
    const { page, ctx } = await openPage(hs);
    expect(await bodyBg(page)).toBe('rgb(236, 234, 230)');
    await lang(page, 'en');
    await page.click('#moreBtn');
    await page.click('.menu .mi:has-text("App appearance")');
    await page.click('.th[data-theme-v="dark"]');
    expect(await page.getAttribute('html', 'data-theme')).toBe('dark');
    await page.keyboard.press('Escape');
    await page.reload();
    await page.waitForFunction(() => (window as unknown as { __TULIMA_READY?: boolean }).__TULIMA_READY === true);
    expect(await page.evaluate(() => [localStorage.getItem('tlm-lang'), localStorage.getItem('tlm-theme')])).toEqual(['en', 'dark']);
    expect(await page.getAttribute('html', 'data-theme')).toBe('dark');
    expect(await page.getAttribute('html', 'lang')).toBe('en');
    expect(await page.textContent('.hrecent h2')).toBe('Recent work');
    expect(await bodyBg(page)).toBe('rgb(22, 23, 26)');
    expect(await page.getAttribute('.flag[data-lang="en"]', 'aria-pressed')).toBe('true');
    await ctx.close();
  });

  it('an unknown stored language or theme falls back to Indonesian and light', async () => {
    const { page, ctx } = await openPage(hs, { seed: { 'tlm-lang': 'fr', 'tlm-theme': 'neon' } });
    expect(await page.getAttribute('html', 'lang')).toBe('id');
    expect(await page.getAttribute('html', 'data-theme')).toBe('light');
    expect(await page.textContent('.hrecent h2')).toBe('Terakhir dikerjakan');
    await ctx.close();
  });

  it('"auto" follows the system scheme, also where colour pairs must be rewritten by script', async () => {
    for (const noPairs of [false, true]) {
      const ctx = await hs.browser.newContext({ colorScheme: 'dark' });
      if (noPairs) {
        await ctx.addInitScript(() => {
          const orig = CSS.supports.bind(CSS);
          CSS.supports = ((a: string, b?: string) => (String(b ?? a).includes('light-dark') ? false : b === undefined ? orig(a) : orig(a, b))) as typeof CSS.supports;
        });
      }
      const { page } = await openPage(hs, { ctx, seed: { 'tlm-theme': 'auto' } });
      expect(await page.getAttribute('html', 'data-theme')).toBeNull();
      expect(await bodyBg(page)).toBe('rgb(22, 23, 26)');
      await page.emulateMedia({ colorScheme: 'light' });
      await page.waitForFunction(() => getComputedStyle(document.body).backgroundColor === 'rgb(236, 234, 230)');
      if (noPairs) expect(await page.evaluate(() => [...document.querySelectorAll('style')].some((s) => s.textContent!.includes('light-dark(')))).toBe(false);
      await ctx.close();
    }
  });
});
