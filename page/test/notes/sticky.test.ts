// @vitest-environment jsdom
// Sticky notes on the page: the notes view's toggle, what a sticky window shows, and a sticky
// window's life against a fake shell (start, edits, another window closing or trashing its note).
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { setShell } from '../../src/core/inv';
import { useLang } from '../../src/core/i18n/lookup';
import { NOTES, NSTATE, applyChange, noteSoon, notesReady, resetNotes, setNotes } from '../../src/notes/store';
import { noteSan, type Note } from '../../src/notes/model';
import { MSG_STK_DONE, MSG_STK_EMPTY, nSticky, stickyInit, stkAdopt, stkColor, stkTop, stkWindowTitle } from '../../src/notes/sticky';
import { contractReply, fakeBridge, tick, type Handler } from '../core/fakes';

const toastText = () => document.querySelector('.toast .toast-t')?.textContent ?? '';
const note = (id: string, v: Record<string, unknown> = {}): Note => noteSan({ id, title: 'T ' + id, html: '<p>isi</p>', ...v })!;
const settle = async () => { for (let i = 0; i < 5; i++) await tick(); };

function shell(handlers: Record<string, Handler>, label = 'main') {
  const f = fakeBridge({ note_put: () => null, notes_cfg: () => null, ...handlers }, label);
  setShell(f.bridge);
  return f;
}

beforeEach(() => {
  resetNotes();
  setShell(null);
  useLang('id');
  document.body.replaceChildren();
  vi.spyOn(console, 'error').mockImplementation(() => {});
});
afterEach(() => { vi.useRealTimers(); vi.restoreAllMocks(); });

describe('what a sticky window shows', () => {
  it('colour, keep-above and title', () => {
    expect(stkColor('white')).toBe('yellow');
    expect(stkColor('blue')).toBe('blue');
    expect([stkTop(null), stkTop({}), stkTop({ top: true }), stkTop({ top: false })]).toEqual([true, true, true, false]);
    expect(stkWindowTitle(note('a', { title: '  Belanja ' }))).toBe('Belanja · Tulima');
    expect(stkWindowTitle(note('a', { title: '', html: '' }))).toBe('Catatan tempel · Tulima');
  });

  it.each([
    ['trashed elsewhere: the trash wins, the text stays', { del: 5 }, { del: 5, open: true, html: '<p>baru</p>' }],
    ['closed elsewhere: the window stays closed', { st: { open: false } }, { del: 0, open: false, html: '<p>baru</p>' }],
    ['other changes: the unsent edit wins', { title: 'Lain', st: { open: true } }, { del: 0, open: true, html: '<p>baru</p>' }],
  ])('an unsent edit meets another window\'s change: %s', (_about, other, want) => {
    const local = note('a', { html: '<p>baru</p>', st: { open: true, x: 4 } });
    stkAdopt(local, note('a', { html: '<p>lama</p>', ...other }));
    expect({ del: local.del, open: local.st?.open, html: local.html }).toEqual(want);
    expect(local.st?.x).toBe(4);
  });
});

describe('another window\'s change of a note with an unsent edit here', () => {
  it.each([
    ['the window closed elsewhere', { open: true, x: 3 }, { open: false }, { open: false, x: 3 }, true],
    ['the window opened elsewhere', null, { open: true }, { open: true }, true],
    ['the same state: the edit wins whole', { open: true }, { open: true }, { open: true }, false],
    ['no sticky state in the change', { open: true }, null, { open: true }, false],
  ])('%s', (_about, mine, theirs, want, changed) => {
    const n = note('a', { html: '<p>baru</p>', st: mine });
    setNotes([n]);
    noteSoon(n);
    const c = applyChange({ from: 'sticky-a', note: note('a', { html: '<p>lama</p>', st: theirs }), del: null });
    expect(c).toEqual(changed ? { id: 'a', gone: false } : null);
    expect(NOTES[0].st).toEqual(want);
    expect(NOTES[0].html).toBe('<p>baru</p>');
  });
});

