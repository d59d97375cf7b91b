// The stage's selection overlay (ring, resize and rotation handles sized to the screen) and the
// pointer on the stage: selecting, moving with centre snapping, resizing, rotating, line ends.
import { h } from '../core/ui';
import { DK, curSlide, deck, deckChanged, drawOverlay, nodeOf, selEl, selectionDrawn, setOverlay, step } from './editor';
import { HANDLES, MOVE_START, lineEnd, moved, resized, rotation, type Handle } from './geom';
import { placeFrame } from './render';
import type { El } from './model';
import { disarm, paintOnto } from './commands';
import { endTxEdit, startTxEdit } from './textedit';

function overlay(): void {
  const ui = DK.ui;
  if (!ui) return;
  ui.over.style.transform = '';
  ui.over.style.willChange = '';
  const el = selEl();
  if (!el) { ui.over.replaceChildren(); return; }
  const k = 1 / DK.sc;
  const handle = (cls: string, x: number | string, y: number | string, hd: string, title?: string) => {
    const n = h('div', { class: 'dhd ' + cls, 'data-h': hd, title: title ?? null });
    Object.assign(n.style, { left: typeof x === 'number' ? x + 'px' : x, top: typeof y === 'number' ? y + 'px' : y });
    return n;
  };
  if (el.t === 'line') {
    ui.over.replaceChildren(handle('end', el.x, el.y, 'p1'), handle('end', el.x + el.w, el.y + el.h, 'p2'));
    return;
  }
  const ring = h('div', { class: 'dring' });
  Object.assign(ring.style, { left: el.x + 'px', top: el.y + 'px', width: el.w + 'px', height: el.h + 'px', transform: el.rot ? `rotate(${el.rot}deg)` : '' });
  const at: Record<Handle, [string, string]> = {
    nw: ['0', '0'], n: ['50%', '0'], ne: ['100%', '0'], e: ['100%', '50%'], se: ['100%', '100%'], s: ['50%', '100%'], sw: ['0', '100%'], w: ['0', '50%'],
  };
  for (const hd of HANDLES) ring.append(handle(hd, at[hd][0], at[hd][1], hd));
  ring.append(handle('rot', '50%', -28 * k, 'rot', 'Putar'));
  ui.over.replaceChildren(ring);
}
setOverlay(overlay);

/** Pointer position in slide pixels. */
function slidePoint(e: { clientX: number; clientY: number }): [number, number] {
  const r = DK.ui!.stage.getBoundingClientRect();
  return [(e.clientX - r.left) / DK.sc, (e.clientY - r.top) / DK.sc];
}

/** The table cell under a pointer event, as row and column. */
function cellAt(e: Event): { r: number; c: number } | null {
  const td = (e.target as Element).closest?.('td') as HTMLTableCellElement | null;
  return td ? { r: (td.parentElement as HTMLTableRowElement).rowIndex, c: td.cellIndex } : null;
}

interface Drag { mode: 'move' | 'resize' | 'rotate' | 'end'; hd: string; x0: number; y0: number; el: El; start: El; moved: boolean; wasSel: boolean; cell: { r: number; c: number } | null }
let drag: Drag | null = null;

/** Moves the element's node and the overlay without redrawing the slide (every frame of a drag). A
 *  move only shifts the node and the overlay, each on a layer of its own for the drag, so the frame
 *  is composited without painting the slide (and its pictures) again; the slide is drawn at the end. */
function follow(d: Drag): void {
  const el = d.el, n = nodeOf(el.id);
  if (d.mode !== 'move') {
    if (n) placeFrame(deck(), el, n);
    drawOverlay();
    return;
  }
  const by = `translate(${el.x - d.start.x}px, ${el.y - d.start.y}px)`;
  const over = DK.ui!.over;
  if (n) {
    n.style.willChange = 'transform';
    n.style.transform = by + (el.rot ? ` rotate(${el.rot}deg)` : '');
  }
  over.style.willChange = 'transform';
  over.style.transform = by;
}

