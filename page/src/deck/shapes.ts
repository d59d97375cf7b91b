// Shape geometry: each key's name, its preset name in presentation files and its outline in unit
// coordinates of the element box, turned into an SVG path at the element's size.

type Pt = readonly [number, number];
export interface ShapeDef { key: string; name: string; preset: string; pts?: readonly Pt[] }

const r3 = (v: number) => Math.round(v * 1000) / 1000;
/** Ten points of a five-pointed star around (.5, .52). */
const STAR: Pt[] = Array.from({ length: 10 }, (_, i) => {
  const a = ((-90 + 36 * i) * Math.PI) / 180, r = i % 2 ? 0.19 : 0.5;
  return [r3(0.5 + r * Math.cos(a)), r3(0.52 + r * Math.sin(a))] as const;
});

export const SHAPES: readonly ShapeDef[] = [
  { key: 'rect', name: 'Persegi', preset: 'rect', pts: [[0, 0], [1, 0], [1, 1], [0, 1]] },
  { key: 'round', name: 'Persegi tumpul', preset: 'roundRect' },
  { key: 'ellipse', name: 'Elips', preset: 'ellipse' },
  { key: 'tri', name: 'Segitiga', preset: 'triangle', pts: [[0.5, 0], [1, 1], [0, 1]] },
  { key: 'rtri', name: 'Segitiga siku-siku', preset: 'rtTriangle', pts: [[0, 0], [1, 1], [0, 1]] },
  { key: 'diamond', name: 'Belah ketupat', preset: 'diamond', pts: [[0.5, 0], [1, 0.5], [0.5, 1], [0, 0.5]] },
  { key: 'para', name: 'Jajaran genjang', preset: 'parallelogram', pts: [[0.25, 0], [1, 0], [0.75, 1], [0, 1]] },
  { key: 'trap', name: 'Trapesium', preset: 'trapezoid', pts: [[0.25, 0], [0.75, 0], [1, 1], [0, 1]] },
  { key: 'pent', name: 'Segi lima', preset: 'pentagon', pts: [[0.5, 0], [1, 0.38], [0.81, 1], [0.19, 1], [0, 0.38]] },
  { key: 'hex', name: 'Segi enam', preset: 'hexagon', pts: [[0.25, 0], [0.75, 0], [1, 0.5], [0.75, 1], [0.25, 1], [0, 0.5]] },
  { key: 'oct', name: 'Segi delapan', preset: 'octagon', pts: [[0.29, 0], [0.71, 0], [1, 0.29], [1, 0.71], [0.71, 1], [0.29, 1], [0, 0.71], [0, 0.29]] },
  { key: 'arrR', name: 'Panah kanan', preset: 'rightArrow', pts: [[0, 0.25], [0.6, 0.25], [0.6, 0], [1, 0.5], [0.6, 1], [0.6, 0.75], [0, 0.75]] },
  { key: 'arrL', name: 'Panah kiri', preset: 'leftArrow', pts: [[1, 0.25], [0.4, 0.25], [0.4, 0], [0, 0.5], [0.4, 1], [0.4, 0.75], [1, 0.75]] },
  { key: 'arrU', name: 'Panah atas', preset: 'upArrow', pts: [[0.25, 1], [0.25, 0.4], [0, 0.4], [0.5, 0], [1, 0.4], [0.75, 0.4], [0.75, 1]] },
  { key: 'arrD', name: 'Panah bawah', preset: 'downArrow', pts: [[0.25, 0], [0.25, 0.6], [0, 0.6], [0.5, 1], [1, 0.6], [0.75, 0.6], [0.75, 0]] },
  { key: 'arrLR', name: 'Panah dua arah', preset: 'leftRightArrow', pts: [[0, 0.5], [0.2, 0], [0.2, 0.25], [0.8, 0.25], [0.8, 0], [1, 0.5], [0.8, 1], [0.8, 0.75], [0.2, 0.75], [0.2, 1]] },
  { key: 'chev', name: 'Chevron', preset: 'chevron', pts: [[0, 0], [0.75, 0], [1, 0.5], [0.75, 1], [0, 1], [0.25, 0.5]] },
  { key: 'home', name: 'Segi lima panah', preset: 'homePlate', pts: [[0, 0], [0.8, 0], [1, 0.5], [0.8, 1], [0, 1]] },
  { key: 'star', name: 'Bintang', preset: 'star5', pts: STAR },
  { key: 'plus', name: 'Tanda tambah', preset: 'plus', pts: [[0.3, 0], [0.7, 0], [0.7, 0.3], [1, 0.3], [1, 0.7], [0.7, 0.7], [0.7, 1], [0.3, 1], [0.3, 0.7], [0, 0.7], [0, 0.3], [0.3, 0.3]] },
  { key: 'heart', name: 'Hati', preset: 'heart' },
  { key: 'callout', name: 'Balon kata', preset: 'wedgeRectCallout', pts: [[0, 0], [1, 0], [1, 0.75], [0.42, 0.75], [0.2, 1], [0.25, 0.75], [0, 0.75]] },
];

const BY_KEY = new Map(SHAPES.map((s) => [s.key, s]));
/** The shape of a key; any unknown key reads as "rect". */
export const shapeOf = (key: unknown): ShapeDef => BY_KEY.get(String(key)) ?? SHAPES[0];
export const shapeName = (key: string): string => shapeOf(key).name;
export const isShapeKey = (key: unknown): boolean => BY_KEY.has(String(key));

/** Shapes drawn square by default (200 × 200); the others start at 280 × 160. */
export const SQUARE_SHAPES = new Set(['ellipse', 'star', 'heart', 'oct', 'hex', 'pent', 'plus', 'diamond']);

const r1 = (v: number) => Math.round(v * 10) / 10;

/** The SVG path of a shape in a w × h box, coordinates rounded to one decimal. */
export function shapePath(key: unknown, w: number, h: number): string {
  const s = shapeOf(key);
  const X = (u: number) => r1(u * w), Y = (u: number) => r1(u * h);
  if (s.pts) return 'M' + s.pts.map(([u, v]) => `${X(u)} ${Y(v)}`).join('L') + 'Z';
  if (s.key === 'round') {
    const r = r1(Math.min(w, h) * 0.18), W = r1(w), H = r1(h);
    return `M${r} 0H${r1(W - r)}Q${W} 0 ${W} ${r}V${r1(H - r)}Q${W} ${H} ${r1(W - r)} ${H}H${r}Q0 ${H} 0 ${r1(H - r)}V${r}Q0 0 ${r} 0Z`;
  }
  if (s.key === 'ellipse') {
    const rx = r1(w / 2), ry = r1(h / 2);
    return `M0 ${ry}A${rx} ${ry} 0 1 0 ${r1(w)} ${ry}A${rx} ${ry} 0 1 0 0 ${ry}Z`;
  }
  // heart: four cubic curves
  const P = (u: number, v: number) => `${X(u)} ${Y(v)}`;
  return `M${P(0.5, 0.25)}C${P(0.5, 0)} ${P(0, 0)} ${P(0, 0.3)}C${P(0, 0.6)} ${P(0.5, 0.8)} ${P(0.5, 1)}` +
    `C${P(0.5, 0.8)} ${P(1, 0.6)} ${P(1, 0.3)}C${P(1, 0)} ${P(0.5, 0)} ${P(0.5, 0.25)}Z`;
}
