// The presentation tool in a real engine: slides by layout, typing in place, moving and resizing with
// the mouse, reordering thumbnails by dragging, undo, the element limits, pasted markup, and the
// slideshow with its presenter view. Each test gets a fresh page showing one new deck.
import { afterAll, beforeAll, describe, it } from 'vitest';
import { readIdb } from './idb';
import path from 'node:path';
import { chromium, type BrowserContext, type Page } from 'playwright-core';
import { buildDeckPage } from './deck-page';
import { ROWS } from '../src/deck/i18n';
import { ROWS as UI_ROWS } from '../src/core/i18n/rows-ui';
import { ROWS as HOME_ROWS } from '../src/core/i18n/rows-home';
import { ROWS as STATE_ROWS } from '../src/core/i18n-rows-state';

type Handle = Record<string, any>; // eslint-disable-line @typescript-eslint/no-explicit-any
declare global { interface Window { __deck: Handle } }
type DeckTest = [name: string, run: (page: Page) => Promise<void>];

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

const deckOf = (p: Page) => p.evaluate(() => JSON.parse(JSON.stringify(window.__deck.S.deck)));
const toastText = (p: Page) => p.evaluate(() => document.querySelector('.toast.show')?.textContent || '');
const load = (p: Page, d: unknown) => p.evaluate((d) => window.__deck.load(d), d);
const box = async (p: Page, sel: string) => { const b = await p.locator(sel).first().boundingBox(); if (!b) throw new Error('no box for ' + sel); return b; };
const scale = (p: Page) => p.evaluate(() => window.__deck.editor.DK.sc as number);
const text = (html: string, more: Record<string, unknown> = {}) => ({ t: 'text', x: 60, y: 40, w: 840, h: 90, html, fs: 40, ...more });
const slides = (...els: unknown[][]) => ({ title: '', theme: 0, cur: 0, slides: els.map((e) => ({ bg: null, els: e, notes: '' })) });

/** Drags with the mouse in steps, as a hand would. */
async function drag(p: Page, from: { x: number; y: number }, to: { x: number; y: number }): Promise<void> {
  await p.mouse.move(from.x, from.y);
  await p.mouse.down();
  for (let i = 1; i <= 8; i++) await p.mouse.move(from.x + ((to.x - from.x) * i) / 8, from.y + ((to.y - from.y) * i) / 8);
  await p.mouse.up();
}

