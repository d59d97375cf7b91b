// Start-up of an editor window: run mode, the work list (backed up and migrated when older),
// the home screen, the ready flag, then the shell-only steps.
import { APPS, RECENT, S, TOUCH, blockPersist, setRecent } from './state';
import { LABEL, MOBILE, MULTI, SHELL, inv, isStickyLabel, setFeatures } from './inv';
import { Store } from './store';
import { UI } from './hooks';
import { TOOLS } from './tools';
import { blankOf } from './items';
import { SCHEMA, migrate, readRecent, schemaOf } from './migrate';
import { installLifecycle } from './lifecycle';
import { showHome } from './home';
import { debounce } from './util';

export const LOAD_FAILED = 'Data tersimpan tidak bisa dibuka';
export const LOAD_FAILED_NOTE = 'Data lama tidak diubah. Penyimpanan otomatis dimatikan sementara agar data lama tidak tertimpa.';
export const GOT_IT = 'Mengerti';

/** Backup tag before a migration: v, the old schema, a hyphen, today's date in UTC. */
export function backupTag(schema: number, now = new Date()): string {
  return `v${schema}-${now.toISOString().slice(0, 10)}`;
}

/** `from` is the schema the state was stored in. */
export type Loaded = { state: unknown; from: number } | { error: Error } | null;

/** Reads the stored state; an older form is backed up first (and waited for), then migrated.
 *  Any failure is a load error and no state is used. */
export async function loadState(): Promise<Loaded> {
  try {
    const text = await Store.loadText();
    if (text === null) return null;
    const state: unknown = JSON.parse(text);
    const v = schemaOf(state);
    if (v < SCHEMA) await Store.backup(text, backupTag(v));
    return { state: migrate(state), from: v };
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

async function takePendingFiles(): Promise<void> {
  const open = UI.openFiles;
  if (!open) return;  // until the open flow exists the files stay pending in the shell
  try {
    const files = await inv<unknown>('take_open_files');
    const paths = Array.isArray(files) ? files.filter((f): f is string => typeof f === 'string') : [];
    if (paths.length) await open(paths);
  } catch (e) {
    console.error(e);
  }
}

export async function start(): Promise<void> {
  if (SHELL && isStickyLabel(LABEL)) {
    UI.startSticky();
    return;
  }
  for (const a of APPS) (S as Record<string, unknown>)[a] = blankOf(a);
  S.app = 'doc';
  await askAppInfo();
  if (MOBILE) document.body.classList.add('mobile');

  const loaded = await loadState();
  if (loaded && 'state' in loaded) {
    setRecent(readRecent(loaded.state));
    // The shell merges a change form into a list of the same schema only; after a migration the
    // stored list is older, so the migrated items must go out with the first write or be lost.
    if (loaded.from < SCHEMA) for (const it of RECENT) TOUCH.add(it.id);
  } else if (loaded) blockPersist();

  showHome();
  // Shown over the home screen, once the interface kit is in place.
  if (loaded && 'error' in loaded) {
    void UI.dialog({ title: LOAD_FAILED, body: loaded.error.message + '\n\n' + LOAD_FAILED_NOTE, buttons: [GOT_IT] });
  }
  UI.applyLang();
  try { document.execCommand('defaultParagraphSeparator', false, 'p'); } catch { /* not supported */ }
  window.addEventListener('resize', debounce(() => {
    try { TOOLS[S.app]?.resize?.(); } catch (e) { console.error(e); }
  }, 150));
  installLifecycle();

  window.__TULIMA_READY = true;
  try { UI.startNotes(); } catch (e) { console.error(e); }
  if (SHELL) {
    inv('bundle_ok').catch((e) => console.error(e));
    if (LABEL === 'main') {
      try { UI.startUpdates(); } catch (e) { console.error(e); }
    }
    if (MULTI) await takePendingFiles();
  }
}
