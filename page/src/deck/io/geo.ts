// Slide geometry on the way in: EMU to slide pixels with the centring scale, shape transforms and
// the mapping of group children into their group's frame.
import { at, attr, kid, num, on } from './xml';
import { SW, SH } from '../model';

/** Scale and offsets that fit the file's slide into the 960 × 540 canvas, centred. */
export interface Geo { k: number; ox: number; oy: number }

export function slideGeo(cx: number, cy: number): Geo {
  const w = cx > 0 ? cx : 12192000, h = cy > 0 ? cy : 6858000;
  const k = Math.min(SW / w, SH / h);
  return { k, ox: (SW - w * k) / 2, oy: (SH - h * k) / 2 };
}

export const r2 = (v: number): number => Math.round(v * 100) / 100;
/** A position in pixels (rounded). */
export const posX = (g: Geo, v: number): number => Math.round(g.ox + v * g.k);
export const posY = (g: Geo, v: number): number => Math.round(g.oy + v * g.k);
/** A length in pixels (two decimals). */
export const len = (g: Geo, v: number): number => r2(v * g.k);
/** A font size in hundredths of a point as pixels. */
export const fontPx = (g: Geo, sz: number): number => r2((sz / 100) * 12700 * g.k);

/** A transform in EMU. */
export interface Xfrm { x: number; y: number; w: number; h: number; rot: number; fh: boolean; fv: boolean }

/** Reads an xfrm element (null when it lacks its offset or extent). */
export function readXfrm(x: Element | null): Xfrm | null {
  const off = kid(x, 'off'), ext = kid(x, 'ext');
  if (!x || !off || !ext) return null;
  return {
    x: num(off, 'x', 0), y: num(off, 'y', 0), w: Math.max(0, num(ext, 'cx', 0)), h: Math.max(0, num(ext, 'cy', 0)),
    rot: num(x, 'rot', 0) / 60000, fh: on(attr(x, 'flipH')), fv: on(attr(x, 'flipV')),
  };
}

/** The transform of a shape: its shape properties' xfrm (a graphic frame's own xfrm). */
export function shapeXfrm(el: Element): Xfrm | null {
  if (el.localName === 'graphicFrame') return readXfrm(kid(el, 'xfrm'));
  return readXfrm(at(el, 'spPr', 'xfrm') ?? at(el, 'grpSpPr', 'xfrm'));
}

/** Maps group children into the slide: x′ = tx + x × sx, likewise for y. */
export interface Frame { sx: number; sy: number; tx: number; ty: number }
export const IDENTITY: Frame = { sx: 1, sy: 1, tx: 0, ty: 0 };

/** The frame of a group's children inside `outer`; a group without a complete transform passes them through. */
export function groupFrame(grp: Element, outer: Frame): Frame {
  const x = at(grp, 'grpSpPr', 'xfrm');
  const off = kid(x, 'off'), ext = kid(x, 'ext'), chOff = kid(x, 'chOff'), chExt = kid(x, 'chExt');
  if (!off || !ext || !chOff || !chExt) return outer;
  const sx = num(ext, 'cx', 0) / (num(chExt, 'cx', 0) || 1);
  const sy = num(ext, 'cy', 0) / (num(chExt, 'cy', 0) || 1);
  const tx = num(off, 'x', 0) - num(chOff, 'x', 0) * sx;
  const ty = num(off, 'y', 0) - num(chOff, 'y', 0) * sy;
  return { sx: outer.sx * sx, sy: outer.sy * sy, tx: outer.tx + tx * outer.sx, ty: outer.ty + ty * outer.sy };
}

/** A transform mapped through a frame. */
export const mapXfrm = (t: Xfrm, f: Frame): Xfrm => ({ ...t, x: f.tx + t.x * f.sx, y: f.ty + t.y * f.sy, w: t.w * f.sx, h: t.h * f.sy });
