// Property lists (grpprl): sprms, each a code and an operand whose size the code's top bits tell.
import { u8, u16 } from '../../../core/io/bytes';

const SIZE = [1, 1, 2, 4, 2, 2, -1, 3];

/** Calls `fn` with each sprm's code and its operand's place in `b`; stops at `end` or at an operand that
 *  would run past it. */
export function eachSprm(b: Uint8Array, start: number, end: number, fn: (code: number, at: number, size: number) => void): void {
  const stop = Math.min(end, b.length);
  let p = Math.max(0, start);
  while (p + 2 <= stop) {
    const code = u16(b, p);
    let at = p + 2, size = SIZE[code >> 13];
    if (size < 0) {
      if (code === 0xd608 || code === 0xd606) { size = u16(b, p + 2) - 1; at = p + 4; } else { size = u8(b, p + 2); at = p + 3; }
      if (size < 0) return;
    }
    if (at + size > stop) return;
    fn(code, at, size);
    p = at + size;
  }
}
