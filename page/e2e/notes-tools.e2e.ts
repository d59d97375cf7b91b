// The notes view's template, backup and reminder-settings dialogs in a browser: a note from a
// built-in template, a note saved as a template and used again, an export downloaded and imported
// into a fresh page, and the settings kept.
import { afterEach, describe, expect, it } from 'vitest';
import { readFileSync } from 'node:fs';
import { launch, openPage, type Session } from './browser';

const NOTES_KEY = 'tlm-notes';
let s: Session | null = null;
afterEach(async () => { await s?.close(); s = null; });

const stored = async () => s!.page.evaluate((k) => JSON.parse(localStorage.getItem(k) ?? '{"notes":[],"cfg":{}}'), NOTES_KEY);
const storedNotes = async () => ((await stored()).notes as { id: string; title: string; html: string; color: string; st: unknown }[]);

async function notesView(): Promise<void> {
  await s!.page.click('.hn[data-go="note"]');
  await s!.page.waitForSelector('.nv');
}

describe('templates, backup and settings in a browser', () => {
  it('makes a note from a built-in template, saves it as a template and uses that again', async () => {
    s = await launch();
    await openPage(s);
    await notesView();
    await s.page.click('#nTplB');
    await s.page.click('.ntpl[data-k="belanja"]');
    await expect.poll(async () => (await storedNotes()).map((n) => n.title)).toEqual(['Daftar belanja']);
    expect((await storedNotes())[0].html).toContain('Minyak goreng');

    await s.page.click('#ntb [data-a="more"]');
    await s.page.click('text=Simpan sebagai templat…');
    await s.page.fill('.ntn', 'Belanja bulanan');
    await s.page.click('.dlg button:has-text("Simpan"), [role="dialog"] button:has-text("Simpan")');
    await expect.poll(async () => ((await stored()).cfg.tpl ?? []).map((t: { name: string }) => t.name)).toEqual(['Belanja bulanan']);

    await s.page.click('#nTplB');
    expect(await s.page.$$eval('#nTplMine .ntpl b', (b) => b.map((x) => x.textContent))).toEqual(['Belanja bulanan']);
    await s.page.click('#nTplMine .ntpl');
    await expect.poll(async () => (await storedNotes()).length).toBe(2);
    expect(s.errors).toEqual([]);
  });

  it('reaches the templates from the home screen and its side bar; no sticking in a browser', async () => {
    s = await launch();
    await openPage(s);
    await s.page.click('.hq[data-go="tpl"]');
    await s.page.click('.ntpl[data-k="notulen"]');
    await expect.poll(async () => (await storedNotes()).map((n) => n.title)).toEqual(['Notulen rapat']);
    expect(await s.page.isHidden('#ntb [data-a="stk"]')).toBe(true);
    await s.page.click('#homeBtn');
    await s.page.click('.hn[data-go="tpl"]');
    await s.page.click('.ntpl[data-k="belanja"]');
    await expect.poll(async () => (await storedNotes()).length).toBe(2);
    expect(s.errors).toEqual([]);
  });

  it('exports every note without sticky state and imports it into a fresh page', async () => {
    s = await launch();
    const at = Date.now() - 60000;
    const notes = [
      { id: 'a1', title: 'Satu', html: '<p>1</p>', text: '1', color: 'blue', pin: false, arch: false, del: 0, labels: [], created: at, upd: at, rem: null, st: { open: true, x: 5 } },
      { id: 'a2', title: 'Dua', html: '<p>2</p>', text: '2', color: 'pink', pin: false, arch: false, del: 0, labels: [], created: at, upd: at, rem: null, st: null },
    ];
    await openPage(s, { [NOTES_KEY]: JSON.stringify({ notes, cfg: {} }) });
    await notesView();
    await s.page.click('#nBakB');
    const [download] = await Promise.all([s.page.waitForEvent('download'), s.page.click('text=Ekspor semua catatan…')]);
    expect(download.suggestedFilename()).toMatch(/^catatan-tulima-\d{8}\.json$/);
    const file = JSON.parse(readFileSync((await download.path())!, 'utf8'));
    expect(file).toMatchObject({ tulima: 'catatan', v: 1 });
    expect(file.notes.map((n: { id: string; st: unknown }) => [n.id, n.st])).toEqual([['a1', null], ['a2', null]]);
    await s.close();

    s = await launch();
    await openPage(s);
    await notesView();
    const text = JSON.stringify(file);
    await s.page.setInputFiles('#nImpIn', { name: 'cadangan.json', mimeType: 'application/json', buffer: Buffer.from(text) });
    await expect.poll(() => s!.page.textContent('.toast .toast-t')).toBe('2 catatan ditambahkan, 0 diperbarui');
    await expect.poll(async () => (await storedNotes()).map((n) => n.id).sort()).toEqual(['a1', 'a2']);
    await s.page.setInputFiles('#nImpIn', { name: 'cadangan.json', mimeType: 'application/json', buffer: Buffer.from(text) });
    await expect.poll(() => s!.page.textContent('.toast .toast-t')).toBe('0 catatan ditambahkan, 0 diperbarui');
    await s.page.setInputFiles('#nImpIn', { name: 'rusak.json', mimeType: 'application/json', buffer: Buffer.from('{') });
    await expect.poll(() => s!.page.textContent('.toast .toast-t')).toBe('Berkas cadangan tidak bisa dibaca');
  });

  it('keeps the chosen sound and volume; the desktop-only settings are not offered', async () => {
    s = await launch();
    await openPage(s);
    await notesView();
    await s.page.click('#nCfgB');
    expect(await s.page.$('.nctray')).toBeNull();
    expect(await s.page.$('.ncauto')).toBeNull();
    await s.page.selectOption('.ncs', 'klasik');
    await s.page.fill('.ncv', '35');
    await s.page.click('.nctry');
    await s.page.click('[role="dialog"] button:has-text("Simpan"), .dlg button:has-text("Simpan")');
    await expect.poll(() => s!.page.textContent('.toast .toast-t')).toBe('Pengaturan disimpan');
    await expect.poll(async () => (await stored()).cfg).toMatchObject({ snd: 'klasik', vol: 35 });
    expect(s.errors).toEqual([]);
  });
});
