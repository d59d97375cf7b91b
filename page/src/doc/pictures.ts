// Pictures in the page: inserting, choosing one, its bar (size, placement, float, frame), resizing and moving.

import { h, toast } from '../core/ui';
import { esc } from '../core/util';
import { ED, docChanged, insertHTML, onDocLoad } from './editor';
import { readPicture, insertWidth } from '../core/edit';

const P = {
  img: null as HTMLImageElement | null,
  bar: null as HTMLElement | null,
  frame: null as HTMLElement | null,
};

onDocLoad(() => deselect());

/** Reads a picture file and inserts it at the saved selection. */
export async function insertPictureFile(f: Blob): Promise<void> {
  let p: { src: string; w: number };
  try { p = await readPicture(f); } catch { toast('Gambar tidak bisa dibaca', 4000); return; }
  insertHTML(`<img src="${esc(p.src)}" alt="" style="width: ${insertWidth(p.w)}; height: auto;">`);
}

/** The shared picker: a file chooser for pictures. */
export function pickPicture(): void {
  const inp = h('input', { type: 'file', accept: 'image/*' });
  inp.addEventListener('change', () => { const f = inp.files?.[0]; if (f) void insertPictureFile(f); });
  inp.click();
}

/** Builds the picture bar, docked on the toolbar while a picture is chosen (so it never covers the
 *  text around the picture), and the frame with its four handles in the work area. */
export function buildPictureTools(work: HTMLElement, tbar: HTMLElement): void {
  const b = (label: string, tip: string, fn: (img: HTMLImageElement) => void) =>
    h('button', { type: 'button', class: 'btn sm', title: tip, onmousedown: (e: Event) => e.preventDefault(), onclick: () => { if (P.img) { fn(P.img); changed(); } } }, label);
  P.bar = h('div', { class: 'tg pbar', role: 'group', 'aria-label': 'Gambar', hidden: true },
    ...['25%', '50%', '75%', '100%'].map((w) => b(w, 'Lebar gambar ' + w, (i) => { i.style.width = w; i.style.height = 'auto'; })),
    b('Kiri', 'Gambar di kiri, tanpa teks di sampingnya', (i) => place(i, '0', 'auto')),
    b('Tengah', 'Gambar di tengah, tanpa teks di sampingnya', (i) => place(i, 'auto', 'auto')),
    b('Kanan', 'Gambar di kanan, tanpa teks di sampingnya', (i) => place(i, 'auto', '0')),
    b('Teks ⇥', 'Gambar di kiri, teks mengalir di kanannya', (i) => float(i, 'fl')),
    b('⇤ Teks', 'Gambar di kanan, teks mengalir di kirinya', (i) => float(i, 'fr')),
    b('Bingkai', 'Bingkai garis tipis di sekeliling gambar', (i) => { if (i.style.border) i.style.removeProperty('border'); else i.style.border = '1px solid #555'; }),
    h('button', { type: 'button', class: 'btn sm danger', title: 'Hapus gambar', onmousedown: (e: Event) => e.preventDefault(), onclick: () => { const i = P.img; deselect(); i?.remove(); docChanged(); } }, 'Hapus'),
  );
  P.frame = h('div', { class: 'pframe', hidden: true },
    ...['nw', 'ne', 'sw', 'se'].map((k) => h('span', { class: 'ph ' + k, 'data-h': k })));
  P.frame.addEventListener('pointerdown', startResize);
  tbar.append(P.bar);
  work.append(P.frame);
  work.addEventListener('scroll', position, { passive: true });
  window.addEventListener('resize', position);
}

function changed(): void {
  docChanged();
  position();
}

/** Block placement: margins, no float. */
function place(i: HTMLImageElement, ml: string, mr: string): void {
  i.classList.remove('fl', 'fr');
  i.style.display = 'block';
  i.style.marginLeft = ml;
  i.style.marginRight = mr;
}

/** Float toggle; turning it on makes the picture 40% wide unless it already is at most 60%. */
export function float(i: HTMLImageElement, cls: 'fl' | 'fr'): void {
  if (i.classList.contains(cls)) { i.classList.remove(cls); return; }
  i.classList.remove('fl', 'fr');
  i.classList.add(cls);
  i.style.removeProperty('display');
  i.style.removeProperty('margin-left');
  i.style.removeProperty('margin-right');
  const w = i.style.width;
  if (!(w.endsWith('%') && parseFloat(w) <= 60)) { i.style.width = '40%'; i.style.height = 'auto'; }
}

export function selectPicture(img: HTMLImageElement): void {
  if (P.img && P.img !== img) P.img.classList.remove('sel');
  P.img = img;
  img.classList.add('sel');
  position();
}

