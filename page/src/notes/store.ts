// The page's copy of the notes (`NOTES`) and their settings (`NCFG`), kept in step with the
// shell's store (or, in a browser, with local storage): loading once, the queue of changes sent
// 400 ms after the last edit, deletes, settings, and the changes other windows broadcast.
import { LABEL, SHELL, inv, isStickyLabel } from '../core/inv';
import { isObj } from '../core/guards';
import { debounce } from '../core/util';
import { lang } from '../core/i18n';
import { toast } from '../core/ui';
import { forgetDerived, noteSan, noteText, type Note } from './model';

export const LOCAL_KEY = 'tlm-notes';
export const NOTE_MAX_BYTES = 8388608;
export const TRASH_DAYS = 30;
const DAY = 86400000;

export const MSG_TOO_BIG = 'Catatan terlalu besar (gambar terlalu banyak)';
export const MSG_LOCAL_FULL = 'Penyimpanan catatan di browser sudah penuh';

/** The page's notes, newest first as the page keeps them. Replaced whole by `setNotes`. */
export let NOTES: Note[] = [];
export function setNotes(list: Note[]): void { NOTES = list; }

export const NCFG_DEFAULTS = { tray: true, snd: 'bel', vol: 70 };
/** The notes settings: the defaults overlaid with what was stored. */
export const NCFG: Record<string, unknown> = { ...NCFG_DEFAULTS };

/** Notes changed here and not sent yet, by id. */
export const NPEND = new Map<string, Note>();
/** Ids whose put is on its way to the store. */
const NFLY = new Map<string, number>();

/** What this page knows about the notes feature. */
export const NSTATE = {
  /** The notes can be used: always in a browser, in the shell when it offers "notes". */
  feature: false,
  /** This page is a sticky-note window. */
  sticky: false,
  loaded: false,
  /** The damaged notes file the shell set aside, to be told once. */
  aside: null as { file: string; restored: boolean } | null,
};

let featureAsk: Promise<boolean> | null = null;
/** Whether the notes can be used here (the shell is asked once). */
export function notesFeature(): Promise<boolean> {
  featureAsk ??= (async () => {
    if (!SHELL) return (NSTATE.feature = true);
    try {
      const info = await inv<{ features?: unknown }>('app_info');
      NSTATE.feature = !!info && Array.isArray(info.features) && info.features.includes('notes');
    } catch (e) {
      console.error(e);
      NSTATE.feature = false;
    }
    return NSTATE.feature;
  })();
  return featureAsk;
}

function readLocal(): { notes: unknown; cfg: unknown } {
  try {
    const text = localStorage.getItem(LOCAL_KEY);
    const v: unknown = text ? JSON.parse(text) : null;
    return isObj(v) ? { notes: v.notes, cfg: v.cfg } : { notes: [], cfg: {} };
  } catch (e) {
    console.error(e);
    return { notes: [], cfg: {} };
  }
}

let loading: Promise<void> | null = null;
/** Loads the notes once per page (every caller waits for the same load). */
export function notesReady(): Promise<void> {
  loading ??= load();
  return loading;
}

async function load(): Promise<void> {
  NSTATE.sticky = !!SHELL && isStickyLabel(LABEL);
  let raw: { notes: unknown; cfg: unknown } = { notes: [], cfg: {} };
  if (await notesFeature()) {
    if (SHELL) {
      try {
        const r = await inv<Record<string, unknown>>('notes_load');
        if (isObj(r)) {
          raw = { notes: r.notes, cfg: r.cfg };
          if (isObj(r.aside)) NSTATE.aside = { file: String(r.aside.file ?? ''), restored: r.aside.restored === true };
        }
      } catch (e) {
        console.error(e);
      }
    } else {
      raw = readLocal();
    }
  }
  const now = Date.now();
  const seen = new Set<string>();
  const list: Note[] = [];
  for (const x of Array.isArray(raw.notes) ? raw.notes : []) {
    const n = noteSan(x, now);
    if (n && !seen.has(n.id)) { seen.add(n.id); list.push(n); }
  }
  NOTES = list;
  if (isObj(raw.cfg)) Object.assign(NCFG, raw.cfg);
  NSTATE.loaded = true;
  // The trash keeps a note 30 days; a sticky window never deletes.
  if (!NSTATE.sticky) {
    for (const n of NOTES.filter((x) => x.del > 0 && now - x.del > TRASH_DAYS * DAY)) nKill(n.id);
  }
}

// ---- writing -----------------------------------------------------------------------------------

// The store's commands go one after the other: a later change of a note never overtakes an
// earlier one on its way.
let chain: Promise<unknown> = Promise.resolve();
function inOrder<T>(f: () => Promise<T>): Promise<T> {
  const p = chain.then(f, f);
  chain = p.catch(() => {});
  return p;
}

