// The interface kit in the page: dialogs (keys, result keys, focus), menus (placement, one at a
// time, keyboard), toasts and icons.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { startHarness, openPage, type Harness } from './core-harness';

let hs: Harness;
let page: Page;
let close: () => Promise<void>;
beforeAll(async () => {
  hs = await startHarness();
  const o = await openPage(hs);
  page = o.page;
  close = () => o.ctx.close();
}, 60000);
afterAll(async () => { await close?.(); await hs?.close(); });

type W = { __kit: typeof import('../src/core/ui'); __r?: unknown };

describe('dialog', () => {
  it('Enter confirms from a single-line input and makes a new line in a text box', async () => {
    await page.evaluate(() => {
      const w = window as unknown as W;
      w.__r = 'pending';
      void w.__kit.dialog({ title: 'Uji', body: '<input id="i1"><textarea id="t1"></textarea>' }).then((r) => { w.__r = r && r.r; });
    });
    await page.waitForFunction(() => document.activeElement?.id === 'i1');
    await page.click('#t1');
    await page.keyboard.type('a');
    await page.keyboard.press('Enter');
    await page.keyboard.type('b');
    expect(await page.inputValue('#t1')).toBe('a\nb');
    expect(await page.evaluate(() => (window as unknown as W).__r)).toBe('pending');
    await page.click('#i1');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => (window as unknown as W).__r === 'ok');
    expect(await page.$('.dlg')).toBeNull();
  });

  it('result keys: extra, elements with data-r, "no" and the overlay dismiss; focus comes back', async () => {
    await page.evaluate(() => { const b = document.createElement('button'); b.id = 'opener'; document.body.append(b); b.focus(); });
    const run = async (act: () => Promise<void>) => {
      await page.evaluate(() => {
        const w = window as unknown as W;
        w.__r = 'pending';
        void w.__kit.dialog({ title: 'Pilih', body: '<span data-r="satu" id="s1">satu</span><span data-r="no" id="n1">tidak</span>', extra: { label: 'Lain', danger: true }, ok: null })
          .then((r) => { w.__r = r ? r.r : null; });
      });
      await page.waitForSelector('.dlg');
      await act();
      await page.waitForFunction(() => (window as unknown as W).__r !== 'pending');
      return page.evaluate(() => (window as unknown as W).__r);
    };
    expect(await run(() => page.click('#s1'))).toBe('satu');
    expect(await run(() => page.click('.dlg [data-r="extra"]'))).toBe('extra');
    expect(await run(() => page.click('#n1'))).toBeNull();
    expect(await run(() => page.mouse.click(5, 5))).toBeNull();
    expect(await run(() => page.keyboard.press('Escape'))).toBeNull();
    // No main button: Enter does not confirm.
    expect(await run(async () => { await page.keyboard.press('Enter'); await page.keyboard.press('Escape'); })).toBeNull();
    expect(await page.evaluate(() => document.activeElement?.id)).toBe('opener');
  });

  it('stacked dialogs: Escape closes the top one only', async () => {
    await page.evaluate(() => {
      const w = window as unknown as W & { __a?: unknown; __b?: unknown };
      void w.__kit.dialog({ title: 'A' }).then((r) => { w.__a = r; });
      void w.__kit.dialog({ title: 'B' }).then((r) => { w.__b = r; });
    });
    await page.waitForFunction(() => document.querySelectorAll('.dlg').length === 2);
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => document.querySelectorAll('.dlg').length === 1);
    expect(await page.textContent('.dlg-t')).toBe('A');
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => document.querySelectorAll('.dlg').length === 0);
  });
});

