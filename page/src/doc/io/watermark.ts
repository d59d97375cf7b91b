// Text watermarks of Word files become page decorations: the text drawn as a picture. The geometry is pure;
// the drawing needs the web view (an SVG rendered through a canvas) and gives null where there is none.

export interface Watermark {
  text: string;
  /** "#rgb" or "#rrggbb". */
  color: string;
  opacity: number;
  /** Degrees, clockwise. */
  rotation: number;
  font: string;
  /** The shape's box in mm. */
  w: number;
  h: number;
}

const PX_PER_MM = 4;

/** The rotated box of a w × h rectangle (pixels, rounded up). */
export function rotatedBox(w: number, h: number, deg: number): { bw: number; bh: number } {
  const a = (deg * Math.PI) / 180;
  const c = Math.abs(Math.cos(a)), s = Math.abs(Math.sin(a));
  return { bw: Math.ceil(w * c + h * s - 1e-9), bh: Math.ceil(w * s + h * c - 1e-9) };
}

const xmlEsc = (s: string): string => s.replace(/[&<>"']/g, (c) => `&#${c.charCodeAt(0)};`);

/** The SVG of a watermark at 4 px per mm, with its size in px. */
export function watermarkSVG(m: Watermark): { svg: string; bw: number; bh: number } {
  const W = Math.max(1, Math.round(m.w * PX_PER_MM)), H = Math.max(1, Math.round(m.h * PX_PER_MM));
  const { bw, bh } = rotatedBox(W, H, m.rotation);
  const color = /^#[0-9a-f]{3}([0-9a-f]{3})?$/i.test(m.color) ? m.color : '#c0c0c0';
  const op = Math.min(1, Math.max(0.05, m.opacity || 0.5));
  const font = m.font.replace(/[<>"&;{}\\]/g, '') || 'Calibri';
  const svg = `<svg xmlns="http://www.w3.org/2000/svg" width="${bw}" height="${bh}" viewBox="0 0 ${bw} ${bh}">`
    + `<text x="${bw / 2}" y="${bh / 2}" text-anchor="middle" dominant-baseline="central" font-family="${xmlEsc(font)}" `
    + `font-size="${(0.9 * H).toFixed(2)}" textLength="${W}" lengthAdjust="spacingAndGlyphs" fill="${color}" fill-opacity="${op}" `
    + `transform="rotate(${m.rotation} ${bw / 2} ${bh / 2})">${xmlEsc(m.text)}</text></svg>`;
  return { svg, bw, bh };
}

/** The watermark as a PNG data URL with its box in mm (centred where the shape's centre is), or null. */
export async function renderWatermark(m: Watermark): Promise<{ src: string; w: number; h: number } | null> {
  if (typeof document === 'undefined' || !m.text.trim()) return null;
  const { svg, bw, bh } = watermarkSVG(m);
  const cv = document.createElement('canvas');
  cv.width = bw * 2; cv.height = bh * 2;
  let ctx: CanvasRenderingContext2D | null = null;
  try { ctx = cv.getContext('2d'); } catch { ctx = null; }
  if (!ctx) return null;
  const url = URL.createObjectURL(new Blob([svg], { type: 'image/svg+xml' }));
  try {
    const img = await new Promise<HTMLImageElement | null>((ok) => {
      const i = new Image();
      const t = setTimeout(() => ok(null), 3000);
      i.onload = () => { clearTimeout(t); ok(i); };
      i.onerror = () => { clearTimeout(t); ok(null); };
      i.src = url;
    });
    if (!img) return null;
    ctx.drawImage(img, 0, 0, bw * 2, bh * 2);
    return { src: cv.toDataURL('image/png'), w: bw / PX_PER_MM, h: bh / PX_PER_MM };
  } catch {
    return null;
  } finally {
    URL.revokeObjectURL(url);
  }
}