function onDown(e: PointerEvent): void {
  const ui = DK.ui!;
  if (e.button !== 0 && e.button !== 2) return;
  const t = e.target as Element;
  const hd = t.closest?.('[data-h]') as HTMLElement | null;
  const el = selEl();
  if (hd && el && e.button === 0) {
    e.preventDefault();
    if (DK.tx) endTxEdit();
    const cur = selEl()!;
    step();
    const k = hd.dataset.h!;
    drag = { mode: k === 'rot' ? 'rotate' : k === 'p1' || k === 'p2' ? 'end' : 'resize', hd: k, x0: e.clientX, y0: e.clientY, el: cur, start: { ...cur }, moved: true, wasSel: true, cell: null };
    capture();
    return;
  }
  const node = t.closest?.('.de') as HTMLElement | null;
  if (DK.tx && node && DK.tx.node === node) return;  // inside the text being edited
  if (DK.tx) endTxEdit();
  if (!node || !ui.host.contains(node)) {
    disarm();
    if (DK.sel) { DK.sel = null; selectionDrawn(); }
    ui.stage.focus({ preventScroll: true });
    return;
  }
  const id = node.dataset.id!;
  if (DK.painter && e.button === 0) { paintOnto(id); return; }
  const wasSel = DK.sel === id;
  if (!wasSel) { DK.sel = id; selectionDrawn(); }
  ui.stage.focus({ preventScroll: true });
  if (e.button !== 0) return;
  const cur = selEl();
  if (!cur) return;
  drag = { mode: 'move', hd: '', x0: e.clientX, y0: e.clientY, el: cur, start: { ...cur }, moved: false, wasSel, cell: cellAt(e) };
  capture();
}

function capture(): void {
  window.addEventListener('pointermove', onMove);
  window.addEventListener('pointerup', onUp);
  window.addEventListener('pointercancel', onUp);
}

function onMove(e: PointerEvent): void {
  const d = drag;
  if (!d) return;
  const dx = (e.clientX - d.x0) / DK.sc, dy = (e.clientY - d.y0) / DK.sc;
  const el = d.el, s = d.start;
  if (d.mode === 'move') {
    if (!d.moved) {
      if (Math.abs(dx) + Math.abs(dy) < MOVE_START) return;
      d.moved = true;
      step();
    }
    Object.assign(el, moved(s, dx, dy, el.t === 'line'));
  } else if (d.mode === 'resize') {
    const keep = el.t === 'img' || e.shiftKey;
    Object.assign(el, resized(s, d.hd as Handle, dx, dy, keep));
  } else if (d.mode === 'end') {
    Object.assign(el, lineEnd(s, d.hd === 'p1' ? 1 : 2, dx, dy, e.shiftKey));
  } else {
    const [px, py] = slidePoint(e);
    const r = rotation(s.x + s.w / 2, s.y + s.h / 2, px, py, e.shiftKey);
    if (r) el.rot = r; else delete el.rot;
  }
  follow(d);
}

function onUp(e: PointerEvent): void {
  window.removeEventListener('pointermove', onMove);
  window.removeEventListener('pointerup', onUp);
  window.removeEventListener('pointercancel', onUp);
  const d = drag;
  drag = null;
  if (!d) return;
  if (d.moved) {
    if (d.mode !== 'move' && JSON.stringify(d.el) === JSON.stringify(d.start)) { DK.hist.undo.pop(); drawOverlay(); return; }
    deckChanged();
    return;
  }
  if (d.wasSel && e.type === 'pointerup' && d.el.t !== 'img' && d.el.t !== 'line') startTxEdit(d.el.id, d.cell);
}

function onDblClick(e: MouseEvent): void {
  const node = (e.target as Element).closest?.('.de') as HTMLElement | null;
  if (!node || !DK.ui?.host.contains(node) || DK.tx?.node === node) return;
  const el = curSlide().els.find((x) => x.id === node.dataset.id);
  if (!el || el.t === 'img' || el.t === 'line') return;
  DK.sel = el.id;
  startTxEdit(el.id, cellAt(e));
}

/** Wires the pointer on the stage. */
export function wireStage(stage: HTMLElement): void {
  stage.addEventListener('pointerdown', onDown);
  stage.addEventListener('dblclick', onDblClick);
  stage.addEventListener('dragstart', (e) => e.preventDefault());
}
