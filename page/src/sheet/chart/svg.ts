// The chart drawing: an SVG text for the seven chart types. Pure (no DOM), so it is tested as text.
import { esc } from '../../core/util';
import type { ChartData } from './data';
import { compact, scaleOf, ticks, type Scale } from './num';

export type ChartType = 'bar' | 'sbar' | 'hbar' | 'line' | 'area' | 'pie' | 'radar';
export const CHART_TYPES: readonly ChartType[] = ['bar', 'sbar', 'hbar', 'line', 'area', 'pie', 'radar'];
/** Anything else reads as "bar". */
export const chartType = (t: unknown): ChartType => (CHART_TYPES.includes(t as ChartType) ? t as ChartType : 'bar');

export const PALETTE = ['#2f5ec4', '#e07b39', '#1b9a6a', '#c43d6b', '#7a5cc4', '#b8961c', '#3aa0c8', '#7d7d7d'];
export const colorOf = (i: number): string => PALETTE[i % PALETTE.length];

export const CW = 720, CH = 420;
const FONT = `'Segoe UI', Roboto, Arial, sans-serif`;

/** A text longer than n is cut to n − 1 characters and "…". */
export const cut = (s: string, n: number): string => (s.length > n ? s.slice(0, n - 1) + '…' : s);
const f = (x: number): number => Math.round(x * 10) / 10;

interface Txt { x: number; y: number; size: number; fill: string; anchor?: 'start' | 'middle' | 'end'; weight?: string; cls?: string; extra?: string }
const text = (s: string, o: Txt): string =>
  `<text x="${f(o.x)}" y="${f(o.y)}" font-size="${o.size}" fill="${o.fill}"${o.anchor && o.anchor !== 'start' ? ` text-anchor="${o.anchor}"` : ''}` +
  `${o.weight ? ` font-weight="${o.weight}"` : ''}${o.cls ? ` class="${o.cls}"` : ''}${o.extra ?? ''}>${esc(s)}</text>`;
const line = (x1: number, y1: number, x2: number, y2: number, c: string): string =>
  `<line x1="${f(x1)}" y1="${f(y1)}" x2="${f(x2)}" y2="${f(y2)}" stroke="${c}" stroke-width="1"/>`;
const rect = (x: number, y: number, w: number, h: number, fill: string, more = ''): string =>
  `<rect x="${f(x)}" y="${f(y)}" width="${f(w)}" height="${f(h)}" fill="${fill}"${more}/>`;
const pts = (p: [number, number][]): string => p.map(([x, y]) => `${f(x)},${f(y)}`).join(' ');

export interface ChartText { xt?: string; yt?: string }

/** Layout shared by all types. */
interface Frame { W: number; H: number; top: number; legH: number; d: ChartData; out: string[] }

function seriesLegend(fr: Frame, x: number): void {
  if (!fr.legH) return;
  fr.d.series.forEach((s, i) => {
    const name = cut(s.name, 20);
    fr.out.push(rect(x, fr.top + 2, 13, 13, colorOf(i), ' rx="2" class="leg"'),
      text(name, { x: x + 19, y: fr.top + 13, size: 13, fill: '#333' }));
    x += 30 + 7.4 * name.length;
  });
}

/** Stack sums per category for stacked types, else every value: the scale's bounds. */
function bounds(d: ChartData, stacked: boolean): [number, number] {
  let lo = 0, hi = 0;
  if (stacked) {
    d.labels.forEach((_, i) => {
      let p = 0, n = 0;
      for (const s of d.series) { const v = s.values[i] ?? 0; if (v > 0) p += v; else n += v; }
      hi = Math.max(hi, p); lo = Math.min(lo, n);
    });
  } else {
    for (const s of d.series) for (const v of s.values) { hi = Math.max(hi, v); lo = Math.min(lo, v); }
  }
  return [lo, hi];
}

/** The value scale of a chart (not used by pies). */
export function chartScale(type: ChartType, d: ChartData): Scale {
  const [lo, hi] = bounds(d, type === 'sbar' || type === 'hbar');
  return scaleOf(lo, hi);
}

