// The pointer on the grid: selecting cells, rows, columns and the sheet; dragging the selection,
// the fill handle and references into a formula; resizing rows and columns; touch taps; the
// double-click that edits.
import { persistSoon } from '../core/persist';
import { SG, nsel, sheet } from './editor';
import { GR, ROW_H, cellAtPoint, cellOf, liveColWidth, resized } from './grid';
import { renderSel } from './sel';
import { extendTo, selectAll, selectCols, selectRows } from './nav';
import { ED, commitEdit, focusGrid, refDown, refMove, refUp, startEdit, takesRef } from './editbox';
import { doFill } from './commands';
import { fillTarget } from './fill';
import { deselectPicture } from './pictures';
import type { Sel } from './merges';

type Drag =
  | { k: 'sel'; last: string }
  | { k: 'fill'; src: Sel; tgt: Sel | null }
  | { k: 'ref' }
  | { k: 'cols'; from: number }
  | { k: 'rows'; from: number }
  | { k: 'colw'; c: number; x0: number; w0: number }
  | { k: 'rowh'; r: number; y0: number; h0: number; tr: HTMLTableRowElement }
  | { k: 'tap'; r: number; c: number; sole: boolean };

let drag: Drag | null = null;

const inSel = (r: number, c: number): boolean => { const q = nsel(); return r >= q.r1 && r <= q.r2 && c >= q.c1 && c <= q.c2; };

/** Which row edge a press on a row header is near: the row whose bottom edge it is, or −1. */
function rowEdge(th: HTMLElement, y: number): number {
  const tr = th.parentElement as HTMLTableRowElement & { _r: number };
  const b = th.getBoundingClientRect();
  if (b.bottom - y <= 5) return tr._r;
  if (y - b.top <= 4) {
    // The row above: the nearest rendered one.
    for (let r = tr._r - 1; r >= 0; r--) if (GR.rowEl.has(r)) return r;
  }
  return -1;
}

/** Ends an edit in progress before the pointer acts elsewhere; false when the edit must stay open. */
function endEdit(): boolean {
  return !ED.cur || commitEdit();
}

function down(e: PointerEvent): void {
  const t = e.target as HTMLElement;
  if (t.closest('.gpic, textarea')) return;
  const ui = GR.ui!;
  if (e.button === 2) {
    // A right-click outside the selection selects first; inside it (or on the header of a wholly
    // selected column or row) the selection stays for the context menu.
    const at = cellOf(t);
    if (at && !inSel(at[0], at[1]) && endEdit()) { SG.ar = at[0]; SG.ac = at[1]; SG.sel = { r1: at[0], c1: at[1], r2: at[0], c2: at[1] }; renderSel(); }
    const hth = t.closest('th.gch, th.grh') as HTMLTableCellElement | null;
    if (hth && endEdit()) {
      const q = nsel(), sh = sheet();
      if (hth.classList.contains('gch')) {
        const c = GR.colAt[hth.cellIndex];
        if (!(q.r1 === 0 && q.r2 === sh.rows - 1 && c >= q.c1 && c <= q.c2)) selectCols(c, c);
      } else {
        const r = (hth.parentElement as HTMLTableRowElement & { _r: number })._r;
        if (!(q.c1 === 0 && q.c2 === sh.cols - 1 && r >= q.r1 && r <= q.r2)) selectRows(r, r);
      }
    }
    return;
  }
  if (e.button !== 0) return;
  deselectPicture();
  const capture = () => { try { ui.wrap.setPointerCapture(e.pointerId); } catch { /* gone */ } };

  if (t.closest('.gfh')) {
    e.preventDefault();
    if (!endEdit()) return;
    drag = { k: 'fill', src: nsel(), tgt: null };
    capture();
    return;
  }
  const th = t.closest('th') as HTMLTableCellElement | null;
  if (th && ui.table.contains(th)) {
    e.preventDefault();
    if (!endEdit()) return;
    const p = th.cellIndex;
    if (th.classList.contains('gcorner')) { selectAll(); focusGrid(); return; }
    if (th.classList.contains('gch')) {
      const c = GR.colAt[p];
      if (t.classList.contains('grip')) {
        drag = { k: 'colw', c, x0: e.clientX, w0: GR.cols.size(c) || sheet().colW[c] || 100 };
        capture();
        return;
      }
      if (e.shiftKey) selectCols(Math.min(SG.sel.c1, c), Math.max(SG.sel.c1, c));
      else selectCols(c, c);
      drag = { k: 'cols', from: e.shiftKey ? SG.sel.c1 : c };
      focusGrid();
      capture();
      return;
    }
    if (th.classList.contains('grh')) {
      const edge = rowEdge(th, e.clientY);
      if (edge >= 0 && GR.rowEl.get(edge)) {
        drag = { k: 'rowh', r: edge, y0: e.clientY, h0: GR.rows.size(edge) || ROW_H, tr: GR.rowEl.get(edge)! };
        capture();
        return;
      }
      const r = (th.parentElement as HTMLTableRowElement & { _r: number })._r;
      if (e.shiftKey) selectRows(Math.min(SG.sel.r1, r), Math.max(SG.sel.r1, r));
      else selectRows(r, r);
      drag = { k: 'rows', from: e.shiftKey ? SG.sel.r1 : r };
      focusGrid();
      capture();
    }
    return;
  }
  const at = cellOf(t);
  if (!at) return;
  const [r, c] = at;
  if (takesRef()) {
    e.preventDefault();
    refDown(r, c);
    drag = { k: 'ref' };
    capture();
    return;
  }
  e.preventDefault();
  if (!endEdit()) return;
  const sole = SG.ar === r && SG.ac === c && SG.sel.r1 === SG.sel.r2 && SG.sel.c1 === SG.sel.c2;
  if (e.shiftKey) extendTo(r, c);
  else { SG.ar = r; SG.ac = c; SG.sel = { r1: r, c1: c, r2: r, c2: c }; renderSel(); }
  focusGrid();
  if (e.pointerType === 'mouse') { drag = { k: 'sel', last: r + ',' + c }; capture(); }
  else drag = { k: 'tap', r, c, sole };
}