describe('menu', () => {
  const openAt = (x: number, y: number, left = true) => page.evaluate(([x, y, left]) => {
    const w = window as unknown as W;
    const items = Array.from({ length: 6 }, (_, i) => ({ label: 'Pilihan ' + i, hint: 'Ctrl+' + i, fn: () => { w.__r = i; } }));
    const el = w.__kit.menu(w.__kit.atPoint(x as number, y as number), [...items.slice(0, 3), '-', '-', null, { label: 'Mati', dis: true }, ...items.slice(3)], { left: left as boolean });
    const r = el!.getBoundingClientRect();
    return { l: r.left, r: r.right, t: r.top, b: r.bottom, seps: el!.querySelectorAll('.sep').length };
  }, [x, y, left] as const);

  it('stays 8 px inside the window and opens upwards near the bottom; one separator of two', async () => {
    const vw = 1280, vh = 800;
    const a = await openAt(vw - 5, 100);
    expect(a.r).toBeCloseTo(vw - 8, 0);
    expect(a.t).toBe(106);
    expect(a.seps).toBe(1);
    const b = await openAt(200, vh - 10);
    expect(b.b).toBeCloseTo(vh - 16, 0);
    expect(await page.$$eval('.menu', (m) => m.length)).toBe(1); // opening one closed the other
  });

  it('keyboard: arrows skip disabled entries, Enter runs the entry and closes; a press outside closes', async () => {
    await openAt(300, 100);
    await page.evaluate(() => { (window as unknown as W).__kit.focusMenu(); });
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('ArrowDown'); // past the separator and the disabled entry
    await page.keyboard.press('Enter');
    expect(await page.evaluate(() => (window as unknown as W).__r)).toBe(3);
    expect(await page.$('.menu')).toBeNull();
    await openAt(300, 100);
    await page.mouse.click(900, 500);
    expect(await page.$('.menu')).toBeNull();
  });

  it('a second press on the anchor closes its menu', async () => {
    await page.evaluate(() => {
      const w = window as unknown as W;
      const b = document.createElement('button');
      b.id = 'anc';
      b.textContent = 'menu';
      b.style.cssText = 'position:fixed;left:400px;top:400px;z-index:5';
      b.addEventListener('click', () => w.__kit.menu(b, [{ label: 'Satu' }]));
      document.body.append(b);
    });
    await page.click('#anc');
    expect(await page.$('.menu')).not.toBeNull();
    await page.click('#anc');
    expect(await page.$('.menu')).toBeNull();
    await page.click('#anc');
    expect(await page.$('.menu')).not.toBeNull();
    await page.keyboard.press('Escape'); // the focus is on the button, not in the menu
    expect(await page.$('.menu')).toBeNull();
  });

  it('a menu bar opens its menus, switches on hover, and closes on a second press', async () => {
    await page.evaluate(() => {
      const w = window as unknown as W;
      const bar = document.createElement('div');
      bar.id = 'bar';
      bar.style.cssText = 'position:fixed;left:300px;top:300px;z-index:5';
      document.body.append(bar);
      w.__kit.buildMenubar(bar, [
        { label: 'Berkas', items: () => [{ label: 'Buka' }] },
        { label: 'Sisipkan', items: () => [{ label: 'Tabel', on: true }, { label: 'Gambar' }] },
      ]);
    });
    await page.click('#bar .mb >> nth=0');
    expect(await page.textContent('.menu')).toContain('Buka');
    await page.hover('#bar .mb >> nth=1');
    expect(await page.textContent('.menu')).toContain('Gambar');
    expect(await page.$$eval('.menu .mck', (e) => e.map((x) => x.textContent))).toEqual(['✓', '']);
    await page.click('#bar .mb >> nth=1');
    expect(await page.$('.menu')).toBeNull();
  });
});

describe('toast and icons', () => {
  it('a new toast replaces the current one', async () => {
    await page.evaluate(() => { const k = (window as unknown as W).__kit; k.toast('Satu'); k.toast('Dua', 300); });
    expect(await page.$$eval('.toast', (t) => t.map((x) => x.textContent))).toEqual(['Dua']);
    await page.waitForFunction(() => !document.querySelector('.toast')!.classList.contains('show'));
  });

  it('an element naming an icon gets it, with its tooltip as accessible label', async () => {
    const r = await page.evaluate(() => {
      const b = document.createElement('button');
      b.setAttribute('data-ic', 'trash');
      b.title = 'Hapus';
      document.body.append(b);
      return new Promise<[string | null, string | null | undefined, number]>((res) => setTimeout(() =>
        res([b.getAttribute('aria-label'), b.firstElementChild?.getAttribute('data-n'), Object.keys((window as unknown as W).__kit.ICONS).length]), 50));
    });
    expect(r[0]).toBe('Hapus');
    expect(r[1]).toBe('trash');
    expect(r[2]).toBeGreaterThanOrEqual(60);
  });
});
