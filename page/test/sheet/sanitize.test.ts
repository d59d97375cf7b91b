import { describe, expect, test } from 'vitest';
import { clean } from '../../src/core/guards';
import { SHEET_RULES, cleanSheet } from '../../src/sheet/sanitize-rules';
import { newSheet, type Workbook } from '../../src/sheet/engine/model';

const wbOf = (raw: unknown) => clean(raw as never, SHEET_RULES) as unknown as Workbook;

describe('workbook cleaning', () => {
  test('a missing or empty workbook becomes one sheet Lembar1', () => {
    const wb = wbOf({});
    expect(wb.sheets.map(s => s.name)).toEqual(['Lembar1']);
    expect(wb.active).toBe(0);
    expect(wb.title).toBe('');
  });

  test('at most 100 sheets; active clamped; nogrid only when exactly 1; file kept when short', () => {
    const wb = wbOf({ sheets: Array(120).fill({}), active: 500, nogrid: true, file: 'C:/a.xlsx', title: 'x'.repeat(300) });
    expect(wb.sheets.length).toBe(100);
    expect(wb.active).toBe(99);
    expect(wb.nogrid).toBeUndefined();
    expect(wb.file).toBe('C:/a.xlsx');
    expect(wb.title.length).toBe(200);
    expect(wbOf({ sheets: [{}], nogrid: 1, file: 'x'.repeat(5000) })).toMatchObject({ nogrid: 1 });
    expect(wbOf({ file: 'x'.repeat(5000) }).file).toBeUndefined();
  });
});

