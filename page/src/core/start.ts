// Start-up of an editor window: run mode, the work list (backed up and migrated when older),
// the home screen, the ready flag, then the shell-only steps.
import { APPS, RECENT, S, TOUCH, blockPersist, setRecent } from './state';
import { LABEL, MOBILE, MULTI, SHELL, inv, isPresenterLabel, isStickyLabel, setFeatures } from './inv';
import { Store } from './store';
import { UI } from './hooks';
import { TOOLS } from './tools';
import { blankOf } from './items';
import { SCHEMA, migrate, readList, schemaOf } from './migrate';
import { installLifecycle } from './lifecycle';
import { showHome } from './home';
import { debounce } from './util';
import { isObj } from './guards';

export const LOAD_FAILED = 'Data tersimpan tidak bisa dibuka';
export const LOAD_FAILED_NOTE = 'Data lama tidak diubah. Penyimpanan otomatis dimatikan sementara agar data lama tidak tertimpa.';
export const GOT_IT = 'Mengerti';
export const SET_ASIDE = 'Sebagian data tersimpan rusak dan disisihkan ke cadangan.';

/** Backup tag before a migration: v, the old schema, a hyphen, today's date in UTC. */
export function backupTag(schema: number, now = new Date()): string {
  return `v${schema}-${now.toISOString().slice(0, 10)}`;
}

/** Tag of the copy kept aside when stored data could not all be read: the moment in UTC. */
export function asideTag(now = new Date()): string {
  return 'rusak-' + now.toISOString().slice(0, 19).replace(/[-:]/g, '').replace('T', '-');
}

/** `from` is the schema the state was stored in; `text` the stored text as loaded. */
export type Loaded = { state: unknown; from: number; text: string } | { error: Error } | null;

/** Reads the stored state; an older form is backed up first (and waited for), then migrated.
 *  Any failure is a load error and no state is used. */
export async function loadState(): Promise<Loaded> {
  try {
    const text = await Store.loadText();
    if (text === null) return null;
    const state: unknown = JSON.parse(text);
    // Not a stored state at all: read as a state without a list, so it is kept aside and reported.
    if (!isObj(state)) return { state: { schema: SCHEMA, recent: null }, from: SCHEMA, text };
    const v = schemaOf(state);
    if (v < SCHEMA) await Store.backup(text, backupTag(v));
    return { state: migrate(state), from: v, text };
  } catch (e) {
    return { error: e instanceof Error ? e : new Error(String(e)) };
  }
}

async function askAppInfo(): Promise<void> {
  if (!SHELL) return;
  try {
    const info = await inv<{ features?: unknown }>('app_info');
    setFeatures(info && typeof info === 'object' ? info.features : []);
  } catch (e) {
    console.error(e);
    setFeatures([]);
  }
}

/** A file handed over by the shell: its path (an opaque text the page only sends back) and name. */
export type OpenFile = [path: string, name: string];

/** The [path, name] pairs of a `take_open_files` reply; anything else in it is skipped. */
export function openFilesOf(reply: unknown): OpenFile[] {
  if (!Array.isArray(reply)) return [];
  return reply.filter((f): f is OpenFile => Array.isArray(f) && f.length === 2 && typeof f[0] === 'string' && f[0] !== '' && typeof f[1] === 'string');
}

async function takePendingFiles(): Promise<void> {
  const open = UI.openFiles;
  if (!open) return;  // until the open flow exists the files stay pending in the shell
  try {
    const files = openFilesOf(await inv<unknown>('take_open_files'));
    if (files.length) await open(files);
  } catch (e) {
    console.error(e);
  }
}

/** Reads the stored list. What could not be read is kept aside first (a backup of the stored
 *  text); when even that fails, autosave stays off so nothing is overwritten. Answers what to
 *  tell the user once the home screen is there. */
async function takeList(loaded: { state: unknown; from: number; text: string }): Promise<(() => void) | null> {
  const r = readList(loaded.state);
  setRecent(r.items);
  // The shell merges a change form into a list of the same schema only; after a migration the
  // stored list is older, so the migrated items must go out with the first write or be lost.
  if (loaded.from < SCHEMA) for (const it of RECENT) TOUCH.add(it.id);
  if (!r.bad && !r.wrongShape) return null;
  try {
    await Store.backup(loaded.text, asideTag());
    return () => UI.toast(SET_ASIDE, 6000);
  } catch (e) {
    console.error(e);
    blockPersist();
    return () => { void UI.dialog({ title: LOAD_FAILED, body: SET_ASIDE + '\n\n' + LOAD_FAILED_NOTE, buttons: [GOT_IT] }); };
  }
}

export async function start(): Promise<void> {
  if (SHELL && isStickyLabel(LABEL)) {
    UI.startSticky();
    return;
  }
  if (SHELL && isPresenterLabel(LABEL)) {
    UI.startPresenter();
    return;
  }
  for (const a of APPS) (S as Record<string, unknown>)[a] = blankOf(a);
  S.app = APPS[0];
  // Both answers are waited for together: one round trip to the shell, not two.
  const [, loaded] = await Promise.all([askAppInfo(), loadState()]);
  if (MOBILE) document.body.classList.add('mobile');

  let report: (() => void) | null = null;
  if (loaded && 'state' in loaded) report = await takeList(loaded);
  else if (loaded) blockPersist();

  // Nothing changed yet: the first screen neither writes nor reads the store again.
  showHome({ quiet: true });
  report?.();
  // Shown over the home screen, once the interface kit is in place.
  if (loaded && 'error' in loaded) {
    void UI.dialog({ title: LOAD_FAILED, body: loaded.error.message + '\n\n' + LOAD_FAILED_NOTE, buttons: [GOT_IT] });
  }
  UI.applyLang();
  window.addEventListener('resize', debounce(() => {
    try { TOOLS[S.app]?.resize?.(); } catch (e) { console.error(e); }
  }, 150));
  installLifecycle();

  window.__TULIMA_READY = true;
  // Settles style and layout, so it waits until the first screen is there.
  try { document.execCommand('defaultParagraphSeparator', false, 'p'); } catch { /* not supported */ }
  try { UI.startNotes(); } catch (e) { console.error(e); }
  if (SHELL) {
    inv('bundle_ok').catch((e) => console.error(e));
    // Every editor window tracks the settings; only "main" schedules checks (core/updates).
    try { UI.startUpdates(); } catch (e) { console.error(e); }
    if (MULTI) await takePendingFiles();
  }
}
