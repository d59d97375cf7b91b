// The sheet toolbar: command buttons by key in groups, left to right. Only commands that work are
// listed; formatting, sorting, filters and charts add their groups here when they arrive.
import { h } from '../core/ui';
import { undoRedo } from './editor';
import { ED, commitEdit, focusGrid } from './editbox';
import { copyCmd, pasteCmd } from './commands';
import { insertFunction } from './fndialog';
import { pickPicture } from './pictures';

/** Writes text to the system clipboard where the web view allows it (a toolbar press is no copy event). */
export function toSystemClipboard(text: string): void {
  try { void navigator.clipboard?.writeText(text).catch(() => {}); } catch { /* not offered */ }
}

/** A toolbar command: `keep` commands leave the focus where they put it (dialogs, pickers, an edit). */
export interface Tool { k: string; ic?: string; txt?: string; tip: string; run: () => void; keep?: boolean; noCommit?: boolean }

export const TOOLBAR: Tool[][] = [
  [
    { k: 'undo', ic: 'undo', tip: 'Urungkan (Ctrl+Z)', run: () => undoRedo(true) },
    { k: 'redo', ic: 'redo', tip: 'Ulangi (Ctrl+Y)', run: () => undoRedo(false) },
  ],
  [
    { k: 'cut', ic: 'cut', tip: 'Potong (Ctrl+X)', run: () => copyCmd(true, toSystemClipboard) },
    { k: 'copy', ic: 'copy', tip: 'Salin (Ctrl+C)', run: () => copyCmd(false, toSystemClipboard) },
    { k: 'paste', ic: 'paste', tip: 'Tempel (Ctrl+V)', run: () => pasteCmd(false) },
  ],
  [
    { k: 'fx', txt: 'fx', tip: 'Sisipkan fungsi', run: insertFunction, keep: true, noCommit: true },
  ],
  [
    { k: 'image', ic: 'image', txt: 'Gambar', tip: 'Gambar', run: pickPicture, keep: true },
  ],
];

/** Runs a toolbar command: an edit in progress is stored first (unless the command works inside it),
 *  and the grid takes the focus back afterwards. */
export function runTool(t: Tool): void {
  if (!t.noCommit && ED.cur && !commitEdit()) return;
  t.run();
  if (!t.keep) focusGrid();
}

export function buildToolbar(el: HTMLElement): void {
  el.replaceChildren(...TOOLBAR.map((g) => h('div', { class: 'tg' }, ...g.map((t) => {
    const b = h('button', { type: 'button', class: 'tb' + (t.txt && !t.ic ? ' tx' : ''), title: t.tip, ic: t.ic, 'data-k': t.k },
      t.txt ? h('span', { class: t.k === 'fx' ? 'notr' : '' }, t.txt) : null);
    // A press never takes the focus from the edit box.
    b.addEventListener('mousedown', (e) => e.preventDefault());
    b.addEventListener('click', () => runTool(t));
    return b;
  }))));
}
