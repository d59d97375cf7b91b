// Formatting commands of the document: paragraphs, font size, lists, case change, breaks, contents, text insertion.

import { toast } from '../core/ui';
import { uid } from '../core/util';
import { ED, ex, restoreSel, pageRange, selectRange, saveSel, docChanged, updDocTb, insertHTML, needBlock } from './editor';
import { fixFontSize } from './fontsize';
import { lspText } from './text';
import { decimalSign } from '../core/i18n';
import { changeCase, type CaseMode } from '../core/edit';
import { tocHeads, ensureIds, tocBlock, refillTOC } from './toc';

const BLOCK_SEL = 'p,h1,h2,h3,h4,h5,h6,li,blockquote,pre,div:not(.pb):not(.toc)';

/** The current selection inside the page, restoring the saved one first. */
export function curRange(): Range | null {
  restoreSel();
  return pageRange();
}

/** Blocks touched by the selection: the one holding its start plus every innermost block intersecting it. */
export function blocksInSel(): HTMLElement[] {
  const page = ED.page;
  const r = curRange();
  if (!page || !r) return [];
  const out = new Set<HTMLElement>();
  const startEl = (r.startContainer.nodeType === 1 ? r.startContainer : r.startContainer.parentElement) as Element | null;
  const first = startEl?.closest(BLOCK_SEL) as HTMLElement | null;
  if (first && page.contains(first) && first !== page) out.add(first);
  if (!r.collapsed) {
    const cands = Array.from(page.querySelectorAll<HTMLElement>(BLOCK_SEL)).filter((b) => r.intersectsNode(b));
    for (const b of cands) if (!b.querySelector(BLOCK_SEL)) out.add(b);
  }
  return [...out];
}

/** Runs a change on the selected blocks, or reports that there is none (nothing at all in an empty page). */
function onBlocks(fn: (b: HTMLElement) => void): boolean {
  const bl = blocksInSel();
  if (!bl.length) {
    if ((ED.page?.textContent || '').trim() || ED.page?.querySelector('img,table,hr')) needBlock();
    return false;
  }
  bl.forEach(fn);
  docChanged();
  return true;
}

/** Line spacing factor; 1.5 is the default and removes the setting. */
export function lineSpacing(f: number): void {
  if (onBlocks((b) => { if (f === 1.5) b.style.removeProperty('line-height'); else b.style.lineHeight = String(f); })) toast(lspText(f, decimalSign()), 1200);
  tidyStyles();
}

/** "Tanpa jarak antar paragraf" (0 pt below) or back to normal. */
export function paraSpacing(none: boolean): void {
  onBlocks((b) => { if (none) b.style.marginBottom = '0pt'; else b.style.removeProperty('margin-bottom'); });
  tidyStyles();
}

/** Toggles a 1.27 cm first-line indent. */
export function firstIndent(): void {
  onBlocks((b) => { if (b.style.textIndent === '1.27cm') b.style.removeProperty('text-indent'); else b.style.textIndent = '1.27cm'; });
  tidyStyles();
}

function tidyStyles(): void {
  ED.page?.querySelectorAll('[style=""]').forEach((x) => x.removeAttribute('style'));
}

/** Size chosen while the selection was empty: applied to the placeholder once typing creates it. */
let pendingPt = 0;
/** True while `setFontSize` runs: the editing command's own input event must not touch the placeholder. */
let sizing = false;

/** Font size in points over the selection: one span, no `font` elements, no inner sizes. */
export function setFontSize(pt: number): void {
  const page = ED.page;
  if (!page) return;
  restoreSel();
  document.execCommand('styleWithCSS', false, 'false');
  sizing = true;
  try { document.execCommand('fontSize', false, '7'); } finally { sizing = false; }
  const spans = fixFontSize(page, pt);
  document.execCommand('styleWithCSS', false, 'true');
  if (spans.length) {
    const r = document.createRange();
    r.setStartBefore(spans[0].firstChild || spans[0]);
    r.setEndAfter(spans[spans.length - 1].lastChild || spans[spans.length - 1]);
    selectRange(r);
    pendingPt = 0;
  } else pendingPt = pt;
  saveSel();
  docChanged();
  updDocTb();
}

/** After typing: a placeholder left by a size chosen at an empty selection becomes its span. */
export function fixPendingSize(): void {
  const page = ED.page;
  // Only a size chosen at an empty selection leaves a placeholder behind; nothing to look for otherwise.
  if (sizing || !pendingPt || !page || !page.querySelector('font[size="7"]')) return;
  const spans = fixFontSize(page, pendingPt);
  pendingPt = 0;
  const last = spans[spans.length - 1];
  if (last) {
    const r = document.createRange();
    r.selectNodeContents(last);
    r.collapse(false);
    selectRange(r);
  }
}

