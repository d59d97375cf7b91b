// Autosave: copying the open work into the list and writing it, one write at a time.
import {
  APPS, CHANGE, CUR, DIRTY, DROP, INFILE, ORIG, RECENT, S, TOUCH, UNSAVED, VIEW,
  curIds, persistBlocked, setRecent, type App, type Item,
} from './state';
import { MULTI, SHELL, inv } from './inv';
import { Store } from './store';
import { TOOLS, commitTool, syncTool, syncTools } from './tools';
import { KEYHOOKS } from './keys';
import { keepRule } from './keep';
import { UI } from './hooks';
import { isBlank, itemTitle } from './items';
import { SCHEMA, readRecent, schemaOf } from './migrate';
import { clone, debounce } from './util';

export const SAVED_SHELL = 'Tersimpan otomatis';
export const SAVED_LOCAL = 'Disimpan otomatis di perangkat ini';
export const NOT_SAVED = 'Belum tersimpan otomatis';
export const SAVE_FAILED = 'Penyimpanan otomatis gagal. Gunakan Simpan sebagai.';
/** Browser mode: what failed leaves the last autosave in place; a download is what keeps the rest. */
export const SAVE_FAILED_LOCAL = 'Penyimpanan otomatis gagal; simpanan sebelumnya tetap ada. Simpan ke berkas dengan “Simpan sebagai” agar perubahan terbaru tidak hilang.';
/** Without a save flow nothing else keeps the latest changes: only the open page holds them. */
export const SAVE_FAILED_KEEP = 'Penyimpanan otomatis gagal; simpanan sebelumnya tetap ada. Perubahan terbaru belum tersimpan, jadi jangan tutup Tulima dulu.';
export const PERSIST_DELAY = 700;

/** Copies the open work into the list: new items appended, emptied ones dropped, newest first. */
export function syncRecent(now = Date.now()): void {
  syncTools();
  let list = RECENT;
  for (const a of APPS) {
    const id = CUR[a];
    const data = S[a];
    if (!id || !data) continue;
    const blank = isBlank(a, data);
    let it = list.find((x) => x.id === id);
    if (!it) {
      if (blank) continue;
      it = { id, app: a, title: '', at: now, data } as Item;
      list.push(it);
    } else if (blank && DIRTY[a]) {
      list = list.filter((x) => x !== it);
      DROP.add(id);
      DIRTY[a] = false;
      continue;
    }
    it.data = data;
    it.title = itemTitle(a, data);
    if (DIRTY[a]) it.at = now;
    DIRTY[a] = false;
    if (INFILE[a] && !UNSAVED[a]) it.f = 1; else delete it.f;
  }
  list.sort((x, y) => y.at - x.at);
  const kept = keepRule(list, new Set(curIds()));
  setRecent(kept.list);
  if (kept.over.length) UI.listFull(kept.over);
}

/** The full form of the stored state. */
export function stateJSON(): string {
  syncRecent();
  return JSON.stringify({ schema: SCHEMA, app: S.app, recent: RECENT });
}

/** The change form: only what this window has open or touched. The marks it takes are cleared;
 *  `undo` puts them back when the write fails, so they go out with the next write. */
export function deltaState(): { text: string; undo: () => void } {
  syncRecent();
  const cur = curIds();
  const send = new Set([...cur, ...TOUCH]);
  const touched = [...TOUCH];
  const dropped = [...DROP];
  const cleared = CHANGE.clear;
  const text = JSON.stringify({
    schema: SCHEMA, delta: true, cur,
    recent: RECENT.filter((x) => send.has(x.id)),
    drop: dropped, clear: cleared,
  });
  TOUCH.clear(); DROP.clear(); CHANGE.clear = false;
  const undo = () => {
    for (const id of touched) TOUCH.add(id);
    for (const id of dropped) DROP.add(id);
    if (cleared) CHANGE.clear = true;
  };
  return { text, undo };
}