/** Scrolls the wrapper while a drag is outside it. */
function autoscroll(x: number, y: number): void {
  const w = GR.ui!.wrap, b = w.getBoundingClientRect();
  if (y > b.bottom) w.scrollTop += Math.min(60, y - b.bottom);
  else if (y < b.top + 24 * SG.zoom) w.scrollTop -= Math.min(60, b.top + 24 * SG.zoom - y);
  if (x > b.right) w.scrollLeft += Math.min(60, x - b.right);
  else if (x < b.left + 46 * SG.zoom) w.scrollLeft -= Math.min(60, b.left + 46 * SG.zoom - x);
}

function move(e: PointerEvent): void {
  const d = drag;
  if (!d) return;
  if (d.k === 'colw') {
    const w = Math.max(28, Math.round(d.w0 + (e.clientX - d.x0) / SG.zoom));
    sheet().colW[d.c] = w;
    liveColWidth(d.c, w);
    renderSel();
    return;
  }
  if (d.k === 'rowh') {
    const h = Math.max(16, Math.round(d.h0 + (e.clientY - d.y0) / SG.zoom));
    sheet().rowH[d.r] = h;
    GR.rows.set(d.r, h);
    d.tr.className = 'fixh';
    d.tr.style.setProperty('--rh', h + 'px');
    renderSel();
    return;
  }
  if (d.k === 'tap') return;
  autoscroll(e.clientX, e.clientY);
  const at = cellAtPoint(e.clientX, e.clientY);
  if (!at) return;
  const [r, c] = at;
  if (d.k === 'sel') {
    const key = r + ',' + c;
    if (key === d.last) return;
    d.last = key;
    extendTo(r, c);
  } else if (d.k === 'ref') refMove(r, c);
  else if (d.k === 'cols') selectCols(Math.min(d.from, c), Math.max(d.from, c));
  else if (d.k === 'rows') selectRows(Math.min(d.from, r), Math.max(d.from, r));
  else if (d.k === 'fill') {
    const s = norm4(d.src);
    const q = fillTarget(s, r, c);
    d.tgt = q ? { r1: q[0], c1: q[1], r2: q[2], c2: q[3] } : null;
    SG.sel = d.tgt ? { ...d.tgt } : { ...d.src };
    renderSel();
  }
}

const norm4 = (s: Sel): [number, number, number, number] =>
  [Math.min(s.r1, s.r2), Math.min(s.c1, s.c2), Math.max(s.r1, s.r2), Math.max(s.c1, s.c2)];

function up(e: PointerEvent): void {
  const d = drag;
  drag = null;
  if (!d) return;
  if (d.k === 'fill') doFill(d.src, d.tgt);
  else if (d.k === 'ref') refUp();
  else if (d.k === 'colw' || d.k === 'rowh') { resized(); persistSoon(); }
  else if (d.k === 'tap') {
    const at = cellOf(document.elementFromPoint(e.clientX, e.clientY));
    if (d.sole && at && at[0] === d.r && at[1] === d.c) startEdit(false);
  }
}

function dbl(e: MouseEvent): void {
  const t = e.target as HTMLElement;
  const th = t.closest('th.grh') as HTMLElement | null;
  if (th) {
    const r = rowEdge(th, e.clientY);
    if (r >= 0 && sheet().rowH[r] !== undefined) { delete sheet().rowH[r]; resized(); persistSoon(); }
    return;
  }
  const at = cellOf(t);
  if (!at || ED.cur) return;
  e.preventDefault();
  startEdit(false);
}

/** Row-header cursor near a row edge, for resizing. */
function hover(e: PointerEvent): void {
  if (drag) return;
  const th = (e.target as HTMLElement).closest?.('th.grh') as HTMLElement | null;
  if (!th) return;
  th.style.cursor = rowEdge(th, e.clientY) >= 0 ? 'row-resize' : '';
}

export function wirePointer(wrap: HTMLElement): void {
  wrap.addEventListener('pointerdown', down);
  wrap.addEventListener('pointermove', (e) => { if (drag) move(e); else hover(e); });
  wrap.addEventListener('pointerup', up);
  wrap.addEventListener('pointercancel', () => { const d = drag; drag = null; if (d?.k === 'ref') refUp(); if (d?.k === 'fill') doFill(d.src, null); });
  wrap.addEventListener('dblclick', dbl);
}
