// Translating the live page: every text node and translated attribute remembers its Indonesian
// source and its last translation, so switching languages always starts from the source.
import { trS, lang, useLang } from './lookup';
import { onRows, type Lang } from './table';
import { prefGet, prefSet } from '../prefs';
import { closeMenu } from '../ui/menu';
import { setSourceReader } from '../ui/icons';
import { NOTR } from '../ui/dom';

export const LANG_KEY = 'tlm-lang';
export const TR_ATTRS = ['title', 'placeholder', 'aria-label', 'data-ph'] as const;

// Never-translated areas: user content and names. Areas add their own selectors with `addSkip`.
const skip = ['.' + NOTR, '[contenteditable]:not([contenteditable="false"])', 'textarea', 'script', 'style', '.langs'];
/** The selector of every never-translated area. */
export let TR_SKIP = skip.join(',');
/** Adds a selector to the never-translated areas. */
export function addSkip(sel: string): void { skip.push(sel); TR_SKIP = skip.join(','); }

interface Mem { src: string; last: string }
const textMem = new WeakMap<Text, Mem>();
const attrMem = new WeakMap<Element, Map<string, Mem>>();

function inSkip(el: Element | null): boolean { return !!el && el.closest(TR_SKIP) != null; }

// Takes the current value as a new source unless it is the source or our own last translation.
function remember(m: Mem | undefined, cur: string): Mem {
  if (m && (cur === m.src || cur === m.last)) return m;
  return { src: cur, last: cur };
}

function trText(n: Text): void {
  const cur = n.data;
  let m = textMem.get(n);
  if (!m && lang() === 'id') return;
  const was = m;
  m = remember(m, cur);
  if (m !== was) {
    textMem.set(n, m);
    const p = n.parentElement;
    if (p && p.tagName === 'OPTION' && !p.hasAttribute('value')) p.setAttribute('value', m.src.trim());
  }
  const t = lang() === 'id' ? m.src : trS(m.src, n.parentElement?.closest('[data-trc]')?.getAttribute('data-trc'));
  m.last = t;
  if (t !== cur) n.data = t;
}

function trAttr(el: Element, a: string): void {
  const cur = el.getAttribute(a);
  if (cur == null) return;
  let map = attrMem.get(el);
  let m = map?.get(a);
  if (!m && lang() === 'id') return;
  const was = m;
  m = remember(m, cur);
  if (m !== was) {
    if (!map) attrMem.set(el, (map = new Map()));
    map.set(a, m);
  }
  const t = lang() === 'id' ? m.src : trS(m.src);
  m.last = t;
  if (t !== cur) el.setAttribute(a, t);
}

function trEl(el: Element): void {
  for (const a of TR_ATTRS) if (el.hasAttribute(a)) trAttr(el, a);
}

/** Translates (or restores) everything under `root` outside the never-translated areas. */
export function trTree(root: Node): void {
  if (root.nodeType === 3) {
    if (!inSkip((root as Text).parentElement)) trText(root as Text);
    return;
  }
  if (root.nodeType !== 1 && root.nodeType !== 11) return;
  if (root.nodeType === 1 && inSkip(root as Element)) return;
  if (root.nodeType === 1) trEl(root as Element);
  const w = document.createTreeWalker(root, NodeFilter.SHOW_ELEMENT | NodeFilter.SHOW_TEXT, {
    acceptNode: (n) => (n.nodeType === 1 && (n as Element).matches(TR_SKIP) ? NodeFilter.FILTER_REJECT : NodeFilter.FILTER_ACCEPT),
  });
  for (let n = w.nextNode(); n; n = w.nextNode()) {
    if (n.nodeType === 3) trText(n as Text); else trEl(n as Element);
  }
}

/** The Indonesian source of a translated attribute (its current value when never translated). */
export function attrSource(el: Element, a: string): string | null {
  const cur = el.getAttribute(a);
  const m = attrMem.get(el)?.get(a);
  return m && cur != null && (cur === m.src || cur === m.last) ? m.src : cur;
}
setSourceReader(attrSource);

let obs: MutationObserver | null = null;
function observe(): void {
  if (!obs) {
    obs = new MutationObserver((recs) => {
      for (const r of recs) {
        if (r.type === 'childList') r.addedNodes.forEach((n) => { if (n.isConnected) trTree(n); });
        else if (r.type === 'characterData') { if (!inSkip(r.target.parentElement)) trText(r.target as Text); }
        else if (r.attributeName && !inSkip(r.target as Element)) trAttr(r.target as Element, r.attributeName);
      }
    });
  }
  obs.observe(document.body, { childList: true, subtree: true, characterData: true, attributes: true, attributeFilter: [...TR_ATTRS] });
}
function unobserve(): void {
  if (!obs) return;
  const pending = obs.takeRecords();
  obs.disconnect();
  // Changes made just before the switch are translated under the old language first.
  if (pending.length && lang() !== 'id') for (const r of pending) if (r.type === 'childList') r.addedNodes.forEach((n) => n.isConnected && trTree(n));
}

const langListeners: Array<(l: Lang) => void> = [];
/** Runs after every language change (flag buttons, default sheet names, the notes' configuration). */
export function onLang(fn: (l: Lang) => void): void { langListeners.push(fn); }

/** The stored interface language (`id` for anything unknown). */
export function storedLang(): Lang { return normLang(prefGet(LANG_KEY)); }
function normLang(v: unknown): Lang { return v === 'en' || v === 'ms' ? v : 'id'; }

/** Switches the interface language, translating or restoring the whole page. */
export function setLang(code: string): void {
  const l = normLang(code);
  prefSet(LANG_KEY, l);
  document.documentElement.lang = l;
  closeMenu();
  unobserve();
  useLang(l);
  trTree(document.body);
  if (l !== 'id') observe();
  for (const f of langListeners) { try { f(l); } catch (e) { console.error(e); } }
}

// Rows added while a foreign language is shown (a tool loading late) reach the page at once.
onRows(() => { if (lang() !== 'id' && document.body) { unobserve(); trTree(document.body); observe(); } });
