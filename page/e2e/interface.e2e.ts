// The interface as a first-time user meets it, in the built page: the top bar at every width, menus
// and dialogs from the keyboard, the dark theme, the shortcuts table and the three languages.
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { launch, openPage, type Session } from './browser';

let s: Session;
beforeEach(async () => { s = await launch(); });
afterEach(async () => { await s.close(); });

async function start(width: number, lang: 'id' | 'en' | 'ms' = 'id', extra: Record<string, string> = {}): Promise<Page> {
  await s.page.setViewportSize({ width, height: 760 });
  await openPage(s, { 'tlm-lang': lang, ...extra });
  return s.page;
}
const newDoc = async (p: Page) => { await p.locator('.hq[data-go="doc"]').click(); await p.locator('.dpage').waitFor(); };
const tr = (p: Page, t: string) => p.evaluate((t) => (window as unknown as { trS: (x: string) => string }).trS(t), t);

describe('the top bar reaches every command', () => {
  // The controls each screen shows, with the Indonesian label the "⋯" menu offers when one gives way.
  const SCREENS: Record<'home' | 'doc', Array<[string, string[]]>> = {
    home: [['createBtn', ['Buat baru']], ['openBtn', ['Buka']], ['langs', ['Bahasa Indonesia', 'English', 'Bahasa Melayu']]],
    doc: [['homeBtn', ['Beranda']], ['closeBtn', ['Tutup berkas']], ['newBtn', ['Baru']], ['openBtn', ['Buka']], ['saveBtn', ['Simpan']],
      ['saveAsBtn', ['Simpan sebagai']], ['langs', ['Bahasa Indonesia', 'English', 'Bahasa Melayu']]],
  };

  for (const width of [800, 1024, 1280]) {
    for (const lang of ['id', 'en', 'ms'] as const) {
      it(`${width} px, ${lang}: on the home screen and in the document tool`, async () => {
        const p = await start(width, lang);
        for (const screen of ['home', 'doc'] as const) {
          if (screen === 'doc') await newDoc(p);
          await p.waitForTimeout(50);
          const bar = await p.evaluate((ids) => {
            const b = document.getElementById('topbar')!;
            const where = (id: string) => {
              const e = (document.getElementById(id) ?? b.querySelector('.' + id))!;
              if (e.classList.contains('fit-out')) return 'menu';
              if (!e.getClientRects().length) return 'missing';
              const r = e.getBoundingClientRect();
              return r.left >= 0 && r.right <= innerWidth ? 'bar' : 'cut';
            };
            return { at: Object.fromEntries(ids.map((id) => [id, where(id)])), over: b.scrollWidth > b.clientWidth };
          }, [...SCREENS[screen].map(([id]) => id), 'moreBtn']);
          expect(bar.over, `${screen}: the bar overflows`).toBe(false);
          for (const [id, at] of Object.entries(bar.at)) expect(['bar', 'menu'], `${screen}: ${id} is ${at}`).toContain(at);
          expect(bar.at.moreBtn).toBe('bar');
          await p.locator('#moreBtn').click();
          const entries = await p.locator('.menu .ml').allInnerTexts();
          for (const [id, labels] of SCREENS[screen]) {
            if (bar.at[id] !== 'menu') continue;
            for (const l of labels) expect(entries, `${screen}: ${id}`).toContain(await tr(p, l));
          }
          for (const own of ['Tampilan aplikasi', 'Pintasan keyboard', 'Tentang Tulima']) expect(entries).toContain(await tr(p, own));
          await p.keyboard.press('Escape');
        }
        expect(s.errors).toEqual([]);
      });
    }
  }

  it('at 800 px a command that gave way works from the "⋯" menu: a language is chosen there', async () => {
    const p = await start(800, 'en');
    await newDoc(p);
    await expect.poll(() => p.locator('.langs').isVisible()).toBe(false);
    await p.locator('#moreBtn').click();
    await p.locator('.menu .mi', { hasText: 'Bahasa Melayu' }).click();
    await expect.poll(() => p.evaluate(() => document.documentElement.lang)).toBe('ms');
    expect(await p.locator('#mbar-doc .mb').first().innerText()).toBe('Fail');
  });
});