const TESTS: DeckTest[] = [
  ['adds a slide by layout and types its title in place', async (p) => {
    await p.click('.decktool [data-k="newSlide"]');
    await p.locator('.menu .mi', { hasText: 'Dua kolom' }).click();
    let d = await deckOf(p);
    eq([d.slides.length, d.cur], [2, 1], 'slide added after the current one');
    eq(d.slides[1].els.map((e: { ph: string }) => e.ph), ['Judul slide', 'Kolom kiri', 'Kolom kanan'], 'layout placeholders');
    eq(await p.locator('.dstage .dph').allTextContents(), ['Judul slide', 'Kolom kiri', 'Kolom kanan'], 'placeholders on the stage');
    await p.dblclick('.dstage .de:nth-child(1)');
    await p.keyboard.type('Rapat warga');
    await p.keyboard.press('Escape');
    d = await deckOf(p);
    ok(/Rapat warga/.test(d.slides[1].els[0].html), 'title stored: ' + d.slides[1].els[0].html);
    eq(await p.locator('.dstage .de:nth-child(1) .dph').isVisible(), false, 'placeholder gone once typed');
    await p.waitForFunction(() => /Rapat warga/.test(document.querySelectorAll('.dth')[1]?.textContent || ''), null, { timeout: 3000 });
    eq(await p.locator('.dth:nth-child(1) .dph').count(), 0, 'no placeholders in thumbnails');
    ok(/Slide 2 dari 2/.test(await p.locator('#status-l').textContent() || ''), 'status line');
    await p.keyboard.press('Control+z');
    d = await deckOf(p);
    eq(d.slides[1].els[0].html, '', 'undo takes the typing back');
  }],

  ['moves a shape with centre snapping and resizes it by its handles', async (p) => {
    await load(p, slides([{ id: 'sh', t: 'shape', shape: 'rect', x: 100, y: 100, w: 200, h: 100, html: '', fill: null }]));
    const sc = await scale(p);
    const b = await box(p, '.dstage .de[data-id="sh"]');
    const c = { x: b.x + b.width / 2, y: b.y + b.height / 2 };
    // 3 slide pixels is no move and no undo step.
    await drag(p, c, { x: c.x + 3 * sc, y: c.y });
    let d = await deckOf(p);
    eq([d.slides[0].els[0].x, await p.evaluate(() => window.__deck.editor.DK.hist.undo.length)], [100, 0], 'a 3 px drag');
    // Centre 4 px off the slide's middle snaps onto it.
    await drag(p, c, { x: c.x + 276 * sc, y: c.y + 50 * sc });
    d = await deckOf(p);
    eq([d.slides[0].els[0].x, d.slides[0].els[0].y], [380, 150], 'moved and snapped');
    eq(await p.evaluate(() => window.__deck.editor.DK.hist.undo.length), 1, 'one step for the move');
    // While held, the shape and its ring are shifted on layers of their own; letting go draws them in place.
    const mid = await box(p, '.dstage .de[data-id="sh"]');
    await p.mouse.move(mid.x + mid.width / 2, mid.y + mid.height / 2);
    await p.mouse.down();
    for (let i = 1; i <= 4; i++) await p.mouse.move(mid.x + mid.width / 2 + i * 10 * sc, mid.y + mid.height / 2);
    const held = () => p.evaluate(() => [...document.querySelectorAll<HTMLElement>('.dstage .de[data-id="sh"], .dstage .dover')]
      .map((n) => [n.style.willChange, n.style.transform, n.style.left].join(' ').trim()));
    eq(await held(), ['transform translate(40px, 0px) 380px', 'transform translate(40px, 0px)'], 'shifted while held');
    await p.mouse.up();
    eq(await held(), ['420px', ''], 'drawn in place once let go');
    eq((await deckOf(p)).slides[0].els[0].x, 420, 'the move is kept');
    await p.keyboard.press('Control+z');
    eq((await deckOf(p)).slides[0].els[0].x, 380, 'and undone in one step');
    const back = await box(p, '.dstage .de[data-id="sh"]');
    await p.mouse.click(back.x + back.width / 2, back.y + back.height / 2);
    const e = await box(p, '.dover .dhd.e');
    await drag(p, { x: e.x + e.width / 2, y: e.y + e.height / 2 }, { x: e.x + e.width / 2 + 100 * sc, y: e.y + e.height / 2 + 40 * sc });
    d = await deckOf(p);
    eq([d.slides[0].els[0].w, d.slides[0].els[0].h], [300, 100], 'east handle changes the width only');
    const se = await box(p, '.dover .dhd.se');
    await p.keyboard.down('Shift');
    await drag(p, { x: se.x + se.width / 2, y: se.y + se.height / 2 }, { x: se.x + se.width / 2 + 300 * sc, y: se.y + se.height / 2 });
    await p.keyboard.up('Shift');
    d = await deckOf(p);
    eq([d.slides[0].els[0].w, d.slides[0].els[0].h], [600, 200], 'Shift keeps the proportions');
    const w = await box(p, '.dover .dhd.w');
    await drag(p, { x: w.x + w.width / 2, y: w.y + w.height / 2 }, { x: w.x + w.width / 2 + 900 * sc, y: w.y + w.height / 2 });
    d = await deckOf(p);
    eq([d.slides[0].els[0].w, d.slides[0].els[0].x], [20, 960], 'never narrower than 20');
    await p.keyboard.press('Control+z');
    await p.keyboard.press('Control+z');
    d = await deckOf(p);
    eq([d.slides[0].els[0].w, d.slides[0].els[0].h], [300, 100], 'undo goes back one drag at a time');
  }],

  ['reorders slides by dragging a thumbnail, and undo puts them back', async (p) => {
    await load(p, slides([text('<p>A</p>')], [text('<p>B</p>')], [text('<p>C</p>')]));
    await p.waitForSelector('.dth:nth-child(3)');
    const a = await box(p, '.dth:nth-child(1)'), c = await box(p, '.dth:nth-child(3)');
    await drag(p, { x: a.x + a.width / 2, y: a.y + a.height / 2 }, { x: c.x + c.width / 2, y: c.y + c.height / 2 });
    const order = async () => (await deckOf(p)).slides.map((s: { els: { html: string }[] }) => s.els[0].html);
    eq(await order(), ['<p>B</p>', '<p>A</p>', '<p>C</p>'], 'dragged onto the third, it goes second');
    eq((await deckOf(p)).cur, 1, 'the moved slide is current');
    await p.keyboard.press('Control+z');
    eq(await order(), ['<p>A</p>', '<p>B</p>', '<p>C</p>'], 'undo');
    await p.keyboard.press('Control+y');
    eq(await order(), ['<p>B</p>', '<p>A</p>', '<p>C</p>'], 'redo');
  }],

  ['presents: F5, animations one press at a time, Escape ends on the last slide shown', async (p) => {
    const an = (id: string, o: number) => ({ ...text(`<p>${id}</p>`, { y: 40 + o * 100 }), id, an: { t: o === 1 ? 'fade' : 'appear', o } });
    await load(p, { ...slides([text('<p>Satu</p>')], [an('a', 1), an('b', 2), an('c', 3)], [text('<p>Tiga</p>')]), cur: 2 });
    await p.keyboard.press('F5');
    await p.waitForSelector('.dshow');
    const visible = () => p.evaluate(() => [...document.querySelectorAll('.dsh-layer:last-child .de')].filter((n) => (n as HTMLElement).style.visibility !== 'hidden').length);
    const counter = () => p.locator('.dsh-count').textContent();
    eq(await counter(), '1 / 3', 'F5 starts at the first slide');
    await p.keyboard.press('ArrowRight');
    eq([await counter(), await visible()], ['2 / 3', 0], 'animated elements wait');
    for (const n of [1, 2, 3]) {
      await p.keyboard.press('Space');
      eq([await counter(), await visible()], ['2 / 3', n], 'reveal ' + n);
    }
    await p.keyboard.press('ArrowLeft');
    eq(await visible(), 2, 'back hides the last one');
    await p.keyboard.press('b');
    ok(await p.locator('.dsh-cover').isVisible(), 'black screen');
    await p.keyboard.press('ArrowRight');
    eq([await p.locator('.dsh-cover').isVisible(), await visible()], [false, 2], 'the first press only lifts the black screen');
    await p.keyboard.press('Escape');
    await p.waitForSelector('.dshow', { state: 'detached' });
    eq((await deckOf(p)).cur, 1, 'the editor shows the last slide shown');
  }],

  ['the show jumps by typed number, draws with the pen and takes Escape for the pen first', async (p) => {
    await load(p, slides(...Array.from({ length: 10 }, (_, i) => [text(`<p>${i + 1}</p>`)])));
    await p.keyboard.press('F5');
    await p.waitForSelector('.dshow');
    for (const k of ['1', '2', 'Enter']) await p.keyboard.press(k);
    eq(await p.locator('.dsh-count').textContent(), '10 / 10', 'typed 12 goes to the last slide');
    await p.keyboard.press('Home');
    for (const k of ['3', 'x', 'Enter']) await p.keyboard.press(k);
    eq(await p.locator('.dsh-count').textContent(), '2 / 10', 'another key clears the number; Enter then steps on');
    await p.keyboard.press('Home');
    await p.keyboard.press('d');
    ok(/Pena aktif/.test(await p.locator('.dshow .toast').textContent() || ''), 'the pen message shows inside the show');
    await drag(p, { x: 300, y: 300 }, { x: 600, y: 400 });
    const inked = () => p.evaluate(() => {
      const c = document.querySelector('.dsh-ink') as HTMLCanvasElement;
      return c.getContext('2d')!.getImageData(0, 0, c.width, c.height).data.some((v, i) => i % 4 === 3 && v > 0);
    });
    eq([await inked(), await p.locator('.dsh-count').textContent()], [true, '1 / 10'], 'the pen draws and does not step');
    await p.keyboard.press('e');
    eq(await inked(), false, 'E wipes the ink');
    await p.keyboard.press('Escape');
    eq(await p.locator('.dshow').count(), 1, 'the first Escape only turns the pen off');
    await p.keyboard.press('Escape');
    await p.waitForSelector('.dshow', { state: 'detached' });
    eq(await p.locator('body > .toast').count(), 1, 'the message box is back in the page');
  }],

  ['the presenter view shows the notes, the next slide and the time', async (p) => {
    const d = slides([text('<p>Satu</p>')], [text('<p>Dua</p>')], [text('<p>Tiga</p>')]);
    d.slides[0].notes = 'Sapa hadirin\ndulu';
    (d.slides[1] as { hid?: number }).hid = 1;
    await load(p, d);
    await p.locator('.decktool .mbar .mb', { hasText: 'Tampilan' }).click();
    await p.locator('.menu .mi', { hasText: 'Tayangkan dengan tampilan penyaji' }).click();
    await p.waitForSelector('.dshow.presenter');
    eq(await p.locator('.dsh-notes').evaluate((n) => (n as HTMLElement).innerText), 'Sapa hadirin\ndulu', 'notes with their line break');
    ok(/Tiga/.test(await p.locator('.dsh-next').textContent() || ''), 'the next shown slide skips the hidden one');
    ok(/^0:0\d$/.test(await p.locator('.dsh-time').textContent() || ''), 'elapsed time');
    ok(/Slide 1 dari 3/.test(await p.locator('.dsh-label').textContent() || ''), 'label');
    await p.keyboard.press('ArrowRight');
    eq(await p.locator('.dsh-notes').textContent(), '(Tidak ada catatan untuk slide ini)', 'no notes');
    ok(/Akhir tayangan/.test(await p.locator('.dsh-next').textContent() || ''), 'end of the show');
    await p.keyboard.press('v');
    eq(await p.locator('.dsh-panel').isVisible(), false, 'V turns the presenter view off');
    await p.keyboard.press('Escape');
    await p.waitForSelector('.dshow', { state: 'detached' });
  }],

  ['refuses the limits with a toast naming them', async (p) => {
    await load(p, { title: '', theme: 0, cur: 0, slides: Array.from({ length: 500 }, () => ({ bg: null, els: [], notes: '' })) });
    await p.click('.decktool [data-k="dupSlide"]');
    eq([(await deckOf(p)).slides.length, await toastText(p)], [500, 'Presentasi paling banyak 500 slide'], 'slide limit');
    await load(p, slides(Array.from({ length: 300 }, (_, i) => ({ t: 'line', x: i, y: 0, w: 10, h: 0 }))));
    await p.click('.decktool [data-k="addText"]');
    eq([(await deckOf(p)).slides[0].els.length, await toastText(p)], [300, 'Satu slide paling banyak 300 objek'], 'element limit');
    const big = await p.evaluate(async () => {
      await window.__deck.commands.insertPicture(new Blob([new Uint8Array(21 * 1024 * 1024)], { type: 'image/png' }));
      return document.querySelector('.toast.show')?.textContent;
    });
    eq(big, 'Gambar terlalu besar (paling besar 20 MB)', 'picture size limit');
  }],

  ['cleans pasted markup before it enters a text box', async (p) => {
    await p.dblclick('.dstage .de:nth-child(1)');
    await p.evaluate(() => {
      const dt = new DataTransfer();
      dt.setData('text/html', '<b onclick="window.__x=1">tebal</b><img src="x" onerror="window.__x=1"><script>window.__x=1</script><a href="javascript:alert(1)">t</a>');
      document.activeElement!.dispatchEvent(new ClipboardEvent('paste', { clipboardData: dt, bubbles: true, cancelable: true }));
    });
    await p.keyboard.press('Escape');
    const html = (await deckOf(p)).slides[0].els[0].html as string;
    ok(/<b>tebal<\/b>/.test(html), 'kept: ' + html);
    ok(!/onclick|onerror|script|javascript|<img/i.test(html), 'cleaned: ' + html);
    eq(await p.evaluate(() => (window as unknown as { __x?: number }).__x), undefined, 'nothing ran');
  }],

  ['keeps each picture once in the autosave however often it is copied, and undo brings a deleted one back', async (p) => {
    await p.evaluate(async () => {
      const c = document.createElement('canvas');
      c.width = 300; c.height = 200;
      const g = c.getContext('2d')!;
      for (let i = 0; i < 400; i++) { g.fillStyle = `hsl(${i * 37 % 360},70%,50%)`; g.fillRect((i * 53) % 300, (i * 31) % 200, 17, 13); }
      const blob = await new Promise<Blob>((r) => c.toBlob((b) => r(b!), 'image/png'));
      await window.__deck.commands.insertPicture(blob);
    });
    const d0 = await deckOf(p);
    const pic = d0.slides[0].els.find((e: { t: string }) => e.t === 'img');
    ok(pic && pic.m && !pic.src, 'the element names its picture');
    eq([pic.x + pic.w / 2, pic.y + pic.h / 2], [480, 270], 'centred');
    for (let i = 0; i < 3; i++) await p.click('.decktool [data-k="dupSlide"]');
    await p.evaluate(() => window.__deck.persist());
    const src = Object.values(d0.media)[0] as string;
    // Browser mode writes the work list to IndexedDB; wait for the write that holds the picture.
    let stored = '';
    for (let i = 0; i < 50 && !stored.includes(src); i++) {
      stored = (await readIdb(p))['tulima-v1'] || '';
      if (!stored.includes(src)) await p.waitForTimeout(100);
    }
    eq(stored.split(src).length - 1, 1, 'the stored work list holds the picture once');
    const steps = await p.evaluate(() => window.__deck.editor.DK.hist.undo.map((s: string) => s.length));
    ok(Math.max(...steps) < src.length, 'undo steps do not copy the picture: ' + steps.join(','));
    await p.evaluate(() => window.__deck.commands.goSlide(0));
    await p.click(`.dstage .de[data-id="${pic.id}"]`);
    await p.keyboard.press('Delete');
    await p.evaluate(() => window.__deck.commands.goSlide(0));
    const more = (await deckOf(p)).slides.slice(1).length;
    eq(more, 3, 'copies stay');
    await p.keyboard.press('Control+z');
    const d1 = await deckOf(p);
    ok(d1.slides[0].els.some((e: { id: string }) => e.id === pic.id), 'undo brings the picture back');
    ok(await p.evaluate((id) => (document.querySelector(`.dstage .de[data-id="${id}"] img`) as HTMLImageElement)?.naturalWidth > 0, pic.id), 'and it is drawn');
  }],

  ['draws a large picture in the thumbnails from a small copy and whole on the stage', async (p) => {
    await p.evaluate(async () => {
      const c = document.createElement('canvas');
      c.width = 1600; c.height = 1000;
      const g = c.getContext('2d')!;
      for (let i = 0; i < 300; i++) { g.fillStyle = `hsl(${i * 41 % 360},60%,50%)`; g.fillRect((i * 97) % 1600, (i * 61) % 1000, 90, 70); }
      const blob = await new Promise<Blob>((r) => c.toBlob((b) => r(b!), 'image/jpeg', 0.9));
      await window.__deck.commands.insertPicture(blob);
      window.__deck.editor.renderThumbs();
    });
    const sizes = () => p.evaluate(() => ['.dthumbs .dth img', '.dstage img'].map((s) => {
      const i = document.querySelector<HTMLImageElement>(s);
      return i ? [i.naturalWidth, i.naturalHeight] : null;
    }));
    await p.waitForFunction(() => (document.querySelector<HTMLImageElement>('.dthumbs .dth img')?.naturalWidth ?? 0) === 480, null, { timeout: 10000 });
    eq(await sizes(), [[480, 300], [1600, 1000]], 'thumbnail copy and the stage picture');
    // A thumbnail drawn again takes the copy straight away.
    await p.click('.decktool [data-k="dupSlide"]');
    await p.evaluate(() => window.__deck.editor.renderThumbs());
    const srcs = await p.locator('.dthumbs .dth img').evaluateAll((ns) => ns.map((n) => (n as HTMLImageElement).src));
    eq([srcs.length, new Set(srcs).size], [2, 1], 'both thumbnails share the copy');
    ok(srcs[0] !== await p.locator('.dstage img').getAttribute('src'), 'which is not the stage picture');
  }],

  ['pastes cascading copies, paints a format, and Tab in the last cell adds a row', async (p) => {
    await load(p, slides([
      { id: 'a', t: 'shape', shape: 'ellipse', x: 100, y: 100, w: 200, h: 200, html: '', fill: '#ff0000', sh: 1, fs: 30 },
      { id: 'b', t: 'text', x: 500, y: 100, w: 300, h: 100, html: '<p>x</p>', b: 1, fill: '' },
      { id: 'tb', t: 'tbl', x: 80, y: 380, w: 600, h: 92, cells: [['a', 'b'], ['c', 'd']] },
    ]));
    await p.click('.dstage .de[data-id="a"]');
    await p.keyboard.press('Control+c');
    for (let i = 0; i < 3; i++) await p.keyboard.press('Control+v');
    const els = (await deckOf(p)).slides[0].els;
    eq(els.slice(3).map((e: { x: number; y: number }) => [e.x, e.y]), [[120, 120], [140, 140], [160, 160]], 'copies at +20, +40, +60');
    eq(new Set(els.map((e: { id: string }) => e.id)).size, 6, 'fresh ids');
    await p.click('.dstage .de[data-id="a"]', { position: { x: 5, y: 5 } });
    await p.click('.decktool [data-k="painter"]');
    await p.click('.dstage .de[data-id="b"]');
    const b = (await deckOf(p)).slides[0].els.find((e: { id: string }) => e.id === 'b');
    eq([b.fill, b.sh, b.fs, b.b], ['#ff0000', 1, 30, 0], 'painted onto the text box');
    ok(/Format diterapkan/.test(await toastText(p)), 'toast');
    await p.dblclick('.dstage .de[data-id="tb"] tr:nth-child(2) td:nth-child(2)');
    await p.keyboard.press('Tab');
    await p.keyboard.type('baru');
    await p.keyboard.press('Escape');
    const t = (await deckOf(p)).slides[0].els.find((e: { id: string }) => e.id === 'tb');
    eq([t.cells, t.h], [[['a', 'b'], ['c', 'd'], ['baru', '']], 138], 'a row below, typing goes on in it');
  }],

  ['shows every menu entry in English', async (p) => {
    // Every label shown must be an English text of the tables (an Indonesian one without a row stays as it is).
    const english = new Set([...STATE_ROWS, ...UI_ROWS, ...HOME_ROWS, ...ROWS].map((r) => r[1]));
    const shown = (label: string) => english.has(label) || /^[\d\s.,:;/()×°—-]*$/.test(label);
    await p.click('.flag[data-lang="en"]');
    await p.click('.dstage .de:nth-child(1)');
    const bad: string[] = [];
    const bar = p.locator('.decktool .mbar .mb');
    for (let i = 0; i < await bar.count(); i++) {
      await bar.nth(i).click();
      for (const label of await p.locator('.menu .ml').allTextContents()) if (!shown(label.trim())) bad.push(label);
      await p.keyboard.press('Escape');
    }
    for (const title of await p.locator('.decktool .tbar [title]').evaluateAll((ns) => ns.map((n) => n.getAttribute('title')!))) {
      if (!shown(title)) bad.push(title);
    }
    eq(bad, [], 'untranslated');
    ok(/Slide 1 of 1 · Theme Paper/.test(await p.locator('#status-l').textContent() || ''), 'status line: ' + await p.locator('#status-l').textContent());
    await p.click('.flag[data-lang="id"]');
  }],
];

describe('presentation editor', () => {
  for (const [name, run] of TESTS) {
    it(name, async () => {
      const page = await ctx!.newPage();
      const errors: string[] = [];
      page.on('pageerror', (e) => errors.push(String(e)));
      try {
        await page.goto(built!.url);
        await page.evaluate(() => window.__deck.ready);
        await page.waitForSelector('.dstage .dslide');
        await run(page);
        if (errors.length) throw new Error('page errors: ' + errors.join('; '));
      } finally {
        await page.close();
      }
    });
  }
});
