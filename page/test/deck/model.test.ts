// The deck model without a page: layouts, colours, shapes, geometry, animation order, the show's
// stepping, the media table across undo, and the blank and title rules the home screen uses.
import { describe, expect, it, beforeEach } from 'vitest';
import { LAYOUTS, blankDeck, deckTitle, isBlankDeck, layoutSlide, textBox, THEMES, themeOf, type Deck, type DSlide, type El } from '../../src/deck/model';
import { isLight, normColor, textOn } from '../../src/deck/color';
import { shapePath, shapeOf } from '../../src/deck/shapes';
import { aligned, lineEnd, moved, resized, rotation } from '../../src/deck/geom';
import { animSeq, moveAnim, setAnim } from '../../src/deck/anim';
import { jumpTo, startAt, stepShow } from '../../src/deck/showlogic';
import { copySlide, deleteRow, insertCol, insertRow, moveSlide, newTable, relayout, applyStyle, takeStyle, editedHTML, cellHTML } from '../../src/deck/ops';
import { adoptMedia, intern, pictureData, resetMedia, syncMedia } from '../../src/deck/media';
import { newHistory, record, snapshot, travel } from '../../src/deck/history';

const el = (more: Partial<El>): El => ({ id: 'e' + Math.random().toString(36).slice(2, 6), t: 'text', x: 0, y: 0, w: 100, h: 50, ...more });
const slide = (els: El[], more: Partial<DSlide> = {}): DSlide => ({ bg: null, els, notes: '', ...more });
const deck = (slides: DSlide[]): Deck => ({ title: '', theme: 0, cur: 0, slides });

describe('layouts', () => {
  // [key, placeholders in order, element types]
  it.each<[string, string[], string[]]>([
    ['title', ['Judul presentasi', 'Subjudul'], ['text', 'text']],
    ['content', ['Judul slide', 'Ketik isi di sini'], ['text', 'text']],
    ['two', ['Judul slide', 'Kolom kiri', 'Kolom kanan'], ['text', 'text', 'text']],
    ['section', ['', 'Judul bagian', 'Keterangan singkat'], ['shape', 'text', 'text']],
    ['titleOnly', ['Judul slide'], ['text']],
    ['compare', ['Judul slide', 'Judul kiri', 'Isi kiri', 'Judul kanan', 'Isi kanan'], ['text', 'text', 'text', 'text', 'text']],
    ['picCap', ['', 'Judul', 'Keterangan gambar'], ['shape', 'text', 'text']],
    ['quote', ['“Tulis kutipan di sini”', '— Nama tokoh'], ['text', 'text']],
    ['end', ['Terima kasih', 'Kontak / pertanyaan'], ['text', 'text']],
    ['blank', [], []],
  ])('%s makes its placeholders', (key, phs, types) => {
    const s = layoutSlide(key);
    expect(s.els.map((e) => e.ph)).toEqual(phs);
    expect(s.els.map((e) => e.t)).toEqual(types);
    expect(s).toMatchObject({ bg: null, notes: '' });
    expect(new Set(s.els.map((e) => e.id)).size).toBe(s.els.length);
  });

  it('gives the content layout an empty bullet list and sizes its boxes', () => {
    const [title, body] = layoutSlide('content').els;
    expect(title).toMatchObject({ x: 60, y: 36, w: 840, h: 84, fs: 40, b: 1, al: 'left', html: '' });
    expect(body).toMatchObject({ x: 60, y: 132, w: 840, h: 370, fs: 26, b: 0 });
    expect(body.html).toMatch(/^<ul><li>/);
    expect(layoutSlide('section').els[0]).toMatchObject({ t: 'shape', shape: 'rect', fill: null, w: 330, h: 540 });
  });

  it('names ten layouts and makes the text-box factory defaults', () => {
    expect(LAYOUTS).toHaveLength(10);
    expect(textBox(1, 2, 3, 4)).toMatchObject({ t: 'text', fs: 24, b: 0, al: 'left', ph: 'Ketik teks', html: '' });
    expect(blankDeck()).toMatchObject({ title: '', theme: 0, cur: 0 });
    expect(blankDeck().slides[0].els.map((e) => e.ph)).toEqual(['Judul presentasi', 'Subjudul']);
  });

  it('reads a theme index beyond the table as the last theme', () => {
    expect(themeOf({ theme: 20 })).toBe(THEMES[12]);
    expect(themeOf({ theme: -3 })).toBe(THEMES[0]);
  });
});

