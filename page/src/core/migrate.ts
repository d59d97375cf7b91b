// Stored forms of the work list: reading the list back, and bringing older forms to schema 3.
import { APPS, isApp, type Item } from './state';
import { PASS_DEPTH, sanitizeApp } from './sanitize';
import { isBlank, itemTitle } from './items';
import { IDENT, isObj, withinDepth, type Obj } from './guards';
import { uid } from './util';

export const SCHEMA = 3;
export const NEWER = 'Data dibuat oleh versi Tulima yang lebih baru';
export const NO_STEP = 'Tidak ada migrasi dari versi ';

/** One step per older schema; each returns the state of the next schema. */
export const MIGRATIONS: Record<number, (s: Obj, now: number) => Obj> = {
  // Schema 1 is the earlier product's data with schema 2's content.
  1: (s) => ({ ...s, schema: 2 }),
  // Schema 2 held one item per tool; schema 3 holds the work list.
  2: (s, now) => {
    const recent: Obj[] = [];
    for (const app of APPS) {
      const data = s[app];
      if (!isObj(data)) continue;
      try {
        if (!withinDepth(data, PASS_DEPTH) || isBlank(app, sanitizeApp(app, data))) continue;
      } catch (e) {
        console.error(e);
        continue;
      }
      recent.push({ id: uid(), app, title: '', at: now - 1000 * recent.length, data });
    }
    return { schema: 3, recent };
  },
};

/** The schema of a stored state: its `schema` as a number, 1 when that is 0 or not a number. */
export function schemaOf(state: unknown): number {
  const v = Number(isObj(state) ? state.schema : undefined);
  return v && Number.isFinite(v) ? v : 1;
}

/** Brings a stored state to schema 3; throws with the user's message when it cannot. */
export function migrate(state: unknown, now = Date.now()): Obj {
  let s: Obj = isObj(state) ? state : {};
  let v = schemaOf(state);
  if (v > SCHEMA) throw new Error(NEWER);
  while (v < SCHEMA) {
    const step = MIGRATIONS[v];
    if (!step) throw new Error(NO_STEP + v);
    s = step(s, now);
    const next = schemaOf(s);
    if (next <= v) throw new Error(NO_STEP + v);
    v = next;
  }
  return s;
}

/** What reading the stored list found: the working list, the entries that could not be read, and
 *  whether the state itself had the wrong shape (no list at all). */
export interface ReadResult { items: Item[]; bad: number; wrongShape: boolean }

/** Stored list to working list: entries that are not work items are skipped, each item is
 *  cleaned (one that cannot be is dropped and counted) and blank ones are dropped. Every other
 *  item is read: what the list keeps is `keepRule`'s to say, and it never drops work that exists
 *  nowhere else without asking. Two items with the same id are told apart: the later one gets a
 *  new id. The mark of an item kept in a file (`f`) is read as it was stored. */
export function readList(state: unknown, now = Date.now()): ReadResult {
  const list = isObj(state) && Array.isArray(state.recent) ? state.recent : null;
  const out: Item[] = [];
  const ids = new Set<string>();
  let bad = 0;
  for (const e of list ?? []) {
    if (!isObj(e) || !isApp(e.app) || !isObj(e.data) || !Object.keys(e.data).length) continue;
    const app = e.app;
    let data: Item['data'];
    try {
      if (!withinDepth(e.data, PASS_DEPTH)) throw new Error('nested too deep');
      data = sanitizeApp(app, e.data);
      if (isBlank(app, data)) continue;
    } catch (err) {
      console.error(err);
      bad++;
      continue;
    }
    let id = IDENT(e.id, 20);
    while (ids.has(id)) id = uid();
    ids.add(id);
    const at = typeof e.at === 'number' && Number.isFinite(e.at) ? e.at : now;
    const it = { id, app, title: itemTitle(app, data), at, data } as Item;
    if (e.f === 1) it.f = 1;
    out.push(it);
  }
  return { items: out, bad, wrongShape: !list };
}

/** Stored list to working list (see `readList`). */
export function readRecent(state: unknown, now = Date.now()): Item[] {
  return readList(state, now).items;
}
