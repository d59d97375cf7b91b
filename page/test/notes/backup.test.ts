// @vitest-environment jsdom
// Backing up and restoring notes: the file's form, what an import adds, replaces and skips, and
// that its count is of the notes the store really took.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { setShell } from '../../src/core/inv';
import { useLang } from '../../src/core/i18n/lookup';
import { LOCAL_KEY, NOTES, notesReady, resetNotes } from '../../src/notes/store';
import { noteSan, type Note } from '../../src/notes/model';
import { NO_NOTES, UNREADABLE, backupName, backupText, importBackup, nBackup } from '../../src/notes/backup';
import { MemStorage, contractReply, fakeBridge, type Handler } from '../core/fakes';

const T = new Date(2026, 0, 5, 9, 30).getTime();
const toastText = () => document.querySelector('.toast .toast-t')?.textContent ?? '';
const note = (id: string, v: Record<string, unknown> = {}): Note => noteSan({ id, title: 'T ' + id, html: '<p>isi</p>', upd: T, ...v }, T)!;
const file = (notes: unknown[]) => JSON.stringify({ tulima: 'catatan', v: 1, at: T, notes });

async function browserWith(notes: Note[]): Promise<void> {
  localStorage.setItem(LOCAL_KEY, JSON.stringify({ notes, cfg: {} }));
  await notesReady();
}

beforeEach(() => {
  resetNotes();
  setShell(null);
  useLang('id');
  vi.stubGlobal('localStorage', new MemStorage());
  document.body.replaceChildren();
  vi.spyOn(console, 'error').mockImplementation(() => {});
});
afterEach(() => { vi.unstubAllGlobals(); vi.restoreAllMocks(); });

describe('the backup file', () => {
  it('is named by the local date and never holds sticky-window state', () => {
    expect(backupName(T)).toBe('catatan-tulima-20260105.json');
    const v = JSON.parse(backupText([note('a', { st: { open: true, x: 10 } })], T));
    expect(v).toMatchObject({ tulima: 'catatan', v: 1, at: T });
    expect(v.notes.map((n: Note) => [n.id, n.st])).toEqual([['a', null]]);
  });

  it('goes through the save dialog in the shell', async () => {
    const app = contractReply('app_info') as { features: string[] };
    const f = fakeBridge({ app_info: () => app, notes_load: () => contractReply('notes_load'), save_file: () => '/home/u/catatan.json' });
    setShell(f.bridge);
    await notesReady();
    await nBackup(T);
    const call = f.calls.find((c) => c.cmd === 'save_file')!;
    expect(call).toBeTruthy();
    expect(toastText()).toBe('Tersimpan: /home/u/catatan.json');
  });
});

describe('importing', () => {
  it('adds new notes, replaces older copies, keeps newer local ones and the local sticky window', async () => {
    await browserWith([note('old', { upd: T - 1000, st: { open: true, x: 5, y: 6 } }), note('newer', { upd: T + 1000, title: 'lokal' })]);
    const count = await importBackup(file([
      note('old', { upd: T, title: 'dari berkas', st: { open: true, x: 900 } }), note('newer', { upd: T, title: 'berkas' }), note('fresh', { st: { open: true } }),
      { id: 'bad id' }, 'x',
    ]));
    expect(count).toEqual({ added: 1, updated: 1 });
    expect(toastText()).toBe('1 catatan ditambahkan, 1 diperbarui');
    const by = (id: string) => NOTES.find((n) => n.id === id)!;
    expect([by('old').title, by('old').st]).toEqual(['dari berkas', { open: true, x: 5, y: 6 }]);
    expect(by('newer').title).toBe('lokal');
    expect(by('fresh').st).toBeNull();
  });

  it('adds nothing the second time', async () => {
    await browserWith([]);
    const text = file([note('a'), note('b')]);
    expect(await importBackup(text)).toEqual({ added: 2, updated: 0 });
    expect(await importBackup(text)).toEqual({ added: 0, updated: 0 });
    expect(NOTES.map((n) => n.id).sort()).toEqual(['a', 'b']);
  });

  it.each([
    ['not JSON', '{', UNREADABLE],
    ['no notes list', '{"tulima":"catatan"}', UNREADABLE],
    ['nothing that is a note', file([{ id: '' }, 5]), NO_NOTES],
  ])('refuses %s', async (_about, text, msg) => {
    await browserWith([note('keep')]);
    expect(await importBackup(text)).toBeNull();
    expect(toastText()).toBe(msg);
    expect(NOTES.map((n) => n.id)).toEqual(['keep']);
  });

  it('counts only what the store took; a refused note is not left in the list', async () => {
    const app = contractReply('app_info') as { features: string[] };
    const handlers: Record<string, Handler> = {
      app_info: () => app,
      notes_load: () => ({ cfg: { lang: 'id', snd: 'bel', tray: true, vol: 70 }, notes: [note('n1', { upd: T - 5 })], now: T }),
      note_put: (a) => { if ((a.note as Note).id !== 'ok') throw new Error('Jumlah catatan sudah maksimum'); return null; },
    };
    setShell(fakeBridge(handlers).bridge);
    await notesReady();
    const count = await importBackup(file([note('ok'), note('full'), note('n1', { upd: T, title: 'baru' })]));
    expect(count).toEqual({ added: 1, updated: 0 });
    expect(NOTES.map((n) => [n.id, n.title])).toEqual([['n1', 'T n1'], ['ok', 'T ok']]);
  });
});
