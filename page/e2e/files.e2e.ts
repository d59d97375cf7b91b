// Opening and saving in a browser: "Buka" through the page's file input, "Simpan" and "Simpan sebagai"
// through downloads, the project file there and back, dropped files, a bad file that changes nothing,
// and the file keys that never reach the browser.
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import JSZip from 'jszip';
import type { Download, Page } from 'playwright-core';
import { launch, openPage, type Session } from './browser';

const FIX = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../test/fixtures');
let s: Session;
beforeEach(async () => {
  s = await launch();
  // File choosers are caught from the start: a listener added together with a key press can be
  // switched on only after the press has already opened the chooser (a race a loaded machine loses).
  s.page.on('filechooser', () => {});
  await openPage(s, {});
});
afterEach(async () => { await s.close(); });

const toast = (p: Page) => p.locator('.toast.show .toast-t').innerText();
const unsavedDot = (p: Page) => p.locator('.ftab.cur .dot').count();

/** "Buka" (or what `act` does) chooses this file in the page's file input. */
async function choose(p: Page, file: string, act = () => p.click('#openBtn')): Promise<string | null> {
  const [chooser] = await Promise.all([p.waitForEvent('filechooser'), act()]);
  const accept = await chooser.element().getAttribute('accept');
  await chooser.setFiles(file);
  return accept;
}

async function downloaded(p: Page, act: () => Promise<unknown>): Promise<{ name: string; bytes: Buffer }> {
  const [d] = await Promise.all([p.waitForEvent('download'), act()]) as [Download, unknown];
  const file = await d.path();
  return { name: d.suggestedFilename(), bytes: readFileSync(file!) };
}

const docText = async (bytes: Buffer) => (await (await JSZip.loadAsync(bytes)).file('word/document.xml')!.async('string')).replace(/<[^>]+>/g, '');

describe('workbooks through the file input and downloads', () => {
  it('opens an XLSX into the sheet, and Ctrl+S downloads it again as XLSX', async () => {
    const p = s.page;
    await choose(p, path.join(FIX, 'sheet/fitur-lo.xlsx'));
    await p.locator('#tool-sheet td.gc').first().waitFor();
    expect(await toast(p)).toBe('Dibuka: fitur-lo.xlsx');
    expect(await p.locator('#fname').inputValue()).toBe('fitur-lo');
    expect(await unsavedDot(p)).toBe(0);
    const saved = await downloaded(p, () => p.keyboard.press('Control+S'));
    expect(saved.name).toBe('fitur-lo.xlsx');
    const z = await JSZip.loadAsync(saved.bytes);
    expect(Object.keys(z.files)).toContain('xl/workbook.xml');
    expect(s.errors).toEqual([]);
  });
});

describe('documents through the file input and downloads', () => {
  it('opens a Word file, then Ctrl+S and "Simpan sebagai" download what the page holds', async () => {
    const p = s.page;
    const accept = await choose(p, path.join(FIX, 'doc/judul-daftar.docx'));
    expect(accept).toBe('.docx,.doc,.html,.htm,.txt,.md,.xlsx,.xlsm,.xls,.ods,.csv,.pptx,.json');
    await p.locator('.dpage h1, .dpage h2').first().waitFor();
    expect(await toast(p)).toBe('Dibuka: judul-daftar.docx');
    expect(await p.locator('#fname').inputValue()).toBe('judul-daftar');
    expect(await unsavedDot(p)).toBe(0);

    await p.locator('.dpage').click();
    await p.keyboard.press('Control+End');
    await p.keyboard.type(' Tambahan dari peramban');
    expect(await unsavedDot(p)).toBe(1);
    const saved = await downloaded(p, () => p.keyboard.press('Control+S'));
    expect(saved.name).toBe('judul-daftar.docx');
    expect(await docText(saved.bytes)).toContain('Tambahan dari peramban');
    expect(await toast(p)).toBe('Mengunduh judul-daftar.docx');
    // Saved right after typing: the editor's late notice of the same typing does not mark it again.
    await p.waitForTimeout(500);
    expect(await unsavedDot(p)).toBe(0);

    const text = await downloaded(p, async () => {
      await p.click('#saveAsBtn');
      await p.locator('.menu').getByText('Teks biasa').click();
    });
    expect(text.name).toBe('judul-daftar.txt');
    expect(text.bytes.toString('utf8')).toContain('Tambahan dari peramban');
    expect(s.errors).toEqual([]);
  });

  it('Ctrl+O in a tool offers its types; a damaged file shows its toast and changes nothing', async () => {
    const p = s.page;
    await p.locator('.hq[data-go="doc"]').click();
    await p.locator('.dpage').click();
    await p.keyboard.type('Kerja yang sudah ada');
    const accept = await choose(p, path.join(FIX, 'deck/README.md'), () => p.keyboard.press('Control+O'));
    expect(accept).toBe('.docx,.doc,.html,.htm,.txt,.md');
    await p.locator('.ftab').nth(1).waitFor();
    expect(await toast(p)).toBe('Dibuka: README.md');
    await p.locator('.ftab').first().click();
    expect(await p.locator('.dpage').innerText()).toContain('Kerja yang sudah ada');

    const bad = Buffer.from('PK\x03\x04 bukan zip yang utuh');
    const [chooser] = await Promise.all([p.waitForEvent('filechooser'), p.keyboard.press('Control+O')]);
    await chooser.setFiles({ name: 'rusak.docx', mimeType: 'application/octet-stream', buffer: bad });
    await expect.poll(() => toast(p)).toBe('Berkas tidak bisa dibuka: rusak.docx');
    expect(await p.locator('.ftab').count()).toBe(2);
    expect(await p.locator('.dpage').innerText()).toContain('Kerja yang sudah ada');
    expect(s.errors).toEqual([]);
  });

  it('a dropped file opens as new work', async () => {
    const p = s.page;
    await p.evaluate(() => {
      const dt = new DataTransfer();
      dt.items.add(new File(['# Judul\n\nIsi dari seretan'], 'seret.md', { type: 'text/markdown' }));
      document.body.dispatchEvent(new DragEvent('dragover', { dataTransfer: dt, bubbles: true, cancelable: true }));
      document.body.dispatchEvent(new DragEvent('drop', { dataTransfer: dt, bubbles: true, cancelable: true }));
    });
    await p.locator('.dpage h1').waitFor();
    expect(await p.locator('.dpage').innerText()).toContain('Isi dari seretan');
    expect(await toast(p)).toBe('Dibuka: seret.md');
  });
});

