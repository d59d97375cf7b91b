// Builds the document tool into its area and wires the page's events and keys.

import './doc.css';
import { toast, buildMenubar, menu, atPoint } from '../core/ui';
import { toolAreaOf, setStatus } from '../core/layout';
import { KEYHOOKS } from '../core/keys';
import { cleanHTML } from '../core/sanitize';
import { h } from '../core/ui';
import { ED, saveSel, updDocTb, docChanged, setZoom, restoreSel, inPage, refreshCount, ex } from './editor';
import { runAct } from './actions';
import { buildToolbar } from './toolbar';
import { docMenus } from './menus';
import { buildFindBar, openFind } from './findbar';
import { buildPictureTools, pictureMouseDown, insertPictureFile, deselect } from './pictures';
import { cellMouseDown, tableTab, tblMenuItems, cellAtCursor } from './tableui';
import { painterMouseUp, cancelPainter, painterOn } from './painter';
import { lineSpacing, stepFontSize, insertText, fixPendingSize, pageBreak } from './commands';
import { keepPastedSrc } from '../core/edit';
import { ownRedo, ownUndo } from './history';

/** Builds the tool once; later calls return at once. */
export function mountDoc(): void {
  if (ED.page && ED.page.isConnected) return;
  const area = toolAreaOf('doc');
  area.root.classList.add('doctool');
  buildMenubar(area.mbar, docMenus());
  buildToolbar(area.tbar);
  const find = buildFindBar();
  area.tbar.after(find);
  const page = h('div', { class: 'dpage notr', contenteditable: 'true', spellcheck: 'true', role: 'textbox', 'aria-multiline': 'true', 'aria-label': 'Dokumen' });
  const hdr = h('div', { class: 'dhf dhdr notr', hidden: true, 'aria-hidden': 'true' });
  const ftr = h('div', { class: 'dhf dftr notr', hidden: true, 'aria-hidden': 'true' });
  const sheet = h('div', { class: 'dsheet' }, page, hdr, ftr);
  area.work.classList.add('dwork');
  area.work.replaceChildren(sheet);
  const count = h('span', { class: 'dcount' });
  Object.assign(ED, { page, sheet, work: area.work, hdr, ftr, count });
  buildPictureTools(area.work, area.tbar);
  wire(page, area.work);
  KEYHOOKS.tool.doc = docKeys;
}

/** Shows the word count in the status line's left part (when the document tool is in front). */
export function showDocStatus(): void {
  if (!ED.count) return;
  refreshCount();
  setStatus(ED.count);
}

function wire(page: HTMLElement, work: HTMLElement): void {
  document.addEventListener('selectionchange', () => {
    if (!ED.page || !inPage(document.getSelection()?.anchorNode ?? null)) return;
    saveSel();
    updDocTb();
  });
  page.addEventListener('input', () => { fixPendingSize(); docChanged(); });
  page.addEventListener('mousedown', (e) => {
    if (pictureMouseDown(e)) return;
    cellMouseDown(e);
  });
  page.addEventListener('mouseup', () => { if (painterOn()) painterMouseUp(); updDocTb(); });
  page.addEventListener('dragstart', (e) => { if (e.target instanceof HTMLImageElement) e.preventDefault(); });
  page.addEventListener('contextmenu', (e) => {
    const cell = (e.target as Element).closest?.('td,th');
    if (!cell || !page.contains(cell)) return;
    e.preventDefault();
    if (!cellAtCursor() || !cell.contains(cellAtCursor())) {
      const r = document.createRange();
      r.selectNodeContents(cell);
      r.collapse(true);
      const s = document.getSelection()!;
      s.removeAllRanges();
      s.addRange(r);
      saveSel();
    }
    menu(atPoint(e.clientX, e.clientY), tblMenuItems(), { left: true });
  });
  page.addEventListener('paste', onPaste);
  page.addEventListener('drop', (e) => {
    const f = Array.from(e.dataTransfer?.files || []).find((x) => x.type.startsWith('image/'));
    if (!f) return;
    e.preventDefault();
    void insertPictureFile(f);
  });
  page.addEventListener('keydown', (e) => {
    if (e.key === 'Tab' && !e.ctrlKey && !e.metaKey && !e.altKey) {
      // Tab never takes the keyboard off the paper: what is typed next must land on it.
      e.preventDefault();
      if (tableTab(e.shiftKey)) return;
      const r = document.getSelection()?.rangeCount ? document.getSelection()!.getRangeAt(0) : null;
      const li = r && (r.startContainer.nodeType === 1 ? r.startContainer as Element : r.startContainer.parentElement)?.closest('li');
      if (li && page.contains(li)) { ex(e.shiftKey ? 'outdent' : 'indent'); return; }
      if (!e.shiftKey) insertText('\u2003\u2003');
    }
  });
  // Undo and redo from outside the keys (the web view's own menu): the editor's own steps first.
  page.addEventListener('beforeinput', (e) => {
    if (!e.cancelable) return;
    if ((e.inputType === 'historyUndo' && ownUndo()) || (e.inputType === 'historyRedo' && ownRedo())) e.preventDefault();
  });
  work.addEventListener('wheel', (e) => {
    if (!(e.ctrlKey || e.metaKey)) return;
    e.preventDefault();
    setZoom(ED.zoom + (e.deltaY < 0 ? 0.1 : -0.1));
  }, { passive: false });
  work.addEventListener('mousedown', (e) => {
    if (!(e.target as Element).closest?.('.pframe') && !(e.target instanceof HTMLImageElement)) deselect();
  });
}

