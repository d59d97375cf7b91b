// The editing page of the document tool: its element and register, the saved selection, change handling,
// the paper view and the copying of the page back into the item data.

import { S, CUR, DIRTY, UNSAVED, VIEW } from '../core/state';
import { persistSoon, persistLater } from '../core/persist';
import { UI } from '../core/hooks';
import { toast } from '../core/ui';
import type { DocData } from '../core/state';
import { dpsOf, paperMM, mmPx, previewLines, previewAlign, decoKey, decoCSS, type PageSetup } from './paper';
import { countText, statusText } from './text';

/** Editor state that is not stored. */
export const ED = {
  page: null as HTMLElement | null,
  sheet: null as HTMLElement | null,
  work: null as HTMLElement | null,
  hdr: null as HTMLElement | null,
  ftr: null as HTMLElement | null,
  count: null as HTMLElement | null,
  savedRange: null as Range | null,
  zoom: 1,
  /** "Batas halaman (perkiraan)" and "Garis bantu tabel tanpa garis". */
  pageEnds: false,
  tableGuides: true,
  decoKey: '',
};

/** Listeners run after the toolbar state may have changed (selection moved, command ran). */
const tbListeners: Array<() => void> = [];
export function onToolbarState(fn: () => void): void { tbListeners.push(fn); }
let tbTimer: ReturnType<typeof setTimeout> | undefined;
/** Refreshes the toolbar state shortly after the selection settles, off the typing path. */
export function updDocTb(): void {
  clearTimeout(tbTimer);
  tbTimer = setTimeout(runTb, 60);
}
/** Refreshes the toolbar state now. */
export function runTb(): void {
  clearTimeout(tbTimer);
  tbTimer = undefined;
  for (const f of tbListeners) { try { f(); } catch (e) { console.error(e); } }
}

/** The current document's page setup over the defaults. */
export const dps = (): PageSetup => dpsOf((S.doc?.ps as Partial<PageSetup>) || undefined);

/** True when a node lies inside the page. */
export const inPage = (n: Node | null): boolean => !!n && !!ED.page && ED.page.contains(n);

/** The selection's first range when it lies inside the page. */
export function pageRange(): Range | null {
  const s = document.getSelection();
  if (!s || !s.rangeCount) return null;
  const r = s.getRangeAt(0);
  return inPage(r.commonAncestorContainer) ? r : null;
}

/** Remembers the selection while it is inside the page. */
export function saveSel(): void {
  const r = pageRange();
  if (r) ED.savedRange = r.cloneRange();
}

/**
 * Puts the last page selection back (toolbar, menus and dialogs act on it) and focuses the page.
 * While the page has the focus its live selection is the truth; when the focus is elsewhere (a list,
 * a dialog field, the find bar) focusing the page would move the caret, so the remembered range wins.
 */
export function restoreSel(): void {
  const page = ED.page;
  if (!page) return;
  if (document.activeElement === page && pageRange()) return;
  const r = ED.savedRange;
  page.focus({ preventScroll: true });
  if (!r || !inPage(r.startContainer) || !inPage(r.endContainer)) return;
  const s = document.getSelection()!;
  s.removeAllRanges();
  s.addRange(r);
}

/** The remembered range now, to put back after a dialog (closing one may move the caret). */
export function keepSel(): Range | null {
  restoreSel();
  const r = pageRange() || ED.savedRange;
  return r ? r.cloneRange() : null;
}

/** Puts a range kept with `keepSel` back as the selection. */
export function backTo(r: Range | null): void {
  if (!r || !inPage(r.startContainer) || !inPage(r.endContainer)) { restoreSel(); return; }
  ED.page!.focus({ preventScroll: true });
  selectRange(r);
}

/** Selects a range inside the page and remembers it. */
export function selectRange(r: Range): void {
  const s = document.getSelection()!;
  s.removeAllRanges();
  s.addRange(r);
  ED.savedRange = r.cloneRange();
}

/** Runs an editing command on the saved selection with style-attribute formatting. */
export function ex(cmd: string, val?: string): void {
  restoreSel();
  document.execCommand('styleWithCSS', false, 'true');
  document.execCommand(cmd, false, val);
  saveSel();
  docChanged();
  updDocTb();
}

