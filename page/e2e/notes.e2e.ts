// The notes view in the built page, in browser mode (notes kept in local storage "tlm-notes"):
// writing, check lists, pictures, search, pinning, colours, labels, reminders, archive and trash,
// a document made from a note, keys and languages.
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { launch, openPage, readStorage, type Session } from './browser';

let s: Session;
beforeEach(async () => { s = await launch(); await s.page.setViewportSize({ width: 1280, height: 800 }); });
afterEach(async () => {
  expect(s.errors).toEqual([]);
  await s.close();
});

const DAY = 86400000;
interface Seed { id: string; title?: string; html?: string; [k: string]: unknown }
const note = (v: Seed) => ({ title: '', html: '', color: 'white', pin: false, arch: false, del: 0, labels: [], created: 1, upd: 1, rem: null, st: null, ...v });

async function start(notes: Seed[] = [], lang = 'id'): Promise<Page> {
  await openPage(s, { 'tlm-lang': lang, 'tlm-notes': JSON.stringify({ notes: notes.map(note), cfg: {} }) });
  await s.page.locator('.hcard.c-note:not([hidden])').click();
  await s.page.locator('#nList').waitFor();
  return s.page;
}
/** The notes as local storage holds them, once the page has written (300 ms after the last change). */
async function stored(p: Page): Promise<Array<Record<string, unknown>>> {
  await p.waitForTimeout(800);
  const raw = (await readStorage(p))['tlm-notes'];
  return raw ? JSON.parse(raw).notes : [];
}
const titles = (p: Page) => p.$$eval('#nList .nitem .nit-t', (e) => e.map((x) => x.textContent));
const toast = (p: Page) => p.locator('.toast.show .toast-t').textContent();
const menuPick = async (p: Page, label: string) => { await p.locator('.menu .mi', { hasText: label }).first().click(); };

describe('writing notes', () => {
  it('a new note left without typing leaves no trace; a typed one is kept with its check list', async () => {
    const p = await start();
    await p.click('#nNewB');
    await expect.poll(() => p.evaluate(() => document.activeElement?.id)).toBe('nTitle');
    await p.click('.nnav[data-v="arch"]');
    expect(await stored(p)).toEqual([]);
    await p.click('.nnav[data-v="all"]');
    expect(await titles(p)).toEqual([]);
    expect(await p.textContent('#nList')).toBe('Belum ada catatan.');

    await p.click('#nNewB2');
    await expect.poll(() => p.evaluate(() => document.activeElement?.id)).toBe('nTitle');
    await p.keyboard.type('Belanja');
    await p.keyboard.press('Enter');
    await p.keyboard.type('Untuk Sabtu');
    await p.keyboard.press('Enter');
    await p.click('#ntb [data-a="chk"]');
    await p.keyboard.type('Beras');
    await p.keyboard.press('Enter');
    await p.keyboard.type('Telur');
    // A press at the left edge of an item ticks it; Ctrl+Enter ticks the item at the caret.
    await p.locator('#ned ul.chk > li').first().click({ position: { x: 4, y: 6 } });
    await p.keyboard.press('Control+Enter');
    await p.keyboard.press('Control+Enter');
    await p.keyboard.press('Control+Enter');
    expect(await p.$$eval('#ned ul.chk > li', (e) => e.map((x) => x.className))).toEqual(['on', 'on']);
    expect(await p.textContent('#nList .nitem .nchips')).toBe('2/2');
    expect(await p.textContent('#nMeta .nprog')).toBe('2/2');
    const [n] = await stored(p);
    expect(n).toMatchObject({ title: 'Belanja', text: 'Untuk Sabtu Beras Telur', color: 'white' });
    expect(n.html).toBe('<p>Untuk Sabtu</p><ul class="chk"><li class="on">Beras</li><li class="on">Telur</li></ul>');

    // It is there again after a reload.
    await s.page.reload();
    await p.waitForFunction(() => window.__TULIMA_READY === true);
    await p.locator('.hcard.c-note').click();
    expect(await titles(p)).toEqual(['Belanja']);
    expect(await p.innerHTML('#ned')).toBe(n.html);
  });

  it('shrinks an inserted picture to 1280 px and drops pasted pictures from the web', async () => {
    const p = await start([{ id: 'a', title: 'Foto', html: '<p>x</p>' }]);
    const png = await p.evaluate(async () => {
      const c = document.createElement('canvas');
      c.width = 3000; c.height = 1000;
      c.getContext('2d')!.fillRect(0, 0, 10, 10);
      const b: Blob = await new Promise((r) => c.toBlob((x) => r(x!), 'image/png'));
      return [...new Uint8Array(await b.arrayBuffer())];
    });
    await p.click('#ned');
    await p.keyboard.press('End');
    await p.setInputFiles('#nImgIn', { name: 'foto.png', mimeType: 'image/png', buffer: Buffer.from(png) });
    await p.locator('#ned img').waitFor();
    expect(await p.$eval('#ned img', (i) => [(i as HTMLImageElement).naturalWidth, (i as HTMLImageElement).naturalHeight])).toEqual([1280, 427]);

    await p.evaluate(() => {
      const dt = new DataTransfer();
      dt.setData('text/html', '<p>Tempel <img src="https://contoh.id/a.png"><b>tebal</b><script>x()</script></p>');
      document.getElementById('ned')!.dispatchEvent(new ClipboardEvent('paste', { clipboardData: dt, bubbles: true, cancelable: true }));
    });
    const html = await p.innerHTML('#ned');
    expect(html).toContain('<b>tebal</b>');
    expect(html).not.toContain('contoh.id');
    expect(html).not.toContain('script');
    expect(await p.$$eval('#ned img', (e) => e.length)).toBe(1);
  });

  it('makes links with Ctrl+K and shows the formatting', async () => {
    const p = await start([{ id: 'a', title: 'Tautan', html: '<p>lihat</p>' }]);
    await p.click('#ned');
    await p.keyboard.press('End');
    await p.keyboard.press('Control+K');
    await p.locator('.dlg input').fill('guru@sekolah.id');
    await p.keyboard.press('Enter');
    await expect.poll(() => p.innerHTML('#ned')).toContain('<a href="mailto:guru@sekolah.id">mailto:guru@sekolah.id</a>');
    await p.keyboard.press('Control+K');
    await p.locator('.dlg input').fill('https://');
    await p.keyboard.press('Enter');
    expect((await p.innerHTML('#ned')).match(/<a /g)).toHaveLength(1);
  });
});

