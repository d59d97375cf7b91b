// @vitest-environment jsdom
// The PPTX reader on decks made by LibreOffice (texts, positions, notes, transitions, the hidden flag,
// a table, a cropped picture, shapes, a 4:3 deck) and on small hand-made packages for the rules a
// slide inherits from its layout and master.
import { describe, expect, it } from 'vitest';
import JSZip from 'jszip';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { readPptx } from '../../../src/deck/io/read';
import type { El } from '../../../src/deck/model';
import { PNG_BYTES, paras, pic, sp, synth } from './synth';

const FIX = path.resolve(__dirname, '../../fixtures/deck');
const fixture = (name: string) => new Uint8Array(readFileSync(path.join(FIX, name)));
const read = async (bytes: Uint8Array, name = 'uji.pptx') => readPptx(bytes, name);
/** 1 px is 12700 EMU on the default 16:9 slide. */
const px = (v: number) => v * 12700;
const box = (x: number, y: number, w: number, h: number): [number, number, number, number] => [px(x), px(y), px(w), px(h)];

/** Expected element fields; numbers within `tol` pixels. */
function like(el: El | undefined, want: Record<string, unknown>, tol = 2): void {
  expect(el, JSON.stringify(want)).toBeDefined();
  for (const [k, v] of Object.entries(want)) {
    const got = (el as unknown as Record<string, unknown>)[k];
    if (typeof v === 'number' && ['x', 'y', 'w', 'h'].includes(k)) expect(Math.abs((got as number) - v), `${k}: ${got} vs ${v}`).toBeLessThanOrEqual(tol);
    else if (typeof v === 'number') expect(got, k).toBeCloseTo(v, 1);
    else if (v instanceof RegExp) expect(String(got), k).toMatch(v);
    else expect(got, k).toEqual(v);
  }
}

// LibreOffice's slide is 28.002 × 15.752 cm, so 1 cm is 960 ÷ 28.002 pixels and 1 pt is 1.2095 px.
const cm = (v: number) => (v * 960) / 28.002;

describe('decks made by LibreOffice', () => {
  it('reads titles, body text, notes, the transition and the hidden slide', async () => {
    const { deck, skipped } = await read(fixture('layouts.pptx'), 'layouts.pptx');
    expect(skipped).toBe(0);
    expect(deck.title).toBe('layouts');
    expect(deck.slides.map((s) => [s.els.length, s.notes, s.tr ?? '', s.hid ?? 0])).toEqual([
      [2, 'Sambut warga dan perkenalkan panitia.', '', 0],
      [2, 'Baris pertama\nBaris kedua', 'fade', 0],
      [1, '', '', 1],
    ]);
    const [title, sub] = deck.slides[0].els;
    like(title, { t: 'text', x: 48, y: 22, w: 864, h: 90, html: '<p style="text-align:center">Rapat Warga RW 05</p>', fs: 53.2, al: 'center', va: 'middle', c: '#000000' });
    like(sub, { html: /Sabtu, 6 Desember 2026/, fs: 38.7, al: 'center' });
    like(deck.slides[1].els[1], { html: '<p>Laporan kas</p><p>Kerja bakti</p><p>Lain-lain</p>', al: 'left', va: 'top' });
  });

  it('reads a table with its cells, header and banding', async () => {
    const el = (await read(fixture('table.pptx'))).deck.slides[0].els[0];
    like(el, { t: 'tbl', x: cm(2), y: cm(3), w: cm(18), h: cm(6), hdr: 1, band: 1, fs: 21.8, fill: '#4f81bd' });
    expect(el.cells).toEqual([['Kegiatan', 'Waktu', 'Biaya'], ['Kerja bakti', '07.00', 'Rp 500.000'], ['Posyandu', '09.00', 'Rp 1.200.000']]);
  });

  it('reads a picture cropped to its frame as a cover fit', async () => {
    const { deck } = await read(fixture('picture.pptx'));
    const el = deck.slides[0].els[0];
    like(el, { t: 'img', fit: 'cover', x: cm(4), y: cm(3), w: cm(6), h: cm(6) });
    expect(deck.media?.[el.m!]).toMatch(/^data:image\/png;base64,iVBORw0/);
  });

  it('reads a rounded rectangle, a half-transparent ellipse, an arrow and runs of two sizes', async () => {
    const [round, ellipse, line, text] = (await read(fixture('shapes.pptx'))).deck.slides[0].els;
    like(round, { t: 'shape', shape: 'round', x: cm(2), y: cm(2), w: cm(8), h: cm(4), fill: '#2f5ec4', ln: '#14213d', html: '<p>Kotak tumpul</p>', al: 'center', va: 'middle' });
    like(ellipse, { t: 'shape', shape: 'ellipse', fill: '#f6c85f', op: 0.5, c: '#1d1d1f' });
    like(line, { t: 'line', x: cm(2), y: cm(9), w: cm(10), h: cm(2), ln: '#c24e28', ae: 1, as: 0 });
    like(text, { t: 'text', fs: 21.77, html: '<p>Satu dua <span style="font-size:29.03px">tiga</span></p>' });
  });

  it('centres a 4:3 deck with bars left and right', async () => {
    const [title, rect] = (await read(fixture('four-three.pptx'))).deck.slides[0].els;
    const k = 540 / 6858000;
    like(rect, { t: 'shape', x: 120 + 2772000 * k, y: 2709000 * k, w: 3600000 * k, h: 1440000 * k, fill: '#3c8d2f' });
    like(title, { x: 120 + 504000 * k, html: /Laporan 4:3/ });
  });
});

