// The note body editor, for the notes view and the sticky-note windows alike: empty-body
// handling, check lists (ticking, the toggle, new items), links, pasted and inserted pictures
// (at most 1280 px on the longer side), and the formatting commands of the toolbar.
import { SHELL, inv } from '../core/inv';
import { readPicture } from '../core/edit';
import { dialog, h, toast } from '../core/ui';
import { esc } from '../core/util';
import { noteClean, type Note } from './model';

/** Longer side of pictures stored in notes. */
export const NOTE_PIC_MAX = 1280;
/** A press this close to a check item's left edge ticks it instead of placing the caret. */
export const TICK_ZONE = 26;

const BLOCKS = 'img,li,hr,p,h1,h2,h3,div,blockquote,pre,ul,ol';

/** No text and nothing to see (picture, list item, rule). */
export function bodyBlank(el: HTMLElement): boolean {
  return !(el.textContent ?? '').trim() && !el.querySelector('img,li,hr');
}

function caretIn(el: HTMLElement): Range | null {
  const sel = getSelection();
  if (!sel || !sel.rangeCount) return null;
  const r = sel.getRangeAt(0);
  return el.contains(r.startContainer) ? r : null;
}

function closestIn(el: HTMLElement, node: Node | null, sel: string): HTMLElement | null {
  const start = node && (node.nodeType === 1 ? (node as Element) : node.parentElement);
  const found = start?.closest<HTMLElement>(sel) ?? null;
  return found && el.contains(found) && found !== el ? found : null;
}

const editable = (el: HTMLElement): boolean => el.isContentEditable;

function insertHTML(html: string): void {
  document.execCommand('insertHTML', false, html);
}

/** The body's placeholder shows while it is blank. */
export function syncPlaceholder(el: HTMLElement): void {
  el.classList.toggle('empty', bodyBlank(el));
}

// ---- check lists -------------------------------------------------------------------------------

/** Ticks or unticks a check item. */
function toggleItem(li: HTMLElement): void {
  li.classList.toggle('on');
  if (!li.className) li.removeAttribute('class');
}

type ListKind = 'ul' | 'ol' | 'chk';
const kindOf = (b: Element): ListKind | null =>
  b.tagName === 'OL' ? 'ol' : b.tagName === 'UL' ? (b.classList.contains('chk') ? 'chk' : 'ul') : null;

/** The characters of `root` before the point (node, offset). */
function textBefore(root: Node, node: Node, offset: number): number {
  const r = document.createRange();
  r.selectNodeContents(root);
  try { r.setEnd(node, offset); } catch { return 0; }
  return r.toString().length;
}

/** Puts the caret `at` characters into `root`. */
function caretAt(root: Node, at: number): void {
  const walk = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
  for (let t = walk.nextNode() as Text | null; t; t = walk.nextNode() as Text | null) {
    if (at <= t.data.length) {
      const r = document.createRange();
      r.setStart(t, at);
      r.collapse(true);
      getSelection()?.removeAllRanges();
      getSelection()?.addRange(r);
      return;
    }
    at -= t.data.length;
  }
  placeCaret(root, true);
}

/** The top-level blocks of the body that the selection touches; loose inline content at the top
 *  level is put into a paragraph first. */
