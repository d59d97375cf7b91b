import { describe, it, expect, beforeEach, afterEach } from 'vitest';
import JSZip from 'jszip';
import { openZip, zipDirectory, FileRefused, ZIP_LIMITS } from '../../../src/core/io/zip';

async function zip(files: Record<string, string | Uint8Array>, compression: 'STORE' | 'DEFLATE' = 'DEFLATE'): Promise<Uint8Array> {
  const z = new JSZip();
  for (const [n, d] of Object.entries(files)) z.file(n, d);
  return z.generateAsync({ type: 'uint8array', compression });
}

/** Rewrites the declared uncompressed size of every entry (central directory and local headers). */
function lie(b: Uint8Array, size: number): Uint8Array {
  const out = b.slice();
  const dv = new DataView(out.buffer);
  for (let o = 0; o + 4 <= out.length; o++) {
    const sig = dv.getUint32(o, true);
    if (sig === 0x02014b50) dv.setUint32(o + 24, size, true);
    else if (sig === 0x04034b50) dv.setUint32(o + 22, size, true);
  }
  return out;
}

describe('ZIP intake', () => {
  it('reads parts by name, any case, within their sizes', async () => {
    const pkg = await openZip(await zip({ 'word/document.xml': '<a/>', 'Media/X.png': new Uint8Array([1, 2, 3]) }));
    expect(await pkg.text('word/document.xml')).toBe('<a/>');
    expect(Array.from((await pkg.bytes('media/x.PNG'))!)).toEqual([1, 2, 3]);
    expect(await pkg.bytes('nope')).toBeNull();
  });

  it.each([
    ['too many parts', { parts: 3, total: 1e9, part: 1e9 }, /terlalu banyak/],
    ['one part too big', { parts: 100, total: 1e9, part: 5000 }, /terlalu besar/],
    ['all parts too big together', { parts: 100, total: 15000, part: 1e9 }, /terlalu besar/],
  ])('refuses %s before inflating anything', async (_, lim, msg) => {
    const b = await zip({ a: 'x'.repeat(6000), b: 'y'.repeat(6000), c: 'z'.repeat(6000), d: '' });
    expect(() => zipDirectory(b, lim)).toThrow(msg);
    await expect(openZip(b, lim)).rejects.toBeInstanceOf(FileRefused);
  });

  // The runtime's own decoder where there is one, JSZip's elsewhere: the same bytes, the same limits.
  describe.each([['native decoder', false], ['JSZip decoder', true]])('with the %s', (_, hide) => {
    const saved = globalThis.DecompressionStream;
    beforeEach(() => { if (hide) (globalThis as { DecompressionStream?: unknown }).DecompressionStream = undefined; });
    afterEach(() => { globalThis.DecompressionStream = saved; });

    it('decodes text as it inflates, characters split between pieces included', async () => {
      const text = 'Rp 1.500 — ñ 日本 😀 '.repeat(40_000);
      const u16 = Uint8Array.from([0xff, 0xfe, ...Array.from('Ya ✓', (ch) => [ch.charCodeAt(0) & 255, ch.charCodeAt(0) >> 8]).flat()]);
      for (const mode of ['STORE', 'DEFLATE'] as const) {
        // Bytes, not text: JSZip's own encoding of a long text breaks characters at its slice edges.
        const pkg = await openZip(await zip({ 'a.xml': new TextEncoder().encode(text), 'b.xml': u16, 'c.xml': '' }, mode));
        expect(await pkg.text('a.xml')).toBe(text);
        expect(await pkg.text('b.xml')).toBe('Ya ✓');
        expect(await pkg.text('c.xml')).toBe('');
      }
    });

    it('inflates stored and compressed parts alike', async () => {
      const big = 'baris '.repeat(50_000);
      for (const mode of ['STORE', 'DEFLATE'] as const) {
        const pkg = await openZip(await zip({ 'xl/a.xml': big, 'b.bin': new Uint8Array([0, 255, 7]) }, mode));
        expect(await pkg.text('xl/a.xml')).toBe(big);
        expect(Array.from((await pkg.bytes('b.bin'))!)).toEqual([0, 255, 7]);
      }
    });

    it('stops a part that inflates beyond its declared size', async () => {
      const b = lie(await zip({ 'word/document.xml': '<a>' + ' '.repeat(2_000_000) + '</a>' }), 100);
      const pkg = await openZip(b);
      await expect(pkg.bytes('word/document.xml')).rejects.toThrow(/lebih besar/);
      await expect(pkg.verifyAll()).rejects.toBeInstanceOf(FileRefused);
    });
  });

  it.each([
    ['no ZIP at all', new TextEncoder().encode('halo')],
    ['a cut-off ZIP', null],
  ])('refuses %s', async (_, bytes) => {
    const b = bytes ?? (await zip({ a: 'x'.repeat(100) })).subarray(0, 60);
    await expect(openZip(b)).rejects.toBeInstanceOf(FileRefused);
  });

  it('has limits that fit real documents', () => {
    expect(ZIP_LIMITS.parts).toBeGreaterThanOrEqual(1000);
    expect(ZIP_LIMITS.total).toBeGreaterThanOrEqual(100 * 2 ** 20);
  });
});
