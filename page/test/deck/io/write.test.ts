// @vitest-environment jsdom
// The PPTX writer: the package parts that matter (the library's mended output, transitions, timing
// trees, pictures written once), the text runs of slide markup, what a written deck reads back as,
// and a written deck as LibreOffice saved it again.
import { describe, expect, it } from 'vitest';
import JSZip from 'jszip';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { writePptx } from '../../../src/deck/io/pptx';
import { readPptx } from '../../../src/deck/io/read';
import { cellText, htmlRuns } from '../../../src/deck/io/runs';
import { containFrame, cornerRadius, coverCrop } from '../../../src/deck/io/write';
import { elText, type Deck } from '../../../src/deck/model';
import { BANDS_PNG, cleanDeck, mixedDeck } from './decks';

const EMU = 914400;
const emu = (px: number) => Math.round(Math.round((px / 96) * 1000) / 1000 * EMU);

async function parts(d: Deck): Promise<JSZip> {
  return JSZip.loadAsync(await writePptx(d));
}
const slideXml = async (z: JSZip, n: number) => z.file(`ppt/slides/slide${n}.xml`)!.async('string');
/** The XML of the shape named `name` (its whole p:sp, p:pic or p:cxnSp). */
function shapeXml(xml: string, name: string): string {
  const at = xml.indexOf(`name="${name}"`);
  if (at < 0) return '';
  const open = Math.max(xml.lastIndexOf('<p:sp>', at), xml.lastIndexOf('<p:pic>', at), xml.lastIndexOf('<p:cxnSp>', at), xml.lastIndexOf('<p:graphicFrame>', at));
  const tag = xml.slice(open + 1, xml.indexOf('>', open));
  return xml.slice(open, xml.indexOf(`</${tag}>`, at) + tag.length + 3).replace(/>\s+</g, '><');
}
const one = (els: unknown[], more: Record<string, unknown> = {}) => cleanDeck({ slides: [{ bg: null, notes: '', els, ...more }] });

