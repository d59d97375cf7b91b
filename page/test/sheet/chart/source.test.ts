// A chart read from a workbook (computed values, shown texts, the sheet by position), the settings as
// stored, and the PNG's file name.
import { describe, expect, it } from 'vitest';
import { newSheet, type ChartSettings, type Workbook } from '../../../src/sheet/engine';
import { dataOf, fileTitle, sigOf, storedSettings } from '../../../src/sheet/chart/source';

function book(cells: Record<string, string>): Workbook {
  const a = newSheet('A'), b = newSheet('B');
  for (const [k, v] of Object.entries(cells)) b.cells[k] = { v };
  return { title: 'T', sheets: [a, b], active: 0 } as unknown as Workbook;
}
const R = { si: 1, r1: 0, c1: 0, r2: 3, c2: 1 };

describe('a chart read from the workbook', () => {
  it('reads computed values of the sheet it names', () => {
    const wb = book({ '0,0': 'Bulan', '0,1': 'N', '1,0': 'Jan', '1,1': '2', '2,0': 'Feb', '2,1': '=B2*3', '3,0': 'Mar', '3,1': '#N/A' });
    const d = dataOf(wb, { R, type: 'bar' });
    expect(d).toEqual({ labels: ['Jan', 'Feb', 'Mar'], series: [{ name: 'N', values: [2, 6, 0] }], by: 'col' });
  });

  it('a sheet that is gone gives no data (the last image stays)', () => {
    expect(dataOf(book({ '0,0': '1' }), { R: { ...R, si: 5 }, type: 'bar' })).toBeNull();
    expect(dataOf(book({ '0,0': '1' }), { R: { ...R, si: -1 }, type: 'bar' })).toBeNull();
  });

  it('stores a valid type, texts cut to their limits, overrides only when there are some, and the signature', () => {
    const d = { labels: ['a'], series: [{ name: 's', values: [1] }], by: 'row' as const };
    const ch = { R, type: 'donut', title: 'x'.repeat(300), xt: 'y'.repeat(90), yt: '', sn: [null, 'z'.repeat(100)] } as unknown as ChartSettings;
    const st = storedSettings(ch, d);
    expect(st).toMatchObject({ type: 'bar', by: 'row', sig: sigOf(d) });
    expect([st.title!.length, st.xt!.length, st.sn![1]!.length]).toEqual([200, 80, 80]);
    expect(storedSettings({ ...ch, sn: [null, ''] }, d).sn).toBeUndefined();
  });

  it.each([['Kas: 2026/Q1?', 'Kas 2026Q1'], ['  <|>  ', 'Tanpa judul'], ['', 'Tanpa judul']])('file title of %j is %j', (t, want) => {
    expect(fileTitle(t)).toBe(want);
  });
});
