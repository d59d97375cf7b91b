// Editing text in place: a text box's or shape's text area, or every cell of a table, made editable
// on the stage. Pasted markup is cleaned; typing stores at once and schedules a save.
import { persistSoon } from '../core/persist';
import { cleanHTML } from '../core/sanitize';
import { toast } from '../core/ui';
import { DK, curSlide, deckChanged, nodeOf, renderStage, renderThumbsSoon, step } from './editor';
import { htmlShows, MAX_ROWS } from './model';
import { TOO_MANY_ROWS } from './limits';
import { cellHTML, editedHTML, insertRow } from './ops';

const cellsOf = (table: HTMLTableElement): string[][] => [...table.rows].map((tr) => [...tr.cells].map((td) => cellHTML(td.innerHTML)));

/** Copies the edited markup into the element. */
function store(): void {
  const tx = DK.tx;
  if (!tx) return;
  if (tx.el.t === 'tbl') tx.el.cells = cellsOf(tx.area as HTMLTableElement);
  else tx.el.html = tx.area.innerHTML;
}

function caretAtEnd(el: HTMLElement): void {
  const r = document.createRange();
  r.selectNodeContents(el);
  r.collapse(false);
  const s = document.getSelection();
  s?.removeAllRanges();
  s?.addRange(r);
}

function selectAll(el: HTMLElement): void {
  const r = document.createRange();
  r.selectNodeContents(el);
  const s = document.getSelection();
  s?.removeAllRanges();
  s?.addRange(r);
}

/** The focused cell of the table being edited, as row and column. */
export function focusedCell(): { r: number; c: number } | null {
  const tx = DK.tx;
  if (!tx || tx.el.t !== 'tbl') return null;
  const a = document.getSelection()?.anchorNode ?? null;
  const td = (a instanceof Element ? a : a?.parentElement)?.closest('td');
  if (!td || !tx.area.contains(td)) return null;
  return { r: (td.parentElement as HTMLTableRowElement).rowIndex, c: (td as HTMLTableCellElement).cellIndex };
}

/** Starts editing the text of element `id` (in cell `cell` for tables). */
export function startTxEdit(id: string, cell?: { r: number; c: number } | null): void {
  const el = curSlide().els.find((e) => e.id === id);
  if (!el || el.t === 'img' || el.t === 'line') return;
  if (DK.tx) endTxEdit();
  step();
  DK.sel = id;
  renderStage();
  const node = nodeOf(id);
  if (!node) return;
  const area = el.t === 'tbl' ? node.querySelector<HTMLElement>('.dtb') : node.querySelector<HTMLElement>('.dtx');
  if (!area) return;
  node.classList.add('editing');
  DK.tx = { id, el, node, area, before: JSON.stringify(el) };
  if (el.t === 'tbl') {
    const tds = [...(area as HTMLTableElement).querySelectorAll('td')];
    for (const td of tds) td.contentEditable = 'true';
    const td = (cell && (area as HTMLTableElement).rows[cell.r]?.cells[cell.c]) || tds[0];
    td.focus();
    caretAtEnd(td);
  } else {
    area.contentEditable = 'true';
    area.focus();
    caretAtEnd(area);
  }
  node.addEventListener('input', onInput);
  node.addEventListener('keydown', onKey);
  node.addEventListener('paste', onPaste);
}

/** Ends text editing: the markup is stored (emptied when it shows nothing), the slide redrawn and saved. */
export function endTxEdit(): void {
  const tx = DK.tx;
  if (!tx) return;
  store();
  if (tx.el.t !== 'tbl') tx.el.html = editedHTML(tx.el.html ?? '');
  tx.node.removeEventListener('input', onInput);
  tx.node.removeEventListener('keydown', onKey);
  tx.node.removeEventListener('paste', onPaste);
  tx.node.querySelectorAll('[contenteditable]').forEach((n) => n.removeAttribute('contenteditable'));
  tx.node.classList.remove('editing');
  DK.tx = null;
  if (tx.node.contains(document.activeElement)) (document.activeElement as HTMLElement).blur();
  // An edit that changed nothing leaves no undo step and no change mark.
  if (JSON.stringify(tx.el) === tx.before) { DK.hist.undo.pop(); renderStage(); return; }
  deckChanged();
}

function onInput(): void {
  const tx = DK.tx;
  if (!tx) return;
  store();
  tx.node.classList.toggle('empty', tx.el.t !== 'tbl' && !htmlShows(tx.el.html));
  renderThumbsSoon();
  persistSoon();
}

function onKey(e: KeyboardEvent): void {
  const tx = DK.tx;
  if (!tx || e.isComposing) return;
  if (e.key === 'Escape') {
    e.preventDefault();
    e.stopPropagation();
    endTxEdit();
    return;
  }
  if (e.key === 'Tab' && tx.el.t === 'tbl' && !e.ctrlKey && !e.altKey && !e.metaKey) {
    e.preventDefault();
    e.stopPropagation();
    tableTab(e.shiftKey);
  }
}

