// @vitest-environment jsdom
// The page's copy of the notes: loading (shell and browser), the change queue and its order, the
// limits the page checks itself, the trash's 30 days, and other windows' changes.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { setShell } from '../../src/core/inv';
import { useLang } from '../../src/core/i18n/lookup';
import {
  LOCAL_KEY, MSG_LOCAL_FULL, MSG_TOO_BIG, NCFG, NOTES, NSTATE, applyChange, hasUnsent, nCfgSave, nFlush, nKill,
  notePut, noteSoon, notesReady, resetNotes,
} from '../../src/notes/store';
import { noteSan, type Note } from '../../src/notes/model';
import { MemStorage, contractReply, fakeBridge, tick, type Handler } from '../core/fakes';

const DAY = 86400000;
let mem: MemStorage;
const toastText = () => document.querySelector('.toast .toast-t')?.textContent ?? '';
const note = (id: string, v: Record<string, unknown> = {}): Note => noteSan({ id, title: 'T ' + id, html: '<p>isi</p>', ...v })!;

beforeEach(() => {
  resetNotes();
  setShell(null);
  useLang('id');
  mem = new MemStorage();
  vi.stubGlobal('localStorage', mem);
  document.body.replaceChildren();
  vi.spyOn(console, 'error').mockImplementation(() => {});
});
afterEach(() => { vi.useRealTimers(); vi.unstubAllGlobals(); vi.restoreAllMocks(); });

const STORED = 'stored notes and settings; a note whose id has a space is dropped';
/** The contract's answer with stored notes, holding `notes` instead. */
const withNotes = (notes: Note[]) => ({ ...(contractReply('notes_load', STORED) as object), notes });

/** A shell whose notes commands answer from `handlers`; the notes feature is offered unless `noNotes`. */
function shell(handlers: Record<string, Handler>, label = 'main', noNotes = false) {
  const app = contractReply('app_info') as { features: string[] };
  const f = fakeBridge({ app_info: () => ({ ...app, features: noNotes ? ['multiwin', 'opendoc'] : app.features }), note_put: () => null, note_del: () => null, notes_cfg: () => null, ...handlers }, label);
  setShell(f.bridge);
  return f;
}

describe('loading', () => {
  it('takes the shell\'s notes and settings, the defaults under them', async () => {
    shell({ notes_load: () => contractReply('notes_load', STORED) });
    await notesReady();
    expect(NOTES.map((n) => n.id)).toEqual(['n1', 'n2', 'n3']);
    expect(NCFG).toEqual({ tray: true, snd: 'bel', vol: 70, lang: 'en' });
    expect(NOTES[0].rem).toMatchObject({ rep: 'none', done: false });
    expect(NSTATE.feature).toBe(true);
  });

  it('asks nothing more of a shell without the notes feature', async () => {
    const f = shell({}, 'main', true);
    await notesReady();
    expect(f.names()).toEqual(['app_info']);
    expect(NSTATE.feature).toBe(false);
    expect(await notePut(note('a'))).toBe(false);
  });

  it('reads a browser\'s copy, dropping what is no note and repeated ids', async () => {
    mem.setItem(LOCAL_KEY, JSON.stringify({ notes: [{ id: 'a' }, { id: 'a b' }, 'x', { id: 'a', title: 'dua' }, { id: 'b' }], cfg: { vol: 40 } }));
    await notesReady();
    expect(NOTES.map((n) => [n.id, n.title])).toEqual([['a', ''], ['b', '']]);
    expect(NCFG.vol).toBe(40);
  });

  it('reports a damaged shell file once', async () => {
    shell({ notes_load: () => contractReply('notes_load', 'a damaged file is moved aside and reported once; no good copy') });
    await notesReady();
    expect(NSTATE.aside).toEqual({ file: 'notes.rusak-1767225600000.json', restored: false });
  });

  it('deletes for good what has been in the trash more than 30 days, except from a sticky window', async () => {
    const now = Date.now();
    const stored = [note('old', { del: now - 31 * DAY }), note('recent', { del: now - 29 * DAY }), note('kept')];
    for (const [label, gone] of [['main', ['old']], ['sticky-kept', []]] as const) {
      resetNotes();
      const dels: string[] = [];
      shell({ notes_load: () => withNotes(stored), note_del: (a) => { dels.push(a.id as string); return null; } }, label);
      await notesReady();
      await tick();
      expect(dels).toEqual(gone);
      expect(NOTES.map((n) => n.id)).toEqual(['old', 'recent', 'kept'].filter((id) => !(gone as readonly string[]).includes(id)));
    }
  });
});

