// Reading XML parts with the web view's parser, and the few namespace-blind helpers the readers use
// (elements are found by local name: the package format's prefixes are customary, not fixed).
import { PackageError } from './zip';

/** The biggest XML part parsed (bytes of text). */
export const XML_MAX = 16 * 1024 * 1024;

/** Parses an XML part. Document type declarations are refused outright: the format has none, and
 *  entity expansion is the one way a small part becomes a huge tree. */
export function parseXml(text: string, name: string): Document {
  if (text.length > XML_MAX) throw new PackageError(`bagian terlalu besar: ${name}`);
  if (/<!DOCTYPE/i.test(text.slice(0, 4096)) || /<!ENTITY/i.test(text)) throw new PackageError(`DTD tidak diizinkan: ${name}`);
  const doc = new DOMParser().parseFromString(text, 'application/xml');
  if (doc.getElementsByTagName('parsererror').length) throw new PackageError(`XML rusak: ${name}`);
  return doc;
}

/** UTF-8 text (or UTF-16 when the part says so with its byte-order mark). */
export function decodeText(b: Uint8Array): string {
  if (b[0] === 0xff && b[1] === 0xfe) return new TextDecoder('utf-16le').decode(b);
  if (b[0] === 0xfe && b[1] === 0xff) return new TextDecoder('utf-16be').decode(b);
  return new TextDecoder('utf-8').decode(b);
}

/** Element children with the local name (all when `name` is omitted). */
export function kids(el: Element | null | undefined, name?: string): Element[] {
  const out: Element[] = [];
  if (!el) return out;
  for (let c = el.firstElementChild; c; c = c.nextElementSibling) if (!name || c.localName === name) out.push(c);
  return out;
}

/** The first element child with the local name. */
export function kid(el: Element | null | undefined, name: string): Element | null {
  if (!el) return null;
  for (let c = el.firstElementChild; c; c = c.nextElementSibling) if (c.localName === name) return c;
  return null;
}

/** Follows a path of first children by local name. */
export function at(el: Element | null | undefined, ...path: string[]): Element | null {
  let cur: Element | null = el ?? null;
  for (const n of path) { cur = kid(cur, n); if (!cur) return null; }
  return cur;
}

/** An attribute by local name, whatever its prefix (null when absent). */
export function attr(el: Element | null | undefined, name: string): string | null {
  if (!el) return null;
  const direct = el.getAttribute(name);
  if (direct !== null) return direct;
  for (const a of Array.from(el.attributes)) if (a.localName === name) return a.value;
  return null;
}

/** A whole-number attribute, or `def` when absent or not a number. */
export function num(el: Element | null | undefined, name: string, def: number): number {
  const v = attr(el, name);
  if (v === null || v.trim() === '') return def;
  const n = Number(v);
  return Number.isFinite(n) ? n : def;
}

/** Descendants by local name, in document order. */
export function all(el: Element | Document | null | undefined, name: string): Element[] {
  return el ? Array.from(el.getElementsByTagNameNS('*', name)) : [];
}

/** True for an attribute meaning on ("1" or "true"). */
export const on = (v: string | null): boolean => v === '1' || v === 'true';

/** A relationship attribute (r:id, r:embed …): namespaced, so never the element's own plain `id`. */
export function relAttr(el: Element | null | undefined, name: string): string | null {
  if (!el) return null;
  for (const a of Array.from(el.attributes)) if (a.localName === name && a.namespaceURI && /relationships/.test(a.namespaceURI)) return a.value;
  return null;
}
