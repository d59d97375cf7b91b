// Picture intake for every editor: which files are redrawn, to what size and format, and the redrawing.

/** Longer side limit of inserted pictures, so the stored HTML stays small. */
export const MAXSIDE = 1600;
const KEEP_TYPES = new Set(['image/png', 'image/jpeg', 'image/gif']);

/** How a picture is stored: as is, or redrawn at w × h in the given type. */
export type Plan = { keep: true } | { keep: false; w: number; h: number; type: 'image/png' | 'image/jpeg' };

/** Redraw when the longer side exceeds `max` (1600 px unless an editor wants less), the file is 900,000
 *  bytes or more, or the type is not PNG/JPEG/GIF. PNG, GIF, SVG and WebP become PNG (they may hold
 *  transparency); everything else JPEG. */
export function plan(type: string, bytes: number, w: number, h: number, max = MAXSIDE): Plan {
  if (KEEP_TYPES.has(type) && Math.max(w, h) <= max && bytes < 900_000) return { keep: true };
  const k = Math.min(1, max / Math.max(w, h, 1));
  const png = /^image\/(png|gif|svg\+xml|webp)$/.test(type);
  return { keep: false, w: Math.max(1, Math.round(w * k)), h: Math.max(1, Math.round(h * k)), type: png ? 'image/png' : 'image/jpeg' };
}

/** Width style of a newly inserted picture: 100% beyond 600 px, else its own width in pixels. */
export const insertWidth = (w: number): string => (w > 600 ? '100%' : Math.round(w) + 'px');

const readURL = (f: Blob): Promise<string> =>
  new Promise((ok, bad) => {
    const r = new FileReader();
    r.onload = () => ok(String(r.result));
    r.onerror = () => bad(r.error);
    r.readAsDataURL(f);
  });

const loadImg = (src: string): Promise<HTMLImageElement> =>
  new Promise((ok, bad) => {
    const i = new Image();
    i.onload = () => ok(i);
    i.onerror = () => bad(new Error('Gambar tidak bisa dibaca'));
    i.src = src;
  });

/** A picture file as a data URL fit for the document (longer side at most `max`), with its pixel size.
 *  Throws when it cannot be decoded. */
export async function readPicture(f: Blob, max = MAXSIDE): Promise<{ src: string; w: number; h: number }> {
  const url = await readURL(f);
  const img = await loadImg(url);
  const w = img.naturalWidth || img.width, h = img.naturalHeight || img.height;
  if (!w || !h) throw new Error('Gambar tidak bisa dibaca');
  const p = plan(f.type, f.size, w, h, max);
  if (p.keep) return { src: url, w, h };
  const cv = document.createElement('canvas');
  cv.width = p.w; cv.height = p.h;
  const ctx = cv.getContext('2d');
  if (!ctx) throw new Error('Gambar tidak bisa dibaca');
  if (p.type === 'image/jpeg') { ctx.fillStyle = '#fff'; ctx.fillRect(0, 0, p.w, p.h); }
  ctx.drawImage(img, 0, 0, p.w, p.h);
  return { src: cv.toDataURL(p.type, 0.86), w: p.w, h: p.h };
}

/** Picture sources kept from pasted HTML: data URLs of picture types. Anything else would need a fetch. */
export const keepPastedSrc = (src: string): boolean => /^data:image\/(png|jpeg|gif|webp|bmp);base64,[a-z0-9+/=\s]*$/i.test(src.trim());
