// @vitest-environment jsdom
// Thumbnails draw pictures from small copies made once per picture; the stage keeps the picture itself.
import { describe, expect, it, beforeEach, afterEach, vi } from 'vitest';
import { SMALL_MAX, decodeAhead, resetPictures, smallSize } from '../../src/deck/pictures';
import { intern, pictureURL, resetMedia } from '../../src/deck/media';
import { drawSlide } from '../../src/deck/render';
import type { Deck, El } from '../../src/deck/model';

/** A JPEG of the given pixel size, as far as its header goes. */
function jpeg(w: number, h: number, tail = 0): string {
  const b = [0xff, 0xd8, 0xff, 0xc0, 0x00, 0x11, 0x08, h >> 8, h & 255, w >> 8, w & 255, 3, 0, 0, 0, 0, tail];
  return 'data:image/jpeg;base64,' + btoa(String.fromCharCode(...b, ...new Array(4000).fill(0)));
}

describe('thumbnail copy sizes', () => {
  it.each([
    ['image/jpeg', { w: 1200, h: 800 }, { w: SMALL_MAX, h: 320 }],
    ['image/png', { w: 900, h: 3000 }, { w: 144, h: SMALL_MAX }],
    ['image/webp', { w: 4000, h: 1 }, { w: SMALL_MAX, h: 1 }],
    ['image/jpeg', { w: 600, h: 400 }, null],   // hardly larger than a copy
    ['image/gif', { w: 2000, h: 2000 }, null],  // would lose its animation
    ['image/svg+xml', { w: 2000, h: 2000 }, null],
    ['image/png', null, null],                   // header unreadable
    ['image/png', { w: 10000, h: 5000 }, { w: SMALL_MAX, h: 240 }],
    ['image/png', { w: 10000, h: 5001 }, null],  // too many pixels to decode for a copy
  ] as const)('%s %o → %o', (type, size, want) => {
    expect(smallSize(type, size)).toEqual(want);
  });
});

describe('thumbnails drawn from copies', () => {
  let made: string[];
  const bitmap = vi.fn(async (_b: Blob, o: ImageBitmapOptions) => ({ width: o.resizeWidth!, height: o.resizeHeight!, close() {} }));

  beforeEach(() => {
    resetMedia();
    resetPictures();
    made = [];
    bitmap.mockClear();
    vi.stubGlobal('createImageBitmap', bitmap);
    let n = 0;
    URL.createObjectURL = (b: Blob) => { const u = `blob:${++n}`; if (b.type === 'image/jpeg' && b.size < 100) made.push(u); return u; };
    URL.revokeObjectURL = () => {};
    HTMLCanvasElement.prototype.getContext = (() => ({ drawImage() {} })) as never;
    HTMLCanvasElement.prototype.toBlob = function (cb: BlobCallback, type?: string) { cb(new Blob(['small'], { type })); };
  });
  afterEach(() => vi.unstubAllGlobals());

  const deckOf = (els: El[]): Deck => ({ title: '', theme: 0, cur: 0, slides: [{ bg: null, els, notes: '' }, { bg: null, els: [...els], notes: '' }] }) as Deck;
  const pic = (m: string, id = 'p'): El => ({ id, t: 'img', m, x: 0, y: 0, w: 400, h: 300 }) as El;
  const srcOf = (n: HTMLElement) => n.querySelector('img')!.getAttribute('src');

  it('shows the picture at once, makes one copy however many thumbnails ask, and hands it to them', async () => {
    const m = intern(jpeg(1200, 800));
    const d = deckOf([pic(m)]);
    const thumbs = [drawSlide(d, 0, 'thumb'), drawSlide(d, 1, 'thumb')];
    const stage = drawSlide(d, 0, 'stage');
    document.body.append(...thumbs, stage);
    const full = srcOf(stage);
    expect(thumbs.map(srcOf)).toEqual([full, full]);
    await vi.waitFor(() => expect(made).toHaveLength(1));
    expect(bitmap).toHaveBeenCalledTimes(1);
    expect(bitmap.mock.calls[0][1]).toMatchObject({ resizeWidth: 480, resizeHeight: 320 });
    expect(thumbs.map(srcOf)).toEqual([made[0], made[0]]);
    expect(srcOf(stage)).toBe(full);
    // Drawn again later, a thumbnail takes the copy straight away.
    expect(srcOf(drawSlide(d, 1, 'thumb'))).toBe(made[0]);
    document.body.replaceChildren();
  });

  it('keeps the picture itself when no copy can be made', async () => {
    bitmap.mockRejectedValueOnce(new Error('undecodable'));
    const bad = intern(jpeg(1200, 800, 1)), small = intern(jpeg(300, 200, 2));
    const d = deckOf([pic(bad, 'a'), pic(small, 'b')]);
    const first = drawSlide(d, 0, 'thumb');
    await new Promise((r) => setTimeout(r, 200));
    const again = drawSlide(d, 1, 'thumb');
    expect([...again.querySelectorAll('img')].map((i) => i.getAttribute('src'))).toEqual([...first.querySelectorAll('img')].map((i) => i.getAttribute('src')));
    expect(made).toEqual([]);
    expect(bitmap).toHaveBeenCalledTimes(1);
  });
});

describe('decoding ahead', () => {
  beforeEach(() => { resetMedia(); resetPictures(); });
  afterEach(() => vi.unstubAllGlobals());

  it('decodes the pictures of the latest slide asked for, each picture once', async () => {
    const decoded: string[] = [];
    vi.stubGlobal('Image', class { src = ''; decoding = ''; decode() { decoded.push(this.src); return Promise.resolve(); } });
    let n = 0;
    URL.createObjectURL = () => 'blob:' + ++n;
    const ms = [1, 2, 3].map((k) => intern(jpeg(1200, 800, k)));
    const img = (m: string): El => ({ id: m, t: 'img', m, x: 0, y: 0, w: 10, h: 10 }) as El;
    const slide = (...els: El[]) => ({ bg: null, notes: '', els });
    const d = { title: '', theme: 0, cur: 0, slides: [slide(img(ms[0])), slide(), slide(img(ms[1]), img(ms[2])), slide(img(ms[1]))] } as Deck;
    const url = (m: string) => pictureURL(d, img(m));
    // A held key: slides 0 to 2 asked for in one go; only slide 2 counts.
    for (let j = 0; j <= 2; j++) decodeAhead(d, j);
    await vi.waitFor(() => expect(decoded).toHaveLength(2));
    expect(decoded).toEqual([url(ms[1]), url(ms[2])]);
    // Slide 3 shows a picture already decoded; past the last slide there is nothing.
    const settle = () => new Promise((r) => setTimeout(r, 100));
    decodeAhead(d, 3);
    await settle();
    decodeAhead(d, 4);
    await settle();
    expect(decoded).toHaveLength(2);
    decodeAhead(d, 0);
    await vi.waitFor(() => expect(decoded).toEqual([url(ms[1]), url(ms[2]), url(ms[0])]));
  });
});
