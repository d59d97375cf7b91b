// @vitest-environment jsdom
// Note templates: the built-in ones, the user's own in the settings (limits, replacing by name),
// deleting one, and a note made from a template.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { setShell } from '../../src/core/inv';
import { useLang } from '../../src/core/i18n/lookup';
import { NCFG, NOTES, notesReady, resetNotes } from '../../src/notes/store';
import { noteSan, type Note } from '../../src/notes/model';
import { MSG_TPL_BIG, MSG_TPL_FULL, builtIn, nSaveTpl, nTplDlg, userTemplates } from '../../src/notes/templates';
import { MemStorage, tick } from '../core/fakes';

// The notes view's modules read the colour scheme when they load.
vi.hoisted(() => {
  const mq = { matches: false, addEventListener() {}, removeEventListener() {}, addListener() {}, removeListener() {} };
  Object.assign(window, { matchMedia: () => mq });
});

const toastText = () => document.querySelector('.toast .toast-t')?.textContent ?? '';
const note = (v: Record<string, unknown> = {}): Note => noteSan({ id: 'n1', title: 'Belanja', html: '<p>Beras</p>', color: 'green', ...v })!;
const tpl = (k: string, name: string) => ({ k, name, desc: '', title: name, color: 'yellow', html: '<p>x</p>' });
const button = (text: string) => [...document.querySelectorAll<HTMLButtonElement>('button')].find((b) => b.textContent === text)!;

async function saveAs(n: Note, name: string): Promise<void> {
  const done = nSaveTpl(n);
  for (let i = 0; i < 10 && !document.querySelector('.ntn'); i++) await tick();
  document.querySelector<HTMLInputElement>('.ntn')!.value = name;
  button('Simpan').click();
  await done;
}

beforeEach(async () => {
  resetNotes();
  setShell(null);
  useLang('id');
  vi.stubGlobal('localStorage', new MemStorage());
  document.body.replaceChildren();
  await notesReady();
});
afterEach(() => { vi.unstubAllGlobals(); vi.restoreAllMocks(); });

it('has the five built-in templates with level-3 headings only', () => {
  const all = builtIn(new Date(2026, 0, 5).getTime());
  expect(all.map((t) => [t.k, t.color])).toEqual([['notulen', 'blue'], ['jurnal', 'green'], ['belanja', 'yellow'], ['kegiatan', 'orange'], ['mingguan', 'purple']]);
  expect(all[1].title).toMatch(/^Jurnal mengajar · Senin, 0?5 Januari 2026$/);
  for (const t of all) expect(t.html).not.toMatch(/<h[12456]/);
  expect(all[2].html).toContain('<ul class="chk"><li>Beras</li>');
});

describe('the user\'s templates', () => {
  it('keeps only objects with a body and a key, at most thirty', () => {
    NCFG.tpl = [tpl('u1', 'A'), { k: '', html: 'x' }, { k: 'u2' }, 5, ...Array.from({ length: 40 }, (_, i) => tpl('v' + i, 'T' + i))];
    const list = userTemplates();
    expect(list.length).toBe(30);
    expect(list[0].k).toBe('u1');
  });

  it('replaces one of the same name whatever its letter case, keeping its key', async () => {
    NCFG.tpl = [tpl('u1', 'Daftar Belanja'), tpl('u2', 'Lain')];
    await saveAs(note(), 'daftar belanja');
    expect(userTemplates().map((t) => [t.k, t.name, t.color])).toEqual([['u1', 'daftar belanja', 'green'], ['u2', 'Lain', 'yellow']]);
    expect(toastText()).toBe('Templat “daftar belanja” diperbarui');
    await saveAs(note(), 'Baru');
    expect(userTemplates().map((t) => t.name)).toEqual(['daftar belanja', 'Lain', 'Baru']);
    expect(userTemplates()[2].k).toMatch(/^un/);
  });

  it('refuses the thirty-first and a body too large before any dialog opens', async () => {
    NCFG.tpl = Array.from({ length: 30 }, (_, i) => tpl('v' + i, 'T' + i));
    await nSaveTpl(note());
    expect(toastText()).toBe(MSG_TPL_FULL);
    NCFG.tpl = [];
    await nSaveTpl(note({ html: '<p>' + 'x'.repeat(400001) + '</p>' }));
    expect(toastText()).toBe(MSG_TPL_BIG);
    expect(document.querySelector('.ntn')).toBeNull();
  });

  it('deletes one from the dialog and makes a note from another', async () => {
    NCFG.tpl = [tpl('u1', 'Satu'), tpl('u2', 'Dua')];
    const done = nTplDlg();
    await tick();
    document.querySelector<HTMLButtonElement>('[data-k="u1"] + .ntplx')!.click();
    expect(userTemplates().map((t) => t.k)).toEqual(['u2']);
    expect(toastText()).toBe('Templat “Satu” dihapus');
    document.querySelector<HTMLButtonElement>('.ntpl[data-k="belanja"]')!.click();
    await done;
    expect(NOTES[0]).toMatchObject({ title: 'Daftar belanja', color: 'yellow' });
    expect(NOTES[0].html).toContain('Minyak goreng');
  });
});