let pending: Promise<void> | null = null;
let again = false;
/** The requested rerun comes from the autosave's timer alone. */
let againSliced = false;
let failedOnce = false;
/** The last write failed: the newest changes are only in this page. */
let lastFailed = false;

/** The toast after the first failed write: what actually keeps the work from here. */
export function saveFailedText(): string {
  if (!KEYHOOKS.saveAs) return SAVE_FAILED_KEEP;
  return SHELL ? SAVE_FAILED : SAVE_FAILED_LOCAL;
}

/** The longest run of list items stringified before the build gives the page a turn. */
export const SLICE_MS = 8;

/** The full form being built in slices: `wake` ends the current pause, `hurry` makes it finish at once. */
let building: { hurry: boolean; wake: () => void } | null = null;

/** The full form built item by item, giving the page a turn between slices: a list holding large
 *  items (decks with their pictures) took the main thread for a whole frame and more. A write asked
 *  for meanwhile (closing, quitting) makes it finish at once, from the state as it is then. The text
 *  is the same as `stateJSON`'s. */
export async function stateJSONSliced(): Promise<string> {
  syncRecent();
  const list = RECENT.slice();
  // The head of the same object with an empty list: everything up to the list's opening bracket.
  const head = JSON.stringify({ schema: SCHEMA, app: S.app, recent: [] }).slice(0, -3);
  const parts: string[] = [];
  const me = { hurry: false, wake: () => {} };
  building = me;
  try {
    let t0 = performance.now();
    for (const it of list) {
      if (me.hurry) return stateJSON();
      parts.push(JSON.stringify(it));
      if (performance.now() - t0 < SLICE_MS) continue;
      await new Promise<void>((r) => { me.wake = r; setTimeout(r, 0); });
      t0 = performance.now();
    }
    if (me.hurry) return stateJSON();
  } finally {
    if (building === me) building = null;
  }
  return head + '[' + parts.join(',') + ']}';
}

async function writeOnce(sliced: boolean): Promise<void> {
  let undo: (() => void) | null = null;
  try {
    let text: string;
    if (MULTI) ({ text, undo } = deltaState());
    else text = sliced ? await stateJSONSliced() : stateJSON();
    await Store.save(text);
    lastFailed = false;
    UI.status(SHELL ? SAVED_SHELL : SAVED_LOCAL);
  } catch (e) {
    undo?.();
    console.error(e);
    lastFailed = true;
    UI.status(NOT_SAVED);
    if (!failedOnce) {
      failedOnce = true;
      UI.toast(saveFailedText(), 8000);
    }
  }
}

/** Writes the state now. One write at a time: a call during a write shares its completion
 *  and asks for exactly one more write, built from the state when the first one ends; a write
 *  still being built in slices is finished at once. `sliced`: the autosave's own timer, which
 *  builds the text in slices. */
export function persist(sliced = false): Promise<void> {
  // Start-up fills every tool with data, the first one first; before that there is nothing to write.
  if (!S[APPS[0]] || persistBlocked) return Promise.resolve();
  if (pending) {
    againSliced = again ? againSliced && sliced : sliced;
    again = true;
    if (!sliced && building) { building.hurry = true; building.wake(); }
    return pending;
  }
  const p = writeOnce(sliced).finally(() => {
    pending = null;
    if (again) {
      again = false;
      void persist(againSliced);
    }
  });
  pending = p;
  return p;
}

/** Resolves once no write is under way (a requested rerun included). */
export async function whenIdle(): Promise<void> {
  while (pending) await pending;
}

/** The longest a held pointer holds a write back (a release the page never heard of). */
export const HOLD_MAX = 10_000;
/** When the pointer went down, while one is held on the page (a drag under way), else 0. */
let heldSince = 0;
let waiting = false;

/** A pointer held down is a drag under way: building and writing the state takes the main thread for
 *  longer than a frame, so a write falling due then waits for the release. */
