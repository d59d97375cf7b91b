// Which charts are drawn again: those whose data changed since their last drawing, never those
// whose range now gives nothing (they keep their last image).
import { describe, expect, it } from 'vitest';
import { calcFor, newSheet, type ChartSettings, type Picture, type Workbook } from '../../../src/sheet/engine';
import { staleCharts } from '../../../src/sheet/chart/refresh';
import { dataOf, sigOf } from '../../../src/sheet/chart/source';

function book(): Workbook {
  const sh = newSheet('L');
  Object.assign(sh.cells, { '0,0': { v: 'Bulan' }, '0,1': { v: 'N' }, '1,0': { v: 'Jan' }, '1,1': { v: '4' }, '2,0': { v: 'Feb' }, '2,1': { v: '6' } });
  const wb = { title: 'T', sheets: [sh], active: 0 } as unknown as Workbook;
  const chart = (id: string, R: ChartSettings['R']): Picture =>
    ({ id, src: 'old', r: 0, c: 4, dx: 0, dy: 0, w: 480, h: 280, ch: { R, type: 'bar', sig: '' } });
  const a = chart('a', { si: 0, r1: 0, c1: 0, r2: 2, c2: 1 }), b = chart('b', { si: 0, r1: 10, c1: 0, r2: 12, c2: 1 });
  a.ch!.sig = sigOf(dataOf(wb, a.ch!)!);
  sh.imgs = [a, b, { id: 'p', src: 'x', r: 0, c: 0, dx: 0, dy: 0, w: 8, h: 8 }];
  return wb;
}

describe('stale charts', () => {
  it('none while the data is as drawn; a chart over empty cells keeps its image', () => {
    expect(staleCharts(book())).toEqual([]);
  });

  it('a changed cell of the range makes its chart stale, with the new signature', () => {
    const wb = book();
    calcFor(wb).setCell(0, 2, 1, { v: '9' });
    const st = staleCharts(wb);
    expect(st.map((r) => r.old.id)).toEqual(['a']);
    expect(JSON.parse(st[0].sig).series[0].values).toEqual([4, 9]);
    expect(st[0].svg).toMatch(/^<svg/);
  });

  it('an empty signature (a loaded file) forces a drawing', () => {
    const wb = book();
    wb.sheets[0].imgs![0] = { ...wb.sheets[0].imgs![0], ch: { ...wb.sheets[0].imgs![0].ch!, sig: '' } };
    expect(staleCharts(wb).map((r) => r.old.id)).toEqual(['a']);
  });
});