function pie(fr: Frame): void {
  const { W, H, top, d, out } = fr;
  const vals = (d.series[0]?.values ?? []).map((v) => Math.max(0, v));
  const total = vals.reduce((a, b) => a + b, 0) || 1;
  const cx = 0.36 * W, cy = (H + top) / 2, r = Math.min(0.28 * W, (H - top - 20) / 2);
  let a = -Math.PI / 2;
  vals.forEach((v, i) => {
    if (v <= 0) return;
    const c = colorOf(i), share = v / total;
    if (v >= total) out.push(`<circle cx="${f(cx)}" cy="${f(cy)}" r="${f(r)}" fill="${c}" stroke="#fff" stroke-width="2" class="slice"/>`);
    else {
      const b = a + share * 2 * Math.PI;
      const large = share > 0.5 ? 1 : 0;
      out.push(`<path d="M${f(cx)},${f(cy)} L${f(cx + r * Math.cos(a))},${f(cy + r * Math.sin(a))} A${f(r)},${f(r)} 0 ${large} 1 ${f(cx + r * Math.cos(b))},${f(cy + r * Math.sin(b))} Z" fill="${c}" stroke="#fff" stroke-width="2" class="slice"/>`);
    }
    const m = a + share * Math.PI;
    if (share > 0.05) {
      out.push(text(Math.round(share * 100) + '%', { x: cx + 0.64 * r * Math.cos(m), y: cy + 0.64 * r * Math.sin(m) + 5, size: 14, fill: '#fff', anchor: 'middle', weight: 'bold', cls: 'pct' }));
    }
    a += share * 2 * Math.PI;
  });
  d.labels.slice(0, 14).forEach((l, i) => {
    const y = top + 16 + i * 24;
    out.push(rect(0.7 * W, y - 11, 13, 13, colorOf(i), ' rx="2" class="leg"'),
      text(cut(l, 22), { x: 0.7 * W + 19, y, size: 13, fill: '#333' }));
  });
}

function radar(fr: Frame, sc: Scale): void {
  const { W, H, top, legH, d, out } = fr;
  seriesLegend(fr, 24);
  const T = top + legH + 30;
  const cx = W / 2, cy = T + (H - T - 34) / 2, R = Math.max(0, Math.min((H - T - 34) / 2, 0.3 * W));
  const n = d.labels.length, span = sc.max - sc.min;
  const ang = (i: number) => (-90 + i * 360 / Math.max(1, n)) * Math.PI / 180;
  const at = (v: number, i: number): [number, number] => {
    const rr = (v - sc.min) / span * R;
    return [cx + rr * Math.cos(ang(i)), cy + rr * Math.sin(ang(i))];
  };
  for (const t of ticks(sc)) {
    if (t <= sc.min) continue;
    const rr = (t - sc.min) / span * R;
    out.push(n <= 2
      ? `<circle cx="${f(cx)}" cy="${f(cy)}" r="${f(rr)}" fill="none" stroke="#e3e3e3" stroke-width="1"/>`
      : `<polygon points="${pts(d.labels.map((_, i) => at(t, i)))}" fill="none" stroke="#e3e3e3" stroke-width="1"/>`);
    out.push(text(compact(t), { x: cx + 4, y: cy - rr + 12, size: 11, fill: '#888' }));
  }
  d.labels.forEach((l, i) => {
    const c = Math.cos(ang(i)), s = Math.sin(ang(i));
    out.push(line(cx, cy, cx + R * c, cy + R * s, '#d6d6d6'));
    out.push(text(cut(l, 16), { x: cx + (R + 14) * c, y: cy + (R + 14) * s + 4, size: 12, fill: '#444', anchor: Math.abs(c) < 0.2 ? 'middle' : c > 0 ? 'start' : 'end' }));
  });
  d.series.forEach((s, k) => {
    const p = d.labels.map((_, i) => at(s.values[i] ?? 0, i));
    const c = colorOf(k);
    out.push(`<polygon points="${pts(p)}" fill="${c}" fill-opacity="0.18" stroke="${c}" stroke-width="2.5" stroke-linejoin="round" class="ser"/>`);
    for (const [x, y] of p) out.push(`<circle cx="${f(x)}" cy="${f(y)}" r="3.5" fill="#fff" stroke="${c}" stroke-width="2"/>`);
  });
}

