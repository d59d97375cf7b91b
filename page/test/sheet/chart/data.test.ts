// The guess of labels, series, header and orientation from a range of cells.
import { describe, expect, it } from 'vitest';
import { buildData, guessBy, readGrid, trim, type GV, type Grid } from '../../../src/sheet/chart/data';

/** A grid whose shown texts are the values as written. */
const grid = (v: GV[][]): Grid => trim({ v, t: v.map((r) => r.map((x) => String(x))) })!;

describe('chart data from a range', () => {
  it.each<[string, GV[][], { labels: string[]; series: [string, number[]][]; by: 'col' | 'row' }]>([
    ['a header row and month names',
      [['Bulan', 'Pemasukan', 'Pengeluaran'], ['Jan', 100, 80], ['Feb', 120, 90], ['Mar', 90, 95]],
      { labels: ['Jan', 'Feb', 'Mar'], series: [['Pemasukan', [100, 120, 90]], ['Pengeluaran', [80, 90, 95]]], by: 'col' }],
    ['a numbering column before the names',
      [['No', 'Nama', 'Nilai'], [1, 'Ani', 80], [2, 'Budi', 75], [3, 'Cici', 90]],
      { labels: ['Ani', 'Budi', 'Cici'], series: [['Nilai', [80, 75, 90]]], by: 'col' }],
    ['one column of numbers without header',
      [[5], [7], [9]],
      { labels: ['1', '2', '3'], series: [['Seri 1', [5, 7, 9]]], by: 'col' }],
    ['years next to numbers, without header',
      [[2021, 10], [2022, 14], [2023, 12]],
      { labels: ['2021', '2022', '2023'], series: [['Seri 1', [10, 14, 12]]], by: 'col' }],
    ['texts that are numbers',
      [['Barang', 'Harga'], ['Buku', 'Rp 1.500.000'], ['Pena', '12,5%'], ['Tas', '1,234.5']],
      { labels: ['Buku', 'Pena', 'Tas'], series: [['Harga', [1500000, 0.125, 1234.5]]], by: 'col' }],
    ['categories across the first row: a series per row',
      [['', 'Jan', 'Feb', 'Mar', 'Apr'], ['Toko A', 1, 2, 3, 4], ['Toko B', 5, 6, 7, 8]],
      { labels: ['Jan', 'Feb', 'Mar', 'Apr'], series: [['Toko A', [1, 2, 3, 4]], ['Toko B', [5, 6, 7, 8]]], by: 'row' }],
    ['a running numbering column without header becomes the labels',
      [[1, 10, 20], [2, 11, 21], [3, 12, 22]],
      { labels: ['1', '2', '3'], series: [['Seri 1', [10, 11, 12]], ['Seri 2', [20, 21, 22]]], by: 'col' }],
    ['a numbering header column is skipped and labels it when nothing else does',
      [['Kode', 'Jumlah'], [7, 3], [9, 4]],
      { labels: ['7', '9'], series: [['Jumlah', [3, 4]]], by: 'col' }],
    ['a label header word makes a number column the labels',
      [['Tahun ajaran', 'Siswa'], [1, 300], [5, 310]],
      { labels: ['1', '5'], series: [['Siswa', [300, 310]]], by: 'col' }],
    ['non-numbers in a series count as 0; an all-text column is left out',
      [['Nama', 'Catatan', 'Skor'], ['A', 'baik', 5], ['B', 'kurang', 'x'], ['C', '', 7]],
      { labels: ['A', 'B', 'C'], series: [['Skor', [5, 0, 7]]], by: 'col' }],
    ['an empty header name gets the automatic name',
      [['Nama', '', 'B'], ['x', 1, 2], ['y', 3, 4]],
      { labels: ['x', 'y'], series: [['Seri 1', [1, 3]], ['B', [2, 4]]], by: 'col' }],
  ])('%s', (_, v, want) => {
    const d = buildData(grid(v));
    expect(d).not.toBeNull();
    expect(d!.by).toBe(want.by);
    expect(d!.labels).toEqual(want.labels);
    expect(d!.series.map((s) => [s.name, s.values])).toEqual(want.series);
  });

  it.each<[string, GV[][]]>([
    ['only texts', [['a', 'b'], ['c', 'd']]],
    ['a header alone', [['Nama', 'Nilai']]],
  ])('no chart from %s', (_, v) => {
    expect(buildData(grid(v))).toBeNull();
  });

  it('nothing left after trimming is no grid', () => {
    expect(trim({ v: [['', ''], ['', '']], t: [['', ''], ['', '']] })).toBeNull();
  });

  it('trailing empty rows and columns are dropped, one column kept', () => {
    const g = grid([[1, '', ''], [2, '', ''], ['', '', '']]);
    expect(g.v).toEqual([[1], [2]]);
    expect(trim({ v: [['', 'x'], ['', '']], t: [['', 'x'], ['', '']] })!.v).toEqual([['', 'x']]);
  });

  it.each<[string, GV[][], 'col' | 'row']>([
    ['two columns', [['', 'a'], ['b', 1], ['c', 2]], 'col'],
    ['one row', [['a', 1, 2, 3]], 'col'],
    ['texts on both edges, wider than tall', [['', 'a', 'b', 'c'], ['x', 1, 2, 3], ['y', 4, 5, 6]], 'row'],
    ['texts on both edges, taller than wide', [['', 'a', 'b'], ['x', 1, 2], ['y', 4, 5], ['z', 7, 8]], 'col'],
    ['a number on the first row', [['', 'a', 5, 'c'], ['x', 1, 2, 3], ['y', 4, 5, 6]], 'col'],
  ])('orientation: %s → %s', (_, v, by) => {
    expect(guessBy(grid(v).v)).toBe(by);
  });

  it('a stored orientation wins over the guess', () => {
    const d = buildData(grid([['Bulan', 'A', 'B'], ['Jan', 1, 2], ['Feb', 3, 4]]), 'row');
    expect(d!.by).toBe('row');
    expect(d!.labels).toEqual(['A', 'B']);
    expect(d!.series.map((s) => [s.name, s.values])).toEqual([['Jan', [1, 2]], ['Feb', [3, 4]]]);
  });

  it('series-name overrides replace the automatic names by position; null keeps it', () => {
    const v: GV[][] = [['Bulan', 'A', 'B', 'C'], ['Jan', 1, 2, 3]];
    const d = buildData(grid(v), 'col', [null, 'Kedua', '']);
    expect(d!.series.map((s) => s.name)).toEqual(['A', 'Kedua', 'C']);
  });

  it('labels use the shown text of the cells (dates as shown)', () => {
    const d = buildData({ v: [['Tanggal', 'N'], [46000, 1], [46001, 2]], t: [['Tanggal', 'N'], ['08/12/2025', '1'], ['09/12/2025', '2']] });
    expect(d!.labels).toEqual(['08/12/2025', '09/12/2025']);
  });
});

describe('reading a range', () => {
  const cells: Record<string, GV> = { '0,0': 'Bulan', '0,1': 'N', '1,0': 'Jan', '1,1': 4, '2,0': 'Feb', '2,1': 6 };
  const read = (r: number, c: number) => { const v = cells[r + ',' + c] ?? ''; return { v, t: String(v) }; };

  it('normalises reversed corners and cuts the range to the sheet', () => {
    const g = readGrid(read, { r1: 9, c1: 3, r2: 0, c2: 0 }, 5, 2, 200, 50);
    expect(g!.v).toEqual([['Bulan', 'N'], ['Jan', 4], ['Feb', 6]]);
  });

  it('reads at most the given rows and columns', () => {
    let calls = 0;
    const g = readGrid((r, c) => { calls++; return read(r, c); }, { r1: 0, c1: 0, r2: 100000, c2: 999 }, 1048576, 18278, 2, 1);
    expect(g!.v).toEqual([['Bulan'], ['Jan']]);
    expect(calls).toBe(2);
  });

  it('a range wholly outside the sheet has no grid', () => {
    expect(readGrid(read, { r1: 10, c1: 0, r2: 12, c2: 1 }, 5, 2, 200, 50)).toBeNull();
  });
});