const utf8Length = (s: string): number => {
  let n = 0;
  for (let i = 0; i < s.length; i++) {
    const c = s.charCodeAt(i);
    n += c < 0x80 ? 1 : c < 0x800 ? 2 : c >= 0xd800 && c < 0xdc00 ? (i++, 4) : 3;
  }
  return n;
};

/** A browser's copy of the notes, written 300 ms after the last change. */
export const writeLocalSoon = debounce(() => writeLocal(), 300);
function writeLocal(): void {
  try {
    localStorage.setItem(LOCAL_KEY, JSON.stringify({ notes: NOTES, cfg: NCFG }));
  } catch (e) {
    console.error(e);
    toast(MSG_LOCAL_FULL, 4000);
  }
}

/** Sends one note to the store now. A store error is shown as it comes; the page keeps its copy. */
export async function notePut(n: Note): Promise<boolean> {
  n.text = noteText(n.html);
  if (!SHELL) { writeLocalSoon(); return true; }
  if (!NSTATE.feature) return false;
  const text = JSON.stringify(n);
  if (utf8Length(text) > NOTE_MAX_BYTES) { toast(MSG_TOO_BIG, 4000); return false; }
  NFLY.set(n.id, (NFLY.get(n.id) ?? 0) + 1);
  try {
    await inOrder(() => inv('note_put', { note: JSON.parse(text) }));
    return true;
  } catch (e) {
    toast(e instanceof Error ? e.message : String(e), 4000);
    return false;
  } finally {
    const left = (NFLY.get(n.id) ?? 1) - 1;
    if (left > 0) NFLY.set(n.id, left); else NFLY.delete(n.id);
  }
}

const flushLater = debounce(() => { void nFlush(); }, 400);

/** A note changed: it goes to the store 400 ms after the last change. */
export function noteSoon(n: Note): void {
  n.upd = Date.now();
  NPEND.set(n.id, n);
  flushLater();
}

/** Sends every queued note now (leaving a note, losing the focus, closing, exporting). */
export async function nFlush(): Promise<void> {
  flushLater.cancel();
  const list = [...NPEND.values()];
  NPEND.clear();
  await Promise.all(list.map((n) => notePut(n)));
}

/** Deletes a note for good. */
export function nKill(id: string): void {
  NOTES = NOTES.filter((n) => n.id !== id);
  NPEND.delete(id);
  forgetDerived((x) => x !== id);
  if (!SHELL) { writeLocalSoon(); return; }
  if (!NSTATE.feature) return;
  inOrder(() => inv('note_del', { id })).catch((e) => console.error(e));
}

/** Sends the settings with the interface language (the shell words its tray and alarms in it). */
export function nCfgSave(): Promise<void> {
  if (!SHELL) { writeLocalSoon(); return Promise.resolve(); }
  if (!NSTATE.feature) return Promise.resolve();
  return inOrder(() => inv('notes_cfg', { cfg: { ...NCFG, lang: lang() } })).then(() => {}, (e) => console.error(e));
}

/** True while this page has changes of the note that the store has not confirmed. */
export const hasUnsent = (id: string): boolean => NPEND.has(id) || NFLY.has(id);

/** What a "notes-changed" event did here. */
export type Change = { id: string; gone: boolean } | null;

/** Applies another window's change: a deleted note goes; a changed note replaces the page's copy
 *  (or comes first), unless this page still has unsent changes of it, which win (all but the
 *  sticky window's `open`). */
export function applyChange(p: unknown): Change {
  if (!isObj(p) || p.from === LABEL) return null;
  if (typeof p.del === 'string' && p.del) {
    const id = p.del;
    NOTES = NOTES.filter((n) => n.id !== id);
    NPEND.delete(id);
    return { id, gone: true };
  }
  const n = noteSan(p.note);
  if (!n) return null;
  if (hasUnsent(n.id)) {
    // Whether the note's sticky window is open is no edit of this page: the edit on its way
    // must not open or close the window again.
    const mine = NPEND.get(n.id) ?? NOTES.find((x) => x.id === n.id);
    const open = n.st?.open;
    if (!mine || typeof open !== 'boolean' || (mine.st?.open ?? false) === open) return null;
    mine.st = { ...(mine.st ?? {}), open };
    return { id: n.id, gone: false };
  }
  const i = NOTES.findIndex((x) => x.id === n.id);
  if (i >= 0) NOTES[i] = n; else NOTES.unshift(n);
  return { id: n.id, gone: false };
}

/** Back to the state before loading (tests). */
export function resetNotes(): void {
  NOTES = [];
  for (const k of Object.keys(NCFG)) delete NCFG[k];
  Object.assign(NCFG, NCFG_DEFAULTS);
  NPEND.clear();
  NFLY.clear();
  flushLater.cancel();
  writeLocalSoon.cancel();
  loading = null;
  featureAsk = null;
  chain = Promise.resolve();
  Object.assign(NSTATE, { feature: false, sticky: false, loaded: false, aside: null });
}
