// The presenter view in a window of its own, as the shell opens it on a second monitor: two pages with
// stand-in bridges whose "presenter" messages go to each other, as the shell passes them on. With one
// monitor the shell opens nothing and the show keeps the presenter view in its own window.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { BrowserContext, Page } from 'playwright-core';
import { startHarness, stateWith, type Harness } from './core-harness';

let hs: Harness;
beforeAll(async () => { hs = await startHarness(); }, 60000);
afterAll(async () => { await hs?.close(); });

type Calls = Array<[string, Record<string, unknown>]>;
const text = (t: string) => ({ t: 'text', x: 60, y: 40, w: 840, h: 90, html: `<p>${t}</p>`, fs: 40 });
const DECK = {
  title: 'Rapat', theme: 0, cur: 0,
  slides: [
    { bg: null, els: [text('Satu')], notes: 'Sapa hadirin' },
    { bg: null, els: [text('Dua')], notes: '', hid: 1 },
    { bg: null, els: [text('Tiga')], notes: 'Tutup' },
  ],
};

/** Both windows of the pair, each in its own browser context (a window of its own). */
async function pair(monitors: number) {
  const pages: Record<string, Page> = {};
  const contexts: BrowserContext[] = [];
  const open = async (label: string) => {
    const ctx = await hs.browser.newContext({ viewport: { width: 1280, height: 800 } });
    contexts.push(ctx);
    // What the shell does with presenter_post: the text goes to the other window as a "presenter" event.
    await ctx.exposeBinding('__passOn', async (_src, to: string, msg: string) => {
      await pages[to]?.evaluate((m) => (window as unknown as { __deliver(e: string, p: unknown): void }).__deliver('presenter', m), msg);
    });
    await ctx.addInitScript(([label, stored, monitors]) => {
      const calls: Array<[string, unknown]> = [];
      const listeners = new Map<string, Array<(p: unknown) => void>>();
      const w = window as unknown as Record<string, unknown>;
      w.__calls = calls;
      w.__deliver = (e: string, p: unknown) => { for (const f of listeners.get(e) ?? []) f(p); };
      const other = label === 'main' ? 'presenter-main' : 'main';
      const table: Record<string, (a: Record<string, unknown>) => unknown> = {
        app_info: () => ({ features: ['multiwin'], shell_version: '1.0.0', content_version: '2.6.0' }),
        state_load: () => stored, state_save: () => null, state_backup: () => null,
        claim: () => null, claim_owner: () => null, bundle_ok: () => true, take_open_files: () => [],
        presenter_open: () => (monitors > 1 ? 'presenter-main' : null),
        presenter_close: () => null,
        presenter_post: (a) => { void (w.__passOn as (t: string, m: unknown) => Promise<void>)(other, a.text); return true; },
      };
      w.__TULIMA_IPC__ = {
        label,
        async invoke(cmd: string, args: Record<string, unknown>) {
          calls.push([cmd, args]);
          const f = table[cmd];
          if (!f) throw new Error('Perintah tidak dikenal: ' + cmd);
          return f(args ?? {});
        },
        listen(e: string, f: (p: unknown) => void) {
          listeners.set(e, [...(listeners.get(e) ?? []), f]);
          return () => listeners.set(e, (listeners.get(e) ?? []).filter((x) => x !== f));
        },
        window: { setTitle() {}, show() {}, hide() {}, close() {} },
      };
    }, [label, stateWith([{ id: 'd1', app: 'deck', at: Date.now(), data: DECK }]), monitors] as const);
    const page = await ctx.newPage();
    pages[label] = page;
    await page.goto(hs.url);
    return page;
  };
  const main = await open('main');
  await main.waitForFunction(() => (window as unknown as { __TULIMA_READY?: boolean }).__TULIMA_READY === true);
  await main.click('.rrow[data-id="d1"]');
  await main.waitForSelector('.dstage .dslide');
  return { main, open, close: () => Promise.all(contexts.map((c) => c.close())) };
}

const calls = (p: Page, cmd: string) => p.evaluate((c) => ((window as unknown as { __calls: Calls }).__calls).filter((x) => x[0] === c).length, cmd);
const present = async (p: Page) => {
  await p.locator('.decktool .mbar .mb', { hasText: 'Tampilan' }).click();
  await p.locator('.menu .mi', { hasText: 'Tayangkan dengan tampilan penyaji' }).click();
};
const label = (p: Page) => p.locator('.dsh-label').textContent();

