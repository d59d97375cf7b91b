// Where the work state lives: the shell's store, or IndexedDB in browser mode (local storage
// when this browser has none). The only module that knows the run mode for storage.
import { SHELL, inv } from './inv';
import { openKV, type KV } from './idb';

export const KEY = 'tulima-v1';
export const LEGACY_KEY = 'mejalipat-v1';
export const BACKUP_PREFIX = 'tulima-v1-cadangan-';

function local(): Storage {
  return globalThis.localStorage;
}

// Opened once; kept resolved so a write during unload is made at once.
let kvOpen: Promise<KV | null> | null = null;
let kvNow: KV | null | undefined;
function kv(): Promise<KV | null> {
  kvOpen ??= openKV().then((k) => (kvNow = k));
  return kvOpen;
}

/** Tests put their own store here (null: no IndexedDB in this browser). */
export function setKV(k: KV | null): void {
  kvNow = k;
  kvOpen = Promise.resolve(k);
}

export const Store = {
  /** The stored text, or null when nothing is stored. In browser mode IndexedDB comes first; the
   *  local-storage keys of earlier versions are read while it holds nothing yet. A failing
   *  IndexedDB read is an error, never a reason to fall back on an older copy. */
  async loadText(): Promise<string | null> {
    if (SHELL) {
      const r = await inv<unknown>('state_load');
      if (r === null || r === undefined || r === '') return null;
      return typeof r === 'string' ? r : JSON.stringify(r);
    }
    const k = await kv();
    if (k) {
      const t = await k.get(KEY);
      if (t !== null) return t;
    }
    return local().getItem(KEY) ?? local().getItem(LEGACY_KEY);
  },

  /** The stored state, or null; text that is not JSON is an error. */
  async load(): Promise<unknown> {
    const t = await Store.loadText();
    return t === null ? null : JSON.parse(t);
  },

  /** Resolves once written; a failed write leaves the earlier one in place. In browser mode the
   *  write is under way before this returns, so it is safe to call while the page is unloading. */
  save(text: string): Promise<void> {
    if (SHELL) return inv('state_save', { data: text }).then(() => undefined);
    if (kvNow) return kvNow.put(KEY, text);
    if (kvNow === undefined) return kv().then((k) => (k ? k.put(KEY, text) : saveLocal(KEY, text)));
    return saveLocal(KEY, text);
  },

  /** Keeps a copy under the tag. A browser-mode copy that cannot be written is skipped. */
  backup(text: string, tag: string): Promise<void> {
    if (SHELL) return inv('state_backup', { data: text, tag }).then(() => undefined);
    return kv()
      .then((k) => (k ? k.put(BACKUP_PREFIX + tag, text) : saveLocal(BACKUP_PREFIX + tag, text)))
      .catch((e) => { console.error(e); });
  },
};

function saveLocal(key: string, text: string): Promise<void> {
  try {
    local().setItem(key, text);
    return Promise.resolve();
  } catch (e) {
    return Promise.reject(e);
  }
}
