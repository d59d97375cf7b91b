// The thumbnail list: every slide drawn small with its number, the current one marked, hidden ones
// faded; a click shows a slide, a right-click opens the slide menu, dragging reorders.
import { h, menu, atPoint, type MenuEntry } from '../core/ui';
import { DK, deck, setThumbs } from './editor';
import { renderSlide } from './render';
import { addSlide, delSlide, dropSlide, dupSlide, goSlide, shiftSlide, toggleHidden } from './commands';
import { layoutMenu } from './dialogs';

/** What a thumbnail shows; it is redrawn only when this changes. */
const drawnKey: string[] = [];

function thumbWidth(list: HTMLElement): number {
  return list.classList.contains('across') ? 120 : Math.max(80, Math.min(240, list.clientWidth - 44));
}

export function slideMenuItems(): MenuEntry[] {
  const s = deck().slides[deck().cur];
  return [
    { label: 'Slide baru', hint: 'Ctrl+M', fn: () => newSlideMenu(DK.ui!.thumbs.querySelector('.dth.cur') ?? DK.ui!.thumbs) },
    { label: 'Gandakan slide', fn: dupSlide },
    { label: s?.hid ? 'Tampilkan slide' : 'Sembunyikan slide', fn: toggleHidden },
    { label: 'Pindah ke atas', fn: () => shiftSlide(-1) },
    { label: 'Pindah ke bawah', fn: () => shiftSlide(1) },
    '-',
    { label: 'Hapus slide', fn: delSlide },
  ];
}

/** The new-slide layout menu. */
export function newSlideMenu(at: Element | ReturnType<typeof atPoint>): void {
  layoutMenu(at, addSlide);
}

function drawThumbs(): void {
  const ui = DK.ui;
  if (!ui) return;
  const d = deck();
  const list = ui.thumbs;
  list.classList.toggle('across', window.innerWidth < 760);
  const w = thumbWidth(list);
  const base = `${d.theme}|${JSON.stringify(d.ft ?? null)}|${w}|`;
  const kids = [...list.querySelectorAll<HTMLElement>(':scope > .dth')];
  d.slides.forEach((s, i) => {
    const key = base + (i === 0 ? 'a' : 'b') + JSON.stringify(s);
    let th = kids[i];
    if (!th) {
      th = h('div', { class: 'dth', role: 'button', tabindex: '-1' }, h('span', { class: 'dtn notr' }), h('div', { class: 'dtb0 notr' }));
      list.insertBefore(th, list.querySelector(':scope > .dadd'));
    }
    th.dataset.i = String(i);
    th.classList.toggle('cur', i === d.cur);
    th.classList.toggle('hid', !!s.hid);
    th.firstElementChild!.textContent = String(i + 1);
    // Footers show the slide's number: a slide drawn at another position is drawn again.
    const k = key + (d.ft?.num ? '#' + i : '');
    if (drawnKey[i] !== k) {
      renderSlide(d, i, th.lastElementChild as HTMLElement, w, 'thumb');
      drawnKey[i] = k;
    }
  });
  for (let i = d.slides.length; i < kids.length; i++) kids[i].remove();
  drawnKey.length = d.slides.length;
  if (!list.querySelector(':scope > .dadd')) {
    const add = h('button', { type: 'button', class: 'dadd', ic: 'plus', onclick: () => newSlideMenu(add) }, h('span', null, 'Slide'));
    list.append(add);
  }
  list.querySelector('.dth.cur')?.scrollIntoView({ block: 'nearest', inline: 'nearest' });
}
setThumbs(drawThumbs);

// ---- pointer: choose, menu, drag to reorder ------------------------------------------------------

let press: { i: number; x: number; y: number; dragging: boolean; target: number } | null = null;

function thumbAt(x: number, y: number): HTMLElement | null {
  const el = document.elementFromPoint(x, y)?.closest('.dth') as HTMLElement | null;
  return el && DK.ui?.thumbs.contains(el) ? el : null;
}

function clearMarks(): void {
  DK.ui?.thumbs.querySelectorAll('.dth.drop').forEach((n) => n.classList.remove('drop'));
  DK.ui?.thumbs.classList.remove('dragging');
}

function onMove(e: PointerEvent): void {
  if (!press) return;
  if (!press.dragging && Math.hypot(e.clientX - press.x, e.clientY - press.y) < 6) return;
  press.dragging = true;
  DK.ui?.thumbs.classList.add('dragging');
  const t = thumbAt(e.clientX, e.clientY);
  clearMarks();
  DK.ui?.thumbs.classList.add('dragging');
  press.target = t ? Number(t.dataset.i) : -1;
  if (t && press.target !== press.i) t.classList.add('drop');
}

function onUp(): void {
  window.removeEventListener('pointermove', onMove);
  window.removeEventListener('pointerup', onUp);
  const p = press;
  press = null;
  clearMarks();
  if (!p) return;
  if (!p.dragging) { goSlide(p.i); return; }
  if (p.target >= 0 && p.target !== p.i) dropSlide(p.i, p.target);
}

/** Wires the list's pointer and menu. */
export function wireThumbs(list: HTMLElement): void {
  list.addEventListener('pointerdown', (e) => {
    const th = (e.target as Element).closest('.dth') as HTMLElement | null;
    if (!th || e.button !== 0) return;
    e.preventDefault();
    press = { i: Number(th.dataset.i), x: e.clientX, y: e.clientY, dragging: false, target: -1 };
    window.addEventListener('pointermove', onMove);
    window.addEventListener('pointerup', onUp);
  });
  list.addEventListener('contextmenu', (e) => {
    const th = (e.target as Element).closest('.dth') as HTMLElement | null;
    if (!th) return;
    e.preventDefault();
    goSlide(Number(th.dataset.i));
    menu(atPoint(e.clientX, e.clientY), slideMenuItems(), { left: true });
  });
}