function axes(fr: Frame, type: ChartType, sc: Scale, tx: ChartText): void {
  const { W, H, top, legH, d, out } = fr;
  const hbar = type === 'hbar';
  const bottomT = (hbar ? tx.yt : tx.xt) ?? '', leftT = (hbar ? tx.xt : tx.yt) ?? '';
  const T = top + legH;
  const B = 56 + (bottomT ? 22 : 0);
  const longest = Math.max(0, ...d.labels.map((l) => cut(l, 22).length));
  const L = (hbar ? Math.min(170, Math.max(50, 16 + 7 * longest)) : 64) + (leftT ? 24 : 0);
  const pw = W - L - 24, ph = H - T - B;
  const n = Math.max(1, d.labels.length), span = sc.max - sc.min;
  seriesLegend(fr, L);
  if (hbar) {
    const x = (v: number) => L + (v - sc.min) / span * pw;
    for (const t of ticks(sc)) {
      out.push(line(x(t), T, x(t), T + ph, t === 0 ? '#888' : '#e3e3e3'));
      out.push(text(compact(t), { x: x(t), y: T + ph + 20, size: 12, fill: '#666', anchor: 'middle' }));
    }
    const bh = ph / n, every = Math.ceil(n / Math.max(1, Math.floor(ph / 18)));
    d.labels.forEach((l, i) => {
      if (i % every === 0) out.push(text(cut(l, 22), { x: L - 8, y: T + (i + 0.5) * bh + 4, size: 12, fill: '#444', anchor: 'end' }));
      let pos = 0, neg = 0;
      const y = T + i * bh + 0.17 * bh, hh = 0.66 * bh;
      d.series.forEach((s, k) => {
        const v = s.values[i] ?? 0;
        if (!v) return;
        const from = v > 0 ? pos : neg, to = from + v;
        if (v > 0) pos = to; else neg = to;
        out.push(rect(Math.min(x(from), x(to)), y, Math.abs(x(to) - x(from)), hh, colorOf(k), ' stroke="#fff" stroke-width="1" class="bar"'));
      });
    });
  } else {
    const y = (v: number) => T + ph - (v - sc.min) / span * ph;
    for (const t of ticks(sc)) {
      out.push(line(L, y(t), W - 24, y(t), t === 0 ? '#888' : '#e3e3e3'));
      out.push(text(compact(t), { x: L - 8, y: y(t) + 4, size: 12, fill: '#666', anchor: 'end' }));
    }
    const bw = pw / n, every = Math.ceil(n / Math.max(1, Math.floor(pw / 70)));
    d.labels.forEach((l, i) => {
      if (i % every === 0) out.push(text(cut(l, 12), { x: L + (i + 0.5) * bw, y: T + ph + 20, size: 12, fill: '#444', anchor: 'middle' }));
    });
    const y0 = y(Math.min(sc.max, Math.max(sc.min, 0)));
    if (type === 'bar') {
      const gw = 0.72 * bw, share = gw / Math.max(1, d.series.length);
      d.series.forEach((s, k) => d.labels.forEach((_, i) => {
        const v = s.values[i] ?? 0, yv = y(v);
        const x = L + i * bw + (bw - gw) / 2 + k * share + 1;
        out.push(rect(x, Math.min(y0, yv), Math.max(1, share - 2), Math.abs(yv - y0), colorOf(k), ' rx="2" class="bar"'));
      }));
    } else if (type === 'sbar') {
      d.labels.forEach((_, i) => {
        let pos = 0, neg = 0;
        const x = L + i * bw + 0.2 * bw;
        d.series.forEach((s, k) => {
          const v = s.values[i] ?? 0;
          if (!v) return;
          const from = v > 0 ? pos : neg, to = from + v;
          if (v > 0) pos = to; else neg = to;
          out.push(rect(x, Math.min(y(from), y(to)), 0.6 * bw, Math.abs(y(to) - y(from)), colorOf(k), ' stroke="#fff" stroke-width="1" class="bar"'));
        });
      });
    } else {
      const area = type === 'area';
      d.series.forEach((s, k) => {
        const c = colorOf(k);
        const p = d.labels.map((_, i): [number, number] => [L + (i + 0.5) * bw, y(s.values[i] ?? 0)]);
        if (area) out.push(`<polygon points="${pts([[p[0][0], y0], ...p, [p[p.length - 1][0], y0]])}" fill="${c}" fill-opacity="0.28" stroke="none"/>`);
        out.push(`<polyline points="${pts(p)}" fill="none" stroke="${c}" stroke-width="${area ? 2.5 : 3}" stroke-linejoin="round" class="ser"/>`);
        if (!area || d.labels.length <= 24) {
          for (const [px, py] of p) out.push(`<circle cx="${f(px)}" cy="${f(py)}" r="${area ? 3 : 4}" fill="#fff" stroke="${c}" stroke-width="2.5"/>`);
        }
      });
    }
  }
  if (bottomT) out.push(text(bottomT, { x: L + pw / 2, y: H - 12, size: 13, fill: '#444', anchor: 'middle', weight: '600' }));
  if (leftT) out.push(text(leftT, { x: 18, y: T + ph / 2, size: 13, fill: '#444', anchor: 'middle', weight: '600', extra: ` transform="rotate(-90 18 ${f(T + ph / 2)})"` }));
}

/** The chart as an SVG text of W × H. */
export function chartSVG(type: ChartType, d: ChartData, title: string, W = CW, H = CH, tx: ChartText = {}): string {
  const top = title ? 54 : 24;
  const legH = d.series.length > 1 || type === 'pie' ? 26 : 0;
  const fr: Frame = { W, H, top, legH, d, out: [] };
  fr.out.push(rect(0, 0, W, H, '#fff'));
  if (title) fr.out.push(text(title, { x: 24, y: 34, size: 19, fill: '#1d1d1f', weight: 'bold', cls: 'title' }));
  if (type === 'pie') pie(fr);
  else if (type === 'radar') radar(fr, chartScale(type, d));
  else axes(fr, type, chartScale(type, d), tx);
  return `<svg xmlns="http://www.w3.org/2000/svg" width="${W}" height="${H}" viewBox="0 0 ${W} ${H}" font-family="${FONT}">${fr.out.join('')}</svg>`;
}