function watchPointer(): void {
  if (typeof window === 'undefined' || typeof window.addEventListener !== 'function') return;
  const release = () => {
    heldSince = 0;
    if (waiting) { waiting = false; persistLater(); }
  };
  window.addEventListener('pointerdown', () => { heldSince = Date.now(); }, { capture: true, passive: true });
  for (const ev of ['pointerup', 'pointercancel']) window.addEventListener(ev, release, { capture: true, passive: true });
  // The window losing focus; an element's blur (a press moving the focus) is no release.
  window.addEventListener('blur', (e) => { if (e.target === window) release(); }, { capture: true, passive: true });
}

/** Schedules `persist` 700 ms after the last call, and after the pointer is released. */
export const persistLater = debounce(() => {
  if (heldSince && Date.now() - heldSince < HOLD_MAX) {
    waiting = true;
    setTimeout(() => { if (waiting) { waiting = false; persistLater(); } }, HOLD_MAX);
    return;
  }
  void persist(true);
}, PERSIST_DELAY);
watchPointer();

let tabsQueued = false;
/** Redraws the tab strip in the next display frame, from the tool's live content, so a title
 *  follows the text as it is typed. */
export function redrawTabsSoon(): void {
  if (tabsQueued) return;
  tabsQueued = true;
  const run = () => {
    tabsQueued = false;
    // A tool that gives its title from the live content needs no copy of everything first.
    if (!VIEW.home && !VIEW.notes && !TOOLS[S.app]?.liveTitle) syncTool(S.app);
    UI.redrawTabs();
  };
  if (typeof requestAnimationFrame === 'function') requestAnimationFrame(run);
  else setTimeout(run, 16);
}

/** Every content change of a tool calls this. */
export function persistSoon(): void {
  const inTool = !VIEW.home && !VIEW.notes;
  if (inTool) {
    DIRTY[S.app] = true;
    UNSAVED[S.app] = true;
    redrawTabsSoon();
  }
  persistLater();
  if (inTool) {
    try { TOOLS[S.app]?.changed?.(); } catch (e) { console.error(e); }
  }
}

/** After a save to a file, an opened file or an opened project: nothing unsaved, and the
 *  current content becomes what "Jangan simpan" goes back to. */
export function markClean(app: App): void {
  commitTool(app);
  UNSAVED[app] = false;
  ORIG[app] = S[app] ? clone(S[app]) : null;
  INFILE[app] = true;
  redrawTabsSoon();
}

/** Marks after a successful save: a project (".json") covers all three tools, a picture (".png")
 *  none, any other file the tool in front. */
export function markSaved(ext: string): void {
  const e = ext.toLowerCase().replace(/^\./, '');
  if (e === 'png') return;
  for (const a of e === 'json' ? APPS : [S.app]) markClean(a);
}

/** Brings in the work of other windows (multi-window mode only). */
export async function refreshRecent(): Promise<void> {
  if (!MULTI) return;
  try {
    await persist();
    const text = await inv<unknown>('state_load');
    if (text === null || text === undefined || text === '') return;
    const state = typeof text === 'string' ? JSON.parse(text) : text;
    if (schemaOf(state) !== SCHEMA) return;
    const mine = new Set([...curIds(), ...TOUCH]);
    const own = RECENT.filter((x) => mine.has(x.id));
    const others = readRecent(state).filter((x) => !DROP.has(x.id) && !mine.has(x.id));
    setRecent([...own, ...others].sort((x, y) => y.at - x.at));
    if (VIEW.home) UI.redrawHome();
  } catch (e) {
    console.error(e);
  }
}

/** True when any tool's current item is unsaved to a file and holds something, or when the last
 *  autosave failed (the newest changes are then only in this page). */
export function hasUnsavedWork(): boolean {
  return lastFailed || APPS.some((a) => UNSAVED[a] && !!S[a] && !isBlank(a, S[a]));
}

/** Tests: forget write bookkeeping. */
export function resetPersist(): void {
  persistLater.cancel();
  heldSince = 0;
  waiting = false;
  pending = null;
  again = false;
  againSliced = false;
  building = null;
  failedOnce = false;
  lastFailed = false;
}