describe('colours and the lightness rule', () => {
  it.each<[string, string | null, boolean]>([
    ['#f6c85f', '#f6c85f', true],
    ['#13315c', '#13315c', false],
    ['#FFF', '#ffffff', true],
    ['#fffa', '#ffffff', true],
    ['#ffffff80', '#ffffff', true],
    ['#000', '#000000', false],
    ['white', '#ffffff', true],
    ['Yellow', '#ffff00', true],
    ['navy', '#000080', false],
    ['rgb(255, 255, 255)', '#ffffff', true],
    ['rgba(250,250,250,0.5)', '#fafafa', true],
    ['rgb(100% 100% 100% / 50%)', '#ffffff', true],
    ['rgb(10, 20, 30)', '#0a141e', false],
    ['  #ABCDEF ', '#abcdef', true],
    ['#abcde', null, false],
    ['hsl(0, 0%, 100%)', null, false],
    ['', null, false],
  ])('%s → %s, light %s', (c, norm, light) => {
    expect(normColor(c)).toBe(norm);
    expect(isLight(c)).toBe(light);
  });

  it('puts dark text on the Ocean accent and white text on the Corporate accent', () => {
    expect(textOn(THEMES[1].acc)).toBe('#1d1d1f');
    expect(textOn(THEMES[7].acc)).toBe('#ffffff');
  });
});

describe('shapes', () => {
  it('scales polygon corners to the box and rounds to one decimal', () => {
    expect(shapePath('tri', 200, 100)).toBe('M100 0L200 100L0 100Z');
    expect(shapePath('pent', 33, 33)).toBe('M16.5 0L33 12.5L26.7 33L6.3 33L0 12.5Z');
  });
  it('reads unknown keys as a rectangle', () => {
    expect(shapeOf('nope').key).toBe('rect');
    expect(shapePath('nope', 10, 20)).toBe(shapePath('rect', 10, 20));
  });
  it('draws the curved shapes as closed paths and the star with ten points', () => {
    expect(shapePath('round', 100, 50)).toMatch(/^M9 0H91Q100 0 100 9V41/);
    expect(shapePath('ellipse', 100, 50)).toBe('M0 25A50 25 0 1 0 100 25A50 25 0 1 0 0 25Z');
    expect(shapePath('heart', 100, 100)).toMatch(/^M50 25C50 0 0 0 0 30C/);
    expect(shapePath('star', 100, 100).match(/L/g)).toHaveLength(9);
    expect(shapePath('star', 1000, 1000)).toMatch(/^M500 20L/);
  });
});

describe('geometry', () => {
  const box = { x: 100, y: 100, w: 200, h: 100 };
  it('snaps the centre within 6 pixels of a centre line, each direction alone', () => {
    expect(moved(box, 275, 0, false)).toEqual({ x: 380, y: 100 });   // centre at 480
    expect(moved(box, 276, 0, false)).toEqual({ x: 380, y: 100 });   // 4 off: snaps
    expect(moved(box, 265, 0, false)).toEqual({ x: 365, y: 100 });   // 15 off: stays
    expect(moved(box, 10, 117, false)).toEqual({ x: 110, y: 220 });  // y centre 267 → 270
    expect(moved(box, 271, 0, true)).toEqual({ x: 371, y: 100 });    // lines never snap
  });
  it('resizes by handle, never below 20, keeping proportions on corners when asked', () => {
    expect(resized(box, 'e', 50, 30, false)).toEqual({ x: 100, y: 100, w: 250, h: 100 });
    expect(resized(box, 'w', 500, 0, false)).toEqual({ x: 280, y: 100, w: 20, h: 100 });
    expect(resized(box, 'n', 0, -40, false)).toEqual({ x: 100, y: 60, w: 200, h: 140 });
    expect(resized(box, 'se', 100, 0, true)).toEqual({ x: 100, y: 100, w: 300, h: 150 });
    expect(resized(box, 'ne', 100, 0, true)).toEqual({ x: 100, y: 50, w: 300, h: 150 });
    expect(resized(box, 's', 0, -500, false).h).toBe(20);
  });
  it('turns the pointer into the element axes when it is rotated', () => {
    expect(resized({ ...box, rot: 90 }, 'e', 0, 50, false)).toEqual({ x: 100, y: 100, w: 250, h: 100 });
  });
  it('moves line ends and levels them with Shift', () => {
    const ln = { x: 100, y: 100, w: 200, h: 0 };
    expect(lineEnd(ln, 2, 10, 20, false)).toEqual({ x: 100, y: 100, w: 210, h: 20 });
    expect(lineEnd(ln, 1, 10, 20, false)).toEqual({ x: 110, y: 120, w: 190, h: -20 });
    expect(lineEnd(ln, 1, 10, 20, true)).toEqual({ x: 110, y: 100, w: 190, h: 0 });
    expect(lineEnd({ x: 0, y: 0, w: 10, h: 100 }, 2, 5, 0, true)).toEqual({ x: 0, y: 0, w: 0, h: 100 });
  });
  it('rotates with right-angle snapping, or 15° steps with Shift', () => {
    const at = (deg: number) => [Math.cos(((deg - 90) * Math.PI) / 180) * 100, Math.sin(((deg - 90) * Math.PI) / 180) * 100] as const;
    const rot = (deg: number, shift: boolean) => rotation(0, 0, ...at(deg), shift);
    expect(rot(93, false)).toBe(90);
    expect(rot(97, true)).toBe(90);
    expect(rot(98, true)).toBe(105);
    expect(rot(40, false)).toBe(40);
    expect(rot(357, false)).toBe(0);
    expect(rot(270, false)).toBe(270);
  });
  it('aligns to the slide, a reversed line by its leftmost end', () => {
    expect(aligned(box, 'center', false)).toEqual({ x: 380, y: 100 });
    expect(aligned(box, 'bottom', false)).toEqual({ x: 100, y: 440 });
    expect(aligned({ x: 500, y: 10, w: -200, h: 0 }, 'left', true)).toEqual({ x: 200, y: 10 });
    expect(aligned({ x: 500, y: 10, w: -200, h: 0 }, 'right', true)).toEqual({ x: 960, y: 10 });
  });
});

