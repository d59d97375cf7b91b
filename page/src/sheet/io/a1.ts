// Cell addresses as files write them ("B3", "$B$3", "A1:C9"), read into 0-based indexes.
import type { Quad } from '../engine/model';

/** Columns per row in a packed address. */
export const PACK = 16384;

/** The address written in `s` from `from` to `to`, packed as row × 16384 + column; -1 when it is none. Columns
 *  beyond "XFD" and rows beyond 1048576 are not addresses. Reads the text in place, so a worksheet's million cell
 *  addresses cost no slicing. */
export function readA1(s: string, from: number, to: number): number {
  let i = from, c = 0, r = 0;
  if (s.charCodeAt(i) === 36) i++;
  const c0 = i;
  for (; i < to; i++) {
    const ch = s.charCodeAt(i) | 32;
    if (ch < 97 || ch > 122) break;
    c = c * 26 + ch - 96;
  }
  if (i === c0 || i - c0 > 3) return -1;
  if (s.charCodeAt(i) === 36) i++;
  const r0 = i;
  for (; i < to; i++) {
    const ch = s.charCodeAt(i);
    if (ch < 48 || ch > 57) return -1;
    r = r * 10 + ch - 48;
  }
  if (i === r0 || i - r0 > 7 || r < 1 || r > 1048576 || c > PACK) return -1;
  return (r - 1) * PACK + c - 1;
}

/** [row, column] of an address, or null. */
export function parseA1(ref: string): [number, number] | null {
  const p = readA1(ref, 0, ref.length);
  return p < 0 ? null : [Math.floor(p / PACK), p % PACK];
}

/** [r1, c1, r2, c2] of "A1:C9" (corners in any order) or of a single address, or null. */
export function parseRange(ref: string): Quad | null {
  const p = ref.indexOf(':');
  const a = parseA1(p < 0 ? ref : ref.slice(0, p));
  const b = p < 0 ? a : parseA1(ref.slice(p + 1));
  if (!a || !b) return null;
  return [Math.min(a[0], b[0]), Math.min(a[1], b[1]), Math.max(a[0], b[0]), Math.max(a[1], b[1])];
}