describe('menus and dialogs from the keyboard', () => {
  it('a menu opened with the keyboard takes it; one opened with the pointer takes the arrows; Escape closes', async () => {
    const p = await start(1280);
    await p.locator('#moreBtn').focus();
    await p.keyboard.press('Enter');
    await expect.poll(() => p.evaluate(() => document.activeElement?.closest('.menu') != null)).toBe(true);
    expect(await p.evaluate(() => document.activeElement?.textContent)).toContain('Jendela baru');
    await p.keyboard.press('ArrowDown');
    expect(await p.evaluate(() => document.activeElement?.textContent)).toContain('Tampilan aplikasi');
    await p.keyboard.press('Enter');
    await p.locator('.dlg-t', { hasText: 'Tampilan aplikasi' }).waitFor();
    // The theme dialog: a click redraws its choices; Escape still closes it.
    await p.locator('.dlg .th[data-theme-v="dark"]').click();
    await p.keyboard.press('Escape');
    await expect.poll(() => p.locator('.dlg').count()).toBe(0);
    // Opened with the pointer: the arrows go into it, Enter chooses.
    await p.locator('#moreBtn').click();
    await p.keyboard.press('ArrowUp');
    expect(await p.evaluate(() => document.activeElement?.textContent)).toContain('Kosongkan');
    await p.keyboard.press('Escape');
    await expect.poll(() => p.locator('.menu').count()).toBe(0);
  });

  it('the menu bar: arrows move along the bar and through a menu; Enter chooses, Escape closes', async () => {
    const p = await start(1280);
    await newDoc(p);
    await p.locator('#mbar-doc .mb', { hasText: 'Berkas' }).click();
    await p.keyboard.press('ArrowRight');
    await expect.poll(() => p.locator('#mbar-doc .mb.open').innerText()).toBe('Edit');
    await p.keyboard.press('ArrowRight');
    await p.keyboard.press('ArrowRight');
    await p.keyboard.press('ArrowRight');
    await p.keyboard.press('ArrowRight');
    await p.keyboard.press('ArrowRight');
    await expect.poll(() => p.locator('#mbar-doc .mb.open').innerText()).toBe('Alat');
    expect(await p.evaluate(() => document.activeElement?.textContent)).toContain('Hitung kata');
    await p.keyboard.press('ArrowDown');
    await p.keyboard.press('ArrowUp');
    await p.keyboard.press('Enter');
    await p.locator('.dlg-t', { hasText: 'Hitung kata' }).waitFor();
    await p.keyboard.press('Escape');
    await expect.poll(() => p.locator('.dlg').count()).toBe(0);
  });

  it('in the dark theme the toolbar lists follow it', async () => {
    const p = await start(1280, 'id', { 'tlm-theme': 'dark' });
    await newDoc(p);
    const c = await p.evaluate(() => [...document.querySelectorAll('.doctool .tsel')].map((e) => [getComputedStyle(e).backgroundColor, getComputedStyle(e).color]));
    expect(c.length).toBeGreaterThan(2);
    for (const [bg, fg] of c) { expect(bg).toBe('rgb(34, 35, 39)'); expect(fg).toBe('rgb(236, 236, 238)'); }
  });

  it('the shortcuts table lists what this page has, each key under its own tool', async () => {
    const p = await start(1280);
    await p.locator('#moreBtn').click();
    await p.locator('.menu .mi', { hasText: 'Pintasan keyboard' }).click();
    const heads = await p.locator('.dlg table.keys th').allInnerTexts();
    const keys = await p.locator('.dlg table.keys kbd').allInnerTexts();
    // The page has all three editors; no save flow and no second window in a browser.
    expect(heads).toEqual(['Dokumen', 'Lembar Kerja', 'Presentasi']);
    for (const absent of ['Ctrl+Shift+N', 'Ctrl+S']) expect(keys).not.toContain(absent);
    for (const present of ['Ctrl+W', 'Ctrl+K', 'Tab / Shift+Tab', 'F5 / Shift+F5', 'Ctrl+M', 'F2']) expect(keys).toContain(present);
  });
});

