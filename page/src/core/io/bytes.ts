// Byte helpers shared by the readers and writers: little-endian reads that give 0 beyond the end,
// base64, data URLs and the decoding of text files.

export const u8 = (b: Uint8Array, o: number): number => (o >= 0 && o < b.length ? b[o] : 0);
export const u16 = (b: Uint8Array, o: number): number => u8(b, o) | (u8(b, o + 1) << 8);
export const i16 = (b: Uint8Array, o: number): number => (u16(b, o) << 16) >> 16;
export const u32 = (b: Uint8Array, o: number): number => (u16(b, o) + u16(b, o + 2) * 65536);
export const i32 = (b: Uint8Array, o: number): number => u32(b, o) | 0;

/** The bytes from `start` for `len`, cut at the end of the buffer (never beyond, never negative). */
export function slice(b: Uint8Array, start: number, len: number): Uint8Array {
  const s = Math.max(0, Math.min(b.length, start));
  return b.subarray(s, Math.max(s, Math.min(b.length, s + Math.max(0, len))));
}

/** Joins chunks whose total length is known. */
export function concat(parts: Uint8Array[], total: number): Uint8Array {
  if (parts.length === 1) return parts[0];
  const out = new Uint8Array(total);
  let o = 0;
  for (const p of parts) { out.set(p, o); o += p.length; }
  return out;
}

const B64 = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/';

/** Base64 of bytes; large inputs go through `btoa` in slices so no argument list grows too long. */
export function toBase64(b: Uint8Array): string {
  if (typeof btoa === 'function') {
    const parts: string[] = [];
    const STEP = 0x8000 * 3; // a multiple of 3, so only the last slice carries padding
    for (let i = 0; i < b.length; i += STEP) {
      const s = b.subarray(i, i + STEP);
      parts.push(btoa(String.fromCharCode.apply(null, s as unknown as number[])));
    }
    return parts.join('');
  }
  let out = '';
  for (let i = 0; i < b.length; i += 3) {
    const n = (b[i] << 16) | ((b[i + 1] ?? 0) << 8) | (b[i + 2] ?? 0);
    out += B64[n >> 18] + B64[(n >> 12) & 63] + (i + 1 < b.length ? B64[(n >> 6) & 63] : '=') + (i + 2 < b.length ? B64[n & 63] : '=');
  }
  return out;
}

/** Bytes of a base64 data URL (or of bare base64 text); null when it is not base64. */
export function fromDataURL(url: string): { mime: string; bytes: Uint8Array } | null {
  const m = /^data:([^;,]*)(?:;[^,]*)?;base64,(.*)$/s.exec(url);
  if (!m) return null;
  try {
    const bin = atob(m[2].replace(/\s+/g, ''));
    const bytes = new Uint8Array(bin.length);
    for (let i = 0; i < bin.length; i++) bytes[i] = bin.charCodeAt(i);
    return { mime: m[1].toLowerCase(), bytes };
  } catch {
    return null;
  }
}

export const dataURL = (mime: string, b: Uint8Array): string => `data:${mime};base64,${toBase64(b)}`;

/** Picture type by file extension; only the kinds a web view shows. */
export const PICTURE_MIME: Readonly<Record<string, string>> = {
  png: 'image/png', jpg: 'image/jpeg', jpeg: 'image/jpeg', gif: 'image/gif', bmp: 'image/bmp', webp: 'image/webp',
};

/** Picture type by the file's first bytes (PNG, JPEG, GIF), or ''. */
export function sniffPicture(b: Uint8Array): string {
  if (b[0] === 0x89 && b[1] === 0x50 && b[2] === 0x4e && b[3] === 0x47) return 'image/png';
  if (b[0] === 0xff && b[1] === 0xd8) return 'image/jpeg';
  if (b[0] === 0x47 && b[1] === 0x49 && b[2] === 0x46) return 'image/gif';
  return '';
}

// 0x80–0x9F of Windows-1252; the rest is Latin-1. Decoded here because not every runtime's decoder maps them.
const W1252 = '\u20ac\u0081\u201a\u0192\u201e\u2026\u2020\u2021\u02c6\u2030\u0160\u2039\u0152\u008d\u017d\u008f'
  + '\u0090\u2018\u2019\u201c\u201d\u2022\u2013\u2014\u02dc\u2122\u0161\u203a\u0153\u009d\u017e\u0178';

/** Windows-1252 text (the 8-bit pieces of Word 97 files, text files that are not UTF-8). */
export function decode1252(b: Uint8Array): string {
  const parts: string[] = [];
  const STEP = 0x8000;
  for (let i = 0; i < b.length; i += STEP) {
    const s = b.subarray(i, i + STEP);
    let t = String.fromCharCode.apply(null, s as unknown as number[]);
    if (/[\u0080-\u009f]/.test(t)) t = t.replace(/[\u0080-\u009f]/g, (c) => W1252[c.charCodeAt(0) - 0x80]);
    parts.push(t);
  }
  return parts.join('');
}

/** A text file's content: UTF-8 or UTF-16 by their byte-order marks, UTF-8 when it is valid, else Windows-1252. */
export function decodeText(b: Uint8Array): string {
  if (b[0] === 0xff && b[1] === 0xfe) return new TextDecoder('utf-16le').decode(b.subarray(2));
  if (b[0] === 0xfe && b[1] === 0xff) return new TextDecoder('utf-16be').decode(b.subarray(2));
  const body = b[0] === 0xef && b[1] === 0xbb && b[2] === 0xbf ? b.subarray(3) : b;
  try {
    return new TextDecoder('utf-8', { fatal: true }).decode(body);
  } catch {
    return decode1252(body);
  }
}