describe('finding and ordering', () => {
  const now = Date.now();
  const seed: Seed[] = [
    { id: 'a', title: 'Anggaran', html: '<p>Dana kas</p>', upd: now - 3000 },
    { id: 'b', title: 'Belanja', html: '<p>Beras</p>', upd: now - 1000, labels: ['Rapat'] },
    { id: 'c', title: 'Cuti', html: '<p>Bulan depan</p>', upd: now - 2000 },
  ];

  it('searches title, text and labels; pins come first under their heading', async () => {
    const p = await start(seed);
    expect(await titles(p)).toEqual(['Belanja', 'Cuti', 'Anggaran']);
    await p.fill('#nQ', 'rapat');
    await expect.poll(() => titles(p)).toEqual(['Belanja']);
    await p.fill('#nQ', 'zzz');
    await expect.poll(() => p.textContent('#nList')).toBe('Tidak ada catatan yang cocok.');
    await p.fill('#nQ', '');
    await expect.poll(() => titles(p)).toEqual(['Belanja', 'Cuti', 'Anggaran']);

    await p.locator('.nitem[data-id="a"]').click();
    await p.click('#ntb [data-a="pin"]');
    expect(await p.$$eval('#nList > *', (e) => e.map((x) => x.classList.contains('ngroup') ? '# ' + x.textContent : x.getAttribute('data-id'))))
      .toEqual(['# Disematkan', 'a', '# Catatan lain', 'b', 'c']);
    // Colour and labels from the toolbar.
    await p.click('#ntb [data-a="color"]');
    await menuPick(p, 'Ungu');
    expect(await p.getAttribute('.nitem[data-id="a"]', 'class')).toContain('nc-purple');
    await p.click('#ntb [data-a="label"]');
    await p.locator('.dlg .nlnew').fill('Kantor, Rapat ,kantor');
    await p.click('.dlg [data-r="ok"]');
    expect(await p.$$eval('#nLabels .nlab', (e) => e.map((x) => x.textContent))).toEqual(['kantor1', 'Kantor1', 'Rapat2']);
    await p.click('#nLabels .nlab[data-label="Rapat"]');
    expect(await titles(p)).toEqual(['Anggaran', 'Belanja']);
    expect((await stored(p)).find((n) => n.id === 'a')).toMatchObject({ pin: true, color: 'purple', labels: ['Kantor', 'Rapat', 'kantor'] });
  });
});

