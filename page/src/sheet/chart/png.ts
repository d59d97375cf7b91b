// A chart drawing turned into the PNG that is stored and shared: drawn at twice its size.
import type { ChartSettings } from '../engine';
import type { ChartData } from './data';
import { chartSVG, chartType, CH, CW } from './svg';

/** The drawing of settings and data as an SVG text of 720 × 420. */
export const drawingOf = (ch: ChartSettings, d: ChartData): string =>
  chartSVG(chartType(ch.type), d, ch.title ?? '', CW, CH, { xt: ch.xt, yt: ch.yt });

export const svgURL = (svg: string): string => 'data:image/svg+xml;charset=utf-8,' + encodeURIComponent(svg);

/** The PNG (a data address) of an SVG text, drawn at 1440 × 840. */
export async function pngOf(svg: string, w = 2 * CW, h = 2 * CH): Promise<string> {
  const img = new Image();
  await new Promise<void>((ok, fail) => {
    img.onload = () => ok();
    img.onerror = () => fail(new Error('chart drawing not readable'));
    img.src = svgURL(svg);
  });
  const c = document.createElement('canvas');
  c.width = w;
  c.height = h;
  const g = c.getContext('2d');
  if (!g) throw new Error('no canvas');
  g.drawImage(img, 0, 0, w, h);
  return c.toDataURL('image/png');
}

/** The bytes of a PNG data address. */
export function pngBlob(url: string): Blob {
  const b = atob(url.slice(url.indexOf(',') + 1));
  const a = new Uint8Array(b.length);
  for (let i = 0; i < b.length; i++) a[i] = b.charCodeAt(i);
  return new Blob([a], { type: 'image/png' });
}