/** The first family of the font at the cursor, unquoted ("Calibri"), or "" without a cursor in the page. */
export function fontAtCursor(): string {
  const r = pageRange() || ED.savedRange;
  const n = r && (r.startContainer.nodeType === 1 ? r.startContainer as Element : r.startContainer.parentElement);
  if (!n || !ED.page?.contains(n)) return '';
  const first = getComputedStyle(n).fontFamily.split(',')[0] ?? '';
  return first.trim().replace(/^(["'])(.*)\1$/, '$2');
}

/** Font size at the cursor in points (pixels × 0.75, rounded), or 0. */
export function sizeAtCursor(): number {
  const r = pageRange() || ED.savedRange;
  if (!r) return 0;
  const n = r.startContainer.nodeType === 1 ? r.startContainer as Element : r.startContainer.parentElement;
  if (!n) return 0;
  return Math.round(parseFloat(getComputedStyle(n).fontSize) * 0.75);
}

/** Ctrl+] and Ctrl+[: one point up or down, between 6 and 200. */
export function stepFontSize(d: number): void {
  const cur = sizeAtCursor() || 12;
  setFontSize(Math.min(200, Math.max(6, cur + d)));
}

const BULLETS = new Set(['disc', 'circle', 'square']);

/** A list style from the Format menu: makes or converts the list, then sets its marker type. */
export function listStyle(type: string): void {
  const bullet = BULLETS.has(type);
  const listAt = () => {
    const r = curRange();
    const n = r && (r.startContainer.nodeType === 1 ? r.startContainer as Element : r.startContainer.parentElement);
    const l = n?.closest('ul,ol') as HTMLElement | null;
    return l && ED.page!.contains(l) ? l : null;
  };
  let list = listAt();
  if (!list) {
    ex(bullet ? 'insertUnorderedList' : 'insertOrderedList');
    list = listAt();
  } else if ((list.tagName === 'UL') !== bullet) {
    const n = document.createElement(bullet ? 'ul' : 'ol');
    for (const a of Array.from(list.attributes)) if (a.name !== 'start' || !bullet) n.setAttribute(a.name, a.value);
    while (list.firstChild) n.appendChild(list.firstChild);
    const r = curRange();
    list.replaceWith(n);
    list = n;
    if (r) selectRange(r);
  }
  if (list) list.style.listStyleType = type;
  docChanged();
  updDocTb();
}

/** Text nodes intersecting a range with the part of each that is selected. */
function selectedPieces(r: Range): { node: Text; s: number; e: number }[] {
  const root = r.commonAncestorContainer;
  const out: { node: Text; s: number; e: number }[] = [];
  const take = (t: Text) => {
    const s = t === r.startContainer ? r.startOffset : 0;
    const e = t === r.endContainer ? r.endOffset : t.data.length;
    if (e > s) out.push({ node: t, s, e });
  };
  if (root.nodeType === 3) { take(root as Text); return out; }
  const w = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
  for (let n = w.nextNode(); n; n = w.nextNode()) if (r.intersectsNode(n)) take(n as Text);
  return out;
}

/** Case change of the selection in place, each formatted piece keeping its formatting. */
export function caseChange(mode: CaseMode): void {
  const r = curRange();
  if (!r || r.collapsed || !r.toString().trim()) { toast('Pilih teksnya dulu'); return; }
  const pieces = selectedPieces(r);
  const next = changeCase(pieces.map((p) => p.node.data.slice(p.s, p.e)), mode);
  pieces.forEach((p, i) => { p.node.data = p.node.data.slice(0, p.s) + next[i] + p.node.data.slice(p.e); });
  if (pieces.length) {
    const a = pieces[0], z = pieces[pieces.length - 1];
    const nr = document.createRange();
    nr.setStart(a.node, a.s);
    nr.setEnd(z.node, z.s + next[next.length - 1].length);
    selectRange(nr);
  }
  docChanged();
}

/** Text inserted at the cursor through the editing command (so it can be undone). */
export function insertText(t: string): void {
  restoreSel();
  document.execCommand('insertText', false, t);
  saveSel();
  docChanged();
}

/** Page break: a non-editable marker and an empty paragraph after it. */
export function pageBreak(): void {
  insertHTML('<div class="pb" contenteditable="false"></div><p><br></p>');
}

/** Inserts or refills the table of contents. */
export function tableOfContents(): void {
  const page = ED.page;
  if (!page) return;
  const heads = tocHeads(page);
  if (!heads.length) { toast('Belum ada judul. Pakai gaya "Judul 1/2/3" untuk bab dan subbab dulu.', 4000); return; }
  if (refillTOC(page, uid) === 'updated') {
    docChanged();
    toast('Daftar isi diperbarui');
    return;
  }
  ensureIds(heads, uid);
  insertHTML(tocBlock(heads));
  toast('Daftar isi disisipkan. Pilih Sisipkan › Daftar isi lagi untuk memperbarui.', 3500);
}

/** Paragraph style list value at the cursor: h1, h2, h3, blockquote, pre, else "p". */
export function blockAtCursor(): string {
  const r = pageRange() || ED.savedRange;
  const n = r && (r.startContainer.nodeType === 1 ? r.startContainer as Element : r.startContainer.parentElement);
  const b = n?.closest('h1,h2,h3,blockquote,pre,p,li,div');
  const t = b && ED.page?.contains(b) ? b.tagName.toLowerCase() : 'p';
  return ['h1', 'h2', 'h3', 'blockquote', 'pre'].includes(t) ? t : 'p';
}