describe('animation order', () => {
  it('plays by order number and renumbers after moves', () => {
    const a = el({ id: 'a' }), b = el({ id: 'b' }), c = el({ id: 'c' });
    const s = slide([a, b, c]);
    setAnim(s, c, 'fade');
    setAnim(s, a, 'zoom');
    setAnim(s, b, 'wipe');
    expect(animSeq(s).map((e) => e.id)).toEqual(['c', 'a', 'b']);
    setAnim(s, c, 'flyL');                       // a new animation keeps its place
    expect(c.an).toEqual({ t: 'flyL', o: 1 });
    expect(moveAnim(s, 'b', -1)).toBe(true);
    expect(animSeq(s).map((e) => [e.id, e.an!.o])).toEqual([['c', 1], ['b', 2], ['a', 3]]);
    expect(moveAnim(s, 'c', -1)).toBe(false);
    setAnim(s, b, null);
    expect(animSeq(s).map((e) => [e.id, e.an!.o])).toEqual([['c', 1], ['a', 2]]);
  });
  it('nudges past a neighbour with the same number', () => {
    const s = slide([el({ id: 'a', an: { t: 'fade', o: 1 } }), el({ id: 'b', an: { t: 'fade', o: 1 } })]);
    moveAnim(s, 'a', 1);
    expect(animSeq(s).map((e) => e.id)).toEqual(['b', 'a']);
  });
});

describe('slideshow stepping', () => {
  const anim = (o: number) => el({ an: { t: 'appear', o } });
  const d = deck([slide([]), slide([anim(1), anim(2), anim(3)]), slide([], { hid: 1 }), slide([])]);
  it('reveals each animated element before moving on, and skips hidden slides', () => {
    let p = { i: 1, step: 0 };
    const kinds: string[] = [];
    for (;;) {
      const s = stepShow(d, p, 1);
      kinds.push(s.k);
      if (s.k === 'reveal') p = { ...p, step: p.step + 1 };
      else if (s.k === 'go') p = { i: s.i, step: s.step };
      else break;
    }
    expect(kinds).toEqual(['reveal', 'reveal', 'reveal', 'go', 'end']);
    expect(p.i).toBe(3);
  });
  it('goes back within a slide, then onto the previous slide complete', () => {
    expect(stepShow(d, { i: 1, step: 2 }, -1)).toEqual({ k: 'unreveal', at: 1 });
    expect(stepShow(d, { i: 3, step: 0 }, -1)).toEqual({ k: 'go', i: 1, step: 3, d: -1 });
    expect(stepShow(d, { i: 0, step: 0 }, -1)).toEqual({ k: 'none' });
  });
  it('starts on the next shown slide, else the previous, else nowhere', () => {
    expect(startAt(d, 2)).toBe(3);
    expect(startAt(deck([slide([]), slide([], { hid: 1 })]), 1)).toBe(0);
    expect(startAt(deck([slide([], { hid: 1 })]), 0)).toBe(-1);
  });
  it('jumps by typed number, clamped', () => {
    const ten = deck(Array.from({ length: 10 }, () => slide([])));
    expect(jumpTo(ten, 12)).toBe(9);
    expect(jumpTo(ten, 0)).toBe(0);
    expect(jumpTo(ten, 4)).toBe(3);
  });
});