/** Inserts our own HTML at the saved selection. */
export function insertHTML(html: string): void {
  restoreSel();
  document.execCommand('insertHTML', false, html);
  saveSel();
  docChanged();
}

/** The page's HTML without the selection marks. */
export function pageHTML(): string {
  const page = ED.page!;
  if (!page.querySelector('.sel,.csel')) return page.innerHTML;
  const c = page.cloneNode(true) as HTMLElement;
  c.querySelectorAll('.sel,.csel').forEach((x) => {
    x.classList.remove('sel', 'csel');
    if (!x.classList.length) x.removeAttribute('class');
  });
  return c.innerHTML;
}

/** Copies the page into the current document's data; called before anything reads it. */
export function syncDoc(): void {
  if (!S.doc || !ED.page) return;
  const html = pageHTML();
  S.doc.html = html.trim() ? html : '<p><br></p>';
}

// ---- change handling ----------------------------------------------------------------------

let changeTimer: ReturnType<typeof setTimeout> | undefined;
let changeFor: string | null = null;
let titleTimer: ReturnType<typeof setTimeout> | undefined;
/** While typing the tab title follows the text, at most every quarter second. */
const TITLE_EVERY = 250;

/** Every change of the page: the unsaved mark now; count, decorations and autosave 300 ms after the last change. */
export function docChanged(): void {
  const front = S.app === 'doc' && !VIEW.home && !VIEW.notes;
  if (front) {
    const was = UNSAVED.doc;
    UNSAVED.doc = true;
    DIRTY.doc = true;
    if (!was) UI.redrawTabs();
    titleTimer ??= setTimeout(() => { titleTimer = undefined; if (S.app === 'doc' && !VIEW.home && !VIEW.notes) UI.redrawTabs(); }, TITLE_EVERY);
  }
  changeFor = CUR.doc;
  clearTimeout(changeTimer);
  changeTimer = setTimeout(settle, 300);
}

function settle(): void {
  refreshCount();
  decoPage();
  if (S.app === 'doc' && !VIEW.home && !VIEW.notes && CUR.doc === changeFor) persistSoon();
  else persistLater();
}

/** Runs the pending 300 ms work now (tab switch, tests). */
export function flushDocChange(): void {
  if (changeTimer === undefined) return;
  clearTimeout(changeTimer);
  changeTimer = undefined;
  settle();
}

const BLOCKS = new Set(['P', 'DIV', 'H1', 'H2', 'H3', 'H4', 'H5', 'H6', 'LI', 'UL', 'OL', 'BLOCKQUOTE', 'PRE', 'TABLE', 'TR', 'TD', 'TH', 'BR', 'HR', 'IMG']);

/** The page's text with a line break at every block edge, so words never run across paragraphs. */
export function pageText(root: Node = ED.page!): string {
  const parts: string[] = [];
  const walk = (n: Node) => {
    for (let c = n.firstChild; c; c = c.nextSibling) {
      if (c.nodeType === 3) parts.push((c as Text).data);
      else if (c.nodeType === 1) {
        const b = BLOCKS.has((c as Element).tagName);
        if (b) parts.push('\n');
        walk(c);
        if (b) parts.push('\n');
      }
    }
  };
  walk(root);
  return parts.join('');
}

/** The first `n` characters of the page's plain text as the stored title reads it (tags as spaces, the
 *  characters `&`, `<` and `>` left out, white space collapsed), walking only as far as it needs. */
export function pagePlainStart(root: Node, n: number): string {
  let out = '';
  let seen = 0;
  const add = (t: string) => { out += t; seen += t.length; };
  const enough = () => seen > n * 2 + 64 && out.replace(/\s+/g, ' ').trim().length > n;
  const walk = (node: Node): boolean => {
    for (let c = node.firstChild; c; c = c.nextSibling) {
      if (c.nodeType === 3) {
        const d = (c as Text).data;
        for (let i = 0; i < d.length; i += 4096) {
          add(d.slice(i, i + 4096).replace(/[&<>]/g, '').replace(/\u00a0/g, ' '));
          if (enough()) return true;
        }
      } else if (c.nodeType === 1) {
        add(' ');
        if (walk(c)) return true;
        add(' ');
      } else if (c.nodeType === 8) add(' ');
    }
    return false;
  };
  walk(root);
  return out.replace(/\s+/g, ' ').trim().slice(0, n);
}

