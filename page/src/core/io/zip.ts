// ZIP intake for packages from outside (DOCX, XLSX). The central directory is read here before anything is
// inflated: too many parts or too many declared bytes refuse the file at once. Inflating then runs as a
// stream that stops as soon as a part yields more than it declared, so a lying directory cannot make a
// bomb either. Where the runtime has a native DEFLATE decoder (web views, workers, node) parts are inflated with it
// straight from the package's bytes, several times faster than JSZip, which does it everywhere else; both hand
// out chunks asynchronously, so the window keeps running.
import JSZip from 'jszip';
import { concat, u16, u32 } from './bytes';

export interface ZipLimits {
  /** Most parts a package may hold. */
  parts: number;
  /** Most bytes all parts may declare together (uncompressed). */
  total: number;
  /** Most bytes one part may declare. */
  part: number;
}

export const ZIP_LIMITS: Readonly<ZipLimits> = { parts: 5000, total: 512 * 2 ** 20, part: 256 * 2 ** 20 };

/** A package refused for its container: damaged, or beyond the limits. No other reader gets it. */
export class FileRefused extends Error {
  override name = 'FileRefused';
}

/** A part as the central directory declares it: sizes, compression method and where its local header starts. */
export interface ZipEntry { name: string; size: number; csize: number; method: number; offset: number }

const SIG_EOCD = 0x06054b50, SIG_CD = 0x02014b50, SIG_LOCAL = 0x04034b50, SIG_Z64_LOC = 0x07064b50, SIG_Z64_EOCD = 0x06064b50;
const u64 = (b: Uint8Array, o: number): number => u32(b, o) + u32(b, o + 4) * 2 ** 32;

/** The central directory's entries with their declared sizes, checked against the limits. */
export function zipDirectory(b: Uint8Array, lim: ZipLimits = ZIP_LIMITS): ZipEntry[] {
  let e = -1;
  for (let o = b.length - 22; o >= 0 && o >= b.length - 22 - 0xffff; o--) {
    if (u32(b, o) === SIG_EOCD) { e = o; break; }
  }
  if (e < 0) throw new FileRefused('bukan berkas ZIP');
  let count = u16(b, e + 10), cdSize = u32(b, e + 12), cdOff = u32(b, e + 16);
  if (count === 0xffff || cdOff === 0xffffffff || cdSize === 0xffffffff) {
    const loc = e - 20;
    if (u32(b, loc) !== SIG_Z64_LOC) throw new FileRefused('direktori ZIP rusak');
    const z = u64(b, loc + 8);
    if (z > b.length - 56 || u32(b, z) !== SIG_Z64_EOCD) throw new FileRefused('direktori ZIP rusak');
    count = u64(b, z + 32); cdSize = u64(b, z + 40); cdOff = u64(b, z + 48);
  }
  if (count > lim.parts) throw new FileRefused('terlalu banyak bagian dalam berkas');
  if (cdOff + cdSize > b.length || count * 46 > cdSize) throw new FileRefused('direktori ZIP rusak');
  const out: ZipEntry[] = [];
  const utf8 = new TextDecoder();
  let total = 0;
  for (let i = 0, o = cdOff; i < count; i++) {
    if (o + 46 > cdOff + cdSize || u32(b, o) !== SIG_CD) throw new FileRefused('direktori ZIP rusak');
    let csize = u32(b, o + 20), size = u32(b, o + 24), offset = u32(b, o + 42);
    const method = u16(b, o + 10);
    const nlen = u16(b, o + 28), xlen = u16(b, o + 30), clen = u16(b, o + 32);
    const name = utf8.decode(b.subarray(o + 46, o + 46 + nlen));
    if (size === 0xffffffff || csize === 0xffffffff || offset === 0xffffffff) {
      // ZIP64 extra field: the 64-bit values that are marked in the fixed fields, in that order.
      for (let x = o + 46 + nlen, end = x + xlen; x + 4 <= end;) {
        const id = u16(b, x), len = u16(b, x + 2);
        if (id === 1) {
          let f = x + 4;
          if (size === 0xffffffff) { size = u64(b, f); f += 8; }
          if (csize === 0xffffffff) { csize = u64(b, f); f += 8; }
          if (offset === 0xffffffff) offset = u64(b, f);
          break;
        }
        x += 4 + len;
      }
    }
    if (size > lim.part) throw new FileRefused('bagian berkas terlalu besar');
    total += size;
    if (total > lim.total) throw new FileRefused('isi berkas terlalu besar');
    out.push({ name, size, csize, method, offset });
    o += 46 + nlen + xlen + clen;
  }
  return out;
}

