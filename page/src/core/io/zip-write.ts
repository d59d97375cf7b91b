// Writing ZIP packages (XLSX and the like): every part DEFLATE-compressed, no folder entries. Where the runtime
// compresses natively, its gzip stream gives both the DEFLATE data and the CRC-32 the ZIP format needs, several
// times faster than doing either in script (a 100 000-row sheet is 40 MB of XML); JSZip writes the package elsewhere.
import JSZip from 'jszip';
import { concat } from './bytes';

/** One part: its name inside the package and its bytes, or its text made piece by piece when the package reaches it
 *  (a big part is then never held whole). */
export interface ZipPart { name: string; data: Uint8Array | (() => Iterable<string | Uint8Array>) }

const utf8 = new TextEncoder();

/** A part's pieces as bytes. */
function* piecesOf(data: ZipPart['data']): Generator<Uint8Array> {
  if (data instanceof Uint8Array) { yield data; return; }
  for (const p of data()) yield typeof p === 'string' ? utf8.encode(p) : p;
}

/** DEFLATE data, CRC-32 and length of a part, taken from the runtime's gzip stream as the pieces are made. */
async function deflate(data: ZipPart['data']): Promise<{ raw: Uint8Array; crc: number; size: number }> {
  const it = piecesOf(data);
  let size = 0;
  const src = new ReadableStream<BufferSource>({
    pull(ctrl) {
      const n = it.next();
      if (n.done) { ctrl.close(); return; }
      size += n.value.length;
      ctrl.enqueue(n.value as BufferSource);
    },
  });
  const gz = new Uint8Array(await new Response(src.pipeThrough(new CompressionStream('gzip'))).arrayBuffer());
  if (gz[0] !== 0x1f || gz[1] !== 0x8b || gz[2] !== 8 || gz.length < 18) throw new Error('gzip tidak dikenal');
  const flags = gz[3];
  let o = 10;
  if (flags & 4) o += 2 + (gz[o] | (gz[o + 1] << 8));
  if (flags & 8) { while (gz[o]) o++; o++; }
  if (flags & 16) { while (gz[o]) o++; o++; }
  if (flags & 2) o += 2;
  const end = gz.length - 8;
  const crc = (gz[end] | (gz[end + 1] << 8) | (gz[end + 2] << 16) | (gz[end + 3] << 24)) >>> 0;
  return { raw: gz.subarray(o, end), crc, size };
}

/** Date and time in the DOS form of ZIP headers. */
function dosTime(d: Date): [number, number] {
  const time = (d.getHours() << 11) | (d.getMinutes() << 5) | (d.getSeconds() >> 1);
  const date = (Math.max(0, d.getFullYear() - 1980) << 9) | ((d.getMonth() + 1) << 5) | d.getDate();
  return [time, date];
}

/** The package of the parts, in their order (at most 65 535 parts and 4 GB, the plain ZIP format's bounds). */
export async function zipParts(parts: ZipPart[], now: Date = new Date()): Promise<Uint8Array> {
  if (parts.length > 0xffff) throw new Error('terlalu banyak bagian');
  if (typeof CompressionStream === 'undefined') {
    const z = new JSZip();
    for (const p of parts) {
      const pieces = [...piecesOf(p.data)];
      z.file(p.name, concat(pieces, pieces.reduce((n, b) => n + b.length, 0)), { createFolders: false, date: now });
    }
    return z.generateAsync({ type: 'uint8array', compression: 'DEFLATE' });
  }
  const [time, date] = dosTime(now);
  const locals: Uint8Array[] = [];
  const central: Uint8Array[] = [];
  let offset = 0;
  for (const p of parts) {
    const name = utf8.encode(p.name);
    const { raw, crc, size } = await deflate(p.data);
    const head = (size: number) => {
      const b = new Uint8Array(size);
      const v = new DataView(b.buffer);
      return { b, v };
    };
    const l = head(30 + name.length);
    l.v.setUint32(0, 0x04034b50, true);
    l.v.setUint16(4, 20, true);
    l.v.setUint16(6, 0x0800, true); // names in UTF-8
    l.v.setUint16(8, 8, true);
    l.v.setUint16(10, time, true);
    l.v.setUint16(12, date, true);
    l.v.setUint32(14, crc, true);
    l.v.setUint32(18, raw.length, true);
    l.v.setUint32(22, size, true);
    l.v.setUint16(26, name.length, true);
    l.b.set(name, 30);
    const c = head(46 + name.length);
    c.v.setUint32(0, 0x02014b50, true);
    c.v.setUint16(4, 20, true);
    c.v.setUint16(6, 20, true);
    c.v.setUint16(8, 0x0800, true);
    c.v.setUint16(10, 8, true);
    c.v.setUint16(12, time, true);
    c.v.setUint16(14, date, true);
    c.v.setUint32(16, crc, true);
    c.v.setUint32(20, raw.length, true);
    c.v.setUint32(24, size, true);
    c.v.setUint16(28, name.length, true);
    c.v.setUint32(42, offset, true);
    c.b.set(name, 46);
    locals.push(l.b, raw);
    central.push(c.b);
    offset += l.b.length + raw.length;
  }
  const cdSize = central.reduce((n, b) => n + b.length, 0);
  if (offset + cdSize > 0xffffffff) throw new Error('paket terlalu besar');
  const eocd = new Uint8Array(22);
  const e = new DataView(eocd.buffer);
  e.setUint32(0, 0x06054b50, true);
  e.setUint16(8, parts.length, true);
  e.setUint16(10, parts.length, true);
  e.setUint32(12, cdSize, true);
  e.setUint32(16, offset, true);
  const out = new Uint8Array(offset + cdSize + 22);
  let o = 0;
  for (const b of [...locals, ...central, eocd]) { out.set(b, o); o += b.length; }
  return out;
}
