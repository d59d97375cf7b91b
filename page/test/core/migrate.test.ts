// @vitest-environment jsdom
import { beforeEach, describe, expect, it } from 'vitest';
import { useTools } from './tools';
import { MIGRATIONS, NEWER, NO_STEP, migrate, readList, readRecent, schemaOf } from '../../src/core/migrate';

const NOW = 1_800_000_000_000;
const DOC = { title: '', html: '<p>Surat</p>' };
const BLANK_DOC = { title: 'judul saja', html: '<p><br></p>' };
const DECK = { title: 'Rapat', theme: 0, cur: 0, slides: [{ bg: null, els: [], notes: 'catatan' }] };

beforeEach(() => useTools());

describe('migrate', () => {
  it.each<[string, unknown, number]>([
    ['no schema member', { doc: DOC }, 1],
    ['schema 0', { schema: 0 }, 1],
    ['schema not a number', { schema: 'x' }, 1],
    ['schema 2', { schema: 2 }, 2],
    ['schema "3"', { schema: '3' }, 3],
  ])('schema of %s is %i', (_n, s, v) => expect(schemaOf(s)).toBe(v));

  it('schema 3 passes unchanged', () => {
    const s = { schema: 3, recent: [{ id: 'a' }], app: 'doc' };
    expect(migrate(s)).toBe(s);
  });

  it('schema 4 is refused with the newer-version message', () => {
    expect(() => migrate({ schema: 4, recent: [] })).toThrow(NEWER);
  });

  it('a schema without a step is refused, naming it', () => {
    expect(() => migrate({ schema: 2.5 })).toThrow(NO_STEP + '2.5');
    expect(() => migrate({ schema: -1 })).toThrow(NO_STEP + '-1');
  });

  it('schema 1 goes through 2 to 3; blank tools are left out; the first present tool is newest', () => {
    const out = migrate({ doc: DOC, sheet: { title: '', sheets: [], active: 0 }, deck: DECK, extra: 1 }, NOW);
    expect(Object.keys(out)).toEqual(['schema', 'recent']);
    expect(out.schema).toBe(3);
    const recent = out.recent as { id: string; app: string; title: string; at: number; data: unknown }[];
    expect(recent.map((r) => [r.app, r.at, r.title])).toEqual([['doc', NOW, ''], ['deck', NOW - 1000, '']]);
    expect(recent[0].data).toBe(DOC);
    expect(recent[0].id).toMatch(/^[0-9a-z]{1,7}$/);
    expect(recent[0].id).not.toBe(recent[1].id);
  });

  it('schema 2 with a non-blank document and a blank sheet becomes one item', () => {
    const out = migrate({ schema: 2, doc: DOC, sheet: { sheets: [{ name: 'L', cells: { '0,0': { v: '' } } }] } }, NOW);
    expect((out.recent as unknown[]).length).toBe(1);
  });

  it('schema 2 with only a titled but empty document gives an empty list', () => {
    expect(MIGRATIONS[2]({ schema: 2, doc: BLANK_DOC }, NOW)).toEqual({ schema: 3, recent: [] });
  });
});

describe('readRecent', () => {
  const item = (over: Record<string, unknown>) => ({ id: 'abc', app: 'doc', title: 'stored', at: 5, data: DOC, ...over });

  it('cleans ids: slash and space removed, empty replaced, long ones cut', () => {
    const list = readRecent({ recent: [item({ id: 'a/b c' }), item({ id: '' }), item({ id: undefined }), item({ id: 'x'.repeat(30) })] }, NOW);
    expect(list[0].id).toBe('abc');
    expect(list[1].id).toMatch(/^[0-9a-z]{1,7}$/);
    expect(list[2].id).toMatch(/^[0-9a-z]{1,7}$/);
    expect(list[3].id).toBe('x'.repeat(20));
  });

  it('skips unknown tools, missing or empty data and items blank after cleaning; keeps order', () => {
    const list = readRecent({ recent: [
      item({ id: 'k1' }), item({ app: 'notes' }), item({ data: undefined }), item({ data: {} }), 'x', null,
      item({ id: 'blank', data: { html: '<script>alert(1)</script>' } }), item({ id: 'k2', app: 'deck', data: { slides: [{}, {}] } }),
    ] }, NOW);
    expect(list.map((x) => x.id)).toEqual(['k1', 'k2']);
  });

  it('recomputes titles, takes at only when it is a finite number, reads every item and its file mark', () => {
    const list = readRecent({ recent: [item({ at: 'x', f: 1 }), item({ at: 42, f: true }), ...Array.from({ length: 120 }, (_, i) => item({ id: 'i' + i }))] }, NOW);
    expect(list).toHaveLength(122);
    expect(list[0]).toMatchObject({ title: 'Surat', at: NOW, f: 1 });
    expect(list[1].at).toBe(42);
    expect('f' in list[1]).toBe(false);
  });

  it('a state without a list reads as empty and is marked as the wrong shape', () => {
    for (const s of [null, {}, { recent: 'x' }, { recent: {} }, [], 'x']) {
      expect(readList(s)).toEqual({ items: [], bad: 0, wrongShape: true });
    }
    expect(readList({ recent: [] }).wrongShape).toBe(false);
  });
});

describe('stored data never stops the reading', () => {
  const item = (id: string, data: unknown, app = 'doc') => ({ id, app, title: '', at: 5, data });
  const deep = (n: number) => { let v: unknown = 'x'; for (let i = 0; i < n; i++) v = [v]; return v; };

  it.each<[string, unknown]>([
    ['html nested 6000 deep', { title: '', html: deep(6000) }],
    ['a whole item nested 6000 deep', { title: '', html: '<p>x</p>', ps: deep(6000) }],
    ['a deck nested 6000 deep (no rules clean decks yet)', { title: '', slides: deep(6000) }],
  ])('%s: that item is dropped and counted, the others are read', (_n, data) => {
    const app = 'slides' in (data as object) ? 'deck' : 'doc';
    const r = readList({ recent: [item('a', DOC), item('bad', data, app), item('b', DOC)] }, NOW);
    expect(r.items.map((x) => x.id)).toEqual(['a', 'b']);
    expect(r.bad).toBe(1);
  });

  it('blank and malformed entries ahead of real work are skipped', () => {
    const junk = [
      ...Array.from({ length: 100 }, (_, i) => item('j' + i, { title: 'kosong', html: '<p></p>' })),
      ...Array.from({ length: 50 }, (_, i) => item('m' + i, { nothing: i }, 'notes')),
    ];
    const real = ['r1', 'r2', 'r3'].map((id) => item(id, { title: id, html: '<p>isi</p>' }));
    expect(readRecent({ recent: [...junk, ...real] }, NOW).map((x) => x.id)).toEqual(['r1', 'r2', 'r3']);
  });

  it('two stored items with the same id are told apart: the later one gets a new id', () => {
    const list = readRecent({ recent: [item('sama', { title: 'Pertama', html: '<p>1</p>' }), item('sama', { title: 'Kedua', html: '<p>2</p>' }), item('lain', DOC)] }, NOW);
    expect(list.map((x) => x.title)).toEqual(['Pertama', 'Kedua', 'Surat']);
    expect(list[0].id).toBe('sama');
    expect(new Set(list.map((x) => x.id)).size).toBe(3);
  });
});
