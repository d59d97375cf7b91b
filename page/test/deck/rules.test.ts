// @vitest-environment jsdom
// Cleaning of stored decks by the deck's rule table: the edge cases of every member, and the move
// of inline pictures into the media table (stored decks of the older form migrate on reading).
import { describe, expect, it } from 'vitest';
import { clean } from '../../src/core/guards';
import { DECK_RULES } from '../../src/deck/rules';
import type { Deck } from '../../src/deck/model';

const PNG = 'data:image/png;base64,iVBORw0KGgo=';
const read = (d: unknown) => clean(d as Record<string, unknown>, DECK_RULES) as unknown as Deck;
const one = (el: unknown) => read({ slides: [{ els: [el] }] }).slides[0].els[0];

describe('deck cleaning', () => {
  it('clamps the theme and the current slide, and makes a title slide when there is none', () => {
    const d = read({ theme: 20, cur: 9, slides: [{}, {}] });
    expect([d.theme, d.cur]).toEqual([12, 1]);
    const e = read({ slides: 'x' });
    expect(e.slides.map((s) => s.els.map((x) => x.ph))).toEqual([['Judul presentasi', 'Subjudul']]);
    expect(read({ slides: Array(600).fill({}) }).slides).toHaveLength(500);
  });

  it.each<[string, unknown, Record<string, unknown>]>([
    ['rotation −90 becomes 270', { rot: -90 }, { rot: 270 }],
    ['opacity 1 is not stored', { op: 1 }, { op: undefined }],
    ['opacity 0.01 becomes 0.05', { op: 0.01 }, { op: 0.05 }],
    ['size clamped, defaults 100 × 50', { w: 9000, h: 'x' }, { w: 5000, h: 50 }],
    ['unknown type reads as text', { t: 'video', html: '<p onclick="x()">a</p>' }, { t: 'text', html: '<p>a</p>', fs: 24, al: 'left', fill: '' }],
    ['colour names are not colours', { ln: 'red', c: '#abc', fill: 'blue' }, { ln: undefined, c: '#abc', fill: '' }],
    ['font name without quotes or braces', { ff: 'Ari"al;}{<x>' }, { ff: 'Arialx' }],
    ['line keeps a negative vector', { t: 'line', w: -200, h: 0, ae: 1 }, { w: -200, h: 0, ae: 1, as: 0 }],
    ['shape key unknown reads as rect', { t: 'shape', shape: 'blob', nf: 1 }, { shape: 'rect', nf: 1 }],
    ['animation must be known', { an: { t: 'spin', o: 1 } }, { an: undefined }],
    ['animation keeps its order number', { an: { t: 'fade', o: '3' } }, { an: { t: 'fade', o: 3 } }],
    ['line height within 0.8–3', { lh: 9 }, { lh: 3 }],
  ])('%s', (_n, input, want) => {
    const el = one({ id: 'a', t: 'text', ...(input as object) }) as unknown as Record<string, unknown>;
    for (const [k, v] of Object.entries(want)) expect(el[k], k).toEqual(v);
  });

  it('cuts a 60 × 30 table to 50 × 20 and pads a ragged one', () => {
    const big = one({ t: 'tbl', cells: Array.from({ length: 60 }, () => Array(30).fill('<b>x</b><script>y</script>')) });
    expect([big.cells!.length, big.cells![0].length, big.cells![0][0]]).toEqual([50, 20, '<b>x</b>']);
    const ragged = one({ t: 'tbl', cells: [['a', 'b'], ['c', 'd', 'e'], 'x'], hdr: 0 });
    expect(ragged.cells).toEqual([['a', 'b', ''], ['c', 'd', 'e'], ['', '', '']]);
    expect([ragged.hdr, ragged.band, ragged.fs]).toEqual([0, 1, 18]);
    expect(one({ t: 'tbl' }).cells).toEqual([['']]);
  });

  it('keeps known transitions only, and the hidden mark', () => {
    const d = read({ slides: [{ tr: 'spin', hid: 'yes' }, { tr: 'fade', bg: '#123' }] });
    expect(d.slides.map((s) => [s.tr, s.hid, s.bg])).toEqual([[undefined, 1, null], ['fade', undefined, '#123']]);
  });

  it('moves inline pictures into the media table, once per picture, and drops bad ones', () => {
    const d = read({ slides: [{ els: [
      { t: 'img', src: PNG, w: 10 }, { t: 'img', src: PNG }, { t: 'img', src: 'data:image/tiff;base64,AAAA' },
      { t: 'img', src: 'javascript:alert(1)' }, { t: 'img', m: 'nope' },
    ] }] });
    const els = d.slides[0].els;
    expect(els).toHaveLength(2);
    expect(els[0].m).toBe(els[1].m);
    expect('src' in els[0]).toBe(false);
    expect(d.media).toEqual({ [els[0].m!]: PNG });
  });

  it('reads the media form back as written and forgets unused pictures', () => {
    const d = read({ media: { a1: PNG, b2: PNG, 'bad id!': PNG, c3: 'data:text/html;base64,AA' }, slides: [{ els: [{ t: 'img', m: 'a1' }] }] });
    expect(d.media).toEqual({ a1: PNG });
    expect(read(JSON.parse(JSON.stringify(d)))).toEqual(d);
    expect('media' in read({ slides: [{ els: [] }] })).toBe(false);
  });

  it('cleans the footer record', () => {
    const d = read({ ft: { num: 'yes', txt: 'x'.repeat(200) } });
    expect(d.ft).toEqual({ num: 1, date: 0, txt: 'x'.repeat(120), skip1: 0 });
  });
});