describe('sheet cleaning', () => {
  test.each([
    [{ rows: 5 }, 'rows', 1000], [{ rows: 200000 }, 'rows', 100000], [{ rows: 50 }, 'rows', 1000], [{ rows: 250000 }, 'rows', 100000],
    [{ rows: 'abc' }, 'rows', 1000], [{ cols: 2000 }, 'cols', 1000], [{ cols: 5 }, 'cols', 130],
  ])('%j → %s %i', (raw, key, want) => expect(cleanSheet(raw, 0)[key as 'rows']).toBe(want));

  test('names: forbidden characters removed, cut to 31, position when empty', () => {
    expect(cleanSheet({ name: 'a[b]:c*d?e/f\\g' }, 0).name).toBe('abcdefg');
    expect(cleanSheet({ name: 'x'.repeat(40) }, 0).name.length).toBe(31);
    expect(cleanSheet({ name: '[]' }, 2).name).toBe('Lembar3');
    expect(cleanSheet(7, 1).name).toBe('Lembar2');
  });

  test('cells: key form, text values, styles and notes', () => {
    const sh = cleanSheet({
      cells: {
        A1: { v: 'x' }, '3,4': { v: 12 }, '0,0': { v: 'a', s: { c: 'red', bg: '#ff000080', b: true, nf: 'bad', fs: 3, ff: 'Arial;x' } },
        '0,1': { s: { bd: 1 } }, '0,2': { n: 'catatan', s: { bo: { t: 2, b: 9 } } }, '0,3': {},
      },
    }, 0);
    expect(Object.keys(sh.cells).sort()).toEqual(['0,0', '0,1', '0,2', '0,3', '3,4']);
    expect(sh.cells['3,4'].v).toBe('12');
    expect(sh.cells['0,0']).toEqual({ v: 'a', s: { b: 1, bg: '#ff000080', fs: 6 } });
    expect(sh.cells['0,1']).toEqual({ v: '', s: { bo: { t: 1, b: 1, l: 1, r: 1 } } });
    expect(sh.cells['0,2']).toEqual({ v: '', s: { bo: { t: 2 } }, n: 'catatan' });
    expect(sh.cells['0,3']).toEqual({ v: '' });
  });

  test('merges: broken, oversized and one-cell blocks are dropped', () => {
    const sh = cleanSheet({ merges: [[2, 2, 1, 5], [0, 0, 999, 199], [2, 1, 2, 1], [0, 0, 1, 1], [0, 0, 5000, 1], 'x', [0, 0, 1]] }, 0);
    expect(sh.merges).toEqual([[0, 0, 1, 1]]);
  });

  test('frozen panes, widths, heights, hidden rows', () => {
    expect(cleanSheet({ frz: { r: 0, c: 0 } }, 0).frz).toBeNull();
    expect(cleanSheet({ frz: { r: 300, c: 2 } }, 0).frz).toEqual({ r: 200, c: 2 });
    const sh = cleanSheet({ colW: { 1: 5, a: 50, 2: 5000 }, rowH: { 3: 'x', 4: 1000 }, hr: { 1: true, 2: 0, x: 1 } }, 0);
    expect(sh.colW).toEqual({ 1: 20, 2: 2000 });
    expect(sh.rowH).toEqual({ 3: 24, 4: 800 });
    expect(sh.hr).toEqual({ 1: 1 });
  });

  test('pictures need a base64 PNG, JPEG or GIF data URL; charts are cleaned', () => {
    const png = 'data:image/png;base64,iVBORw0KGgo=';
    const sh = cleanSheet({
      imgs: [
        { src: 'data:image/svg+xml;base64,PHN2Zz4=' }, { src: 'javascript:alert(1)' },
        { id: 'a b!', src: png, r: -4, c: 2000, w: 1, h: 'x', ch: { R: { si: 500, r1: 1 }, type: 'donut', sn: ['a', null, 5], title: 7 } },
      ],
    }, 0);
    expect(sh.imgs).toHaveLength(1);
    expect(sh.imgs![0]).toMatchObject({ id: 'ab', src: png, r: 0, c: 999, w: 8, h: 100 });
    expect(sh.imgs![0].ch).toMatchObject({ R: { si: 199, r1: 1, c1: 0, r2: 0, c2: 0 }, type: 'bar', sn: ['a', null, '5'], title: '7', sig: '' });
  });

  test('conditional formats, dropdowns and the autofilter', () => {
    const sh = cleanSheet({
      cf: [{ r: [0, 0, 5, 0], t: 'gt', a: 5, st: { bg: 'red', c: '#9c0006', b: 1 } }, { r: [5, 0, 0, 0], t: 'gt' }, { r: [0, 0, 1, 1], t: 'eval' }],
      dv: [{ r: [0, 0, 0, 0], l: ['a', 2] }, { r: [0, 0, 0, 0] }],
      af: { r: 0, c1: 0, c2: 2, crit: { 1: ['x', 5], z: ['y'], 2: 'no' } },
    }, 0);
    expect(sh.cf).toEqual([{ r: [0, 0, 5, 0], t: 'gt', a: '5', b: '', st: { c: '#9c0006', b: 1 } }]);
    expect(sh.dv).toEqual([{ r: [0, 0, 0, 0], l: ['a', '2'] }]);
    expect(sh.af).toEqual({ r: 0, c1: 0, c2: 2, crit: { 1: ['x', '5'] } });
    expect(cleanSheet({ af: { r: 0, c1: 3, c2: 2 } }, 0).af).toBeNull();
  });

  test('page setup and the default-name mark', () => {
    expect(cleanSheet({ ps: { sz: 'B5', mt: 'abc', mb: 120, rep: 7.6, grid: 1 } }, 0).ps)
      .toEqual({ sz: 'A4', or: 'p', fit: '', rep: 8, grid: 1, ctr: 0, mt: 19, mb: 80, ml: 18, mr: 18 });
    expect(cleanSheet({ name: 'Lembar2', dn: 1 }, 0).dn).toBe(1);
    expect(cleanSheet({ name: 'Kas', dn: 1 }, 0).dn).toBeUndefined();
  });

  test('the row count covers every cell kept; cells past the last model row are dropped', () => {
    const sh = cleanSheet({ rows: 1000, cells: { '1499,0': { v: '5' }, '250000,1': { v: 'x' } } }, 0);
    expect([sh.rows, Object.keys(sh.cells)]).toEqual([1500, ['1499,0']]);
  });

  test('a cleaned default sheet equals a new sheet', () => {
    expect(cleanSheet({ name: 'A' }, 0)).toEqual(newSheet('A'));
  });
});
