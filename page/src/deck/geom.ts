// Geometry of editing on the stage: moving with centre snapping, resizing by a handle, dragging a
// line's ends, rotating, and aligning to the slide. Pure functions over element boxes in slide pixels.
import { SW, SH } from './model';

export interface Box { x: number; y: number; w: number; h: number; rot?: number }
export type Handle = 'nw' | 'n' | 'ne' | 'e' | 'se' | 's' | 'sw' | 'w';
export const HANDLES: readonly Handle[] = ['nw', 'n', 'ne', 'e', 'se', 's', 'sw', 'w'];

/** Slide pixels a move must travel before it counts (|dx| + |dy|). */
export const MOVE_START = 4;
const SNAP = 6;
const MIN = 20;

/** The position after moving by (dx, dy), rounded; the centre snaps to the slide's centre lines (not lines). */
export function moved(b: Box, dx: number, dy: number, line: boolean): { x: number; y: number } {
  let x = Math.round(b.x + dx), y = Math.round(b.y + dy);
  if (!line) {
    if (Math.abs(x + b.w / 2 - SW / 2) < SNAP) x = SW / 2 - b.w / 2;
    if (Math.abs(y + b.h / 2 - SH / 2) < SNAP) y = SH / 2 - b.h / 2;
  }
  return { x, y };
}

/** A pointer delta turned into the element's own axes (rotated by −rot). */
export function ownAxes(dx: number, dy: number, rot = 0): [number, number] {
  if (!rot) return [dx, dy];
  const a = (-rot * Math.PI) / 180, c = Math.cos(a), s = Math.sin(a);
  return [dx * c - dy * s, dx * s + dy * c];
}

/** The box after dragging a resize handle; `keep` holds the aspect ratio on corner handles. */
export function resized(b: Box, hd: Handle, dx0: number, dy0: number, keep: boolean): Box {
  const [dx, dy] = ownAxes(dx0, dy0, b.rot);
  let { x, y, w, h } = b;
  if (hd.includes('e')) w = Math.max(MIN, b.w + dx);
  if (hd.includes('s')) h = Math.max(MIN, b.h + dy);
  if (hd.includes('w')) { w = Math.max(MIN, b.w - dx); x = b.x + b.w - w; }
  if (hd.includes('n')) { h = Math.max(MIN, b.h - dy); y = b.y + b.h - h; }
  if (keep && hd.length === 2) {
    h = w / (b.w / b.h);
    if (hd.includes('n')) y = b.y + b.h - h;
  }
  return { x: Math.round(x), y: Math.round(y), w: Math.round(w), h: Math.round(h) };
}

/** A line after dragging end 1 (x, y) or end 2 (x + w, y + h); Shift makes it level or upright
 *  when it is already close to that (one side more than twice the other). */
export function lineEnd(b: Box, end: 1 | 2, dx: number, dy: number, shift: boolean): Box {
  let { x, y, w, h } = b;
  if (end === 1) { x += dx; y += dy; w -= dx; h -= dy; } else { w += dx; h += dy; }
  if (shift) {
    if (Math.abs(w) > 2 * Math.abs(h)) { if (end === 1) y += h; h = 0; }
    else if (Math.abs(h) > 2 * Math.abs(w)) { if (end === 1) x += w; w = 0; }
  }
  return { x: Math.round(x), y: Math.round(y), w: Math.round(w), h: Math.round(h) };
}

/** The rotation that points the top of an element at (px, py): straight up is 0. Shift snaps to 15°
 *  steps; otherwise it snaps to a right angle within 5°. */
export function rotation(cx: number, cy: number, px: number, py: number, shift: boolean): number {
  let a = Math.round((Math.atan2(py - cy, px - cx) * 180) / Math.PI + 90);
  a = ((a % 360) + 360) % 360;
  if (shift) return (Math.round(a / 15) * 15) % 360;
  for (const q of [0, 90, 180, 270, 360]) if (Math.abs(a - q) <= 5) return q % 360;
  return a;
}

export type AlignKey = 'left' | 'center' | 'right' | 'top' | 'middle' | 'bottom';

/** The position that aligns an element to the slide (a line's box starts at its leftmost/topmost end). */
export function aligned(b: Box, where: AlignKey, line: boolean): { x: number; y: number } {
  const W = Math.abs(b.w), H = Math.abs(b.h);
  const ox = line ? Math.min(0, b.w) : 0, oy = line ? Math.min(0, b.h) : 0;
  const X: Record<string, number> = { left: -ox, center: Math.round(SW / 2 - W / 2 - ox), right: Math.round(SW - W - ox) };
  const Y: Record<string, number> = { top: -oy, middle: Math.round(SH / 2 - H / 2 - oy), bottom: Math.round(SH - H - oy) };
  return where in X ? { x: X[where], y: b.y } : { x: b.x, y: Y[where] };
}

/** Picture placement: scaled by min(1, 640 ÷ w, 400 ÷ h) and centred on the slide. */
export function pictureBox(w: number, h: number): Box {
  const k = Math.min(1, 640 / w, 400 / h);
  const W = Math.max(1, Math.round(w * k)), H = Math.max(1, Math.round(h * k));
  return { x: Math.round((SW - W) / 2), y: Math.round((SH - H) / 2), w: W, h: H };
}