/** One opened package: parts by name, inflated on demand within their declared sizes. */
export class Package {
  private readonly sizes = new Map<string, number>();
  private readonly entries = new Map<string, ZipEntry>();
  private readonly lower = new Map<string, string>();
  private used = 0;

  constructor(private readonly zip: JSZip, entries: ZipEntry[], private readonly lim: ZipLimits, private readonly raw?: Uint8Array) {
    for (const e of entries) { this.sizes.set(e.name, e.size); this.entries.set(e.name, e); }
    for (const name of Object.keys(zip.files)) if (!zip.files[name].dir) this.lower.set(name.toLowerCase(), name);
  }

  /** Part names are matched without regard to case, as the package format says. */
  private real(name: string): string | undefined {
    return this.zip.files[name] && !this.zip.files[name].dir ? name : this.lower.get(name.toLowerCase());
  }

  has(name: string): boolean { return this.real(name) !== undefined; }

  names(): string[] { return [...this.lower.values()]; }

  /** The size a part declares (uncompressed), or undefined. */
  size(name: string): number | undefined {
    const real = this.real(name);
    return real === undefined ? undefined : this.sizes.get(real);
  }

  /** Inflates a part within its limits, handing its bytes to `take` piece by piece; false when there is no such
   *  part. Throws `FileRefused` when it inflates beyond its size. */
  private async pieces(name: string, take: (piece: Uint8Array) => void): Promise<boolean> {
    const real = this.real(name);
    if (real === undefined) return false;
    const declared = this.sizes.get(real);
    const budget = this.lim.total - this.used;
    const max = Math.min(declared ?? budget, budget, this.lim.part);
    let n = 0;
    const count = (p: Uint8Array) => { n += p.length; take(p); };
    if (!(await this.native(real, max, count))) await inflate(this.zip.files[real], max, count);
    this.used += n;
    return true;
  }

  /** A part's bytes, or null when there is no such part. Throws `FileRefused` when it inflates beyond its size. */
  async bytes(name: string): Promise<Uint8Array | null> {
    const parts: Uint8Array[] = [];
    let n = 0;
    if (!(await this.pieces(name, (p) => { parts.push(p); n += p.length; }))) return null;
    return concat(parts, n);
  }

  /** A part inflated by the runtime's own decoder into `take`; false where that cannot be done (then JSZip does
   *  it), which is only known before the first piece. */
  private async native(name: string, max: number, take: (piece: Uint8Array) => void): Promise<boolean> {
    const e = this.entries.get(name), b = this.raw;
    if (!e || !b || e.method !== 8 || typeof DecompressionStream === 'undefined') return false;
    if (u32(b, e.offset) !== SIG_LOCAL) return false;
    const start = e.offset + 30 + u16(b, e.offset + 26) + u16(b, e.offset + 28);
    if (start + e.csize > b.length) return false;
    let started = false;
    try {
      await inflateNative(b.subarray(start, start + e.csize), max, (p) => { started = true; take(p); });
      return true;
    } catch (err) {
      if (err instanceof FileRefused || started) throw err instanceof FileRefused ? err : new FileRefused('berkas ZIP rusak: ' + ((err as Error)?.message || err));
      return false;
    }
  }