describe('three languages', () => {
  it('English: placeholder titles, decimal points, the link example and counts; user titles stay', async () => {
    const p = await start(1280, 'en');
    await newDoc(p);
    expect(await p.locator('.ftab.cur .ft-t').innerText()).toBe('Untitled document');
    expect(await p.getAttribute('#fname', 'placeholder')).toBe('Untitled document');
    await p.locator('#mbar-doc .mb', { hasText: 'Format' }).click();
    expect(await p.locator('.menu .ml').allInnerTexts()).toContain('Line spacing 1.15');
    await p.keyboard.press('Escape');
    await p.locator('#mbar-doc .mb', { hasText: 'File' }).click();
    await p.locator('.menu .mi', { hasText: 'Page setup…' }).click();
    expect(await p.locator('.dlg .psz option').first().innerText()).toBe('A4 (21 × 29.7 cm)');
    expect(await p.inputValue('.dlg .pmt')).toBe('2.5');
    // The right column stays inside the dialog.
    const clip = await p.evaluate(() => {
      const d = document.querySelector('.dlg')!;
      const right = d.getBoundingClientRect().right - parseFloat(getComputedStyle(d).paddingRight);
      return [...d.querySelectorAll('.pgrid .fld > *')].map((e) => e.getBoundingClientRect().right - right).filter((x) => x > 0.5);
    });
    expect(clip).toEqual([]);
    await p.keyboard.press('Escape');
    await p.locator('.dpage').click();
    await p.keyboard.press('Control+k');
    expect(await p.getAttribute('.dlg .lurl', 'placeholder')).toBe('https://example.com');
    await p.keyboard.press('Escape');
    await p.keyboard.type('Catatan');
    await p.locator('#mbar-doc .mb', { hasText: 'Tools' }).click();
    await p.locator('.menu .mi', { hasText: 'Word count' }).click();
    expect(await p.locator('.dlg table.wc td:not(.num)').allInnerTexts()).toContain('Paragraphs');
    await p.keyboard.press('Escape');
    await expect.poll(() => p.locator('.ftab.cur .ft-t').innerText()).toBe('Catatan');
    expect(await p.inputValue('#fname')).toBe('Catatan');
    expect(await p.locator('.tsel.sty option').first().innerText()).toBe('Paragraph');
  });

  it('Malay: one word for spreadsheets in the side bar, the quick start and the list', async () => {
    const p = await start(1280, 'ms');
    expect(await p.locator('.hn[data-go="sheet"]').innerText()).toBe('Hamparan');
    expect(await p.locator('.hq[data-go="sheet"]').innerText()).toBe('Hamparan kosong');
  });
});

describe('pictures', () => {
  it('the picture bar covers no text and its float buttons say what they do', async () => {
    const p = await start(1280);
    await newDoc(p);
    await p.evaluate(() => {
      const c = document.createElement('canvas'); c.width = 300; c.height = 120;
      const pg = document.querySelector('.dpage')!;
      pg.innerHTML = `<p>baris di atas gambar</p><p><img alt="" style="width: 300px" src="${c.toDataURL()}"></p><p>baris di bawah</p>`;
      pg.dispatchEvent(new InputEvent('input', { bubbles: true }));
    });
    await p.locator('.dpage img').click();
    await p.locator('.pbar:not([hidden])').waitFor();
    const over = await p.evaluate(() => {
      const bar = document.querySelector('.pbar')!.getBoundingClientRect();
      return [...document.querySelectorAll('.dpage p')].some((x) => { const r = x.getBoundingClientRect(); return r.bottom > bar.top && r.top < bar.bottom && r.right > bar.left && r.left < bar.right; });
    });
    expect(over).toBe(false);
    const tips = await p.$$eval('.pbar button', (b) => b.map((x) => [x.textContent, x.getAttribute('title')]));
    expect(tips.find(([t]) => t === 'Teks ⇥')?.[1]).toBe('Gambar di kiri, teks mengalir di kanannya');
    expect(tips.find(([t]) => t === '⇤ Teks')?.[1]).toBe('Gambar di kanan, teks mengalir di kirinya');
    expect(tips.every(([, t]) => !!t)).toBe(true);
  });
});
