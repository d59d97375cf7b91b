// PowerPoint files in a real engine: a deck made by LibreOffice opened as new work (through the deck's
// import entry point: the page's file input flow calls it), presented, saved by the writer and opened
// again; a damaged file changes nothing.
import { afterAll, beforeAll, describe, it } from 'vitest';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import JSZip from 'jszip';
import { chromium, type BrowserContext, type Page } from 'playwright-core';
import { buildDeckPage } from './deck-page';

type Handle = Record<string, any>; // eslint-disable-line @typescript-eslint/no-explicit-any
declare global { interface Window { __deck: Handle } }

const FIX = path.resolve(__dirname, '../test/fixtures/deck');
let built: Awaited<ReturnType<typeof buildDeckPage>> | null = null;
let ctx: BrowserContext | null = null;
beforeAll(async () => {
  built = await buildDeckPage();
  ctx = await chromium.launchPersistentContext(path.join(built.dir, 'profile'), {
    executablePath: '/usr/bin/chromium', headless: true, viewport: { width: 1280, height: 860 },
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run'],
  });
});
afterAll(async () => {
  await ctx?.close().catch(() => {});
  await built?.cleanup();
});

function eq(a: unknown, b: unknown, what: string): void {
  const x = JSON.stringify(a), y = JSON.stringify(b);
  if (x !== y) throw new Error(`${what}: expected ${y}, got ${x}`);
}
function ok(v: unknown, what: string): void { if (!v) throw new Error(what); }

/** Opens bytes as a file would be opened; answers the error text when it fails. */
const open = (p: Page, name: string, bytes: Uint8Array | number[]) => p.evaluate(async ({ name, bytes }) => {
  try { await window.__deck.io.openDeckFile(name, new Uint8Array(bytes)); return ''; } catch (e) { return String(e); }
}, { name, bytes: Array.from(bytes) });
const deckOf = (p: Page) => p.evaluate(() => JSON.parse(JSON.stringify(window.__deck.S.deck)));
const texts = (d: { slides: { els: { html?: string }[] }[] }) => d.slides.map((s) => s.els.map((e) => (e.html ?? '').replace(/<[^>]+>/g, '')).join('|'));

describe('PowerPoint files', () => {
  it('opens a deck, presents it, saves it and opens the saved file again', async () => {
    const p = await ctx!.newPage();
    const errors: string[] = [];
    p.on('pageerror', (e) => errors.push(String(e)));
    try {
      await p.goto(built!.url);
      await p.evaluate(() => window.__deck.ready);
      await p.waitForSelector('.dstage .dslide');

      eq(await open(p, 'layouts.pptx', readFileSync(path.join(FIX, 'layouts.pptx'))), '', 'opens');
      await p.waitForSelector('.toast.show');
      eq(await p.locator('.toast.show').textContent(), '3 slide dibuka', 'the toast counts the slides');
      const opened = await deckOf(p);
      eq([opened.title, texts(opened)], ['layouts', ['Rapat Warga RW 05|Sabtu, 6 Desember 2026', 'Agenda|Laporan kasKerja baktiLain-lain', 'Slide cadangan']], 'texts');
      eq(await p.locator('.dth').count(), 3, 'three thumbnails');
      ok(/Rapat Warga RW 05/.test(await p.locator('.dstage').textContent() || ''), 'the first slide on the stage');
      const title = await p.locator('.dstage .de').first().boundingBox();
      ok(title && title.width > 500, 'the title keeps its frame');

      // The show: slide 1, then slide 2 with its fade, then past the hidden third slide the show ends.
      await p.keyboard.press('F5');
      await p.waitForSelector('.dshow');
      eq(await p.locator('.dsh-count').textContent(), '1 / 3', 'first slide shown');
      ok(/Rapat Warga RW 05/.test(await p.locator('.dsh-layer:last-child').textContent() || ''), 'its text on screen');
      await p.keyboard.press('ArrowRight');
      eq(await p.locator('.dsh-count').textContent(), '2 / 3', 'second slide');
      ok(/Laporan kas/.test(await p.locator('.dsh-layer:last-child').textContent() || ''), 'the body text shows');
      await p.keyboard.press('ArrowRight');
      await p.waitForSelector('.dshow', { state: 'detached' });

      // Saved by the writer, then opened again as new work.
      const saved: number[] = await p.evaluate(async () => Array.from(await window.__deck.io.exportPptx() as Uint8Array));
      const zip = await JSZip.loadAsync(new Uint8Array(saved));
      eq(Object.keys(zip.files).filter((n) => /^ppt\/slides\/slide\d+\.xml$/.test(n)).length, 3, 'three slides written');
      eq(await open(p, 'Rapat.pptx', saved), '', 'opens the saved file');
      const again = await deckOf(p);
      eq([again.title, texts(again), again.slides.map((s: { notes: string; tr?: string; hid?: number }) => [s.notes, s.tr ?? '', s.hid ?? 0])],
        ['Rapat', texts(opened), opened.slides.map((s: { notes: string; tr?: string; hid?: number }) => [s.notes, s.tr ?? '', s.hid ?? 0])], 'the same deck again');
      eq(await p.evaluate(() => window.__deck.S.deck === null ? 0 : document.querySelectorAll('.dth').length), 3, 'drawn');

      // A damaged file is refused and the open work stays as it was.
      const before = await deckOf(p);
      const broken = saved.slice(0, 2000);
      ok(/./.test(await open(p, 'rusak.pptx', broken)), 'the damaged file throws');
      eq(await deckOf(p), before, 'nothing changed');
      if (errors.length) throw new Error('page errors: ' + errors.join('; '));
    } finally {
      await p.close();
    }
  });

  it('shows a cropped picture as it is cropped, and saves it cropped again', async () => {
    const p = await ctx!.newPage();
    try {
      await p.goto(built!.url);
      await p.evaluate(() => window.__deck.ready);
      eq(await open(p, 'picture.pptx', readFileSync(path.join(FIX, 'picture.pptx'))), '', 'opens');
      const img = p.locator('.dstage .de[data-t="img"] img');
      await img.waitFor();
      eq(await img.evaluate((n) => getComputedStyle(n).objectFit), 'cover', 'cover fit');
      // The middle of the picture is its green and blue bands: the crop took the outer quarters away.
      const colours = await img.evaluate(async (n: HTMLImageElement) => {
        await n.decode();
        const c = document.createElement('canvas');
        c.width = 100; c.height = 100;
        const g = c.getContext('2d')!;
        g.drawImage(n, -50, 0, 200, 100);
        return [g.getImageData(1, 50, 1, 1).data[1] > 120, g.getImageData(98, 50, 1, 1).data[2] > 120];
      });
      eq(colours, [true, true], 'green left, blue right');
      const saved: number[] = await p.evaluate(async () => Array.from(await window.__deck.io.exportPptx() as Uint8Array));
      const xml = await (await JSZip.loadAsync(new Uint8Array(saved))).file('ppt/slides/slide1.xml')!.async('string');
      ok(/<a:srcRect l="25000" t="0" r="25000" b="0"\/>/.test(xml), 'written with the same crop');
    } finally {
      await p.close();
    }
  });
});
