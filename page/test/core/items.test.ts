// @vitest-environment jsdom
import { beforeEach, describe, expect, it } from 'vitest';
import { useTools } from './tools';
import { blankOf, isBlank, itemTitle, plain, plainStart } from '../../src/core/items';
import type { App } from '../../src/core/state';

const doc = (html: string, title = '') => ({ title, html });
const sheet = (cells: Record<string, { v: string }>, extra: Record<string, unknown> = {}) =>
  ({ title: '', sheets: [{ name: 'Lembar1', cells, ...extra }], active: 0 });
const deck = (slides: unknown[]) => ({ title: '', theme: 0, cur: 0, slides });
const textEl = (html: string, t = 'text') => ({ id: 'a', t, html });

beforeEach(() => useTools());

describe('blank data', () => {
  it('each tool starts with its blank item, and blank items are blank', () => {
    expect(blankOf('doc')).toEqual({ title: '', html: '<p><br></p>' });
    const s = blankOf('sheet');
    expect(s.sheets.map((x) => x.name)).toEqual(['Lembar1']);
    expect(s.sheets[0]).toMatchObject({ cells: {}, rows: 1000, cols: 130, merges: [], frz: null });
    const d = blankOf('deck');
    expect(d).toMatchObject({ title: '', theme: 0, cur: 0 });
    expect(d.slides).toHaveLength(1);
    expect(d.slides[0]).toMatchObject({ bg: null, notes: '' });
    expect(d.slides[0].els.map((e) => e.ph)).toEqual(['Judul presentasi', 'Subjudul']);
    for (const a of ['doc', 'sheet', 'deck'] as App[]) expect(isBlank(a, blankOf(a))).toBe(true);
  });
});

describe('plain', () => {
  it.each([
    ['<p>Halo&nbsp;<b>dunia</b></p>', 'Halo dunia'],
    ['<p>a &amp; b</p>', 'a b'],
    ['  <br>\n\t ', ''],
    ['x<br>y', 'x y'],
  ])('%s → %s', (html, text) => expect(plain(html)).toBe(text));
});

describe('isBlank', () => {
  it.each<[string, App, unknown, boolean]>([
    ['no data', 'doc', null, true],
    ['empty paragraph', 'doc', doc('<p><br></p>'), true],
    ['title only', 'doc', doc('<p></p>', 'Judul'), true],
    ['text', 'doc', doc('<p>x</p>'), false],
    ['table only', 'doc', doc('<table><tr><td></td></tr></table>'), false],
    ['picture only', 'doc', doc('<p><img src="data:image/png;base64,AA"></p>'), false],
    ['rule only', 'doc', doc('<hr>'), false],
    ['formatting only', 'sheet', sheet({ '0,0': { v: '', s: { b: 1 } } as never }), true],
    ['a value', 'sheet', sheet({ '4,2': { v: '0' } }), false],
    ['a picture', 'sheet', sheet({}, { imgs: [{ src: 'data:image/png;base64,AA' }] }), false],
    ['one slide of empty placeholders', 'deck', deck([{ bg: null, notes: '', els: [textEl(''), textEl('')] }]), true],
    // A line or a shape is work the user drew, even without text.
    ['a line and an empty shape', 'deck', deck([{ bg: null, notes: '', els: [textEl(''), { id: 'l', t: 'line' }, textEl('', 'shape')] }]), false],
    ['two slides', 'deck', deck([{ els: [], notes: '' }, { els: [], notes: '' }]), false],
    ['speaker notes', 'deck', deck([{ els: [], notes: 'n' }]), false],
    ['text in a shape', 'deck', deck([{ els: [textEl('<p>Hi</p>', 'shape')], notes: '' }]), false],
    ['a picture', 'deck', deck([{ els: [{ id: 'i', t: 'img', src: 'x' }], notes: '' }]), false],
    ['an empty table', 'deck', deck([{ els: [{ id: 't', t: 'tbl', cells: [['']] }], notes: '' }]), false],
  ])('%s (%s) → %s', (_n, app, data, blank) => expect(isBlank(app, data as never)).toBe(blank));
});

describe('itemTitle', () => {
  const long = 'x'.repeat(100);
  it.each<[string, App, unknown, string]>([
    ['typed title, trimmed, cut to 80', 'doc', doc('<p>isi</p>', `  ${long}  `), 'x'.repeat(80)],
    ['document text cut to 60', 'doc', doc(`<h1>Bab</h1><p>${long}</p>`), ('Bab ' + long).slice(0, 60)],
    ['untitled document', 'doc', doc('<p><br></p>'), 'Dokumen tanpa judul'],
    ['first non-formula sheet value in row order', 'sheet',
      sheet({ '1,0': { v: 'kedua' }, '0,5': { v: '=A1' }, '0,10': { v: 'pertama' }, '0,2': { v: ' ' } }), 'pertama'],
    ['row 10 sorts after row 9', 'sheet', sheet({ '10,0': { v: 'b' }, '9,3': { v: 'a' } }), 'a'],
    ['untitled workbook', 'sheet', sheet({}), 'Lembar kerja tanpa judul'],
    ['first slide text', 'deck', deck([{ els: [textEl(''), textEl('<p>Judul</p>')], notes: '' }]), 'Judul'],
    ['untitled deck', 'deck', deck([{ els: [], notes: '' }]), 'Presentasi tanpa judul'],
  ])('%s', (_n, app, data, title) => expect(itemTitle(app, data as never)).toBe(title));
});

describe('plainStart: the start of plain() without reading the whole text', () => {
  const long = (unit: string, n: number) => unit.repeat(n);
  it.each<[string, string]>([
    ['short html', '<p>Surat <b>undangan</b> rapat</p>'],
    ['a run without spaces', '<p>' + long('a', 5000) + '</p>'],
    ['tags and entities around every cut', long('<p>ab&amp;c&nbsp;d <span style="color:red">e</span></p>', 400)],
    ['white space runs across cuts', long('<p>  x   </p>\n\n', 600)],
    ['an unclosed tag at the end', long('<b>kata</b> ', 300) + '<img src="x'],
    ['leading blank blocks', long('<p><br></p>', 500) + '<h1>Judul</h1>'],
  ])('%s', (_n, html) => {
    for (const n of [1, 60, 300]) expect(plainStart(html, n)).toBe(plain(html).slice(0, n));
  });
});
