// Where the work state lives: the shell's store, or local storage in browser mode.
// The only module that knows the run mode for storage.
import { SHELL, inv } from './inv';

export const KEY = 'tulima-v1';
export const LEGACY_KEY = 'mejalipat-v1';
export const BACKUP_PREFIX = 'tulima-v1-cadangan-';

function local(): Storage {
  return globalThis.localStorage;
}

export const Store = {
  /** The stored text, or null when nothing is stored. */
  async loadText(): Promise<string | null> {
    if (SHELL) {
      const r = await inv<unknown>('state_load');
      if (r === null || r === undefined || r === '') return null;
      return typeof r === 'string' ? r : JSON.stringify(r);
    }
    return local().getItem(KEY) ?? local().getItem(LEGACY_KEY);
  },

  /** The stored state, or null; text that is not JSON is an error. */
  async load(): Promise<unknown> {
    const t = await Store.loadText();
    return t === null ? null : JSON.parse(t);
  },

  /** In browser mode the write happens before this returns, so it is safe during unload. */
  save(text: string): Promise<void> {
    if (SHELL) return inv('state_save', { data: text }).then(() => undefined);
    try {
      local().setItem(KEY, text);
      return Promise.resolve();
    } catch (e) {
      return Promise.reject(e);
    }
  },

  backup(text: string, tag: string): Promise<void> {
    if (SHELL) return inv('state_backup', { data: text, tag }).then(() => undefined);
    try { local().setItem(BACKUP_PREFIX + tag, text); } catch { /* a backup that cannot be written is skipped */ }
    return Promise.resolve();
  },
};