describe('writing', () => {
  it('sends the changes of 400 ms at once, one command after the other', async () => {
    vi.useFakeTimers();
    const order: string[] = [];
    let release: () => void = () => {};
    shell({
      notes_load: () => contractReply('notes_load'),
      note_put: async (a) => {
        const n = a.note as Note;
        order.push('start ' + n.id + ' ' + n.title);
        if (n.id === 'a') await new Promise<void>((r) => { release = r; });
        order.push('end ' + n.id);
        return null;
      },
    });
    await notesReady();
    const a = note('a'), b = note('b');
    a.title = 'satu'; noteSoon(a);
    await vi.advanceTimersByTimeAsync(300);
    a.title = 'dua'; noteSoon(a);
    b.html = '<p>Beras dan telur</p>'; noteSoon(b);
    expect(hasUnsent('a')).toBe(true);
    await vi.advanceTimersByTimeAsync(399);
    expect(order).toEqual([]);
    await vi.advanceTimersByTimeAsync(1);
    expect(order).toEqual(['start a dua']);
    release();
    await vi.advanceTimersByTimeAsync(0);
    expect(order).toEqual(['start a dua', 'end a', 'start b T b', 'end b']);
    expect(b.text).toBe('Beras dan telur');
    expect(hasUnsent('a')).toBe(false);
  });

  it('refuses a note past 8 MiB itself, and shows a store error as it comes', async () => {
    const puts: string[] = [];
    shell({ notes_load: () => contractReply('notes_load'), note_put: (a) => { puts.push((a.note as Note).id); if ((a.note as Note).id === 'full') throw new Error('Jumlah catatan sudah maksimum'); return null; } });
    await notesReady();
    // Set after cleaning: parsing 8 MiB in the test's DOM would take seconds.
    const big = { ...note('big'), html: '<p>' + 'x'.repeat(8388608) + '</p>' };
    expect(await notePut(big)).toBe(false);
    expect(toastText()).toBe(MSG_TOO_BIG);
    expect(await notePut(note('full'))).toBe(false);
    expect(toastText()).toBe('Jumlah catatan sudah maksimum');
    expect(puts).toEqual(['full']);
  });

  it('deletes and sends the settings with the interface language', async () => {
    const f = shell({ notes_load: () => contractReply('notes_load') });
    await notesReady();
    NOTES.push(note('x'));
    nKill('x');
    useLang('ms');
    await nCfgSave();
    await tick();
    expect(NOTES).toEqual([]);
    expect(f.calls.filter((c) => c.cmd !== 'app_info' && c.cmd !== 'notes_load')).toEqual([
      { cmd: 'note_del', args: { id: 'x' } },
      { cmd: 'notes_cfg', args: { cfg: { tray: true, snd: 'bel', vol: 70, lang: 'ms' } } },
    ]);
  });

  it('keeps a browser\'s copy in local storage 300 ms after the last change, and says when it is full', async () => {
    vi.useFakeTimers();
    await notesReady();
    const n = note('a');
    NOTES.push(n);
    noteSoon(n);
    await vi.advanceTimersByTimeAsync(400);
    expect(mem.getItem(LOCAL_KEY)).toBeNull();
    await vi.advanceTimersByTimeAsync(300);
    expect(JSON.parse(mem.getItem(LOCAL_KEY)!).notes[0]).toMatchObject({ id: 'a', text: 'isi' });
    mem.failWrites = true;
    n.title = 'baru';
    await notePut(n);
    await vi.advanceTimersByTimeAsync(300);
    expect(toastText()).toBe(MSG_LOCAL_FULL);
    expect(JSON.parse(mem.getItem(LOCAL_KEY)!).notes[0].title).toBe('T a');
  });
});

describe('changes from other windows', () => {
  beforeEach(async () => {
    shell({ notes_load: () => withNotes([note('a'), note('b')]) });
    await notesReady();
  });

  it('ignores its own, replaces or adds a changed note, removes a deleted one', () => {
    expect(applyChange({ from: 'main', note: note('a', { title: 'own' }), del: null })).toBeNull();
    expect(applyChange({ from: 'w1', note: note('a', { title: 'lain' }), del: null })).toEqual({ id: 'a', gone: false });
    expect(applyChange({ from: '', note: note('c'), del: null })).toEqual({ id: 'c', gone: false });
    expect(applyChange({ from: 'w1', note: null, del: 'b' })).toEqual({ id: 'b', gone: true });
    expect(applyChange({ from: 'w1', note: { id: 'bad id' }, del: null })).toBeNull();
    expect(NOTES.map((n) => [n.id, n.title])).toEqual([['c', 'T c'], ['a', 'lain']]);
  });

  it('lets local typing win over a change for a note not sent yet', async () => {
    const a = NOTES[0];
    a.title = 'ketikan saya';
    noteSoon(a);
    expect(applyChange({ from: 'w1', note: note('a', { title: 'dari jendela lain' }), del: null })).toBeNull();
    expect(NOTES[0].title).toBe('ketikan saya');
    await nFlush();
    expect(applyChange({ from: 'w1', note: note('a', { title: 'sesudahnya' }), del: null })).not.toBeNull();
  });
});
