import { iconize } from './icons';

// Element building with text only: strings become text nodes, never markup, so outside
// text (titles, names, file names) can be passed straight in.

export type Child = Node | string | number | null | undefined | false;
export type Kids = Child | Child[];
export interface Props {
  [k: string]: unknown;
  class?: string;
  text?: string;
  ic?: string;
  notr?: boolean;
}

/** Class that keeps the translation layer off an element and everything inside it. */
export const NOTR = 'notr';

/** Builds an element; `on…` function props become listeners, `ic` names an icon, `notr` marks user content. */
export function h<K extends keyof HTMLElementTagNameMap>(tag: K, props?: Props | null, ...kids: Kids[]): HTMLElementTagNameMap[K] {
  const el = document.createElement(tag);
  if (props) {
    for (const k in props) {
      const v = props[k];
      if (v == null || v === false) continue;
      if (k === 'class') el.className = String(v);
      else if (k === 'text') el.textContent = String(v);
      else if (k === 'notr') el.classList.add(NOTR);
      else if (k === 'style') el.style.cssText = String(v);
      else if (k === 'ic') el.setAttribute('data-ic', String(v));
      else if (k.startsWith('on') && typeof v === 'function') el.addEventListener(k.slice(2), v as EventListener);
      else el.setAttribute(k, v === true ? '' : String(v));
    }
  }
  add(el, kids);
  if (props?.ic) iconize(el);
  return el;
}

/** Appends children; strings are added as text. */
export function add(el: Node, kids: Kids[] | Kids): void {
  const list = Array.isArray(kids) ? kids : [kids];
  for (const k of list) {
    if (Array.isArray(k)) add(el, k);
    else if (k == null || k === false) continue;
    else el.appendChild(typeof k === 'object' ? k : document.createTextNode(String(k)));
  }
}

/** A span holding user content (a title, a name) that is never translated. */
export function userText(s: string, tag: 'span' | 'b' | 'strong' = 'span'): HTMLElement {
  const el = document.createElement(tag);
  el.className = NOTR;
  el.textContent = s;
  return el;
}

/** Accepts a string or a node for places that take either an interface text or prepared nodes. */
export function asNode(x: string | Node): Node {
  return typeof x === 'string' ? document.createTextNode(x) : x;
}