/** The title the current document's content gives, read from the page while it is typed in. */
export function liveTitle(): string {
  return ED.page ? pagePlainStart(ED.page, 60) : '';
}

/** The status line's left part: words and characters. */
export function refreshCount(): void {
  if (ED.count && ED.page) ED.count.textContent = statusText(countText(pageText()));
}

// ---- paper view -----------------------------------------------------------------------------

/** Applies the page setup to the view: paper size, margins, header and footer preview, decorations. */
export function applyDocPage(): void {
  const page = ED.page, sheet = ED.sheet;
  if (!page || !sheet) return;
  const ps = dps();
  const [W, H] = paperMM(ps);
  Object.assign(page.style, {
    width: W + 'mm', minHeight: H + 'mm',
    padding: `${ps.mt}mm ${ps.mr}mm ${ps.mb}mm ${ps.ml}mm`,
  });
  sheet.style.setProperty('--ph', mmPx(H) + 'px');
  const lines = previewLines(ps);
  const place = (el: HTMLElement | null, text: string, where: 'hdr' | 'ftr') => {
    if (!el) return;
    el.textContent = text;
    el.hidden = !text;
    el.style.left = ps.ml + 'mm';
    el.style.right = ps.mr + 'mm';
    el.style.textAlign = previewAlign(ps, where);
    const m = where === 'hdr' ? ps.mt : ps.mb;
    if (where === 'hdr') el.style.top = `calc(${m / 2}mm - 7pt)`; else el.style.bottom = `calc(${m / 2}mm - 7pt)`;
  };
  place(ED.hdr, lines.hdr, 'hdr');
  place(ED.ftr, lines.ftr, 'ftr');
  decoPage();
  applyGuides();
}

/** Decoration layers, rebuilt only when their key changed (they are large data URLs). */
export function decoPage(): void {
  const page = ED.page;
  if (!page) return;
  const ps = dps();
  const key = decoKey(ps);
  if (key === ED.decoKey) return;
  ED.decoKey = key;
  const css = decoCSS(ps.deco);
  page.style.backgroundImage = css ? css.image : '';
  page.style.backgroundPosition = css ? css.position : '';
  page.style.backgroundSize = css ? css.size : '';
  page.style.backgroundRepeat = css ? css.repeat : '';
}

/** Page-end lines and the guides of borderless tables. */
export function applyGuides(): void {
  ED.sheet?.classList.toggle('pgends', ED.pageEnds);
  ED.page?.classList.toggle('tguides', ED.tableGuides);
}

/** Zoom factor 0.5–2 for the paper. */
export function setZoom(z: number): void {
  ED.zoom = Math.min(2, Math.max(0.5, Math.round(z * 100) / 100));
  if (ED.sheet) (ED.sheet.style as CSSStyleDeclaration & { zoom: string }).zoom = String(ED.zoom);
  updDocTb();
}

/** Loads a document into the page (tab switch, opening). */
export function applyDoc(d: DocData): void {
  const page = ED.page;
  if (!page) return;
  // A change still gathering for the previous document is saved with the next write.
  if (changeTimer !== undefined) { clearTimeout(changeTimer); changeTimer = undefined; persistLater(); }
  page.innerHTML = d.html && d.html.trim() ? d.html : '<p><br></p>';
  ED.savedRange = null;
  ED.decoKey = '\u0000';
  for (const f of loadListeners) f();
  applyDocPage();
  refreshCount();
  updDocTb();
}

const loadListeners: Array<() => void> = [];
/** Runs when a document is loaded into the page (pictures and cell choices are forgotten). */
export function onDocLoad(fn: () => void): void { loadListeners.push(fn); }

/** Toast for paragraph commands without a paragraph. */
export const needBlock = (): void => toast('Letakkan kursor di paragraf dulu');