describe('what a slide inherits and how shapes read', () => {
  const titlePh = sp({ ph: 'type="title"', xfrm: box(40, 20, 880, 100), body: '<a:p><a:endParaRPr/></a:p>' });
  const bodyPh = sp({ ph: 'idx="1"', xfrm: box(40, 140, 880, 360), body: '<a:p><a:endParaRPr/></a:p>' });
  const TITLE_STYLE = '<p:titleStyle><a:lvl1pPr><a:defRPr sz="4000"/></a:lvl1pPr></p:titleStyle><p:bodyStyle><a:lvl1pPr><a:defRPr sz="2400"/></a:lvl1pPr></p:bodyStyle>';

  it('gives a placeholder without its own frame the layout\'s, and the master\'s title size', async () => {
    const { deck } = await read(await synth({
      master: titlePh + bodyPh, txStyles: TITLE_STYLE, layout: sp({ ph: 'type="title"', xfrm: box(60, 30, 840, 90) }),
      slides: [{ tree: sp({ ph: 'type="title"', body: paras('Judul') }) + sp({ ph: 'type="body" idx="1"', body: paras('Satu', 'Dua') + '<a:p><a:pPr><a:buNone/></a:pPr><a:r><a:t>Tanpa poin</a:t></a:r></a:p>' }) }],
    }));
    const [title, body] = deck.slides[0].els;
    like(title, { x: 60, y: 30, w: 840, h: 90, fs: 40, html: '<p>Judul</p>', ff: 'Georgia' });
    like(body, { x: 40, y: 140, fs: 24, html: '<ul><li>Satu</li><li>Dua</li></ul><p>Tanpa poin</p>', ff: 'Verdana' });
  });

  it('draws the master\'s decorations unless the layout hides them, then the layout\'s, never their placeholders', async () => {
    const deco = (fill: string) => sp({ xfrm: box(0, 500, 960, 40), spPr: `<a:solidFill><a:srgbClr val="${fill}"/></a:solidFill>` });
    const slides = [{ tree: sp({ xfrm: box(100, 100, 100, 100), spPr: '<a:solidFill><a:srgbClr val="00FF00"/></a:solidFill>' }) }];
    const shown = await read(await synth({ master: titlePh + deco('FF0000'), layout: deco('0000FF'), slides }));
    expect(shown.deck.slides[0].els.map((e) => e.fill)).toEqual(['#ff0000', '#0000ff', '#00ff00']);
    const hidden = await read(await synth({ master: deco('FF0000'), layout: deco('0000FF'), layoutAttrs: 'showMasterSp="0"', slides }));
    expect(hidden.deck.slides[0].els.map((e) => e.fill)).toEqual(['#0000ff', '#00ff00']);
  });

  it.each<[string, string, Record<string, unknown>]>([
    ['a solid fill at half alpha is half opaque', sp({ xfrm: box(10, 10, 100, 50), spPr: '<a:prstGeom prst="ellipse"/><a:solidFill><a:srgbClr val="FF0000"><a:alpha val="50000"/></a:srgbClr></a:solidFill>' }),
      { t: 'shape', shape: 'ellipse', fill: '#ff0000', op: 0.5, c: '#ffffff' }],
    ['a scheme colour with a lightness change', sp({ xfrm: box(10, 10, 100, 50), spPr: '<a:solidFill><a:schemeClr val="accent1"><a:lumMod val="50000"/></a:schemeClr></a:solidFill>' }),
      { fill: '#254061' }],
    ['a style fill reference when the shape names none', sp({ xfrm: box(10, 10, 100, 50), style: '<a:lnRef idx="0"/><a:fillRef idx="1"><a:schemeClr val="accent2"/></a:fillRef>' }),
      { fill: '#c0504d' }],
    ['an unknown preset reads as a rectangle, a flowchart decision as a diamond', sp({ xfrm: box(10, 10, 100, 50), spPr: '<a:prstGeom prst="flowChartDecision"/><a:solidFill><a:srgbClr val="000000"/></a:solidFill>' }),
      { shape: 'diamond' }],
    ['a connector with a tail arrow is a line with an end arrow', sp({ el: 'cxnSp', xfrm: box(100, 100, 200, 50), spPr: '<a:ln w="25400"><a:solidFill><a:srgbClr val="112233"/></a:solidFill><a:prstDash val="sysDash"/><a:tailEnd type="triangle"/></a:ln>' }),
      { t: 'line', x: 100, y: 100, w: 200, h: 50, ae: 1, as: 0, ln: '#112233', lw: 2, ld: 'dash' }],
    ['a horizontally flipped line starts at its right end', sp({ xfrm: box(100, 100, 200, 50), spPr: '<a:prstGeom prst="line"/>' }).replace('<a:xfrm>', '<a:xfrm flipH="1">'),
      { t: 'line', x: 300, y: 100, w: -200, h: 50, ln: '#404040', lw: 1.5 }],
    ['runs of 18, 18 and 24 pt keep the 24 only on the third', sp({ xfrm: box(10, 10, 300, 100), body: '<a:p><a:r><a:rPr sz="1800" b="1"/><a:t>a</a:t></a:r><a:r><a:rPr sz="1800"/><a:t>b</a:t></a:r><a:r><a:rPr sz="2400" i="1" u="sng"><a:solidFill><a:srgbClr val="FF0000"/></a:solidFill></a:rPr><a:t>c</a:t></a:r></a:p>' }),
      { t: 'text', fs: 18, c: '#ff0000', html: '<p><b><span style="color:#101010">a</span></b><span style="color:#101010">b</span><i><u><span style="font-size:24px">c</span></u></i></p>' }],
    ['a typeface is cleaned before it goes into a style', sp({ xfrm: box(10, 10, 300, 100), body: '<a:p><a:r><a:rPr><a:latin typeface="Ar&quot;i;al"/></a:rPr><a:t>a</a:t></a:r><a:r><a:t>b</a:t></a:r></a:p>' }),
      { html: /^<p><span style="font-family:'Arial', 'Liberation Sans', Arimo, Helvetica, sans-serif">a<\/span>b<\/p>$/ }],
    ['numbered paragraphs form one numbered list', sp({ xfrm: box(10, 10, 300, 100), body: '<a:p><a:pPr><a:buAutoNum type="arabicPeriod"/></a:pPr><a:r><a:t>x</a:t></a:r></a:p><a:p><a:pPr><a:buAutoNum type="arabicPeriod"/></a:pPr><a:r><a:t>y</a:t></a:r></a:p>' }),
      { html: '<ol><li>x</li><li>y</li></ol>' }],
    ['markup in the text is text', sp({ xfrm: box(10, 10, 300, 100), body: paras('<b>&amp;') }).replace('<b>&amp;', '&lt;b&gt;&amp;amp;'),
      { html: '<p>&lt;b&gt;&amp;amp;</p>' }],
    ['anchor, no wrapping and line spacing', sp({ xfrm: box(10, 10, 300, 100), body: '<a:p><a:pPr><a:lnSpc><a:spcPct val="150000"/></a:lnSpc></a:pPr><a:r><a:t>x</a:t></a:r></a:p>' }).replace('<a:bodyPr/>', '<a:bodyPr anchor="b" wrap="none"/>'),
      { va: 'bottom', nw: 1, lh: 1.8 }],
    ['a rotated shape keeps its rotation', sp({ xfrm: box(10, 10, 100, 50), spPr: '<a:solidFill><a:srgbClr val="000000"/></a:solidFill>' }).replace('<a:xfrm>', '<a:xfrm rot="5400000">'),
      { rot: 90 }],
  ])('%s', async (_n, tree, want) => {
    const { deck } = await read(await synth({ slides: [{ tree }] }));
    like(deck.slides[0].els[0], want);
  });

  it('drops an empty text box and keeps an empty filled shape', async () => {
    const { deck } = await read(await synth({ slides: [{ tree: sp({ xfrm: box(0, 0, 100, 100), body: '<a:p/>' }) + sp({ xfrm: box(0, 0, 100, 100), spPr: '<a:solidFill><a:srgbClr val="000000"/></a:solidFill>' }) }] }));
    expect(deck.slides[0].els.map((e) => e.t)).toEqual(['shape']);
  });

  it('maps group children through the group\'s frame, nested groups too', async () => {
    const grp = (inner: string, off: [number, number], ext: [number, number], chOff: [number, number], chExt: [number, number]) =>
      `<p:grpSp><p:nvGrpSpPr><p:cNvPr id="3" name=""/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr><p:grpSpPr><a:xfrm><a:off x="${px(off[0])}" y="${px(off[1])}"/><a:ext cx="${px(ext[0])}" cy="${px(ext[1])}"/>` +
      `<a:chOff x="${px(chOff[0])}" y="${px(chOff[1])}"/><a:chExt cx="${px(chExt[0])}" cy="${px(chExt[1])}"/></a:xfrm></p:grpSpPr>${inner}</p:grpSp>`;
    const shape = sp({ xfrm: box(10, 10, 20, 20), spPr: '<a:solidFill><a:srgbClr val="000000"/></a:solidFill>' });
    const { deck } = await read(await synth({ slides: [{ tree: grp(grp(shape, [0, 0], [100, 100], [0, 0], [50, 50]), [100, 200], [200, 100], [0, 0], [100, 100]) }] }));
    // Inner group doubles (10 → 20), outer doubles x and keeps y: x = 100 + 20 × 2, y = 200 + 20.
    like(deck.slides[0].els[0], { x: 140, y: 220, w: 80, h: 40 });
  });

  it('boxes a chart, leaves out an EMF picture, and counts both', async () => {
    const chart = `<p:graphicFrame><p:nvGraphicFramePr><p:cNvPr id="4" name=""/><p:cNvGraphicFramePr/><p:nvPr/></p:nvGraphicFramePr><p:xfrm><a:off x="${px(50)}" y="${px(60)}"/><a:ext cx="${px(400)}" cy="${px(300)}"/></p:xfrm>` +
      '<a:graphic><a:graphicData uri="http://schemas.openxmlformats.org/drawingml/2006/chart"><c:chart xmlns:c="http://schemas.openxmlformats.org/drawingml/2006/chart" r:id="rC"/></a:graphicData></a:graphic></p:graphicFrame>';
    const emf = new Uint8Array([1, 0, 0, 0, 0x6c, 0, 0, 0]);
    const r = await read(await synth({ slides: [{ tree: chart + pic('rE', box(0, 0, 10, 10)), media: [['rE', 'image', '../media/a.emf', 'ppt/media/a.emf', emf]] }] }));
    expect(r.skipped).toBe(2);
    like(r.deck.slides[0].els[0], { t: 'shape', x: 50, y: 60, w: 400, h: 300, nf: 1, ln: '#999999', ld: 'dash', html: '<p>(Grafik/objek ini tidak bisa ditampilkan)</p>', c: '#888888' });
    expect(r.deck.slides[0].els).toHaveLength(1);
  });

  it('puts a picture background first, full size, cropped to fill', async () => {
    const bg = '<p:bg><p:bgPr><a:blipFill><a:blip r:embed="rB"/><a:stretch><a:fillRect/></a:stretch></a:blipFill></p:bgPr></p:bg>';
    const { deck } = await read(await synth({ slides: [{ bg, tree: paras(), media: [['rB', 'image', '../media/b.png', 'ppt/media/b.png', PNG_BYTES]] }] }));
    like(deck.slides[0].els[0], { t: 'img', x: 0, y: 0, w: 960, h: 540, fit: 'cover' });
    expect(deck.slides[0].bg).toBe('#ffffff');
  });

  it.each<[string, Partial<Parameters<typeof synth>[0]['slides'][number]>, string | undefined]>([
    ['a plain transition', { tail: '<p:transition><p:pull/></p:transition>' }, 'push'],
    ['the fallback of the newer form', { tail: '<mc:AlternateContent><mc:Choice Requires="p14"><p:transition><p14:vortex/></p:transition></mc:Choice><mc:Fallback><p:transition><p:circle/></p:transition></mc:Fallback></mc:AlternateContent>' }, 'zoom'],
    ['an unknown effect', { tail: '<p:transition><p:newsflash/></p:transition>' }, 'fade'],
    ['a transition with a sound only', { tail: '<p:transition><p:sndAc/></p:transition>' }, undefined],
  ])('transition: %s', async (_n, slide, want) => {
    const { deck } = await read(await synth({ slides: [{ ...slide }] }));
    expect(deck.slides[0].tr).toBe(want);
  });

  it('takes the background colour from the layout when the slide has none, and reads notes', async () => {
    // The layout's background goes in by hand: the builder has no slot for it.
    const z = await JSZip.loadAsync(await synth({ slides: [{ notes: 'Halo\nDunia' }] }));
    const p = 'ppt/slideLayouts/slideLayout1.xml';
    z.file(p, (await z.file(p)!.async('string')).replace('<p:cSld>', '<p:cSld><p:bg><p:bgRef idx="1001"><a:schemeClr val="accent2"/></p:bgRef></p:bg>'));
    const { deck } = await read(await z.generateAsync({ type: 'uint8array' }));
    expect([deck.slides[0].bg, deck.slides[0].notes]).toEqual(['#c0504d', 'Halo\nDunia']);
  });
});