function selectedBlocks(el: HTMLElement, r: Range): HTMLElement[] {
  const tops = (n: Node): Node => { let x = n; while (x.parentNode && x.parentNode !== el) x = x.parentNode; return x; };
  for (const edge of [r.startContainer, r.endContainer]) {
    if (edge === el) continue;
    const top = tops(edge);
    if (top.nodeType === 1 && (top as Element).matches(BLOCKS)) continue;
    // A run of inline nodes around the caret becomes one paragraph.
    const run: Node[] = [top];
    const inline = (n: Node | null) => !!n && (n.nodeType === 3 || (n.nodeType === 1 && !(n as Element).matches(BLOCKS)));
    for (let p = top.previousSibling; inline(p); p = p!.previousSibling) run.unshift(p!);
    for (let nx = top.nextSibling; inline(nx); nx = nx!.nextSibling) run.push(nx!);
    const para = document.createElement('p');
    run[0].parentNode!.insertBefore(para, run[0]);
    para.append(...run);
  }
  if (!el.firstChild) el.append(Object.assign(document.createElement('p'), { innerHTML: '<br>' }));
  const first = r.startContainer === el ? el.childNodes[Math.min(r.startOffset, el.childNodes.length - 1)] : tops(r.startContainer);
  const last = r.endContainer === el ? el.childNodes[Math.max(0, Math.min(r.endOffset, el.childNodes.length) - 1)] : tops(r.endContainer);
  const out: HTMLElement[] = [];
  let on = false;
  for (const c of [...el.children] as HTMLElement[]) {
    if (c === first || c.contains(first)) on = true;
    if (on) out.push(c);
    if (c === last || c.contains(last)) break;
  }
  return out.length ? out : [el.firstElementChild as HTMLElement];
}

/** The list buttons (bullets, numbers, check list): the blocks at the selection become one list
 *  of that kind; when they already are one they become paragraphs again; a list of another kind
 *  changes kind. The caret keeps its place in the text. */
export function toggleList(el: HTMLElement, kind: ListKind): void {
  const r = caretIn(el);
  if (!r) { el.focus(); return; }
  const blocks = selectedBlocks(el, r);
  const anchor = blocks.find((b) => b.contains(r.startContainer)) ?? blocks[0];
  let li = anchor.tagName === 'UL' || anchor.tagName === 'OL'
    ? [...anchor.children].find((x) => x.contains(r.startContainer)) ?? anchor.firstElementChild : null;
  const home = (li ?? anchor) as Node;
  const at = home.contains(r.startContainer) ? textBefore(home, r.startContainer, r.startOffset) : 0;
  const liIndex = li ? [...anchor.children].indexOf(li) : 0;
  let target: Node;
  if (blocks.every((b) => kindOf(b) === kind)) {
    // Back to paragraphs.
    let found: Node | null = null;
    for (const list of blocks) {
      const paras = [...list.children].map((item, i) => {
        const p = document.createElement('p');
        p.append(...item.childNodes);
        if (!p.firstChild) p.append(document.createElement('br'));
        if (list === anchor && i === liIndex) found = p;
        return p;
      });
      list.replaceWith(...paras);
    }
    target = found ?? el;
  } else if (blocks.length === 1 && kindOf(anchor)) {
    // A list of another kind changes kind.
    let list = anchor;
    if ((kind === 'ol') !== (anchor.tagName === 'OL')) {
      list = document.createElement(kind === 'ol' ? 'ol' : 'ul');
      list.append(...anchor.childNodes);
      anchor.replaceWith(list);
    }
    if (kind === 'chk') list.className = 'chk'; else list.removeAttribute('class');
    li = list.children[liIndex] ?? list.firstElementChild;
    target = li ?? list;
  } else {
    const list = document.createElement(kind === 'ol' ? 'ol' : 'ul');
    if (kind === 'chk') list.className = 'chk';
    let found: Node | null = null;
    for (const b of blocks) {
      const items = kindOf(b) ? [...b.children] : [b];
      for (const item of items) {
        const nli = document.createElement('li');
        nli.append(...item.childNodes);
        if (!nli.firstChild) nli.append(document.createElement('br'));
        if (item.classList.contains('on') && kind === 'chk') nli.className = 'on';
        if (item === anchor || item === li) found = nli;
        list.append(nli);
      }
    }
    blocks[0].before(list);
    for (const b of blocks) b.remove();
    target = found ?? list.firstChild!;
  }
  caretAt(target, at);
}

/** "Judul bagian": the block at the caret becomes a level-3 heading, or a paragraph again when it
 *  is a level-2 or level-3 heading. In a list item the heading goes inside the item. */
