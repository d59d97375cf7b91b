// What drawing needs from pictures beyond their addresses: small copies for the thumbnail list, made
// once per picture in idle time (two hundred thumbnails each scaling a full-size picture keep the
// engine decoding), and the pictures of the next slide decoded ahead when going slide by slide.
import type { Deck, El } from './model';
import { pictureData, pictureURL } from './media';
import { pictureSize } from './io/picture';

/** The long side of a thumbnail copy: the widest thumbnail (240 px) on a 2× screen showing a
 *  picture that fills its slide. */
export const SMALL_MAX = 480;

/** Pictures of more pixels than this get no copy: making one would decode the whole picture at once
 *  (a hostile file can declare a huge size in a small package). */
export const SMALL_FROM_MAX_PIXELS = 50e6;

/** The size of the copy for a picture of `type` and `size`, or null when the picture is drawn as it is:
 *  kinds with animation or no pixels (GIF, SVG), pictures not much larger than the copy, and huge ones. */
export function smallSize(type: string, size: { w: number; h: number } | null): { w: number; h: number } | null {
  if (!size || !/^image\/(jpeg|png|webp|bmp)$/.test(type) || size.w * size.h > SMALL_FROM_MAX_PIXELS) return null;
  const k = SMALL_MAX / Math.max(size.w, size.h);
  if (k > 0.75) return null;
  return { w: Math.max(1, Math.round(size.w * k)), h: Math.max(1, Math.round(size.h * k)) };
}

/** Media id → the copy's address, or '' when the picture itself is drawn; absent while not yet made. */
const SMALL = new Map<string, string>();
const queue: Array<{ id: string; src: string }> = [];
const queued = new Set<string>();
let busy = false;
let ready: ((id: string, url: string) => void) | null = null;

/** Called when a copy is made, so thumbnails drawn with the picture itself can take it. */
export function onSmallPicture(fn: (id: string, url: string) => void): void { ready = fn; }

const canShrink = (): boolean =>
  typeof createImageBitmap === 'function' && typeof URL !== 'undefined' && typeof URL.createObjectURL === 'function';

const idle = (fn: () => void): void => {
  const w = globalThis as { requestIdleCallback?: (f: () => void, o?: { timeout: number }) => number };
  if (w.requestIdleCallback) w.requestIdleCallback(fn, { timeout: 1000 }); else setTimeout(fn, 40);
};

function bytesOf(src: string): { type: string; bytes: Uint8Array } | null {
  const m = /^data:([^;,]+);base64,(.*)$/s.exec(src);
  if (!m) return null;
  try {
    const bin = atob(m[2]);
    const bytes = new Uint8Array(bin.length);
    for (let i = 0; i < bin.length; i++) bytes[i] = bin.charCodeAt(i);
    return { type: m[1].toLowerCase(), bytes };
  } catch { return null; }
}

/** Makes the copy: decoded at the smaller size off the main thread where the engine can, drawn once
 *  at the size the bitmap came out (never stretched), encoded in the picture's own family. */
async function shrink(src: string): Promise<string> {
  const p = bytesOf(src);
  const size = p ? smallSize(p.type, pictureSize(p.bytes)) : null;
  if (!p || !size) return '';
  const bmp = await createImageBitmap(new Blob([p.bytes as BlobPart], { type: p.type }), { resizeWidth: size.w, resizeHeight: size.h, resizeQuality: 'medium' });
  try {
    const w = Math.min(bmp.width, size.w), h = Math.max(1, Math.round((bmp.height * w) / bmp.width));
    const c = document.createElement('canvas');
    c.width = w;
    c.height = h;
    const g = c.getContext('2d');
    if (!g) return '';
    g.drawImage(bmp, 0, 0, w, h);
    const jpeg = p.type === 'image/jpeg';
    const out = await new Promise<Blob | null>((r) => c.toBlob(r, jpeg ? 'image/jpeg' : 'image/png', 0.85));
    return out && out.size < p.bytes.length ? URL.createObjectURL(out) : '';
  } finally { bmp.close(); }
}

function pump(): void {
  if (busy || !queue.length) return;
  busy = true;
  idle(() => {
    const { id, src } = queue.shift()!;
    shrink(src).catch(() => '').then((url) => {
      queued.delete(id);
      SMALL.set(id, url);
      if (url) ready?.(id, url);
      busy = false;
      pump();
    });
  });
}

/** Copies still to be made (the benchmark waits for them). */
export const smallPending = (): number => queue.length + (busy ? 1 : 0);

/** The address a thumbnail draws a picture from: its copy once made, else the picture itself (the
 *  copy is then asked for). */
export function smallPictureURL(d: Deck | null, el: El): string {
  const id = el.m;
  const small = id ? SMALL.get(id) : undefined;
  if (small) return small;
  if (id && small === undefined && !queued.has(id) && canShrink()) {
    const src = pictureData(d, el);
    if (src) { queued.add(id); queue.push({ id, src }); pump(); }
  }
  return pictureURL(d, el);
}

// ---- decoding ahead ----------------------------------------------------------------------------

const WARM_MAX = 8;
/** Pictures decoded ahead, held so the engine keeps them; the oldest go first. */
const warm = new Map<string, HTMLImageElement>();

let ahead: { d: Deck; j: number } | null = null;

/** Decodes, in idle time, the pictures of slide `j`: the next one in the direction of travel, so
 *  going through a deck slide by slide finds each slide's pictures ready. Only the latest slide asked
 *  for counts (a held key asks for many). */
export function decodeAhead(d: Deck, j: number): void {
  if (typeof Image === 'undefined') return;
  const waiting = ahead !== null;
  ahead = { d, j };
  if (waiting) return;
  idle(() => {
    const a = ahead!;
    ahead = null;
    for (const el of a.d.slides[a.j]?.els ?? []) {
      if (el.t !== 'img') continue;
      const url = pictureURL(a.d, el);
      if (!url) continue;
      const had = warm.get(url);
      if (had) { warm.delete(url); warm.set(url, had); continue; }
      const im = new Image();
      im.decoding = 'async';
      im.src = url;
      if (typeof im.decode === 'function') im.decode().catch(() => {});
      warm.set(url, im);
      while (warm.size > WARM_MAX) warm.delete(warm.keys().next().value!);
    }
  });
}

/** Tests: forget the copies. */
export function resetPictures(): void {
  for (const u of SMALL.values()) if (u) URL.revokeObjectURL(u);
  SMALL.clear();
  queue.length = 0;
  queued.clear();
  warm.clear();
  ahead = null;
  busy = false;
}
