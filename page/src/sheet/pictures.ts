// The layer of pictures over the grid: placing them at their anchor cells, selecting, moving and
// resizing with the pointer, deleting, and inserting (at most 50 per sheet).
import { toast } from '../core/ui';
import { persistSoon } from '../core/persist';
import { readPicture } from '../core/edit';
import { uid } from '../core/util';
import { IMGS_MAX, type Picture } from './engine';
import { SG, hasBook, sheet, step } from './editor';
import { GR, HEAD_H, RH_W, setPictureLayer } from './grid';
import { ED, commitEdit, focusGrid } from './editbox';

/** Opens the chart dialog for a chart picture (the charts feature sets it). */
export const PICHOOKS = { chart: null as null | ((p: Picture) => void) };

type Handle = 'nw' | 'ne' | 'sw' | 'se';

const imgs = (): Picture[] => sheet().imgs ?? [];

/** Top-left corner of a cell in content coordinates, from the sizes (stable while rows are windowed). */
function corner(r: number, c: number): [number, number] | null {
  const sh = sheet();
  if (r < 0 || c < 0 || r >= sh.rows || c >= sh.cols) return null;
  return [(RH_W + GR.cols.start(c)) * SG.zoom, (HEAD_H + GR.rows.start(r)) * SG.zoom];
}

/** Places every picture of the current sheet; pictures of other sheets leave the layer. */
export function renderSheetImgs(): void {
  const ui = GR.ui;
  if (!ui || !hasBook()) return;
  const k = SG.zoom;
  const keep = new Set<string>();
  const have = new Map<string, HTMLElement>();
  for (const el of Array.from(ui.pics.children) as HTMLElement[]) have.set(el.dataset.id!, el);
  if (SG.pic && !imgs().some((p) => p.id === SG.pic)) SG.pic = null;
  for (const p of imgs()) {
    let el = have.get(p.id);
    if (!el) {
      el = document.createElement('div');
      el.className = 'gpic';
      el.dataset.id = p.id;
      const img = document.createElement('img');
      img.alt = '';
      img.draggable = false;
      el.appendChild(img);
      for (const hd of ['nw', 'ne', 'sw', 'se']) {
        const s = document.createElement('span');
        s.className = 'gph ' + hd;
        s.dataset.h = hd;
        el.appendChild(s);
      }
      ui.pics.appendChild(el);
    }
    const img = el.firstElementChild as HTMLImageElement;
    if (img.getAttribute('src') !== p.src) img.src = p.src;
    keep.add(p.id);
    const at = corner(p.r, p.c);
    el.hidden = !at;
    if (at) el.style.cssText = `left:${at[0] + p.dx * k}px;top:${at[1] + p.dy * k}px;width:${p.w * k}px;height:${p.h * k}px`;
    el.classList.toggle('on', SG.pic === p.id);
  }
  for (const [id, el] of have) if (!keep.has(id)) el.remove();
}

export function deselectPicture(): void {
  if (!SG.pic) return;
  SG.pic = null;
  renderSheetImgs();
}

/** Replaces a picture record (records are never changed in place: the undo history keeps them). */
function replace(id: string, next: Partial<Picture>): void {
  const sh = sheet();
  sh.imgs = imgs().map((p) => (p.id === id ? { ...p, ...next } : p));
}

/** Removes the selected picture: one step. */
export function deletePicture(): void {
  const id = SG.pic;
  if (!id) return;
  step('meta');
  sheet().imgs = imgs().filter((p) => p.id !== id);
  if (!sheet().imgs!.length) delete sheet().imgs;
  SG.pic = null;
  renderSheetImgs();
  persistSoon();
}

/** Inserts a picture at the active cell (`sheetAddImage`): at most 50 per sheet, scaled into 360 × 260,
 *  offset 2 pixels, selected; one step. */
export function sheetAddImage(pic: { src: string; w: number; h: number }): boolean {
  if (imgs().length >= IMGS_MAX) { toast('Maksimal 50 gambar per lembar', 4000); return false; }
  const f = Math.min(1, 360 / pic.w, 260 / pic.h);
  const p: Picture = {
    id: 'g' + uid(), src: pic.src, r: SG.ar, c: SG.ac, dx: 2, dy: 2,
    w: Math.max(8, Math.round(pic.w * f)), h: Math.max(8, Math.round(pic.h * f)),
  };
  step('meta');
  sheet().imgs = [...imgs(), p];
  SG.pic = p.id;
  renderSheetImgs();
  persistSoon();
  return true;
}

/** Reads a picture file and inserts it; `fail` is the message when it cannot be read. */
export async function insertPictureFile(f: Blob, fail = 'Gambar tidak bisa dibaca'): Promise<void> {
  if (imgs().length >= IMGS_MAX) { toast('Maksimal 50 gambar per lembar', 4000); return; }
  try {
    sheetAddImage(await readPicture(f));
  } catch (e) {
    console.error(e);
    toast(fail, 4000);
  }
}