describe('slide operations', () => {
  it('pours the text that shows into the new layout', () => {
    const s = layoutSlide('content');
    s.els[0].html = '<p>Rapat</p>';
    const els = relayout(s, 'two');
    expect(els.map((e) => [e.ph, e.html])).toEqual([['Judul slide', '<p>Rapat</p>'], ['Kolom kiri', ''], ['Kolom kanan', '']]);
  });
  it('orders layout non-text, old non-text, layout text, old text left over', () => {
    const pic = el({ t: 'img', id: 'pic' });
    const s = slide([el({ html: '<p>a</p>' }), el({ html: '<p>b</p>' }), pic, el({ html: '<p>c</p>' })]);
    const els = relayout(s, 'section');
    expect(els.map((e) => e.t === 'img' ? 'pic' : e.t === 'shape' ? 'shape' : e.html)).toEqual(['shape', 'pic', '<p>a</p>', '<p>b</p>', '<p>c</p>']);
  });
  it('moves a dragged slide before the target position', () => {
    const list = ['1', '2', '3', '4'];
    expect(moveSlide(list, 0, 2)).toBe(1);
    expect(list).toEqual(['2', '1', '3', '4']);
    expect(moveSlide(list, 3, 0)).toBe(0);
    expect(list).toEqual(['4', '2', '1', '3']);
  });
  it('copies slides with new element ids', () => {
    const s = layoutSlide('two');
    const c = copySlide(s);
    expect(c.els.map((e) => e.ph)).toEqual(s.els.map((e) => e.ph));
    expect(c.els.some((e, i) => e.id === s.els[i].id)).toBe(false);
  });
  it('grows and shrinks tables by one row share and refuses the limits', () => {
    const t = newTable(3, 4, true);
    expect(t).toMatchObject({ x: 80, y: 178, w: 800, h: 184, hdr: 1, band: 1 });
    insertRow(t, 4);
    expect([t.cells!.length, t.h]).toEqual([5, 230]);
    deleteRow(t, 0);
    expect([t.cells!.length, t.h]).toEqual([4, 184]);
    const big = newTable(20, 50, false);
    expect(insertRow(big, 0)).toBe(false);
    expect(insertCol(big, 0)).toBe(false);
    expect(deleteRow(newTable(1, 1, false), 0)).toBe(false);
  });
  it('paints styles: set from the painter, removed when it lacks them; pictures take outline only', () => {
    const from = el({ fill: '#ff0000', fs: 40, sh: 1 });
    const to = el({ fill: '#00ff00', b: 1, c: '#123456' });
    applyStyle(to, takeStyle(from));
    expect(to).toMatchObject({ fill: '#ff0000', fs: 40, sh: 1 });
    expect('b' in to || 'c' in to).toBe(false);
    const pic = el({ t: 'img', ln: '#000000', fit: 'cover' });
    applyStyle(pic, takeStyle(from));
    expect(pic).toMatchObject({ sh: 1, fit: 'cover' });
    expect('ln' in pic || 'fill' in pic).toBe(false);
  });
});

describe('the home screen rules', () => {
  it.each<[string, unknown, boolean]>([
    ['a blank deck', blankDeck(), true],
    ['typed text', deck([slide([el({ html: '<p>Hai</p>' })])]), false],
    ['two slides', deck([slide([]), slide([])]), false],
    ['notes', deck([slide([], { notes: 'x' })]), false],
    ['a background', deck([slide([], { bg: '#000000' })]), false],
    ['a shape without text', deck([slide([el({ t: 'shape', html: '' })])]), false],
    ['a line', deck([slide([el({ t: 'line' })])]), false],
    ['an empty bullet list', deck([layoutSlide('content')]), true],
    ['not an object', 'x', true],
  ])('%s is blank: %s', (_n, d, blank) => expect(isBlankDeck(d)).toBe(blank));

  it('titles a deck by its title, else its first text cut to 60', () => {
    expect(deckTitle({ ...blankDeck(), title: ' Rapat ' })).toBe('Rapat');
    const long = 'x'.repeat(80);
    expect(deckTitle(deck([slide([el({ html: '' })]), slide([el({ t: 'tbl', cells: [['', `<b>${long}</b>`]] })])]))).toBe('x'.repeat(60));
    expect(deckTitle(blankDeck())).toBe('');
  });
});

