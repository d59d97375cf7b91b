// XML of packages from outside, parsed with the web view's parser. Elements are matched by local name in any
// namespace; WordprocessingML attributes are read in their namespace or, failing that, with the `w:` prefix.

export const NS = {
  w: 'http://schemas.openxmlformats.org/wordprocessingml/2006/main',
  r: 'http://schemas.openxmlformats.org/officeDocument/2006/relationships',
  rel: 'http://schemas.openxmlformats.org/package/2006/relationships',
} as const;

/** A part whose XML cannot be used. */
export class BadXML extends Error {
  override name = 'BadXML';
}

import { FileRefused } from '../../core/io/zip';

/** Parses a part. Document type declarations are refused: package parts may not carry them, and their
 *  entities are how a small file expands into a huge one. */
export function parseXML(text: string, part: string): Document {
  if (/<!DOCTYPE/i.test(text)) throw new FileRefused(part + ': deklarasi DOCTYPE tidak diizinkan');
  let doc: Document;
  try {
    doc = new DOMParser().parseFromString(text, 'application/xml');
  } catch (e) {
    throw new BadXML(part + ': ' + ((e as Error)?.message || e));
  }
  if (!doc.documentElement || doc.getElementsByTagName('parsererror').length) throw new BadXML(part + ': XML rusak');
  return doc;
}

/** First child element with the local name. */
export function kid(el: Element | null | undefined, local: string): Element | null {
  if (!el) return null;
  for (let c = el.firstElementChild; c; c = c.nextElementSibling) if (c.localName === local) return c;
  return null;
}

/** Child elements with the local name. */
export function kids(el: Element | null | undefined, local: string): Element[] {
  const out: Element[] = [];
  if (!el) return out;
  for (let c = el.firstElementChild; c; c = c.nextElementSibling) if (c.localName === local) out.push(c);
  return out;
}

/** The element at the end of a path of child local names. */
export function path(el: Element | null | undefined, ...names: string[]): Element | null {
  let e: Element | null = el ?? null;
  for (const n of names) e = kid(e, n);
  return e;
}

/** Descendants with the local name, in document order. */
export function desc(el: Element | Document, local: string): Element[] {
  return Array.from(el.getElementsByTagNameNS('*', local));
}

/** A WordprocessingML attribute ("val", "left" …): in its namespace, else with the `w:` prefix, else bare. */
export function wa(el: Element | null | undefined, name: string): string | null {
  if (!el) return null;
  return el.getAttributeNS(NS.w, name) ?? el.getAttribute('w:' + name) ?? el.getAttribute(name);
}

/** A relationship attribute (`r:id`, `r:embed`). */
export function ra(el: Element | null | undefined, name: string): string | null {
  if (!el) return null;
  return el.getAttributeNS(NS.r, name) ?? el.getAttribute('r:' + name);
}

/** A number attribute, or NaN. */
export function num(el: Element | null | undefined, name: string): number {
  const v = wa(el, name);
  return v === null || v === '' ? NaN : Number(v);
}

/** A switch property: on when present without a value or with any value but "0", "false", "none". */
export function isOn(el: Element | null | undefined): boolean {
  if (!el) return false;
  const v = wa(el, 'val');
  return v === null || !(v === '0' || v === 'false' || v === 'none' || v === 'off');
}

/** The `w:val` of a child property. */
export const val = (el: Element | null | undefined, local: string): string | null => wa(kid(el, local), 'val');

/** Relationships of a part: id → target, type, external flag. */
export interface Rel { target: string; type: string; external: boolean }

export function readRels(doc: Document | null): Map<string, Rel> {
  const out = new Map<string, Rel>();
  if (!doc) return out;
  for (const r of desc(doc, 'Relationship')) {
    const id = r.getAttribute('Id');
    if (!id) continue;
    out.set(id, {
      target: r.getAttribute('Target') || '',
      type: r.getAttribute('Type') || '',
      external: (r.getAttribute('TargetMode') || '').toLowerCase() === 'external',
    });
  }
  return out;
}

export { resolvePart, relsOf } from '../../core/io/parts';