/** "Gambar…": the file picker. */
export function pickPicture(): void {
  if (imgs().length >= IMGS_MAX) { toast('Maksimal 50 gambar per lembar', 4000); return; }
  const inp = document.createElement('input');
  inp.type = 'file';
  inp.accept = 'image/png,image/jpeg,image/gif,image/webp,image/bmp,image/svg+xml';
  inp.addEventListener('change', () => { const f = inp.files?.[0]; if (f) void insertPictureFile(f); });
  inp.click();
}

// ---- pointer on pictures ------------------------------------------------------------------------

interface PicDrag { id: string; h: Handle | null; x0: number; y0: number; p0: Picture; started: boolean; el: HTMLElement }
let pd: PicDrag | null = null;

function picDown(e: PointerEvent): void {
  if (e.button !== 0) return;
  const el = (e.target as HTMLElement).closest('.gpic') as HTMLElement | null;
  if (!el) return;
  e.preventDefault();
  e.stopPropagation();
  if (ED.cur && !commitEdit()) return;
  const id = el.dataset.id!;
  const p = imgs().find((x) => x.id === id);
  if (!p) return;
  SG.pic = id;
  renderSheetImgs();
  focusGrid();
  const h = ((e.target as HTMLElement).dataset.h ?? null) as Handle | null;
  pd = { id, h, x0: e.clientX, y0: e.clientY, p0: p, started: false, el };
  el.setPointerCapture(e.pointerId);
}

/** Where a picture's box goes for a pointer movement (dx, dy) in screen pixels. */
export function dragBox(p: Picture, h: Handle | null, dx: number, dy: number, k: number, x0: number, y0: number): { x: number; y: number; w: number; h: number } {
  if (!h) return { x: x0 + dx, y: y0 + dy, w: p.w * k, h: p.h * k };
  const east = h === 'ne' || h === 'se', north = h === 'nw' || h === 'ne';
  const w = Math.round(Math.max(16, p.w + (east ? dx : -dx) / k));
  const hh = Math.round(w * p.h / p.w);
  const x = east ? x0 : x0 + p.w * k - w * k;
  const y = north ? y0 + p.h * k - hh * k : y0;
  return { x, y, w: w * k, h: hh * k };
}

function picMove(e: PointerEvent): void {
  const d = pd;
  if (!d) return;
  const dx = e.clientX - d.x0, dy = e.clientY - d.y0;
  if (!d.started) {
    if (Math.hypot(dx, dy) < 3) return;
    d.started = true;
    step('meta');
  }
  const k = SG.zoom;
  const at = corner(d.p0.r, d.p0.c) ?? [0, 0];
  const b = dragBox(d.p0, d.h, dx, dy, k, at[0] + d.p0.dx * k, at[1] + d.p0.dy * k);
  d.el.style.left = b.x + 'px'; d.el.style.top = b.y + 'px';
  d.el.style.width = b.w + 'px'; d.el.style.height = b.h + 'px';
}

/** The anchor cell and offsets of a picture whose top-left corner is at (x, y) in content coordinates. */
export function anchorAt(x: number, y: number, k: number): { r: number; c: number; dx: number; dy: number } {
  x = Math.max(0, x); y = Math.max(0, y);
  const mx = x / k - RH_W, my = y / k - HEAD_H;
  const c = GR.cols.at(mx + 0.5), r = GR.rows.at(my + 0.5);
  const cx = Math.max(0, mx >= 0 ? c : 0), ry = Math.max(0, my >= 0 ? r : 0);
  return {
    r: ry, c: cx,
    dx: Math.max(0, Math.round(mx - GR.cols.start(cx))),
    dy: Math.max(0, Math.round(my - GR.rows.start(ry))),
  };
}

function picUp(): void {
  const d = pd;
  pd = null;
  if (!d?.started) return;
  const k = SG.zoom;
  const x = parseFloat(d.el.style.left), y = parseFloat(d.el.style.top);
  const a = anchorAt(x, y, k);
  replace(d.id, { ...a, w: Math.max(8, Math.round(parseFloat(d.el.style.width) / k)), h: Math.max(8, Math.round(parseFloat(d.el.style.height) / k)) });
  renderSheetImgs();
  persistSoon();
}

function picDbl(e: MouseEvent): void {
  const el = (e.target as HTMLElement).closest('.gpic') as HTMLElement | null;
  const p = el && imgs().find((x) => x.id === el.dataset.id);
  if (p?.ch && PICHOOKS.chart) { e.stopPropagation(); PICHOOKS.chart(p); }
}

export function wirePictures(layer: HTMLElement): void {
  layer.addEventListener('pointerdown', picDown);
  layer.addEventListener('pointermove', picMove);
  layer.addEventListener('pointerup', picUp);
  layer.addEventListener('pointercancel', () => { pd = null; renderSheetImgs(); });
  layer.addEventListener('dblclick', picDbl);
  setPictureLayer(renderSheetImgs);
}
