// The grid's keyboard while it has the focus and no cell is being edited (the edit box, the formula
// bar and the name box keep their own keys). Copy, cut and paste come as the page's clipboard events.
import { SG, hasBook, sheet, undoRedo } from './editor';
import { GR } from './grid';
import { renderSel } from './sel';
import { extend, goTo, jumpEdge, lastCell, moveA, selectAll } from './nav';
import { ED, startEdit } from './editbox';
import { clearSel, fillDown, pasteAt, stamp } from './commands';
import { deletePicture, deselectPicture } from './pictures';
import { toggleFormulas } from './viewcmds';

const ARROWS: Record<string, [number, number]> = { ArrowUp: [-1, 0], ArrowDown: [1, 0], ArrowLeft: [0, -1], ArrowRight: [0, 1] };

/** True when the keyboard belongs to the grid: the focus is on it (or nowhere in particular). */
export function gridFocused(): boolean {
  const ui = GR.ui;
  if (!ui) return false;
  const a = document.activeElement;
  return a === ui.wrap || a === document.body || a === null;
}

/** Rows of one screen (PageUp, PageDown). */
const screenRows = (): number => Math.max(1, Math.floor((GR.ui!.wrap.clientHeight / SG.zoom - 24) / 24) - 1);

/** The sheet tool's keys (`KEYHOOKS.tool.sheet`); true when acted upon. */
export function sheetKeys(e: KeyboardEvent): boolean {
  if (!hasBook() || !GR.ui || ED.cur || !gridFocused()) return false;
  const k = e.key;
  const mod = e.ctrlKey || e.metaKey;
  if (SG.pic && !mod && !e.altKey) {
    if (k === 'Delete' || k === 'Backspace') { deletePicture(); return true; }
    if (k === 'Escape') { deselectPicture(); return true; }
  }
  if (mod && !e.altKey) {
    const lk = k.toLowerCase();
    if (lk === 'z' && !e.shiftKey) { undoRedo(true); return true; }
    if ((lk === 'z' && e.shiftKey) || (lk === 'y' && !e.shiftKey)) { undoRedo(false); return true; }
    if (e.code === 'Semicolon' || k === ';' || k === ':') { stamp(e.shiftKey || k === ':'); return true; }
    if (e.code === 'Backquote' || k === '`') { toggleFormulas(); return true; }
    if (e.shiftKey && !ARROWS[k]) return false;
    if (lk === 'a') { selectAll(); return true; }
    if (lk === 'd') { fillDown(); return true; }
    if (k === 'Home') { goTo(0, 0); return true; }
    if (k === 'End') { const [r, c] = lastCell(sheet()); goTo(r, c); return true; }
    const a = ARROWS[k];
    if (a) {
      const from: [number, number] = e.shiftKey ? [SG.sel.r2, SG.sel.c2] : [SG.ar, SG.ac];
      const [r, c] = jumpEdge(sheet(), from[0], from[1], a[0], a[1]);
      if (e.shiftKey) extend(r - from[0], c - from[1]);
      else goTo(r, c);
      return true;
    }
    return false;
  }
  if (e.altKey) return false;
  const a = ARROWS[k];
  if (a) {
    if (e.shiftKey) extend(a[0], a[1]); else moveA(a[0], a[1]);
    return true;
  }
  switch (k) {
    case 'Enter':
      if (SG.marquee && SG.clip) { pasteAt(null); SG.marquee = null; renderSel(); return true; }
      moveA(e.shiftKey ? -1 : 1, 0);
      return true;
    case 'Tab': moveA(0, e.shiftKey ? -1 : 1); return true;
    case 'Home': goTo(SG.ar, 0); return true;
    case 'PageDown': moveA(screenRows(), 0); return true;
    case 'PageUp': moveA(-screenRows(), 0); return true;
    case 'F2': startEdit(false); return true;
    case 'Escape':
      if (SG.marquee) { SG.marquee = null; renderSel(); return true; }
      return false;
    case 'Delete': case 'Backspace': clearSel(); return true;
  }
  if (k.length === 1 && !e.isComposing) { startEdit(true, k); return true; }
  return false;
}
