// The notes area: registration with the core (home entries, keys, the page facilities it fills
// in), the start of the feature in an editor window, opening the view, and the changes other
// windows broadcast.
import { LABEL, SHELL, listen } from '../core/inv';
import { VIEW } from '../core/state';
import { persist } from '../core/persist';
import { enterNotes, NOTESHOOKS } from '../core/home';
import { KEYHOOKS } from '../core/keys';
import { UI, provide } from '../core/hooks';
import { frame } from '../core/layout';
import { setWindowTitle } from '../core/tabs';
import { addRows, addSkip, onLang } from '../core/i18n';
import { isObj } from '../core/guards';
import { dialog, h, toast, userText } from '../core/ui';
import { NOTES, NSTATE, applyChange, nCfgSave, nFlush, notesFeature, notesReady } from './store';
import { NV, REDRAW, curNote, warmSearch } from './nv';
import { leaveNote, nNew, nToTrash } from './actions';
import { renderAll, searchField, typingIn } from './view';
import { ROWS } from './i18n';
import { ALARMHOOKS, alarmsBoot } from './alarm';
import { nTplDlg } from './templates';
import { stickyInit } from './sticky';
import './icons';

export { notesReady, notePut, noteSoon, nFlush, nKill, nCfgSave, NOTES, NCFG } from './store';
export { nBindEditor, toggleCheckList, linkAddress, bodyCommand, insertPicture, pastedHTML, syncPlaceholder } from './editor';
export { noteSan, noteClean, nTitle, nIsEmpty, nProg, NCOL, NCOLN, NBG, type Note } from './model';
export { nextOcc, remDone, remGroup, fmtWhen, hhmm, quickTime, NREP } from './rem';
export { nRemDlg } from './dialogs';
export { RING, ringNote, alarmClick, alarmRender, nTick } from './alarm';
export { tone, alarmSound, NSND } from './sound';

export const NEED_UPDATE = 'Perbarui aplikasi Tulima untuk memakai Catatan';
export const AUTOSAVED = 'Catatan tersimpan otomatis';

/** Opens the notes view, on the note `id` when it exists. */
export async function openNotes(id?: string): Promise<void> {
  if (SHELL && !(await notesFeature())) { toast(NEED_UPDATE, 4000); return; }
  await notesReady();
  if (!VIEW.home && !VIEW.notes) await persist();
  enterNotes();
  const f = frame();
  f.brandIc.setAttribute('data-ic', 'note');
  f.brandTool.textContent = 'Catatan';
  setWindowTitle('Tulima Catatan');
  NV.shown = true;
  const n = id ? NOTES.find((x) => x.id === id) : undefined;
  if (n) {
    NV.view = n.del > 0 ? 'trash' : n.arch ? 'arch' : 'all';
    NV.label = null;
    NV.q = '';
    NV.cur = n.id;
  }
  renderAll();
}

/** Keys while the view is in front; true when acted upon. */
export function nKey(e: KeyboardEvent): boolean {
  const mod = e.ctrlKey || e.metaKey;
  const k = e.key.toLowerCase();
  if (mod && !e.altKey) {
    if (k === 'n' && !e.shiftKey) { nNew(); return true; }
    if (k === 'f' && !e.shiftKey) { const q = searchField(); q?.focus(); q?.select(); return true; }
    if (k === 's' && !e.shiftKey) { void nFlush(); toast(AUTOSAVED, 1600); return true; }
    // The window's file keys mean nothing here.
    if (k === 'w' || k === 'o' || k === 'p') return true;
    return false;
  }
  if (e.key === 'Delete' && !mod && !e.altKey) {
    const t = e.target as HTMLElement | null;
    if (t && (t.matches('input, textarea, select') || t.isContentEditable)) return false;
    const n = curNote();
    if (n && n.del === 0) { nToTrash(n); return true; }
  }
  return false;
}

/** Another window changed a note. */
export function nOnChanged(payload: unknown): void {
  const c = applyChange(payload);
  if (!c) return;
  if (c.gone && NV.cur === c.id) NV.cur = null;
  if (!NV.shown) return;
  REDRAW.side();
  REDRAW.list();
  if (!c.gone && c.id === NV.cur && typingIn()) REDRAW.meta(); else REDRAW.ed();
}

/** The shell found its notes file damaged: said once, over the home screen. */
function reportAside(): void {
  const a = NSTATE.aside;
  if (!a) return;
  NSTATE.aside = null;
  void dialog({
    title: 'Berkas catatan rusak',
    body: [
      h('p', null, 'Berkas catatan tidak bisa dibaca. Berkas itu disimpan utuh di folder data dengan nama:'),
      h('p', null, userText(a.file || 'notes.json', 'b')),
      h('p', null, a.restored ? 'Catatan dipulihkan dari salinan terakhir yang masih baik.' : 'Tidak ada salinan yang masih baik, jadi daftar catatan dimulai kosong.'),
    ],
    ok: 'Mengerti', cancel: null,
  });
}

let booted = false;
/** The feature's start in an editor window (once). */
export async function notesBoot(): Promise<void> {
  if (booted) return;
  booted = true;
  if (!(await notesFeature())) { UI.redrawHome(); return; }
  await notesReady();
  warmSearch();
  listen('notes-changed', nOnChanged);
  listen('open-notes', (p) => {
    if (isObj(p) && p.to === LABEL) void openNotes(typeof p.id === 'string' ? p.id : undefined);
  });
  await alarmsBoot();
  if (SHELL) void nCfgSave();
  reportAside();
  UI.redrawHome();
}

let registered = false;
/** Registers the notes area with the core (once). */
export function registerNotes(): void {
  if (registered) return;
  registered = true;
  addRows(ROWS);
  // Note bodies, titles in lists and labels are the user's words.
  addSkip('#ned');
  NOTESHOOKS.open = (what) => {
    if (what === 'notenew') void openNotes().then(() => { if (NV.shown) nNew(); });
    else if (what === 'tpl') void openNotes().then(() => { if (NV.shown) void nTplDlg(); });
    else void openNotes();
  };
  NOTESHOOKS.templates = true;
  NOTESHOOKS.leave = () => { leaveNote(); NV.shown = false; };
  ALARMHOOKS.open = (id) => { void openNotes(id); };
  ALARMHOOKS.changed = () => { if (NV.shown) REDRAW.all(); };
  NOTESHOOKS.available = () => NSTATE.feature;
  KEYHOOKS.notes = nKey;
  provide({
    notesAvailable: () => NSTATE.feature,
    startNotes: () => { void notesBoot().catch((e) => console.error(e)); },
    flushNotes: () => nFlush(),
    startSticky: () => { void stickyInit().catch((e) => console.error(e)); },
  });
  onLang(() => {
    if (!NSTATE.loaded || NSTATE.sticky) return;
    void nCfgSave();
    REDRAW.all();
  });
  window.addEventListener('beforeunload', () => { void nFlush(); });
  window.addEventListener('blur', () => { void nFlush(); });
}