export function toggleHeading(el: HTMLElement): void {
  const r = caretIn(el);
  if (!r) { el.focus(); return; }
  let block = closestIn(el, r.startContainer, 'p,div,h1,h2,h3,blockquote,pre,li');
  if (!block) block = selectedBlocks(el, r)[0];
  const at = textBefore(block, r.startContainer, r.startOffset);
  const rename = (from: HTMLElement, tag: string): HTMLElement => {
    const to = document.createElement(tag);
    to.append(...from.childNodes);
    if (!to.firstChild) to.append(document.createElement('br'));
    from.replaceWith(to);
    return to;
  };
  let target: HTMLElement;
  if (block.tagName === 'H2' || block.tagName === 'H3') target = rename(block, 'p');
  else if (block.tagName === 'LI') {
    target = document.createElement('h3');
    target.append(...block.childNodes);
    if (!target.firstChild) target.append(document.createElement('br'));
    block.append(target);
  } else target = rename(block, 'h3');
  caretAt(target, at);
}

/** The check-list button: a check list at the caret becomes paragraphs again; an ordinary bullet
 *  list becomes a check list; elsewhere a list is made at the caret and becomes one. */
export const toggleCheckList = (el: HTMLElement): void => toggleList(el, 'chk');

/** After typing: a new item of a check list starts unticked, and ordinary lists hold no ticks. */
function tidyTicks(el: HTMLElement): void {
  for (const li of el.querySelectorAll<HTMLElement>('li.on')) {
    const inChk = li.parentElement?.matches('ul.chk');
    if (!inChk || (!(li.textContent ?? '').trim() && !li.querySelector('img') && li.contains(caretIn(el)?.startContainer ?? null))) {
      li.classList.remove('on');
      if (!li.className) li.removeAttribute('class');
    }
  }
}

function placeCaret(node: Node, end = true): void {
  const sel = getSelection();
  if (!sel) return;
  const r = document.createRange();
  r.selectNodeContents(node);
  r.collapse(!end);
  sel.removeAllRanges();
  sel.addRange(r);
}

// ---- links -------------------------------------------------------------------------------------

/** The address as stored: http(s) and mailto as typed, an e-mail address gets "mailto:", anything
 *  else "https://". Empty or only "https://" is nothing. */
export function linkAddress(raw: string): string | null {
  const v = raw.trim();
  if (!v || v === 'https://') return null;
  if (/^(?:https?:|mailto:)/i.test(v)) return v;
  return (v.includes('@') && !v.includes('/') ? 'mailto:' : 'https://') + v;
}

/** Ctrl+K: the link dialog; the selection becomes the link, or the address is inserted as one. */
export async function linkDialog(el: HTMLElement): Promise<void> {
  const r = caretIn(el);
  const saved = r ? r.cloneRange() : null;
  const field = h('input', { type: 'text', class: 'inp', value: 'https://', 'aria-label': 'Alamat (https://…)' });
  const res = await dialog({
    title: 'Tautan',
    body: [h('label', { class: 'fld' }, h('span', null, 'Alamat (https://…)'), field)],
    ok: 'Sisipkan',
  });
  if (!res) return;
  const href = linkAddress(field.value);
  if (!href) return;
  el.focus();
  if (saved) { const sel = getSelection(); sel?.removeAllRanges(); sel?.addRange(saved); }
  if (saved && !saved.collapsed) document.execCommand('createLink', false, href);
  else insertHTML(`<a href="${esc(href)}">${esc(href)}</a>&nbsp;`);
}

/** Opens a link of a note: in the shell with the desktop's default program, in a browser in a new tab. */
export async function openLink(href: string): Promise<void> {
  if (SHELL) {
    try { await inv('open_url', { url: href }); } catch { toast('Tautan tidak bisa dibuka', 4000); }
    return;
  }
  window.open(href, '_blank', 'noopener,noreferrer');
}

// ---- pictures ----------------------------------------------------------------------------------

/** Puts a picture file into the body at the caret (shrunk to 1280 px); false when it cannot be read. */
export async function insertPicture(el: HTMLElement, file: Blob): Promise<boolean> {
  const r = caretIn(el)?.cloneRange() ?? null;
  let pic: { src: string };
  try { pic = await readPicture(file, NOTE_PIC_MAX); } catch (e) { console.error(e); return false; }
  el.focus();
  if (r) { const sel = getSelection(); sel?.removeAllRanges(); sel?.addRange(r); }
  insertHTML(`<img src="${esc(pic.src)}">`);
  return true;
}

