// The find-and-replace bar of the document.

import { h, toast } from '../core/ui';
import { ED, pageRange, selectRange, docChanged, restoreSel, saveSel, pageHTML } from './editor';
import { recordTextStep } from './history';
import { textIndex, findIn, locate, offsetOf, replaceAll, foldCase } from './find';

const F = {
  bar: null as HTMLElement | null,
  q: null as HTMLInputElement | null,
  r: null as HTMLInputElement | null,
  mc: null as HTMLInputElement | null,
};

function queryField(): HTMLInputElement {
  const q = h('input', { type: 'text', class: 'fq', placeholder: 'Cari…', 'aria-label': 'Cari…' });
  q.addEventListener('keydown', (e) => {
    if (e.key === 'Enter') { e.preventDefault(); findNext(); }
    else if (e.key === 'Escape') { e.preventDefault(); closeFind(); }
  });
  q.addEventListener('input', () => { typed = true; });
  return q;
}

function replaceField(): HTMLInputElement {
  const r = h('input', { type: 'text', class: 'fr', placeholder: 'Ganti dengan…', 'aria-label': 'Ganti dengan…' });
  r.addEventListener('keydown', (e) => { if (e.key === 'Escape') { e.preventDefault(); closeFind(); } });
  r.addEventListener('input', () => { typed = true; });
  return r;
}

// Typing in the bar's fields goes onto the web view's one undo history, above the page's own steps,
// so Ctrl+Z on the paper would first take back letters typed in the bar. Fresh fields (same texts)
// take those steps with them when the keyboard goes back to the paper.
let typed = false;
function freshFields(): void {
  if (!typed || !F.q || !F.r) return;
  typed = false;
  const q = queryField(), r = replaceField();
  q.value = F.q.value;
  r.value = F.r.value;
  F.q.replaceWith(q);
  F.r.replaceWith(r);
  F.q = q;
  F.r = r;
}

/** Builds the (hidden) bar. */
export function buildFindBar(): HTMLElement {
  F.q = queryField();
  F.r = replaceField();
  F.mc = h('input', { type: 'checkbox', class: 'fmc' });
  document.addEventListener('focusin', (e) => { if (ED.page && ED.page.contains(e.target as Node)) freshFields(); });
  const btn = (label: string, fn: () => void, cls = '') =>
    h('button', { type: 'button', class: 'btn sm ' + cls, onclick: fn }, label);
  F.bar = h('div', { class: 'dfind', hidden: true },
    F.q, F.r, h('label', { class: 'fmcl', title: 'Aa' }, F.mc, 'Aa'),
    btn('Berikutnya', findNext), btn('Ganti', replaceOne), btn('Ganti semua', replaceEvery),
    h('button', { type: 'button', class: 'btn sm icon', title: 'Tutup', onclick: closeFind, ic: 'x' }),
  );
  return F.bar;
}

/** Opens the bar; the selection (when short) becomes the query; Ctrl+H focuses the replacement. */
export function openFind(replace = false): void {
  if (!F.bar || !F.q || !F.r) return;
  const sel = (pageRange()?.toString() || '');
  F.bar.hidden = false;
  if (sel && sel.length < 80) F.q.value = sel;
  F.q.focus();
  F.q.select();
  if (replace) F.r.focus();
}

export function closeFind(): void {
  if (F.bar) F.bar.hidden = true;
  ED.page?.focus({ preventScroll: true });
}

const matchCase = () => !!F.mc?.checked;

/** Selects the next match after the selection, wrapping to the start. */
export function findNext(): boolean {
  const page = ED.page, q = F.q?.value || '';
  if (!page || !q) return false;
  const ix = textIndex(page);
  // The find field has the focus, so the page's selection is the one last remembered.
  const ref = pageRange() || ED.savedRange;
  let from = 0;
  if (ref && ref.endContainer.nodeType === 3 && page.contains(ref.endContainer)) from = Math.max(0, offsetOf(ix, ref.endContainer, ref.endOffset));
  const m = findIn(ix.text, q, matchCase(), from);
  if (!m) { toast('Tidak ditemukan: ' + q); return false; }
  const a = locate(ix, m[0])!, b = locate(ix, m[1], true)!;
  const r = document.createRange();
  r.setStart(a.node, a.offset);
  r.setEnd(b.node, b.offset);
  selectRange(r);
  a.node.parentElement?.scrollIntoView({ block: 'center', behavior: 'smooth' });
  return true;
}

/** Replaces the selected match (through the editing command, so it can be undone), then finds the next. */
export function replaceOne(): void {
  const q = F.q?.value || '';
  if (!q) return;
  // The bar has the focus: the match found last is the page's remembered selection.
  restoreSel();
  const r = pageRange();
  const t = r ? r.toString() : '';
  const same = matchCase() ? t === q : foldCase(t) === foldCase(q);
  if (r && same) {
    document.execCommand('insertText', false, F.r?.value || '');
    saveSel();
    docChanged();
  }
  findNext();
}

/** Replaces every match inside single text nodes, literally; reports the count. The whole
 *  replacement is one undo step (Ctrl+Z), and the history before it stays. */
export function replaceEvery(): void {
  const page = ED.page, q = F.q?.value || '';
  if (!page || !q) return;
  const before = pageHTML();
  const changes: Array<[Text, string]> = [];
  const n = replaceAll(page, q, F.r?.value || '', matchCase(), (node, was) => changes.push([node, was]));
  if (!n) { toast('Tidak ditemukan'); return; }
  recordTextStep(changes, before);
  docChanged();
  toast(n + ' kali diganti');
}

/** For tests and the menus: set the bar's fields. */
export function setFind(q: string, r = '', mc = false): void {
  if (F.q) F.q.value = q;
  if (F.r) F.r.value = r;
  if (F.mc) F.mc.checked = mc;
}