describe('presenter window', () => {
  it('on a second monitor: the slides in the show window, the presenter view in the other, in step both ways', async () => {
    const { main, open, close } = await pair(2);
    try {
      await present(main);
      await main.waitForFunction(() => (window as unknown as { __calls: Calls }).__calls.some((c) => c[0] === 'presenter_open'));
      await main.waitForSelector('.dshow:not(.presenter)');
      const pres = await open('presenter-main');
      await pres.waitForSelector('.dshow.presenter .dsh-view .dslide');
      expect(await pres.locator('.dsh-notes').textContent()).toBe('Sapa hadirin');
      expect(await label(pres)).toMatch(/Slide 1 dari 3/);
      expect(await pres.locator('.dsh-next').textContent()).toMatch(/Tiga/);
      expect(await pres.locator('.dsh-time').textContent()).toMatch(/^0:0\d$/);
      expect(await main.locator('.dsh-panel').isVisible()).toBe(false);

      // A key in the presenter window moves the show (past the hidden slide) and both windows follow.
      await pres.keyboard.press('ArrowRight');
      await main.waitForFunction(() => document.querySelector('.dsh-count')?.textContent === '3 / 3');
      await pres.waitForFunction(() => /Slide 3 dari 3/.test(document.querySelector('.dsh-label')?.textContent || ''));
      expect(await pres.locator('.dsh-next').textContent()).toMatch(/Akhir tayangan/);
      expect(await pres.locator('.dsh-notes').textContent()).toBe('Tutup');
      // A key in the show window does too.
      await main.keyboard.press('ArrowLeft');
      await pres.waitForFunction(() => /Slide 1 dari 3/.test(document.querySelector('.dsh-label')?.textContent || ''));

      // Escape in the presenter window ends the show, which closes the presenter window.
      await pres.keyboard.press('Escape');
      await main.waitForSelector('.dshow', { state: 'detached' });
      expect(await calls(main, 'presenter_close')).toBe(1);
    } finally {
      await close();
    }
  });

  it('V in the presenter window takes it away; the audience screen never shows the notes', async () => {
    const { main, open, close } = await pair(2);
    try {
      await present(main);
      await main.waitForSelector('.dshow:not(.presenter)');
      const pres = await open('presenter-main');
      await pres.waitForSelector('.dshow.presenter .dsh-view .dslide');
      await pres.keyboard.press('v');
      await main.waitForFunction(() => (window as unknown as { __calls: Calls }).__calls.some((c) => c[0] === 'presenter_close'));
      expect(await main.locator('.dsh-panel').isVisible()).toBe(false);
      expect(await main.locator('.dshow').count()).toBe(1);
      // Nothing more is sent to the closed window; the show's own keys still step.
      const posts = await calls(main, 'presenter_post');
      await main.keyboard.press('ArrowRight');
      expect(await main.locator('.dsh-count').textContent()).toBe('3 / 3');
      expect(await calls(main, 'presenter_post')).toBe(posts);
      await main.keyboard.press('Escape');
      await main.waitForSelector('.dshow', { state: 'detached' });
      expect(await calls(main, 'presenter_close')).toBe(1);
    } finally {
      await close();
    }
  });

  it('with one monitor the presenter view stays in the show window', async () => {
    const { main, close } = await pair(1);
    try {
      await present(main);
      await main.waitForFunction(() => (window as unknown as { __calls: Calls }).__calls.some((c) => c[0] === 'presenter_open'));
      await main.waitForSelector('.dshow.presenter');
      expect(await main.locator('.dsh-notes').textContent()).toBe('Sapa hadirin');
      await main.keyboard.press('ArrowRight');
      expect(await label(main)).toMatch(/Slide 3 dari 3/);
      expect(await calls(main, 'presenter_post')).toBe(0);
      await main.keyboard.press('Escape');
      await main.waitForSelector('.dshow', { state: 'detached' });
      expect(await calls(main, 'presenter_close')).toBe(0);
    } finally {
      await close();
    }
  });
});