  /** A part as UTF-8 text (a UTF-16 part is decoded by its byte-order mark), decoded as it inflates so the whole
   *  part never sits in memory twice. */
  async text(name: string): Promise<string | null> {
    const out: string[] = [];
    return (await this.textPieces(name, (t) => out.push(t))) ? out.join('') : null;
  }

  /** A part's text handed to `take` piece by piece as it inflates (a reader of a huge part never holds all of it);
   *  false when there is no such part. */
  async textPieces(name: string, take: (text: string) => void): Promise<boolean> {
    let dec: TextDecoder | null = null, head: Uint8Array | null = null;
    const found = await this.pieces(name, (p) => {
      if (!dec) {
        const b = head ? concat([head, p], head.length + p.length) : p;
        if (b.length < 2) { head = b; return; }
        head = null;
        const bom16 = (b[0] === 0xff && b[1] === 0xfe) || (b[0] === 0xfe && b[1] === 0xff);
        dec = new TextDecoder(bom16 ? (b[0] === 0xff ? 'utf-16le' : 'utf-16be') : 'utf-8');
        p = b;
      }
      const t = dec.decode(p, { stream: true });
      if (t) take(t);
    });
    if (!found) return false;
    const t = dec ? (dec as TextDecoder).decode() : head ? new TextDecoder().decode(head) : '';
    if (t) take(t);
    return true;
  }

  /** Inflates every part once within its limits, so another reader can be given the same bytes safely. */
  async verifyAll(): Promise<void> {
    const used = this.used;
    for (const name of this.lower.values()) await this.bytes(name);
    this.used = used;
  }
}

type Stream = {
  on(ev: 'data', f: (d: Uint8Array) => void): Stream;
  on(ev: 'error', f: (e: Error) => void): Stream;
  on(ev: 'end', f: () => void): Stream;
  resume(): Stream;
  pause(): Stream;
};

/** Inflates raw DEFLATE data with the runtime's decoder into `take`, refusing it as soon as it yields more than
 *  `max` bytes. */
async function inflateNative(data: Uint8Array, max: number, take: (piece: Uint8Array) => void): Promise<void> {
  const ds = new DecompressionStream('deflate-raw');
  const w = ds.writable.getWriter();
  w.write(data as BufferSource).catch(() => {});
  w.close().catch(() => {});
  const rd = ds.readable.getReader();
  let n = 0;
  for (;;) {
    const { done, value } = await rd.read();
    if (done) break;
    n += value.length;
    if (n > max) { rd.cancel().catch(() => {}); throw new FileRefused('isi berkas lebih besar dari yang tertulis'); }
    take(value);
  }
}

/** Inflates one entry into `take`, refusing it as soon as it yields more than `max` bytes. */
function inflate(obj: JSZip.JSZipObject, max: number, take: (piece: Uint8Array) => void): Promise<void> {
  return new Promise((ok, bad) => {
    let n = 0, done = false;
    const s = (obj as unknown as { internalStream(t: string): Stream }).internalStream('uint8array');
    s.on('data', (d) => {
      if (done) return;
      n += d.length;
      if (n > max) { done = true; s.pause(); bad(new FileRefused('isi berkas lebih besar dari yang tertulis')); return; }
      take(d);
    })
      .on('error', (e) => { if (!done) { done = true; bad(new FileRefused('berkas ZIP rusak: ' + (e?.message || e))); } })
      .on('end', () => { if (!done) { done = true; ok(); } })
      .resume();
  });
}

/** Opens a package from outside: the directory is checked first, then JSZip reads it. */
export async function openZip(bytes: Uint8Array, lim: ZipLimits = ZIP_LIMITS): Promise<Package> {
  const entries = zipDirectory(bytes, lim);
  let zip: JSZip;
  try {
    zip = await JSZip.loadAsync(bytes);
  } catch (e) {
    throw new FileRefused('berkas ZIP rusak: ' + ((e as Error)?.message || e));
  }
  return new Package(zip, entries, lim, bytes);
}