describe('media table', () => {
  const PIC = (n: number) => 'data:image/png;base64,' + 'A'.repeat(4000) + n;
  beforeEach(resetMedia);

  it('keeps each picture once however often it is used, and out of undo snapshots', () => {
    const d = deck([slide([])]);
    const m = intern(PIC(1));
    for (let i = 0; i < 5; i++) d.slides[0].els.push(el({ t: 'img', m }));
    syncMedia(d);
    expect(Object.keys(d.media!)).toEqual([m]);
    expect(JSON.stringify(d).split(PIC(1)).length - 1).toBe(1);
    expect(snapshot(d)).not.toContain('AAAA');
  });

  it('drops a deleted picture from the table and brings it back with undo', () => {
    const d = deck([slide([el({ id: 't', html: '<p>x</p>' })])]);
    const h = newHistory();
    record(h, d);
    d.slides[0].els.push(el({ id: 'p', t: 'img', m: intern(PIC(2)) }));
    syncMedia(d);
    record(h, d);
    d.slides[0].els.pop();
    syncMedia(d);
    expect(d.media).toBeUndefined();
    expect(travel(h, d, true)).toBe(true);
    expect(d.slides[0].els.map((e) => e.id)).toEqual(['t', 'p']);
    expect(pictureData(d, d.slides[0].els[1])).toBe(PIC(2));
    expect(Object.values(d.media!)).toEqual([PIC(2)]);
    expect(travel(h, d, true)).toBe(true);
    expect(d.media).toBeUndefined();
    expect(travel(h, d, true)).toBe(false);
    expect(travel(h, d, false)).toBe(true);
    expect(d.slides[0].els).toHaveLength(2);
  });

  it('keeps the title and the bound file through undo', () => {
    const d = deck([slide([])]);
    const h = newHistory();
    record(h, d);
    d.slides.push(slide([]));
    d.title = 'Baru';
    d.file = '/x.pptx';
    travel(h, d, true);
    expect([d.slides.length, d.title, d.file]).toEqual([1, 'Baru', '/x.pptx']);
  });

  it('keeps at most 80 steps', () => {
    const d = deck([slide([])]);
    const h = newHistory();
    for (let i = 0; i < 90; i++) { d.cur = i; record(h, d); }
    expect(h.undo).toHaveLength(80);
    expect(JSON.parse(h.undo[0]).cur).toBe(10);
  });

  it('moves inline pictures into the table and renames an id held by another picture', () => {
    const other = deck([slide([el({ t: 'img', m: 'x1' })])]);
    other.media = { x1: PIC(3) };
    adoptMedia(other);
    const d = deck([slide([el({ t: 'img', m: 'x1' }), el({ t: 'img', src: PIC(4) }), el({ t: 'img', src: PIC(4) })])]);
    d.media = { x1: PIC(5) };
    adoptMedia(d);
    const [a, b, c] = d.slides[0].els;
    expect(a.m).not.toBe('x1');
    expect(pictureData(d, a)).toBe(PIC(5));
    expect(pictureData(other, other.slides[0].els[0])).toBe(PIC(3));
    expect(b.m).toBe(c.m);
    expect('src' in b).toBe(false);
    expect(Object.keys(d.media!)).toHaveLength(2);
  });
});

describe('text when editing ends', () => {
  it.each<[string, string]>([
    ['<p><br></p>', ''],
    ['<div> </div><br>&nbsp;', ''],
    ['<p><span style="color: red"></span></p>', ''],
    ['<ul><li><br></li></ul>', '<ul><li><br></li></ul>'],
    ['<p>a</p>', '<p>a</p>'],
    ['<p><img src="data:image/png;base64,AA"></p>', '<p><img src="data:image/png;base64,AA"></p>'],
  ])('%s → %s', (html, out) => expect(editedHTML(html)).toBe(out));
  it('stores a table cell of only line breaks as empty', () => {
    expect(cellHTML('<br>&nbsp; ')).toBe('');
    expect(cellHTML('<b>x</b>')).toBe('<b>x</b>');
  });
});
