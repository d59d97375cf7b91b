// The chart drawing, read back as text where its structure shows a fault.
import { describe, expect, it } from 'vitest';
import { chartSVG, chartType, cut } from '../../../src/sheet/chart/svg';
import type { ChartData } from '../../../src/sheet/chart/data';

const data = (labels: string[], ...series: number[][]): ChartData =>
  ({ labels, series: series.map((values, i) => ({ name: 'S' + (i + 1), values })), by: 'col' });
const all = (svg: string, re: RegExp): RegExpMatchArray[] => [...svg.matchAll(re)];
const texts = (svg: string): string[] => all(svg, /<text[^>]*>([^<]*)<\/text>/g).map((m) => m[1]);
/** [x, y, w, h] of the rects marked as bars. */
const bars = (svg: string): number[][] =>
  all(svg, /<rect x="([-\d.]+)" y="([-\d.]+)" width="([-\d.]+)" height="([-\d.]+)"[^>]*class="bar"/g).map((m) => m.slice(1, 5).map(Number));

describe('chartSVG', () => {
  it('a pie of 30, 0, 70 has two slices labelled 30% and 70% and three legend rows', () => {
    const svg = chartSVG('pie', data(['A', 'B', 'C'], [30, 0, 70]), 'Bagian');
    expect(all(svg, /class="slice"/g)).toHaveLength(2);
    expect(all(svg, /class="pct"[^>]*>([^<]*)</g).map((m) => m[1])).toEqual(['30%', '70%']);
    expect(all(svg, /class="leg"/g)).toHaveLength(3);
  });

  it('a pie slice that is the whole is a full circle; negatives count as nothing', () => {
    const svg = chartSVG('pie', data(['A', 'B'], [-5, 10]), '');
    expect(svg).toMatch(/<circle[^>]*class="slice"/);
    expect(all(svg, /class="slice"/g)).toHaveLength(1);
    expect(texts(svg)).toContain('100%');
  });

  it('a pie of zeros draws nothing and does not divide by zero', () => {
    const svg = chartSVG('pie', data(['A'], [0]), '');
    expect(svg).not.toContain('NaN');
    expect(all(svg, /class="slice"/g)).toHaveLength(0);
  });

  it('bars stand on the zero line and reach their values', () => {
    const svg = chartSVG('bar', data(['a', 'b', 'c'], [50, 100, -50]), '');
    const b = bars(svg);
    expect(b).toHaveLength(3);
    // 100 is twice as tall as 50; -50 hangs below the line the others stand on
    expect(b[1][3]).toBeCloseTo(2 * b[0][3], 0);
    expect(b[0][1] + b[0][3]).toBeCloseTo(b[2][1], 0);
    expect(texts(svg)).toEqual(expect.arrayContaining(['-50', '0', '100']));
  });

  it('stacked columns scale to the stack sums', () => {
    const svg = chartSVG('sbar', data(['a', 'b'], [600, 200], [900, 100]), '');
    expect(texts(svg)).toEqual(expect.arrayContaining(['1,5 rb']));
    expect(bars(svg)).toHaveLength(4);
  });

  it('horizontal stacked bars put negatives left of zero', () => {
    const svg = chartSVG('hbar', data(['a'], [10], [-10]), '');
    const [p, n] = bars(svg);
    expect(n[0] + n[2]).toBeCloseTo(p[0], 0);
  });

  it.each(['line', 'area', 'radar'] as const)('%s: one stroke per series and no broken numbers', (t) => {
    const svg = chartSVG(t, data(['a', 'b', 'c'], [1, 2, 3], [3, 2, 1]), 'T', 720, 420, { xt: 'Bulan', yt: 'Jumlah' });
    expect(all(svg, /class="ser"/g)).toHaveLength(2);
    expect(svg).not.toMatch(/NaN|Infinity/);
  });

  it('the series legend shows only with several series', () => {
    expect(all(chartSVG('bar', data(['a'], [1]), ''), /class="leg"/g)).toHaveLength(0);
    expect(all(chartSVG('bar', data(['a'], [1], [2]), ''), /class="leg"/g)).toHaveLength(2);
  });

  it('outside texts are escaped and long labels cut', () => {
    const svg = chartSVG('bar', data(['<b>&"x\'', 'Kategori yang sangat panjang'], [1, 2]), '<script>');
    expect(svg).not.toMatch(/<script|<b>/);
    expect(texts(svg)).toContain('&lt;script&gt;');
    expect(texts(svg)).toContain('Kategori ya…');
    expect(cut('abc', 3)).toBe('abc');
  });

  it('unknown types read as bar', () => {
    expect(chartType('donut')).toBe('bar');
    expect(chartType('radar')).toBe('radar');
  });
});