describe('mends of the library\'s output', () => {
  it('insets text by the editor\'s 8 and 12 pixels: left and right 9 pt, top and bottom 6 pt', async () => {
    const sp = shapeXml(await slideXml(await parts(one([{ t: 'text', x: 10, y: 10, w: 300, h: 100, html: '<p>a</p>' }])), 1), 'tlm_0');
    expect(sp).toMatch(/lIns="114300" tIns="76200" rIns="114300" bIns="76200"/);
  });

  it.each([[300, 150], [40, 400], [960, 30]])('rounds a %i × %i rectangle by 0.18 of its shorter side', async (w, h) => {
    const sp = shapeXml(await slideXml(await parts(one([{ t: 'shape', shape: 'round', x: 0, y: 0, w, h, html: '' }])), 1), 'tlm_0');
    expect(sp).toContain('<a:prstGeom prst="roundRect"><a:avLst><a:gd name="adj" fmla="val 18000"/>');
    expect(cornerRadius(w, h) * EMU).toBeCloseTo(0.18 * Math.min(emu(w), emu(h)), 3);
  });

  it('crops a covering picture itself and fits a contained one inside its frame', async () => {
    expect(coverCrop({ w: 200, h: 100 }, 100, 100)).toEqual({ l: 25000, r: 25000, t: 0, b: 0 });
    expect(coverCrop({ w: 100, h: 300 }, 200, 200)).toEqual({ l: 0, r: 0, t: 33333, b: 33333 });
    expect(containFrame({ w: 200, h: 100 }, { x: 10, y: 20, w: 100, h: 100 })).toEqual({ x: 10, y: 45, w: 100, h: 50 });
    const xml = await slideXml(await parts(one([
      { t: 'img', src: BANDS_PNG, x: 96, y: 96, w: 192, h: 192, fit: 'cover' },
      { t: 'img', src: BANDS_PNG, x: 96, y: 96, w: 192, h: 192 },
      { t: 'img', src: BANDS_PNG, x: 96, y: 96, w: 192, h: 192, fit: 'fill' },
    ])), 1);
    const [cover, contain, fill] = ['tlm_0', 'tlm_1', 'tlm_2'].map((n) => shapeXml(xml, n));
    expect(cover).toMatch(/<a:srcRect l="25000" t="0" r="25000" b="0"\/><a:stretch>/);
    expect(cover).toContain(`<a:off x="${EMU}" y="${EMU}"/><a:ext cx="${2 * EMU}" cy="${2 * EMU}"/>`);
    expect(contain).not.toContain('srcRect');
    expect(contain).toContain(`<a:off x="${EMU}" y="${1.5 * EMU}"/><a:ext cx="${2 * EMU}" cy="${EMU}"/>`);
    expect(fill).toContain(`<a:ext cx="${2 * EMU}" cy="${2 * EMU}"/>`);
    expect(fill).not.toContain('srcRect');
  });

  it('writes a picture used on several slides once', async () => {
    const z = await parts(mixedDeck());
    expect(Object.keys(z.files).filter((n) => n.startsWith('ppt/media/') && !n.endsWith('/'))).toHaveLength(1);
    const rels = await Promise.all([1, 2].map((n) => z.file(`ppt/slides/_rels/slide${n}.xml.rels`)!.async('string')));
    const targets = rels.flatMap((r) => [...r.matchAll(/Target="(\.\.\/media\/[^"]+)"/g)].map((m) => m[1]));
    expect(targets).toHaveLength(2);
    expect(new Set(targets).size).toBe(1);
    expect(z.file('ppt/' + targets[0].slice(3))).not.toBeNull();
  });
});

describe('slides, elements and timing in the package', () => {
  it('writes the hidden flag, the background, numbered shapes and the notes', async () => {
    const z = await parts(mixedDeck());
    const [s1, s3] = [await slideXml(z, 1), await slideXml(z, 3)];
    expect(s3).toMatch(/<p:sld [^>]*show="0"/);
    expect(s1).not.toMatch(/show="0"/);
    expect([...s1.matchAll(/<p:cNvPr id="(\d+)"/g)].map((m) => +m[1])).toEqual([1, 2, 3, 4]);
    expect(await slideXml(z, 2)).toContain('<a:srgbClr val="FFFBEA"/>');
    const notes = await z.file('ppt/notesSlides/notesSlide1.xml')!.async('string');
    expect(notes).toMatch(/Sambut warga\r?\nPerkenalkan panitia/);
  });

  it('writes a line by its smaller corner with a flip, and leaves out an empty text box but not an empty shape', async () => {
    const xml = await slideXml(await parts(one([
      { t: 'line', x: 700, y: 100, w: -200, h: 50, ae: 1 },
      { t: 'text', x: 0, y: 0, w: 100, h: 50, html: '', ph: 'Ketik teks' },
      { t: 'shape', shape: 'ellipse', x: 0, y: 0, w: 100, h: 50, html: '' },
    ])), 1);
    const line = shapeXml(xml, 'tlm_0');
    expect(line).toContain(`<a:xfrm flipH="1"><a:off x="${emu(500)}" y="${emu(100)}"/><a:ext cx="${emu(200)}" cy="${emu(50)}"/>`);
    expect(line).toContain('<a:tailEnd type="triangle"/>');
    expect(shapeXml(xml, 'tlm_1')).toBe('');
    expect(shapeXml(xml, 'tlm_2')).toContain('prst="ellipse"');
  });

  it('writes the footer as texts on every slide but the first when told to skip it', async () => {
    const d = cleanDeck({ ft: { num: 1, date: 0, txt: 'RW 05', skip1: 1 }, slides: [{ els: [] }, { els: [] }] });
    const z = await parts(d);
    const texts = async (n: number) => [...(await slideXml(z, n)).matchAll(/<a:t>([^<]*)<\/a:t>/g)].map((m) => m[1]);
    expect([await texts(1), await texts(2)]).toEqual([[], ['RW 05', '2']]);
    expect(await slideXml(z, 2)).toMatch(/lIns="0" tIns="0" rIns="0" bIns="0"[^>]*anchor="b"/);
  });

  it('writes transitions in both forms right after the colour mapping, and no timing without animations', async () => {
    const xml = await slideXml(await parts(one([{ t: 'text', x: 0, y: 0, w: 100, h: 50, html: '<p>a</p>' }], { tr: 'wipe' })), 1);
    expect(xml).toContain('</p:clrMapOvr><mc:AlternateContent><mc:Choice Requires="p14"><p:transition spd="med" p14:dur="650"><p:wipe dir="r"/></p:transition></mc:Choice>' +
      '<mc:Fallback><p:transition spd="med"><p:wipe dir="r"/></p:transition></mc:Fallback></mc:AlternateContent>');
    expect(xml).toMatch(/<p:sld [^>]*xmlns:mc="[^"]+"[^>]*xmlns:p14="[^"]+"[^>]*mc:Ignorable="p14"/);
    expect(xml).not.toContain('<p:timing>');
  });

  it('orders animations by their number and numbers the timing nodes as they are built', async () => {
    const xml = await slideXml(await parts(mixedDeck()), 2);
    const timing = xml.slice(xml.indexOf('<p:timing>'));
    // Order 1 is the shape (tlm_2, id 4), order 2 the list (tlm_1, id 3).
    expect([...timing.matchAll(/presetID="(\d+)"[^>]*presetSubtype="(\d+)"/g)].map((m) => [+m[1], +m[2]])).toEqual([[53, 16], [2, 8]]);
    expect([...new Set([...timing.matchAll(/<p:spTgt spid="(\d+)"\/>/g)].map((m) => +m[1]))]).toEqual([4, 3]);
    // Zoom: three behaviour nodes (3–5), then its click group (6–9); fly-in: two (10, 11), then 12–15.
    expect([...timing.matchAll(/<p:cTn id="(\d+)"/g)].map((m) => +m[1])).toEqual([1, 2, 6, 7, 8, 9, 3, 4, 5, 12, 13, 14, 15, 10, 11]);
    expect(timing).toContain('<p:cTn id="8" presetID="53" presetClass="entr" presetSubtype="16" fill="hold" nodeType="clickEffect">');
    expect(timing).toContain('<p:attrName>ppt_x</p:attrName></p:attrNameLst></p:cBhvr><p:tavLst><p:tav tm="0"><p:val><p:strVal val="0-#ppt_w/2"/>');
    expect(timing.indexOf('</p:transition>')).toBe(-1);
    expect(xml.indexOf('</mc:AlternateContent><p:timing>')).toBeGreaterThan(0);
  });
});

describe('text runs of slide markup', () => {
  const runs = (html: string) => htmlRuns(html).map((r) => [r.text, r.options]);
  it.each<[string, string, unknown[]]>([
    ['bold then plain', '<p><b>Halo</b> dunia</p>', [['Halo', { bold: true }], [' dunia', { bold: false }]]],
    ['lines of a list are bullets', '<ul><li>a</li><li><br></li><li>c</li></ul>',
      [['a', { bold: false, bullet: true, breakLine: true }], ['', { bullet: true, breakLine: true }], ['c', { bold: false, bullet: true }]]],
    ['sizes, colours, fonts and underline from styles', '<span style="font-size:32px;color:rgb(255, 0, 0);font-family:&quot;Georgia&quot;, serif"><u>x</u></span><font color="#00f" face="Arial">y</font>',
      [['x', { bold: false, fontSize: 24, fontFace: 'Georgia', underline: { style: 'sng' }, color: 'FF0000' }], ['y', { bold: false, fontFace: 'Arial', color: '0000FF' }]]],
    ['a weight below 600 ends bold', '<b>a<span style="font-weight:400">b</span></b>', [['a', { bold: true }], ['b', { bold: false }]]],
    ['zero-width spaces go, blocks end lines', '<div>a\u200B</div><div>\u200B</div><p>b</p>', [['a', { bold: false, breakLine: true }], ['b', { bold: false }]]],
    ['a break first gives an empty line', '<br>a', [['', { breakLine: true }], ['a', { bold: false }]]],
  ])('%s', (_n, html, want) => {
    expect(runs(html)).toEqual(want);
  });

  it('turns table cells into plain text with line breaks', () => {
    expect(['a<br>b', '<p>x</p><p>y</p><p></p>', '&lt;b&gt; &amp;&nbsp;c', '<b>tebal</b>'].map(cellText)).toEqual(['a\nb', 'x\ny', '<b> & c', 'tebal']);
  });
});

/** What a person checks after reopening: slides, texts, notes, pictures, hidden flags, transitions. */
const summary = (d: Deck) => d.slides.map((s) => ({
  texts: s.els.map(elText).filter(Boolean), notes: s.notes, pictures: s.els.filter((e) => e.t === 'img').length, hid: s.hid ?? 0, tr: s.tr ?? '',
}));

describe('written decks reopened', () => {
  it('reads back what was written, in the same places', async () => {
    const d = mixedDeck();
    const back = (await readPptx(await writePptx(d), 'Rapat RW.pptx')).deck;
    expect(summary(back)).toEqual(summary(d));
    const [written, read] = [d.slides[1].els, back.slides[1].els];
    for (const [a, b] of [[written[0], read[0]], [written[2], read[2]]]) {
      for (const k of ['x', 'y', 'w', 'h'] as const) expect(Math.abs(a[k] - b[k]), k).toBeLessThanOrEqual(1);
    }
    expect(read[2]).toMatchObject({ t: 'shape', shape: 'round', fill: '#2f5ec4' });
    expect(read[3]).toMatchObject({ t: 'line', x: 700, y: 400, ae: 1, ln: '#c24e28', lw: 4 });
    expect(back.slides[0].els[2]).toMatchObject({ t: 'img', fit: 'cover' });
  });

  it('keeps slides, texts, notes, pictures, hidden flags and transitions when LibreOffice saves a written deck again', async () => {
    const bytes = new Uint8Array(readFileSync(path.resolve(__dirname, '../../fixtures/deck/tulima-resaved.pptx')));
    const back = (await readPptx(bytes, 'tulima-resaved.pptx')).deck;
    expect(summary(back)).toEqual(summary(mixedDeck()));
    // LibreOffice understood the animations: it wrote them back on the same shapes, in the same order.
    const xml = await (await JSZip.loadAsync(bytes)).file('ppt/slides/slide2.xml')!.async('string');
    const id = (name: string) => new RegExp(`<p:cNvPr id="(\\d+)" name="${name}"`).exec(xml)?.[1];
    const effects = [...xml.matchAll(/presetID="(\d+)"[\s\S]*?<p:spTgt spid="(\d+)"/g)].map((m) => [+m[1], m[2]]);
    expect(effects).toEqual([[53, id('tlm_2')], [2, id('tlm_1')]]);
  });
});
