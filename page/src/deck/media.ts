// Pictures live once per deck in its media table (id → data URL); picture elements name their entry
// with `m`. Undo snapshots and autosaves therefore carry a picture once, not once per step or copy.
// The editor keeps every picture it has seen in a pool for the page's life, so a snapshot taken
// before a picture was deleted still finds it after undo.
import type { Deck, El } from './model';

const POOL = new Map<string, string>();
const URLS = new Map<string, string>();

/** A content id for a data URL: two 32-bit hashes over the whole text. */
export function hashId(src: string): string {
  let a = 0x811c9dc5, b = 5381;
  for (let i = 0; i < src.length; i++) {
    const c = src.charCodeAt(i);
    a = Math.imul(a ^ c, 0x01000193);
    b = (Math.imul(b, 33) + c) | 0;
  }
  return 'p' + (a >>> 0).toString(36) + (b >>> 0).toString(36);
}

/** The id under which `src` is stored in `table`: its content id, suffixed when another picture holds it. */
export function idIn(table: Map<string, string> | Record<string, string>, src: string): string {
  const get = (k: string) => (table instanceof Map ? table.get(k) : Object.prototype.hasOwnProperty.call(table, k) ? table[k] : undefined);
  const base = hashId(src);
  for (let n = 0; ; n++) {
    const id = n ? base + '-' + n : base;
    const have = get(id);
    if (have === undefined || have === src) return id;
  }
}

/** Adds a picture to the pool; answers its id. */
export function intern(src: string): string {
  const id = idIn(POOL, src);
  POOL.set(id, src);
  return id;
}

const eachPicture = (d: Deck, f: (el: El) => void) => { for (const s of d.slides) for (const el of s.els) if (el.t === 'img') f(el); };

/** Takes a loaded deck's media into the pool. An id the pool already holds for another picture is
 *  renamed in the deck; pictures still given inline (`src`) move into the table. */
export function adoptMedia(d: Deck): void {
  const rename = new Map<string, string>();
  for (const [id, src] of Object.entries(d.media ?? {})) {
    const have = POOL.get(id);
    if (have === undefined) POOL.set(id, src);
    else if (have !== src) rename.set(id, intern(src));
  }
  eachPicture(d, (el) => {
    if (el.m && rename.has(el.m)) el.m = rename.get(el.m);
    if (typeof el.src === 'string') { el.m = intern(el.src); delete el.src; }
  });
  syncMedia(d);
}

/** Makes the deck's table hold exactly the pictures its elements use, in slide order. */
export function syncMedia(d: Deck): void {
  const table: Record<string, string> = {};
  let n = 0;
  eachPicture(d, (el) => {
    if (!el.m || table[el.m] !== undefined) return;
    const src = d.media?.[el.m] ?? POOL.get(el.m);
    if (src !== undefined) { table[el.m] = src; n++; }
  });
  if (n) d.media = table; else delete d.media;
}

/** The data URL of a picture element, or empty when its entry is missing. */
export function pictureData(d: Deck | null, el: El): string {
  if (!el.m) return typeof el.src === 'string' ? el.src : '';
  return d?.media?.[el.m] ?? POOL.get(el.m) ?? '';
}

function toBlobURL(src: string): string {
  const m = /^data:([^;,]+);base64,(.*)$/s.exec(src);
  if (!m || typeof URL === 'undefined' || typeof URL.createObjectURL !== 'function') return src;
  try {
    const bin = atob(m[2]);
    const bytes = new Uint8Array(bin.length);
    for (let i = 0; i < bin.length; i++) bytes[i] = bin.charCodeAt(i);
    return URL.createObjectURL(new Blob([bytes], { type: m[1] }));
  } catch { return src; }
}

/** An address to draw a picture from: a short blob address made once per picture (a large data
 *  URL would be parsed again by every image that shows it). */
export function pictureURL(d: Deck | null, el: El): string {
  const src = pictureData(d, el);
  if (!src) return '';
  const key = el.m ?? src;
  let url = URLS.get(key);
  if (url === undefined) {
    url = toBlobURL(src);
    URLS.set(key, url);
  }
  return url;
}

/** Tests: forget the pool. */
export function resetMedia(): void {
  for (const u of URLS.values()) if (u.startsWith('blob:')) URL.revokeObjectURL(u);
  POOL.clear();
  URLS.clear();
}
