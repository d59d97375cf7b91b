// The deck tool's keys while it is in front and no dialog is open. Text being edited and the notes
// field keep their own keys; F5 and the font-size steps work there too.
import { DK, deck, selEl, undoRedo } from './editor';
import {
  bold, copySel, cutSel, delEl, disarm, duplicateEl, fontSize, nudge, pasteEl,
} from './commands';
import { startShow } from './show';
import { newSlideMenu } from './thumbs';
import { startTxEdit } from './textedit';
import { renderStage } from './editor';

const mod = (e: KeyboardEvent) => e.ctrlKey || e.metaKey;

/** The value shown in the font-size list plus or minus 2 (6 to 300; 24 when the list is empty). */
function stepFont(dir: 1 | -1): void {
  const v = Number(DK.ui?.root.querySelector<HTMLSelectElement>('.dfs')?.value) || 24;
  const el = selEl();
  if (!DK.tx && (!el || el.t === 'img' || el.t === 'line')) return;
  fontSize(Math.max(6, Math.min(300, v + 2 * dir)));
}

const ARROWS: Record<string, [number, number]> = { ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, -1], ArrowDown: [0, 1] };

export function deckKeys(e: KeyboardEvent): boolean {
  if (DK.showing) return false;
  const k = e.key;
  if (k === 'F5' && !mod(e) && !e.altKey) { startShow(e.shiftKey ? deck().cur : 0, false); return true; }
  const t = e.target as HTMLElement | null;
  const inField = !!t && (t.isContentEditable || /^(INPUT|TEXTAREA|SELECT)$/.test(t.tagName));
  if (mod(e) && !e.altKey && !e.shiftKey && (k === ']' || k === '[') && (DK.tx || !inField)) { stepFont(k === ']' ? 1 : -1); return true; }
  if (inField) return false;
  const lk = k.toLowerCase();
  if (mod(e) && !e.altKey) {
    if (lk === 'z' && !e.shiftKey) { undoRedo(true); return true; }
    if ((lk === 'z' && e.shiftKey) || (lk === 'y' && !e.shiftKey)) { undoRedo(false); return true; }
    if (e.shiftKey) return false;
    if (lk === 'm') { newSlideMenu(DK.ui?.thumbs.querySelector('.dth.cur') ?? DK.ui!.thumbs); return true; }
    if (lk === 'v') { if (!DK.clip) return false; pasteEl(); return true; }
    if (lk === 'c') { if (!selEl()) return false; copySel(); return true; }
    if (lk === 'x') { if (!selEl()) return false; cutSel(); return true; }
    if (lk === 'b') { bold(); return true; }
    if (lk === 'd') { duplicateEl(); return true; }
    return false;
  }
  if (e.altKey) return false;
  const el = selEl();
  if (!el) return false;
  if (k === 'Delete' || k === 'Backspace') { delEl(); return true; }
  if (k === 'Escape') {
    if (DK.painter) disarm(); else { DK.sel = null; renderStage(); }
    return true;
  }
  if (k === 'Enter' && el.t !== 'img' && el.t !== 'line') { startTxEdit(el.id); return true; }
  const a = ARROWS[k];
  if (a) { const n = e.shiftKey ? 10 : 1; nudge(a[0] * n, a[1] * n, e.repeat); return true; }
  return false;
}