describe('reminders', () => {
  it('moves a past daily time to tomorrow, refuses a past one-time reminder, and lists what is pending', async () => {
    const now = Date.now();
    const p = await start([
      { id: 'arch', title: 'Arsip', arch: true, rem: { at: now + 3 * DAY, base: now + 3 * DAY, rep: 'none', dom: 1, done: false } },
      { id: 'done', title: 'Selesai', rem: { at: now - DAY, base: now - DAY, rep: 'none', dom: 1, done: true } },
      { id: 'x', title: 'Kunci', html: '<p>Bawa kunci</p>' },
    ]);
    await p.locator('.nitem[data-id="x"]').click();
    await p.click('#ntb [data-a="rem"]');
    const today = await p.evaluate(() => { const d = new Date(); return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`; });
    await p.fill('.dlg .nrd', today);
    await p.fill('.dlg .nrt', '00:01');
    await p.click('.dlg [data-r="ok"]');
    expect(await p.textContent('.dlg .dlg-err')).toBe('Waktu pengingat sudah lewat. Pilih waktu yang akan datang.');
    await p.fill('.dlg .nrd', '');
    await p.click('.dlg [data-r="ok"]');
    expect(await p.textContent('.dlg .dlg-err')).toBe('Tanggal belum diisi');
    await p.fill('.dlg .nrd', today);
    await p.selectOption('.dlg .nrr', 'day');
    await p.click('.dlg [data-r="ok"]');
    expect(await toast(p)).toBe('Pengingat: Besok 00.01');
    expect(await p.textContent('#nMeta .chip.rem')).toBe('Besok 00.01 · Setiap hari');
    expect((await stored(p)).find((n) => n.id === 'x')!.rem).toMatchObject({ rep: 'day', done: false });

    await p.click('.nnav[data-v="rem"]');
    expect(await p.textContent('.nnav[data-v="rem"] .nn-c')).toBe('2');
    expect(await p.$$eval('#nList > *', (e) => e.map((x) => x.classList.contains('ngroup') ? '# ' + x.textContent : x.getAttribute('data-id'))))
      .toEqual(['# Besok', 'x', '# Minggu ini', 'arch']);
    // The quick buttons fill the fields; removing the reminder empties the view of it.
    await p.locator('.nitem[data-id="x"]').click();
    await p.click('#nMeta .chip.rem');
    await p.click('.dlg [data-q="tm"]');
    expect(await p.inputValue('.dlg .nrt')).toBe('08:00');
    await p.click('.dlg [data-r="extra"]');
    expect(await p.$$eval('#nList .nitem', (e) => e.map((x) => x.getAttribute('data-id')))).toEqual(['arch']);
  });
});

describe('archive and trash', () => {
  it('archives, trashes, restores, deletes for good and empties; a note 31 days in the trash is gone at start', async () => {
    const now = Date.now();
    const p = await start([
      { id: 'a', title: 'Satu', upd: now - 1000 },
      { id: 'b', title: 'Dua', upd: now - 2000 },
      { id: 'old', title: 'Lama', del: now - 31 * DAY },
      { id: 'new', title: 'Baru dibuang', del: now - 29 * DAY },
    ]);
    expect((await stored(p)).map((n) => n.id)).toEqual(['a', 'b', 'new']);
    await p.click('#ntb [data-a="more"]');
    await menuPick(p, 'Arsipkan');
    expect(await toast(p)).toBe('Catatan diarsipkan');
    expect(await titles(p)).toEqual(['Dua']);
    expect(await p.$eval('.nitem.cur', (e) => e.getAttribute('data-id'))).toBe('b');
    // Delete outside a text field sends the current note to the trash.
    await p.locator('.nitem[data-id="b"]').focus();
    await p.keyboard.press('Delete');
    expect(await toast(p)).toBe('Dipindahkan ke Sampah');
    await p.click('.nnav[data-v="trash"]');
    expect(await titles(p)).toEqual(['Dua', 'Baru dibuang']);
    expect(await p.textContent('.ntrash span')).toBe('Dihapus otomatis setelah 30 hari');
    expect(await p.getAttribute('#ned', 'contenteditable')).toBe('false');
    expect(await p.$$eval('#ntb button:not([hidden])', (e) => e.every((b) => (b as HTMLButtonElement).disabled))).toBe(true);
    await p.click('#nMeta [data-m="restore"]');
    expect(await toast(p)).toBe('Catatan dipulihkan');
    expect(await p.$eval('.nnav.on', (e) => e.getAttribute('data-v'))).toBe('all');
    await p.click('.nnav[data-v="trash"]');
    await p.click('#nMeta [data-m="kill"]');
    expect(await p.textContent('.dlg .dlg-t')).toBe('Hapus permanen?');
    await p.click('.dlg [data-r="ok"]');
    expect(await p.textContent('#nList')).toBe('Sampah kosong.');
    expect((await stored(p)).map((n) => n.id)).toEqual(['a', 'b']);
    await p.click('.nnav[data-v="all"]');
    await p.click('#ntb [data-a="more"]');
    await menuPick(p, 'Hapus');
    await p.click('.nnav[data-v="trash"]');
    await p.click('[data-empty]');
    expect(await p.textContent('.dlg .dlg-b')).toBe('1 catatan akan dihapus permanen.');
    await p.click('.dlg [data-r="ok"]');
    expect((await stored(p)).map((n) => n.id)).toEqual(['a']);
  });
});

describe('a document from a note, keys and languages', () => {
  it('"Jadikan Dokumen" opens a new document with ticks as text; the note stays', async () => {
    const p = await start([{ id: 'a', title: 'Persiapan', html: '<ul class="chk"><li class="on">Undangan</li><li>Konsumsi</li></ul>' }]);
    await p.click('#ntb [data-a="more"]');
    await menuPick(p, 'Jadikan Dokumen');
    await p.locator('#tool-doc .dpage').waitFor();
    expect(await toast(p)).toBe('Catatan dijadikan Dokumen. Simpan sebagai .docx bila perlu.');
    expect(await p.evaluate(() => document.body.classList.contains('onnotes'))).toBe(false);
    const text = await p.textContent('#tool-doc .dpage');
    expect(text).toContain('Persiapan');
    expect(text).toContain('☑ Undangan');
    expect(text).toContain('☐ Konsumsi');
    expect((await stored(p)).map((n) => n.id)).toEqual(['a']);
  });

  it('Ctrl+N starts a note, Ctrl+S says notes save themselves, Ctrl+F goes to the search', async () => {
    const p = await start([{ id: 'a', title: 'Ada' }]);
    await p.locator('.nitem[data-id="a"]').focus();
    await p.keyboard.press('Control+n');
    await expect.poll(() => p.evaluate(() => document.activeElement?.id)).toBe('nTitle');
    await p.keyboard.type('Baru');
    await p.keyboard.press('Control+s');
    expect(await toast(p)).toBe('Catatan tersimpan otomatis');
    await p.keyboard.press('Control+f');
    expect(await p.evaluate(() => document.activeElement?.id)).toBe('nQ');
    expect(await titles(p)).toEqual(['Baru', 'Ada']);
    expect(await p.title()).toBe('Tulima Catatan');
  });

  it('speaks English and Malay, user words untouched', async () => {
    const p = await start([{ id: 'a', title: 'Hari ini', html: '<p>Besok</p>', rem: { at: Date.now() + 60000, base: Date.now() + 60000, rep: 'none', dom: 1, done: false } }], 'en');
    expect(await p.textContent('.nnav[data-v="all"] .nn-t')).toBe('All notes');
    expect(await p.textContent('.nnav[data-v="rem"] .nn-t')).toBe('Reminders');
    expect(await p.getAttribute('#ntb [data-a="rem"]', 'title')).toBe('Reminder');
    expect(await p.getAttribute('#nQ', 'placeholder')).toBe('Search notes…');
    expect(await p.textContent('.nitem .nit-t')).toBe('Hari ini');
    expect(await p.textContent('#ned')).toBe('Besok');
    expect(await p.textContent('.nitem .chip.rem')).toMatch(/^(Today|Tomorrow) \d\d\.\d\d$/);
    await p.click('.flag[data-lang="ms"]');
    expect(await p.textContent('.nnav[data-v="all"] .nn-t')).toBe('Semua nota');
    await p.click('#ntb [data-a="rem"]');
    expect(await p.textContent('.dlg .dlg-t')).toBe('Tetapkan peringatan');
    expect(await p.textContent('.dlg [data-trc] > span')).toBe('Ulang');
  });
});
