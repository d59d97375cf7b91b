// @vitest-environment jsdom
// The note record: the body's restricted HTML, cleaning a note from outside, and derived values.
import { describe, expect, it } from 'vitest';
import { nIsEmpty, nProg, nSearchText, nTitle, noteClean, noteSan, type Note } from '../../src/notes/model';

const PNG = 'data:image/png;base64,iVBORw0KGgo=';

describe('noteClean', () => {
  it.each([
    ['scripts and styles go with their content', '<p>a<script>alert(1)</script><style>p{}</style>b</p>', '<p>ab</p>'],
    ['form controls go with their content', '<p>x<button>Klik</button><textarea>t</textarea><select><option>o</option></select></p>', '<p>x</p>'],
    ['frames, objects, pictures in SVG and media go', '<iframe src="x"></iframe><svg><image href="x"/></svg><video src="v"></video><p>ok</p>', '<p>ok</p>'],
    ['unknown elements give way to their children', '<section><article><p>isi <font color="red">merah</font></p></article></section>', '<p>isi merah</p>'],
    ['tables become their text', '<table><tr><td>a</td><td>b</td></tr></table>', 'ab'],
    ['every attribute goes but the allowed ones', '<p style="color:red" onclick="x()" id="p" class="x">a</p>', '<p>a</p>'],
    ['web and mail links stay', '<a href="https://x.id">w</a><a href="mailto:a@b.id">m</a><a href="HTTP://X">u</a>', '<a href="https://x.id">w</a><a href="mailto:a@b.id">m</a><a href="HTTP://X">u</a>'],
    ['other link schemes lose their address', '<a href="javascript:alert(1)">j</a><a href="file:///etc/passwd">f</a><a href="tel:1">t</a>', '<a>j</a><a>f</a><a>t</a>'],
    ['pictures only as data of picture types', `<img src="${PNG}"><img src="https://x/y.png"><img src="data:image/svg+xml;base64,PHN2Zz4=">`, `<img src="${PNG}"><img><img>`],
    ['check lists and ticks only where they belong', '<ul class="chk"><li class="on">a</li><li class="x">b</li></ul><ol class="chk"><li>c</li></ol><p class="on">d</p>',
      '<ul class="chk"><li class="on">a</li><li>b</li></ul><ol><li>c</li></ol><p>d</p>'],
    ['comments go', '<p>a<!-- rahasia -->b</p>', '<p>ab</p>'],
    ['not a text', 42 as unknown as string, ''],
  ])('%s', (_about, html, want) => {
    expect(noteClean(html)).toBe(want);
  });
});

describe('noteSan', () => {
  const now = new Date(2026, 0, 10, 12).getTime();
  const base = { id: 'n1', title: 'Judul', html: '<p>a</p>' };

  it.each([
    ['not an object', 'n1'],
    ['a list', [base]],
    ['no id', { title: 'x' }],
    ['an id with a space', { id: 'a b' }],
    ['an id of 41 characters', { id: 'x'.repeat(41) }],
    ['a number as id', { id: 5 }],
  ])('drops %s', (_about, v) => {
    expect(noteSan(v, now)).toBeNull();
  });

  it('fills every field with its rule', () => {
    const n = noteSan({
      ...base, title: 'x'.repeat(400), color: 'teal', pin: 1, arch: 'yes', del: '5', text: 'lama',
      labels: ['  Rapat ', 'Rapat', '', 7, 'L'.repeat(50), ...Array.from({ length: 30 }, (_, i) => 'l' + i)],
      created: 'kemarin', st: [1],
    }, now)!;
    expect(n.title).toHaveLength(300);
    expect(n.color).toBe('white');
    expect([n.pin, n.arch, n.del, n.text, n.created, n.upd, n.st, n.rem]).toEqual([false, false, 0, '', now, now, null, null]);
    expect(n.labels).toHaveLength(20);
    expect(n.labels.slice(0, 2)).toEqual(['Rapat', 'L'.repeat(40)]);
  });

  it('keeps a sticky state as a copy', () => {
    const st = { open: true, x: 5 };
    const n = noteSan({ ...base, st }, now)!;
    expect(n.st).toEqual(st);
    expect(n.st).not.toBe(st);
  });

  it.each([
    ['no time', { rep: 'day' }, null],
    ['a time of 0', { at: 0 }, null],
    ['a list', [1], null],
    ['base defaults to at, rule to once, day to the day of base', { at: new Date(2026, 0, 31, 9).getTime() },
      { at: new Date(2026, 0, 31, 9).getTime(), base: new Date(2026, 0, 31, 9).getTime(), rep: 'none', dom: 31, done: false }],
    ['an unknown rule is once; the day is rounded and kept within 1–31', { at: 5, base: 4, rep: 'hourly', dom: 40.4, done: 1 },
      { at: 5, base: 4, rep: 'none', dom: 31, done: false }],
    ['a day below 1 is 1', { at: 5, rep: 'month', dom: -3, done: true }, { at: 5, base: 5, rep: 'month', dom: 1, done: true }],
  ])('reminder: %s', (_about, rem, want) => {
    expect(noteSan({ ...base, rem }, now)!.rem).toEqual(want);
  });
});

describe('derived values', () => {
  const note = (v: Partial<Note>): Note => noteSan({ id: 'n' + Math.random().toString(36).slice(2, 8), ...v })!;

  it('titles a note by its title, else by the start of its text', () => {
    expect(nTitle(note({ title: '  Rapat RT  ' }))).toBe('Rapat RT');
    expect(nTitle(note({ html: '<p>' + 'kata '.repeat(30) + '</p>' }))).toHaveLength(60);
    expect(nTitle(note({}))).toBe('');
  });

  it('counts pictures, rules, list items and reminders as content', () => {
    expect(nIsEmpty(note({ html: '<p> </p><p><br></p>' }))).toBe(true);
    for (const v of [{ title: 'a' }, { html: '<p>a</p>' }, { html: `<img src="${PNG}">` }, { html: '<hr>' }, { html: '<ul><li></li></ul>' },
      { rem: { at: 5, base: 5, rep: 'none', dom: 1, done: false } }] as Partial<Note>[]) {
      expect(nIsEmpty(note(v))).toBe(false);
    }
  });

  it('measures check lists only', () => {
    expect(nProg(note({ html: '<ul><li>a</li></ul><ol><li>b</li></ol>' }))).toBeNull();
    const html = '<ul class="chk"><li class="on">a</li><li>b<ul><li>inner bullet</li></ul></li></ul><p>x</p><ul class="chk"><li class="on">c</li></ul>';
    expect(nProg(note({ html }))).toEqual([2, 3]);
  });

  it('searches title, text and labels', () => {
    const n = note({ title: 'Belanja', html: '<p>Beras <b>Pandan</b></p>', labels: ['Rapat'] });
    for (const q of ['belanja', 'pandan', 'rapat', 'beras pandan']) expect(nSearchText(n)).toContain(q);
    n.labels = ['Sekolah'];
    expect(nSearchText(n)).toContain('sekolah');
    expect(nSearchText(n)).not.toContain('rapat');
  });
});