/** Tab and Shift+Tab between cells; Tab in the last cell adds a row below and goes on in it. */
function tableTab(back: boolean): void {
  const tx = DK.tx!;
  const table = tx.area as HTMLTableElement;
  const tds = [...table.querySelectorAll('td')];
  const at = focusedCell();
  const i = at ? at.r * table.rows[0].cells.length + at.c : -1;
  let next = tds[i + (back ? -1 : 1)];
  if (!next && !back) {
    const { el, id } = tx;
    endTxEdit();
    if ((el.cells?.length ?? 0) >= MAX_ROWS) { toast(TOO_MANY_ROWS, 4000); return; }
    step();
    insertRow(el, el.cells!.length);
    deckChanged();
    startTxEdit(id, { r: el.cells!.length - 1, c: 0 });
    return;
  }
  if (!next) next = tds[0];
  next.focus();
  selectAll(next);
}

/** Pasted text arrives cleaned; pictures that are not data URLs are dropped (they would be fetched). */
function onPaste(e: ClipboardEvent): void {
  const dt = e.clipboardData;
  if (!dt) return;
  e.preventDefault();
  const html = dt.getData('text/html');
  if (html) {
    const tpl = document.createElement('template');
    tpl.innerHTML = cleanHTML(html);
    tpl.content.querySelectorAll('img').forEach((img) => { if (!/^data:image\//i.test(img.getAttribute('src') || '')) img.remove(); });
    tpl.content.querySelectorAll('[contenteditable],[id],[class]').forEach((x) => { x.removeAttribute('contenteditable'); x.removeAttribute('id'); x.removeAttribute('class'); });
    const box = document.createElement('div');
    box.append(tpl.content);
    document.execCommand('insertHTML', false, box.innerHTML);
  } else {
    const text = dt.getData('text/plain');
    if (text) document.execCommand('insertText', false, text);
  }
  onInput();
}

// The last selection inside the edited text: a list or colour picker takes the focus, the command
// must still reach the text.
let kept: Range | null = null;
document.addEventListener('selectionchange', () => {
  const s = document.getSelection();
  if (DK.tx && s?.rangeCount && DK.tx.area.contains(s.getRangeAt(0).commonAncestorContainer)) kept = s.getRangeAt(0).cloneRange();
});

/** Puts the focus and the last selection back into the edited text. */
export function backToText(): void {
  const tx = DK.tx;
  if (!tx) return;
  const s = document.getSelection();
  const inside = !!s?.rangeCount && tx.area.contains(s.getRangeAt(0).commonAncestorContainer);
  if (inside && tx.node.contains(document.activeElement)) return;
  const r = kept && tx.area.contains(kept.commonAncestorContainer) ? kept : null;
  const host = (r ? (r.startContainer instanceof Element ? r.startContainer : r.startContainer.parentElement)?.closest('[contenteditable="true"]') : null) as HTMLElement | null;
  (host ?? (tx.area.isContentEditable ? tx.area : tx.area.querySelector<HTMLElement>('td')))?.focus({ preventScroll: true });
  if (r) { s?.removeAllRanges(); s?.addRange(r); }
}

/** True when text is being edited and the selection inside it is not empty. */
export function hasTextSelection(): boolean {
  const tx = DK.tx;
  if (!tx) return false;
  backToText();
  const s = document.getSelection();
  if (!s || !s.rangeCount || s.isCollapsed) return false;
  return tx.area.contains(s.getRangeAt(0).commonAncestorContainer);
}

/** Runs a rich-text command on the edited text with style-attribute formatting. */
export function richText(cmd: string, val?: string): void {
  backToText();
  document.execCommand('styleWithCSS', false, 'true');
  document.execCommand(cmd, false, val);
  onInput();
}

/** Wraps the selected text in spans of a font size (slide pixels) or family. */
export function styleSelection(prop: 'fontSize' | 'fontFamily', value: string): void {
  const tx = DK.tx;
  if (!tx) return;
  backToText();
  document.execCommand('styleWithCSS', false, 'false');
  document.execCommand('fontSize', false, '7');
  const spans: HTMLElement[] = [];
  for (const f of [...tx.area.querySelectorAll('font[size="7"]')]) {
    const span = document.createElement('span');
    span.style[prop] = value;
    span.append(...f.childNodes);
    f.replaceWith(span);
    spans.push(span);
  }
  // The wrapped text stays selected for the next choice.
  if (spans.length) {
    const r = document.createRange();
    r.setStartBefore(spans[0]);
    r.setEndAfter(spans[spans.length - 1]);
    const s = document.getSelection();
    s?.removeAllRanges();
    s?.addRange(r);
  }
  onInput();
}