/** Pasted HTML is cleaned; pictures that are not data URLs are dropped (they are never fetched). */
function onPaste(e: ClipboardEvent): void {
  const dt = e.clipboardData;
  if (!dt) return;
  const file = Array.from(dt.files || []).find((f) => f.type.startsWith('image/'));
  const html = dt.getData('text/html');
  if (file && !html) {
    e.preventDefault();
    void insertPictureFile(file);
    return;
  }
  if (!html) return;
  e.preventDefault();
  const tpl = document.createElement('template');
  tpl.innerHTML = cleanHTML(html);
  let dropped = 0;
  tpl.content.querySelectorAll('img').forEach((img) => {
    if (!keepPastedSrc(img.getAttribute('src') || '')) { img.remove(); dropped++; }
  });
  // Page breaks and contents stay locked; nothing pasted may unlock a part of the page on its own.
  tpl.content.querySelectorAll('[contenteditable]').forEach((x) => { if (x.getAttribute('contenteditable') !== 'false') x.removeAttribute('contenteditable'); });
  restoreSel();
  const div = document.createElement('div');
  div.appendChild(tpl.content);
  document.execCommand('insertHTML', false, div.innerHTML);
  saveSel();
  docChanged();
  if (dropped) toast('Gambar dari internet tidak ikut ditempel');
}

const mod = (e: KeyboardEvent) => e.ctrlKey || e.metaKey;

/** Keys of the document tool (the page's own editing keys stay the web view's). */
export function docKeys(e: KeyboardEvent): boolean {
  const k = e.key.toLowerCase();
  if (mod(e) && !e.altKey && (k === 'f' || k === 'h')) { openFind(k === 'h'); return true; }
  if (!inPage(document.activeElement)) return false;
  if (e.key === 'Escape' && painterOn()) { cancelPainter(); return true; }
  if (!mod(e) || e.altKey) return false;
  // The editor's own undo steps (replace-all) come before the web view's history.
  if (k === 'z' && !e.shiftKey) return ownUndo();
  if (k === 'y' || (k === 'z' && e.shiftKey)) return ownRedo();
  if (e.key === 'Enter') { pageBreak(); return true; }
  if (e.shiftKey) return false;
  const align: Record<string, string> = { l: 'justifyLeft', e: 'justifyCenter', r: 'justifyRight', j: 'justifyFull' };
  if (align[k]) { runAct(align[k]); updDocTb(); return true; }
  if (k === 'k') { runAct('link'); return true; }
  if (e.key === ']' || e.key === '[') { stepFontSize(e.key === ']' ? 1 : -1); return true; }
  const lsp: Record<string, number> = { '1': 1, '2': 2, '5': 1.5 };
  if (e.code && /^Digit[125]$/.test(e.code)) { lineSpacing(lsp[e.code.slice(5)]); return true; }
  if (lsp[e.key] !== undefined) { lineSpacing(lsp[e.key]); return true; }
  return false;
}
