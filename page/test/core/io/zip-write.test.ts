import { describe, it, expect, beforeEach, afterEach } from 'vitest';
import JSZip from 'jszip';
import { zipParts } from '../../../src/core/io/zip-write';
import { openZip } from '../../../src/core/io/zip';

// With the runtime's compressor, and with JSZip where there is none: packages other readers check and open alike.
describe.each([['native compressor', false], ['JSZip', true]])('writing a package with the %s', (_, hide) => {
  const saved = globalThis.CompressionStream;
  beforeEach(() => { if (hide) (globalThis as { CompressionStream?: unknown }).CompressionStream = undefined; });
  afterEach(() => { globalThis.CompressionStream = saved; });

  it('writes every part DEFLATE-compressed with a correct CRC, in order, without folders', async () => {
    const big = new TextEncoder().encode('<row r="1"><c r="A1"><v>1</v></c></row>'.repeat(50_000));
    const parts = [
      { name: '[Content_Types].xml', data: new TextEncoder().encode('<Types/>') },
      { name: 'xl/worksheets/sheet1.xml', data: big },
      { name: 'xl/media/gambar é.png', data: new Uint8Array([137, 80, 78, 71, 0, 255]) },
      { name: 'kosong.xml', data: new Uint8Array(0) },
    ];
    // A part made piece by piece when the package reaches it.
    let made = 0;
    const lazy = { name: 'xl/sharedStrings.xml', data: function* () { made++; yield '<sst>'; for (let i = 0; i < 3000; i++) yield `<si><t>teks ${i} é😀</t></si>`; yield '</sst>'; } };
    const text = ['<sst>', ...Array.from({ length: 3000 }, (_, i) => `<si><t>teks ${i} é😀</t></si>`), '</sst>'].join('');
    const bytes = await zipParts([...parts, lazy], new Date(2026, 7, 17, 13, 45, 30));
    expect(made).toBe(1);
    const z = await JSZip.loadAsync(bytes, { checkCRC32: true });
    expect(Object.keys(z.files)).toEqual([...parts.map((p) => p.name), lazy.name]);
    expect(await z.file(lazy.name)!.async('string')).toBe(text);
    for (const p of parts) expect(Buffer.from(await z.file(p.name)!.async('uint8array')).equals(Buffer.from(p.data)), p.name).toBe(true);
    expect(z.file('xl/media/gambar é.png')!.date.getMinutes()).toBe(45);
    const pkg = await openZip(bytes);
    expect((await pkg.bytes('xl/worksheets/sheet1.xml'))!.length).toBe(big.length);
    expect(bytes.length).toBeLessThan(big.length / 20);
    // Local headers: DEFLATE everywhere (JSZip stores an empty part as it is).
    const methods: number[] = [];
    for (let o = 0; o + 4 < bytes.length; o++) if (bytes[o] === 0x50 && bytes[o + 1] === 0x4b && bytes[o + 2] === 3 && bytes[o + 3] === 4) methods.push(bytes[o + 8]);
    expect(methods.slice(0, 3)).toEqual([8, 8, 8]);
  });
});