describe('the project file', () => {
  it('goes out as a download and comes back after the question', async () => {
    const p = s.page;
    await p.locator('.hq[data-go="doc"]').click();
    await p.locator('.dpage').click();
    await p.keyboard.type('Isi proyek');
    await p.locator('#fname').fill('Rapat: RW/05');
    const proj = await downloaded(p, async () => {
      await p.click('#saveAsBtn');
      await p.locator('.menu').getByText('Proyek Tulima (semua)').click();
    });
    expect(proj.name).toBe('Rapat RW05.tulima.json');
    const obj = JSON.parse(proj.bytes.toString('utf8'));
    expect([obj.app, obj.doc.title]).toEqual(['tulima', 'Rapat: RW/05']);
    expect(obj.doc.html).toContain('Isi proyek');

    await p.click('#homeBtn');
    await choose(p, path.join(FIX, 'doc/judul-daftar.docx'));
    await p.locator('.dpage').waitFor();
    const [chooser] = await Promise.all([p.waitForEvent('filechooser'), p.keyboard.press('Control+O')]);
    await chooser.setFiles({ name: proj.name, mimeType: 'application/json', buffer: proj.bytes });
    await p.locator('.dlg').getByText('akan menggantikan semua isi').waitFor();
    await p.locator('.dlg [data-r="ok"]').click();
    await expect.poll(() => toast(p)).toBe('Proyek dibuka');
    expect(await p.locator('.dpage').innerText()).toContain('Isi proyek');
    expect(await unsavedDot(p)).toBe(0);
    expect(s.errors).toEqual([]);
  });
});

describe('the tools\' Berkas menus', () => {
  it('offer "Buka…" in every tool, and "Simpan" exactly where the tool\'s save buttons show', async () => {
    const p = s.page;
    for (const app of ['doc', 'sheet', 'deck']) {
      if (app !== 'doc') await p.click('#homeBtn');
      await p.locator(`.hcard[data-go="${app}"]`).click();
      await p.locator(`#mbar-${app} .mb`, { hasText: 'Berkas' }).click();
      const labels = await p.locator('.menu .mi .ml').allInnerTexts();
      expect(labels, app).toContain('Buka…');
      const buttons = await p.locator('#saveBtn').isVisible();
      expect(labels.includes('Simpan'), app).toBe(buttons);
      expect(labels.some((l) => l.startsWith('Simpan sebagai ')), app).toBe(buttons);
      await p.keyboard.press('Escape');
    }
    expect(s.errors).toEqual([]);
  });
});

describe('the file keys', () => {
  it('Ctrl+S on the home screen and under a dialog never reaches the browser', async () => {
    const p = s.page;
    // Whether each key press (not the modifiers) was kept from the browser, seen after every handler ran.
    await p.evaluate(() => {
      const w = window as unknown as { __seen: boolean[] };
      w.__seen = [];
      window.addEventListener('keydown', (e) => {
        if (['Control', 'Shift'].includes(e.key)) return;
        setTimeout(() => w.__seen.push(e.defaultPrevented));
      }, true);
    });
    const seen = async (n: number) => {
      await p.waitForFunction((k) => (window as unknown as { __seen: boolean[] }).__seen.length >= k, n);
      return p.evaluate(() => (window as unknown as { __seen: boolean[] }).__seen.splice(0));
    };
    await p.keyboard.press('Control+S');
    await p.keyboard.press('Control+Shift+S');
    expect(await seen(2)).toEqual([true, true]);
    await p.locator('.hq[data-go="doc"]').click();
    await p.click('#moreBtn');
    await p.locator('.menu').getByText('Pintasan keyboard').click();
    await p.locator('.dlg').waitFor();
    await p.keyboard.press('Control+S');
    await p.keyboard.press('Control+O');
    expect(await seen(2)).toEqual([true, true]);
    expect(await p.locator('.dlg').count()).toBe(1);
  });
});
