// ZIP intake for packages from outside. The archive's own directory is read before anything is
// inflated: too many entries or too large a declared total refuses the file. Every part is then
// inflated as a stream that stops at its cap (and at its declared size, so a lying header gains
// nothing). Part names are matched without regard to case, as the package format wants.
import JSZip from 'jszip';

export interface ZipCaps {
  /** Entries in the archive. */
  parts: number;
  /** Sum of the declared uncompressed sizes. */
  total: number;
}

export const ZIP_CAPS: ZipCaps = { parts: 10_000, total: 512 * 1024 * 1024 };

/** A file that is not a usable package; the message is for the log, the user sees the file name. */
export class PackageError extends Error {}

const u16 = (b: Uint8Array, i: number) => b[i] | (b[i + 1] << 8);
const u32 = (b: Uint8Array, i: number) => (b[i] | (b[i + 1] << 8) | (b[i + 2] << 16) | (b[i + 3] << 24)) >>> 0;

/** The entry count from the end-of-central-directory record (Zip64 aware), or −1 when there is none. */
export function zipEntryCount(b: Uint8Array): number {
  const stop = Math.max(0, b.length - 22 - 0xffff);
  for (let i = b.length - 22; i >= stop; i--) {
    if (b[i] !== 0x50 || u32(b, i) !== 0x06054b50) continue;
    const n = u16(b, i + 10);
    if (n !== 0xffff) return n;
    // Zip64: the locator just before points at the larger record.
    const loc = i - 20;
    if (loc < 0 || u32(b, loc) !== 0x07064b50) return -1;
    const at = u32(b, loc + 8) + u32(b, loc + 12) * 2 ** 32;
    if (at + 56 > b.length || u32(b, at) !== 0x06064b50) return -1;
    return u32(b, at + 32) + u32(b, at + 36) * 2 ** 32;
  }
  return -1;
}

type Entry = JSZip.JSZipObject & { _data?: { uncompressedSize?: number } };
interface Stream { on(ev: string, fn: (x: never) => void): Stream; resume(): Stream; pause(): Stream }

export class Zip {
  private readonly byName = new Map<string, Entry>();
  private constructor(zip: JSZip) {
    zip.forEach((_p, f) => { if (!f.dir) this.byName.set(f.name.toLowerCase(), f as Entry); });
  }

  /** Opens an archive within the caps; throws `PackageError` for anything that is not one. */
  static async open(bytes: Uint8Array, caps: ZipCaps = ZIP_CAPS): Promise<Zip> {
    const n = zipEntryCount(bytes);
    if (n < 0) throw new PackageError('bukan arsip ZIP');
    if (n > caps.parts) throw new PackageError(`terlalu banyak bagian (${n})`);
    let zip: JSZip;
    try { zip = await JSZip.loadAsync(bytes, { checkCRC32: false }); } catch (e) { throw new PackageError('arsip ZIP rusak: ' + String(e)); }
    const z = new Zip(zip);
    if (z.byName.size > caps.parts) throw new PackageError(`terlalu banyak bagian (${z.byName.size})`);
    let total = 0;
    for (const f of z.byName.values()) total += declared(f);
    if (total > caps.total) throw new PackageError('isi arsip terlalu besar');
    return z;
  }

  has(name: string): boolean { return this.byName.has(name.toLowerCase()); }
  names(): string[] { return [...this.byName.values()].map((f) => f.name); }
  /** The declared uncompressed size of a part, or −1 when it is missing. */
  size(name: string): number { const f = this.byName.get(name.toLowerCase()); return f ? declared(f) : -1; }

  /** The bytes of a part, or null when it is missing; throws when it inflates past `max`. */
  async bytes(name: string, max: number): Promise<Uint8Array | null> {
    const f = this.byName.get(name.toLowerCase());
    if (!f) return null;
    const limit = Math.min(max, declared(f));
    if (declared(f) > max) throw new PackageError(`bagian terlalu besar: ${name}`);
    return inflate(f, limit, name);
  }
}

const declared = (f: Entry): number => {
  const n = f._data?.uncompressedSize;
  return typeof n === 'number' && n >= 0 ? n : Number.MAX_SAFE_INTEGER;
};

/** Inflates one entry as a stream, refusing it as soon as it passes `limit` bytes. */
function inflate(f: Entry, limit: number, name: string): Promise<Uint8Array> {
  return new Promise((resolve, reject) => {
    const chunks: Uint8Array[] = [];
    let got = 0, done = false;
    const finish = (e: Error | null) => {
      if (done) return;
      done = true;
      if (e) { reject(e); return; }
      const out = new Uint8Array(got);
      let at = 0;
      for (const c of chunks) { out.set(c, at); at += c.length; }
      resolve(out);
    };
    let s: Stream;
    try { s = (f as unknown as { internalStream(t: string): Stream }).internalStream('uint8array'); } catch (e) { finish(new PackageError(String(e))); return; }
    s.on('data', ((c: Uint8Array) => {
      if (done) return;
      got += c.length;
      if (got > limit) { s.pause(); finish(new PackageError(`bagian lebih besar dari yang tertulis: ${name}`)); return; }
      chunks.push(c);
    }) as never)
      .on('error', ((e: unknown) => finish(e instanceof Error ? e : new PackageError(String(e)))) as never)
      .on('end', (() => finish(null)) as never)
      .resume();
  });
}