export function deselect(): void {
  if (P.img) { P.img.classList.remove('sel'); if (!P.img.classList.length) P.img.removeAttribute('class'); }
  P.img = null;
  if (P.bar) P.bar.hidden = true;
  if (P.frame) P.frame.hidden = true;
}

export const selectedPicture = (): HTMLImageElement | null => P.img;

/** Shows the picture bar and places the frame around the picture. */
function position(): void {
  const img = P.img, work = ED.work;
  if (!img || !work || !P.bar || !P.frame) return;
  if (!img.isConnected) { deselect(); return; }
  P.bar.hidden = false;
  const wr = work.getBoundingClientRect(), r = img.getBoundingClientRect();
  const x = r.left - wr.left + work.scrollLeft, y = r.top - wr.top + work.scrollTop;
  P.frame.hidden = false;
  Object.assign(P.frame.style, { left: x + 'px', top: y + 'px', width: r.width + 'px', height: r.height + 'px' });
}

/** Width of the text column in CSS pixels at zoom 1. */
function textWidth(): number {
  const page = ED.page!;
  const cs = getComputedStyle(page);
  return page.clientWidth - parseFloat(cs.paddingLeft) - parseFloat(cs.paddingRight);
}

function startResize(e: PointerEvent): void {
  const k = (e.target as HTMLElement).dataset.h;
  const img = P.img;
  if (!k || !img) return;
  e.preventDefault();
  const x0 = e.clientX, w0 = img.getBoundingClientRect().width / ED.zoom, max = textWidth();
  const sign = k.endsWith('e') ? 1 : -1;
  const move = (ev: PointerEvent) => {
    const w = Math.min(max, Math.max(20, w0 + (sign * (ev.clientX - x0)) / ED.zoom));
    img.style.width = Math.round(w) + 'px';
    img.style.height = 'auto';
    position();
  };
  const up = () => {
    window.removeEventListener('pointermove', move);
    window.removeEventListener('pointerup', up);
    docChanged();
  };
  window.addEventListener('pointermove', move);
  window.addEventListener('pointerup', up);
}

/** A press on a picture: choose it, and move it when the pointer travels 6 px or more. */
export function pictureMouseDown(e: MouseEvent): boolean {
  const img = e.target as HTMLElement;
  if (!(img instanceof HTMLImageElement) || !ED.page?.contains(img)) { if (P.img) deselect(); return false; }
  selectPicture(img);
  if (e.button !== 0) return true;
  e.preventDefault();
  const x0 = e.clientX, y0 = e.clientY;
  let moving = false;
  let marker: HTMLElement | null = null;
  let target: Range | null = null;
  const move = (ev: MouseEvent) => {
    if (!moving && Math.hypot(ev.clientX - x0, ev.clientY - y0) < 6) return;
    if (!moving) {
      moving = true;
      img.style.opacity = '0.5';
      // The bar and frame would hide the text under the pointer.
      if (P.bar) P.bar.hidden = true;
      if (P.frame) P.frame.hidden = true;
      marker = h('div', { class: 'pmark' });
      document.body.appendChild(marker);
    }
    target = caretAt(ev.clientX, ev.clientY);
    if (target && ED.page!.contains(target.startContainer) && !img.contains(target.startContainer)) {
      const rr = target.getBoundingClientRect();
      const rect = rr.height ? rr : (target.startContainer.nodeType === 1 ? (target.startContainer as Element) : target.startContainer.parentElement!).getBoundingClientRect();
      Object.assign(marker!.style, { left: rect.left + 'px', top: rect.top + 'px', height: Math.max(16, rect.height) + 'px', display: 'block' });
    } else {
      target = null;
      marker!.style.display = 'none';
    }
  };
  const up = () => {
    window.removeEventListener('mousemove', move);
    window.removeEventListener('mouseup', up);
    img.style.removeProperty('opacity');
    if (!img.getAttribute('style')) img.removeAttribute('style');
    marker?.remove();
    if (moving && !target) position();
    if (moving && target) {
      const from = img.parentElement;
      target.insertNode(img);
      if (from && from !== ED.page && /^(P|DIV|H[1-6])$/.test(from.tagName) && !from.textContent!.trim() && !from.querySelector('img,table,hr,br')) from.remove();
      docChanged();
      position();
    }
  };
  window.addEventListener('mousemove', move);
  window.addEventListener('mouseup', up);
  return true;
}

/** The text position under a screen point. */
function caretAt(x: number, y: number): Range | null {
  const d = document as Document & { caretPositionFromPoint?: (x: number, y: number) => { offsetNode: Node; offset: number } | null };
  if (d.caretPositionFromPoint) {
    const p = d.caretPositionFromPoint(x, y);
    if (!p) return null;
    const r = document.createRange();
    r.setStart(p.offsetNode, p.offset);
    return r;
  }
  return document.caretRangeFromPoint?.(x, y) ?? null;
}
