// A small text store over IndexedDB: one database, one object store, text values by key.
// Browser mode keeps the work state here: local storage holds about 5 MB, a page of pictures more.

/** What the work-state store needs from a key-value store. */
export interface KV {
  /** The text under `key`, or null. */
  get(key: string): Promise<string | null>;
  /** Writes `value` under `key`; resolves once the write is durable, rejects when it failed (the
   *  earlier value is then still there). The request is made before this returns. */
  put(key: string, value: string): Promise<void>;
}

export const DB_NAME = 'tulima';
export const DB_STORE = 'kv';

function done<T>(req: IDBRequest<T>): Promise<T> {
  return new Promise((resolve, reject) => {
    req.onsuccess = () => resolve(req.result);
    req.onerror = () => reject(req.error ?? new Error('IndexedDB'));
  });
}

/** Opens (creating when needed) the store; null when this browser gives no IndexedDB. */
export async function openKV(name = DB_NAME, store = DB_STORE): Promise<KV | null> {
  const idb = (globalThis as { indexedDB?: IDBFactory }).indexedDB;
  if (!idb) return null;
  let db: IDBDatabase;
  try {
    const req = idb.open(name, 1);
    req.onupgradeneeded = () => { if (!req.result.objectStoreNames.contains(store)) req.result.createObjectStore(store); };
    db = await done(req);
  } catch (e) {
    console.error(e);
    return null;
  }
  return {
    async get(key) {
      const v = await done(db.transaction(store, 'readonly').objectStore(store).get(key));
      return typeof v === 'string' ? v : null;
    },
    put(key, value) {
      // Made in this task, so a write started while the page unloads is already on its way.
      const tx = db.transaction(store, 'readwrite', { durability: 'strict' } as IDBTransactionOptions);
      tx.objectStore(store).put(value, key);
      const p = new Promise<void>((resolve, reject) => {
        tx.oncomplete = () => resolve();
        tx.onabort = () => reject(tx.error ?? new Error('IndexedDB write aborted'));
        tx.onerror = () => reject(tx.error ?? new Error('IndexedDB write failed'));
      });
      try { tx.commit?.(); } catch { /* already committing */ }
      return p;
    },
  };
}
