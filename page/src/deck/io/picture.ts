// Pictures of a package as data URLs: the type is taken from the bytes (the part name may lie), and
// only the kinds the page can show are kept.
import { MAX_PICTURE_MB } from '../model';

/** The biggest picture part read, as for pictures inserted by hand. */
export const PICTURE_MAX = MAX_PICTURE_MB * 1024 * 1024;

const startsWith = (b: Uint8Array, sig: number[], at = 0) => sig.every((v, i) => b[at + i] === v);

/** The media type of picture bytes, or null for anything the page cannot show (EMF, WMF, TIFF …). */
export function pictureType(b: Uint8Array): string | null {
  if (startsWith(b, [0x89, 0x50, 0x4e, 0x47])) return 'image/png';
  if (startsWith(b, [0xff, 0xd8, 0xff])) return 'image/jpeg';
  if (startsWith(b, [0x47, 0x49, 0x46, 0x38])) return 'image/gif';
  if (startsWith(b, [0x52, 0x49, 0x46, 0x46]) && startsWith(b, [0x57, 0x45, 0x42, 0x50], 8)) return 'image/webp';
  if (startsWith(b, [0x42, 0x4d])) return 'image/bmp';
  const head = new TextDecoder('utf-8').decode(b.subarray(0, 1024)).replace(/^\uFEFF/, '').trimStart();
  if (/^(<\?xml[^>]*>\s*)?(<!--[\s\S]*?-->\s*)*<svg[\s>]/i.test(head)) return 'image/svg+xml';
  return null;
}

/** Base64 of bytes, in slices (a single huge string argument would overflow the call stack). */
export function base64(b: Uint8Array): string {
  let s = '';
  for (let i = 0; i < b.length; i += 0x8000) s += String.fromCharCode.apply(null, b.subarray(i, i + 0x8000) as unknown as number[]);
  return btoa(s);
}

/** A data URL for picture bytes the page can show, else null. */
export function pictureURL(b: Uint8Array): string | null {
  const type = pictureType(b);
  return type ? `data:${type};base64,${base64(b)}` : null;
}

/** The pixel size of a picture from its header (PNG, JPEG, GIF, WebP, BMP, SVG), or null. */
export function pictureSize(b: Uint8Array): { w: number; h: number } | null {
  const type = pictureType(b);
  const be16 = (i: number) => (b[i] << 8) | b[i + 1];
  const be32 = (i: number) => ((b[i] << 24) | (b[i + 1] << 16) | (b[i + 2] << 8) | b[i + 3]) >>> 0;
  const le16 = (i: number) => b[i] | (b[i + 1] << 8);
  const le24 = (i: number) => b[i] | (b[i + 1] << 8) | (b[i + 2] << 16);
  const le32 = (i: number) => (b[i] | (b[i + 1] << 8) | (b[i + 2] << 16) | (b[i + 3] << 24));
  const ok = (w: number, h: number) => (w > 0 && h > 0 ? { w, h } : null);
  switch (type) {
    case 'image/png': return b.length >= 24 ? ok(be32(16), be32(20)) : null;
    case 'image/gif': return b.length >= 10 ? ok(le16(6), le16(8)) : null;
    case 'image/bmp': return b.length >= 26 ? ok(Math.abs(le32(18)), Math.abs(le32(22))) : null;
    case 'image/webp': {
      if (b.length < 30) return null;
      const kind = String.fromCharCode(b[12], b[13], b[14], b[15]);
      if (kind === 'VP8 ') return ok(le16(26) & 0x3fff, le16(28) & 0x3fff);
      if (kind === 'VP8L') return ok(1 + (((b[22] & 0x3f) << 8) | b[21]), 1 + (((b[24] & 0xf) << 10) | (b[23] << 2) | ((b[22] & 0xc0) >> 6)));
      if (kind === 'VP8X') return ok(1 + le24(24), 1 + le24(27));
      return null;
    }
    case 'image/jpeg': {
      // Walk the segments to the first start-of-frame; the walk is bounded by the bytes.
      let i = 2;
      while (i + 9 < b.length) {
        if (b[i] !== 0xff) { i++; continue; }
        const m = b[i + 1];
        if (m >= 0xc0 && m <= 0xcf && m !== 0xc4 && m !== 0xc8 && m !== 0xcc) return ok(be16(i + 7), be16(i + 5));
        if (m === 0xd8 || m === 0x01 || (m >= 0xd0 && m <= 0xd7) || m === 0xff) { i += m === 0xff ? 1 : 2; continue; }
        i += 2 + be16(i + 2);
      }
      return null;
    }
    case 'image/svg+xml': {
      const head = new TextDecoder('utf-8').decode(b.subarray(0, 4096));
      const tag = /<svg\b[^>]*>/i.exec(head)?.[0] ?? '';
      const dim = (n: string) => { const m = new RegExp(`\\s${n}\\s*=\\s*["']\\s*([0-9.]+)(px)?\\s*["']`, 'i').exec(tag); return m ? +m[1] : NaN; };
      const vb = /viewBox\s*=\s*["']\s*[-0-9.]+[\s,]+[-0-9.]+[\s,]+([0-9.]+)[\s,]+([0-9.]+)/i.exec(tag);
      const w = dim('width'), h = dim('height');
      if (w > 0 && h > 0) return { w, h };
      return vb ? ok(+vb[1], +vb[2]) : null;
    }
    default: return null;
  }
}