describe('the notes view\'s toggle', () => {
  it('refuses an empty note', async () => {
    const f = shell({});
    await notesReady();
    await nSticky(note('a', { title: '', html: '' }), () => {});
    expect(toastText()).toBe(MSG_STK_EMPTY);
    expect(f.names()).not.toContain('sticky_open');
  });

  it('sticks a note: yellow instead of white, `open` sent before the window is asked for', async () => {
    const f = shell({ sticky_open: () => null });
    await notesReady();
    const n = note('a', { color: 'white', st: { x: 10, y: 20 } });
    setNotes([n]);
    let redrawn = 0;
    await nSticky(n, () => redrawn++);
    expect(f.names().slice(-2)).toEqual(['note_put', 'sticky_open']);
    const put = f.calls.find((c) => c.cmd === 'note_put')!.args.note as Note;
    expect(put.color).toBe('yellow');
    expect(put.st).toEqual({ x: 10, y: 20, open: true });
    expect(f.calls.at(-1)!.args).toEqual({ id: 'a' });
    expect(toastText()).toBe(MSG_STK_DONE);
    expect(redrawn).toBeGreaterThan(0);
  });

  it('shows the shell\'s error when the window cannot open', async () => {
    shell({ sticky_open: () => { throw new Error('Tampilan web tidak bisa dibuat'); } });
    await notesReady();
    await nSticky(note('a'), () => {});
    expect(toastText()).toBe('Tampilan web tidak bisa dibuat');
  });

  it('closes an open sticky window', async () => {
    const f = shell({ sticky_close: () => null });
    await notesReady();
    const n = note('a', { st: { open: true, top: false } });
    await nSticky(n, () => {});
    expect(f.names().at(-1)).toBe('sticky_close');
    expect(n.st).toEqual({ open: false, top: false });
  });

  it('keeps `open` when the shell could not close it', async () => {
    shell({ sticky_close: () => { throw new Error('Catatan tidak bisa disimpan: disk penuh'); } });
    await notesReady();
    const n = note('a', { st: { open: true } });
    await nSticky(n, () => {});
    expect(n.st?.open).toBe(true);
    expect(toastText()).toBe('Catatan tidak bisa disimpan: disk penuh');
  });
});

describe('a sticky window', () => {
  it('starts, edits, and sends its last edit before another window\'s close takes it', async () => {
    // n2 of the stored notes: white, its window open.
    const f = shell({
      notes_load: () => contractReply('notes_load', 'stored notes and settings; a note whose id has a space is dropped'),
      sticky_close: () => null,
    }, 'sticky-n2');
    const titles: string[] = [];
    Object.assign(f.win, { setTitle: (t: string) => { titles.push(t); } });
    await stickyInit();
    await settle();
    expect(window.__TULIMA_READY).toBe(true);
    expect(NSTATE.sticky).toBe(true);
    expect(f.names()).toContain('bundle_ok');
    expect(f.names()).not.toContain('state_save');
    expect([...f.listeners.keys()].sort()).toEqual(['close-requested', 'notes-changed']);
    const root = document.querySelector('.nsticky')!;
    expect(root.classList.contains('nc-yellow')).toBe(true);
    expect([...root.querySelectorAll('.stkh button')].map((b) => b.getAttribute('title'))).toEqual(
      ['Catatan tempel baru', 'Warna', 'Selalu di atas', 'Buka di Catatan', 'Tutup catatan tempel (catatan tetap tersimpan)']);
    expect(root.querySelectorAll('.stksw button').length).toBe(8);
    expect(root.querySelector('.stkg')!.getAttribute('title')).toBe('Ubah ukuran');
    expect(root.querySelector('.stkt')!.textContent).toBe('Rapat RT');
    expect(titles.at(-1)).toBe('Rapat RT · Tulima');

    // A colour from the swatches.
    (root.querySelector('.stkh [data-s="color"]') as HTMLElement).click();
    (root.querySelector('.stksw [data-c="green"]') as HTMLElement).click();
    expect(root.classList.contains('nc-green')).toBe(true);
    expect((root.querySelector('.stksw') as HTMLElement).hidden).toBe(true);

    // Typing, then the notes view closes this window before the edit went out.
    const body = root.querySelector('#ned') as HTMLElement;
    Object.defineProperty(body, 'isContentEditable', { value: true });  // jsdom has no editing
    body.innerHTML = '<p>Beras</p>';
    body.dispatchEvent(new Event('input', { bubbles: true }));
    const stored = NOTES.find((n) => n.id === 'n2')!;
    f.listeners.get('notes-changed')!({ from: 'main', note: { ...stored, html: '<p>Rapat RT</p>', st: { ...stored.st, open: false } }, del: null });
    f.listeners.get('close-requested')!(null);
    await settle();
    const puts = f.calls.filter((c) => c.cmd === 'note_put').map((c) => c.args.note as Note);
    expect(puts.at(-1)).toMatchObject({ id: 'n2', html: '<p>Beras</p>', color: 'green', st: { open: false, x: 100 } });
    expect(f.win.closed).toBe(1);
  });
});
