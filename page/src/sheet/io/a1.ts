// Cell addresses as files write them ("B3", "$B$3", "A1:C9"), read into 0-based indexes.
import type { Quad } from '../engine/model';

/** [row, column] of an address, or null. Columns beyond "XFD" and rows beyond 1048576 are not addresses. */
export function parseA1(ref: string): [number, number] | null {
  let i = 0, c = 0, r = 0;
  const n = ref.length;
  if (ref.charCodeAt(i) === 36) i++;
  const c0 = i;
  for (; i < n; i++) {
    const ch = ref.charCodeAt(i) | 32;
    if (ch < 97 || ch > 122) break;
    c = c * 26 + ch - 96;
  }
  if (i === c0 || i - c0 > 3) return null;
  if (ref.charCodeAt(i) === 36) i++;
  const r0 = i;
  for (; i < n; i++) {
    const ch = ref.charCodeAt(i);
    if (ch < 48 || ch > 57) return null;
    r = r * 10 + ch - 48;
  }
  if (i === r0 || i - r0 > 7 || r < 1 || r > 1048576 || c > 16384) return null;
  return [r - 1, c - 1];
}

/** [r1, c1, r2, c2] of "A1:C9" (corners in any order) or of a single address, or null. */
export function parseRange(ref: string): Quad | null {
  const p = ref.indexOf(':');
  const a = parseA1(p < 0 ? ref : ref.slice(0, p));
  const b = p < 0 ? a : parseA1(ref.slice(p + 1));
  if (!a || !b) return null;
  return [Math.min(a[0], b[0]), Math.min(a[1], b[1]), Math.max(a[0], b[0]), Math.max(a[1], b[1])];
}
