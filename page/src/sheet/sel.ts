// Drawing the selection: the box with its fill handle, the copy marquee, header highlights, the
// name box, the formula bar's text and the status line.
import { S, VIEW } from '../core/state';
import { setStatus } from '../core/layout';
import { addr, editTxt } from './engine';
import { SG, book, calc, hasBook, nsel, sheet, si } from './editor';
import { GR, HEAD_H, RH_W, frozenSize, rectOf, setSelDrawing } from './grid';
import { fixSel, norm, type Sel } from './merges';
import { bookStatus, rangeStatus } from './status';
import { filledCount } from './editor';

/** Runs after every drawing of the selection (toolbar states, the dropdown button, reference outlines). */
export const SELHOOKS: (() => void)[] = [];

let lit: HTMLElement[] = [];
let statusQueued = false;

/** Name box text: A1 for one cell, A1:C5 for a range. */
export function selName(q: Sel): string {
  const a = addr(q.r1, q.c1);
  return q.r1 === q.r2 && q.c1 === q.c2 ? a : a + ':' + addr(q.r2, q.c2);
}

function place(el: HTMLElement, x: number, y: number, w: number, h: number): void {
  el.style.cssText = `left:${x}px;top:${y}px;width:${Math.max(0, w)}px;height:${Math.max(0, h)}px`;
}

/** Cuts an overlay of the scrolling part where frozen rows or columns cover it. */
function clipFrozen(el: HTMLElement, x: number, y: number, q: Sel): void {
  if (!GR.fr && !GR.fc) return;
  const ui = GR.ui!, k = SG.zoom, fz = frozenSize();
  const top = q.r1 >= GR.fr && GR.fr ? Math.max(0, ui.wrap.scrollTop + HEAD_H * k + fz.h - y) : 0;
  const left = q.c1 >= GR.fc && GR.fc ? Math.max(0, ui.wrap.scrollLeft + RH_W * k + fz.w - x) : 0;
  if (top || left) el.style.clipPath = `inset(${top}px 0 0 ${left}px)`;
}

function highlightHeaders(q: Sel): void {
  for (const el of lit) el.classList.remove('hl');
  lit = [];
  const ui = GR.ui!;
  for (let c = q.c1; c <= Math.min(q.c2, q.c1 + 300); c++) {
    const p = GR.colPos[c];
    if (p >= 0) lit.push(ui.head.cells[p]);
  }
  const rows = [...GR.rowEl.keys()];
  const hi = Math.min(q.r2, q.r1 + 500);
  for (const r of rows) if (r >= q.r1 && r <= hi) lit.push(GR.rowEl.get(r)!.cells[0]);
  for (const el of lit) el.classList.add('hl');
}

/** The status line while the sheet tool is in front: the size of the workbook, or the range's figures. */
export function showStatus(): void {
  if (!hasBook() || S.app !== 'sheet' || VIEW.home || VIEW.notes) return;
  const q = nsel();
  const s = si();
  setStatus(q.r1 === q.r2 && q.c1 === q.c2
    ? bookStatus(book().sheets.length, filledCount(s))
    : rangeStatus(q, (r, c) => (sheet().cells[r + ',' + c] ? calc().cellVal(s, r, c) : null)));
}

/** The formula bar shows the active cell's edit text unless it is being typed in. */
export function showBar(): void {
  const ui = GR.ui;
  if (!ui || !hasBook() || document.activeElement === ui.fbar || !ui.edit.hidden) return;
  ui.fbar.value = editTxt(sheet().cells[SG.ar + ',' + SG.ac]);
}

/** Redraws the selection and everything that follows it; `placeOnly` (while scrolling) only places the
 *  boxes and header highlights again, leaving the name box, formula bar and status as they are. */
export function renderSel(placeOnly = false): void {
  const ui = GR.ui;
  if (!ui || !hasBook() || GR.built !== sheet()) return;
  const sh = sheet();
  const cl = (v: number, n: number) => Math.max(0, Math.min(n - 1, v));
  SG.ar = cl(SG.ar, sh.rows); SG.ac = cl(SG.ac, sh.cols);
  SG.sel = { r1: cl(SG.sel.r1, sh.rows), c1: cl(SG.sel.c1, sh.cols), r2: cl(SG.sel.r2, sh.rows), c2: cl(SG.sel.c2, sh.cols) };
  if (GR.merges.any) {
    const f = fixSel(SG.sel, SG.ar, SG.ac, GR.merges);
    SG.sel = f.sel; SG.ar = f.ar; SG.ac = f.ac;
  }
  const q = nsel();
  const r = rectOf(q.r1, q.c1, q.r2, q.c2);
  if (r) {
    place(ui.box, r.x - 1, r.y - 1, r.w + 1, r.h + 1);
    ui.box.classList.toggle('range', q.r1 !== q.r2 || q.c1 !== q.c2);
    clipFrozen(ui.box, r.x - 1, r.y - 1, q);
    ui.fh.style.cssText = `left:${r.x + r.w - 6}px;top:${r.y + r.h - 6}px`;
    clipFrozen(ui.fh, r.x + r.w - 6, r.y + r.h - 6, q);
    ui.box.hidden = false;
    ui.fh.hidden = !ui.edit.hidden;
  } else { ui.box.hidden = true; ui.fh.hidden = true; }
  const m = SG.marquee;
  if (m && m.s === si()) {
    const mq = norm(m.q);
    const mr = rectOf(mq.r1, mq.c1, mq.r2, mq.c2);
    if (mr) { place(ui.marq, mr.x - 1, mr.y - 1, mr.w + 1, mr.h + 1); clipFrozen(ui.marq, mr.x - 1, mr.y - 1, mq); }
    ui.marq.hidden = !mr;
  } else ui.marq.hidden = true;
  highlightHeaders(q);
  if (placeOnly) { for (const f of SELHOOKS) { try { f(); } catch (e) { console.error(e); } } return; }
  if (document.activeElement !== ui.nbox) ui.nbox.value = selName(q);
  showBar();
  // The status figures of a large range wait for the display frame, once.
  if (!statusQueued) {
    statusQueued = true;
    requestAnimationFrame(() => { statusQueued = false; showStatus(); });
  }
  for (const f of SELHOOKS) { try { f(); } catch (e) { console.error(e); } }
}

setSelDrawing(() => renderSel());
