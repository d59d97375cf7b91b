// @vitest-environment jsdom
// Files from outside are hostile: every way a package can be wrong ends in an error (the caller names
// the file) or in a bounded result, and nothing is inflated past the caps.
import { describe, expect, it } from 'vitest';
import JSZip from 'jszip';
import { readPptx } from '../../../src/deck/io/read';
import { StopError } from '../../../src/deck/io/stop';
import { PackageError, ZIP_CAPS, zipEntryCount } from '../../../src/deck/io/zip';
import { paras, pic, sp, synth } from './synth';

const ok = () => synth({ slides: [{ tree: sp({ xfrm: [0, 0, 127000, 127000], body: paras('Halo') }) }] });

/** Rewrites the declared uncompressed size of one entry in the central directory. */
function patchDeclared(b: Uint8Array, name: string, size: number): Uint8Array {
  const out = b.slice();
  const dv = new DataView(out.buffer);
  for (let i = 0; i + 46 < out.length; i++) {
    if (dv.getUint32(i, true) !== 0x02014b50) continue;
    const n = dv.getUint16(i + 28, true);
    if (new TextDecoder().decode(out.subarray(i + 46, i + 46 + n)) === name) { dv.setUint32(i + 24, size, true); return out; }
  }
  throw new Error('no entry ' + name);
}

async function withPart(path: string, text: string): Promise<Uint8Array> {
  const z = await JSZip.loadAsync(await ok());
  z.file(path, text);
  return z.generateAsync({ type: 'uint8array', compression: 'DEFLATE' });
}

describe('hostile packages', () => {
  it.each<[string, () => Promise<Uint8Array>, RegExp]>([
    ['nothing at all', async () => new Uint8Array(0), /bukan arsip ZIP/],
    ['text that is not a package', async () => new TextEncoder().encode('<p:presentation/>'), /bukan arsip ZIP/],
    ['a package cut in half', async () => (await ok()).slice(0, 700), /bukan arsip ZIP|rusak/],
    ['a package without a presentation', async () => new JSZip().file('a.txt', 'x').generateAsync({ type: 'uint8array' }), /tidak ada bagian presentasi/],
    ['a presentation without slides', async () => synth({ slides: [] }), /tidak ada slide/],
    ['a document type with entities', async () => withPart('ppt/presentation.xml', '<!DOCTYPE p [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;">]><p:presentation xmlns:p="x">&b;</p:presentation>'), /DTD/],
    ['a slide that is not XML', async () => withPart('ppt/slides/slide1.xml', '<p:sld><p:cSld>'), /XML rusak/],
    ['a part whose declared size is huge', async () => patchDeclared(await ok(), 'ppt/theme/theme1.xml', 0xfffffff0), /terlalu besar/],
    ['a part that inflates past its declared size', async () => patchDeclared(await ok(), 'ppt/presentation.xml', 40), /lebih besar dari yang tertulis/],
  ])('%s is refused', async (_n, make, msg) => {
    await expect(readPptx(await make(), 'x.pptx')).rejects.toThrow(msg);
  });

  it('refuses too many parts and too much declared content before inflating anything', async () => {
    const b = await ok();
    expect(zipEntryCount(b)).toBe(Object.keys((await JSZip.loadAsync(b)).files).length);
    await expect(readPptx(b, 'x.pptx', { caps: { ...ZIP_CAPS, parts: 5 } })).rejects.toThrow(/terlalu banyak bagian/);
    // Two megabytes of zeros pack into a few kilobytes.
    const z = await JSZip.loadAsync(b);
    z.file('ppt/media/zeros.bin', new Uint8Array(2 * 1024 * 1024));
    const bomb = await z.generateAsync({ type: 'uint8array', compression: 'DEFLATE' });
    expect(bomb.length).toBeLessThan(64 * 1024);
    await expect(readPptx(bomb, 'x.pptx', { caps: { parts: 100, total: 1024 * 1024 } })).rejects.toThrow(PackageError);
  });

  it('stops when the caller aborts or the time is up', async () => {
    const b = await ok();
    const ac = new AbortController();
    ac.abort();
    await expect(readPptx(b, 'x.pptx', { signal: ac.signal })).rejects.toThrow(StopError);
    await expect(readPptx(b, 'x.pptx', { limitMs: -1 })).rejects.toThrow(StopError);
  });

  it('reads at most 500 slides and says how many it left out, and groups only so deep', async () => {
    const shape = sp({ xfrm: [0, 0, 127000, 127000], spPr: '<a:solidFill><a:srgbClr val="000000"/></a:solidFill>' });
    const nest = (inner: string, n: number) => '<p:grpSp><p:nvGrpSpPr><p:cNvPr id="2" name=""/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr><p:grpSpPr/>'.repeat(n) + inner + '</p:grpSp>'.repeat(n);
    const deep = await read1(await synth({ slides: [{ tree: shape + nest(shape, 200) }] }));
    expect(deep.slides[0].els).toHaveLength(1);
    const z = await JSZip.loadAsync(await ok());
    const ids = Array.from({ length: 600 }, (_, i) => `<p:sldId id="${256 + i}" r:id="rS1"/>`).join('');
    z.file('ppt/presentation.xml', (await z.file('ppt/presentation.xml')!.async('string')).replace(/<p:sldIdLst>.*<\/p:sldIdLst>/, `<p:sldIdLst>${ids}</p:sldIdLst>`));
    const many = await readPptx(await z.generateAsync({ type: 'uint8array' }), 'x.pptx');
    expect([many.deck.slides.length, many.cut]).toEqual([500, 100]);
  });

  it('counts a picture whose bytes are not a picture, and skips a slide part that is missing', async () => {
    const bytes = await synth({ slides: [{ tree: pic('rP', [0, 0, 127000, 127000]), media: [['rP', 'image', '../media/x.png', 'ppt/media/x.png', 'not a picture']] }, { tree: paras() }] });
    const z = await JSZip.loadAsync(bytes);
    z.remove('ppt/slides/slide2.xml');
    const r = await readPptx(await z.generateAsync({ type: 'uint8array' }), 'x.pptx');
    expect([r.slides, r.skipped, r.deck.slides[0].els.length]).toEqual([1, 1, 0]);
  });
});

const read1 = async (b: Uint8Array) => (await readPptx(b, 'x.pptx')).deck;
