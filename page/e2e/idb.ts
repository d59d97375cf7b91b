// Reading what browser mode stored in IndexedDB, from a test.
import type { Page } from 'playwright-core';

/** Browser mode keeps the work state (and its backups) in IndexedDB: every key and its text. */
export async function readIdb(page: Page): Promise<Record<string, string>> {
  return page.evaluate(() => new Promise<Record<string, string>>((resolve, reject) => {
    const req = indexedDB.open('tulima', 1);
    req.onupgradeneeded = () => { if (!req.result.objectStoreNames.contains('kv')) req.result.createObjectStore('kv'); };
    req.onerror = () => reject(req.error);
    req.onsuccess = () => {
      const db = req.result;
      const out: Record<string, string> = {};
      const c = db.transaction('kv', 'readonly').objectStore('kv').openCursor();
      c.onerror = () => reject(c.error);
      c.onsuccess = () => {
        const cur = c.result;
        if (!cur) { db.close(); resolve(out); return; }
        out[String(cur.key)] = cur.value as string;
        cur.continue();
      };
    };
  }));
}