/** Pasted HTML made fit for a note: the body's rules, and pictures only as data (nothing fetched). */
export function pastedHTML(html: string): string {
  const clean = noteClean(html);
  const box = document.createElement('template');
  box.innerHTML = clean;
  for (const img of box.content.querySelectorAll('img')) if (!img.getAttribute('src')) img.remove();
  return box.innerHTML;
}

// ---- the formatting commands ----------------------------------------------------------------------

/** Runs a toolbar command on the body. */
export function bodyCommand(el: HTMLElement, cmd: string): void {
  el.focus();
  switch (cmd) {
    case 'b': document.execCommand('bold'); break;
    case 'i': document.execCommand('italic'); break;
    case 'u': document.execCommand('underline'); break;
    case 's': document.execCommand('strikeThrough'); break;
    case 'ul': toggleList(el, 'ul'); break;
    case 'ol': toggleList(el, 'ol'); break;
    case 'h': toggleHeading(el); break;
    case 'chk': toggleCheckList(el); break;
    default: return;
  }
  el.dispatchEvent(new Event('input', { bubbles: true }));
}

// ---- binding ---------------------------------------------------------------------------------------

/** Makes `el` a note body editor (notes view and sticky windows). */
export function nBindEditor(el: HTMLElement, get: () => Note | null, changed: (n: Note) => void): void {
  el.addEventListener('focus', () => {
    if (!editable(el) || !bodyBlank(el) || el.querySelector(BLOCKS)) return;
    el.innerHTML = '<p><br></p>';
    placeCaret(el.firstChild!, false);
  });
  el.addEventListener('input', () => {
    syncPlaceholder(el);
    tidyTicks(el);
    const n = get();
    if (!n || !editable(el)) return;
    n.html = el.innerHTML;
    changed(n);
  });
  // A press near a check item's left edge ticks it; the caret stays where it was.
  el.addEventListener('mousedown', (e) => {
    const li = (e.target as Element).closest?.<HTMLElement>('ul.chk > li');
    if (!li || !el.contains(li) || e.button !== 0) return;
    if (e.clientX - li.getBoundingClientRect().left > TICK_ZONE) return;
    e.preventDefault();
    if (!editable(el)) return;
    toggleItem(li);
    el.dispatchEvent(new Event('input', { bubbles: true }));
  });
  el.addEventListener('click', (e) => {
    const a = (e.target as Element).closest?.<HTMLAnchorElement>('a[href]');
    if (!a || !el.contains(a)) return;
    e.preventDefault();
    if (e.ctrlKey || e.metaKey) void openLink(a.getAttribute('href')!);
  });
  el.addEventListener('keydown', (e) => {
    const mod = e.ctrlKey || e.metaKey;
    if (!mod || e.altKey || !editable(el)) return;
    if (e.key === 'Enter') {
      const li = closestIn(el, caretIn(el)?.startContainer ?? null, 'ul.chk > li');
      e.preventDefault();
      if (li) { toggleItem(li); el.dispatchEvent(new Event('input', { bubbles: true })); }
    } else if (e.key.toLowerCase() === 'k' && !e.shiftKey) {
      e.preventDefault();
      e.stopPropagation();
      void linkDialog(el).then(() => el.dispatchEvent(new Event('input', { bubbles: true })));
    }
  });
  el.addEventListener('paste', (e) => {
    if (!editable(el) || !e.clipboardData) return;
    const file = [...e.clipboardData.files].find((f) => f.type.startsWith('image/'));
    if (file) {
      e.preventDefault();
      void insertPicture(el, file).then((ok) => {
        if (!ok) toast('Gambar tidak bisa ditempel', 4000);
        else el.dispatchEvent(new Event('input', { bubbles: true }));
      });
      return;
    }
    const html = e.clipboardData.getData('text/html');
    if (html) {
      e.preventDefault();
      insertHTML(pastedHTML(html));
    }
  });
}
