// Word 97 files for reader tests: a fixture's streams taken apart, changed, and put back into a compound file.
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { CFB } from 'xlsx';

export const FIX = path.join(__dirname, '../../fixtures/doc');
export const fixture = (name: string): Uint8Array => new Uint8Array(readFileSync(path.join(FIX, name)));

export interface Streams { wd: Uint8Array; table: Uint8Array; tableName: string; data: Uint8Array | null }

const le = (b: Uint8Array) => new DataView(b.buffer, b.byteOffset, b.byteLength);

/** Takes a Word 97 file apart, lets `change` edit its streams, and builds the file again. */
export function rebuild(bytes: Uint8Array, change: (s: Streams) => void): Uint8Array {
  const cfb = CFB.read(bytes, { type: 'array' });
  const get = (n: string) => { const e = CFB.find(cfb, n); return e?.content ? Uint8Array.from(e.content as ArrayLike<number>) : null; };
  const wd = get('WordDocument')!;
  const tableName = le(wd).getUint16(0x0a, true) & 0x0200 ? '1Table' : '0Table';
  const s: Streams = { wd, table: get(tableName)!, tableName, data: get('Data') };
  change(s);
  const put = (n: string, b: Uint8Array | null) => { const e = CFB.find(cfb, n); if (e && b) { e.content = b as never; e.size = b.length; } };
  put('WordDocument', s.wd); put(s.tableName, s.table); put('Data', s.data);
  return new Uint8Array(CFB.write(cfb, { type: 'array' }) as ArrayLike<number> as number[]);
}

/** Where the FIB keeps things: story lengths and the offset/size pair of structure i. */
export function fibAt(wd: Uint8Array): { ccp(o: number): number; pair(i: number): number } {
  const v = le(wd);
  const csw = v.getUint16(32, true);
  const lw = 34 + 2 * csw + 2;
  const cslw = v.getUint16(lw - 2, true);
  const pairs = lw + 4 * cslw + 2;
  return { ccp: (o) => lw + o, pair: (i) => pairs + 8 * i };
}

export const grow = (a: Uint8Array, extra: Uint8Array): Uint8Array => { const o = new Uint8Array(a.length + extra.length); o.set(a); o.set(extra, a.length); return o; };

/**
 * Replaces the main text with pieces of the given text and encoding, appended to the main stream, with a new
 * piece table at the end of the table stream; the other stories are emptied.
 */
export function withPieces(s: Streams, pieces: { text: string; wide: boolean }[]): void {
  const fib = fibAt(s.wd);
  const bytes: number[] = [];
  const descs: number[] = [];
  const cps = [0];
  let base = s.wd.length;
  for (const p of pieces) {
    const start = base + bytes.length;
    for (const ch of p.text) {
      const c = ch.charCodeAt(0);
      if (p.wide) bytes.push(c & 255, c >> 8);
      else bytes.push(c === 0x20ac ? 0x80 : c);
    }
    descs.push(p.wide ? start : (start * 2) | 0x40000000);
    cps.push(cps[cps.length - 1] + p.text.length);
  }
  s.wd = grow(s.wd, Uint8Array.from(bytes));
  base = s.table.length;
  const n = pieces.length;
  const clx = new Uint8Array(5 + 4 * (n + 1) + 8 * n);
  const v = le(clx);
  clx[0] = 2;
  v.setUint32(1, 4 * (n + 1) + 8 * n, true);
  cps.forEach((cp, i) => v.setUint32(5 + 4 * i, cp, true));
  descs.forEach((fc, i) => v.setUint32(5 + 4 * (n + 1) + 8 * i + 2, fc >>> 0, true));
  s.table = grow(s.table, clx);
  const w = le(s.wd);
  w.setUint32(fib.pair(33), base, true);
  w.setUint32(fib.pair(33) + 4, clx.length, true);
  w.setInt32(fib.ccp(12), cps[cps.length - 1], true);
  w.setInt32(fib.ccp(16), 0, true);
  w.setInt32(fib.ccp(20), 0, true);
}
