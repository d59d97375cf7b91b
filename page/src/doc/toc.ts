// Table of contents: headings h1–h3 with stable "bab-" ids and one linked line per heading.

import { esc } from '../core/util';

/** Headings the table of contents lists: h1–h3 with text, outside any table of contents. */
export function tocHeads(root: Element): HTMLHeadingElement[] {
  return Array.from(root.querySelectorAll<HTMLHeadingElement>('h1,h2,h3')).filter(
    (h) => !h.closest('.toc') && (h.textContent || '').trim() !== '',
  );
}

/** Gives every heading without an id a new "bab-" id (ids once given stay, so old links keep working). */
export function ensureIds(heads: HTMLHeadingElement[], uid: () => string): void {
  const taken = new Set(heads.map((h) => h.id).filter(Boolean));
  for (const h of heads) {
    if (h.id) continue;
    let id = 'bab-' + uid();
    while (taken.has(id) || h.ownerDocument.getElementById(id)) id = 'bab-' + uid();
    taken.add(id);
    h.id = id;
  }
}

/** The inner HTML of a table of contents for the headings. */
export function tocInner(heads: HTMLHeadingElement[]): string {
  return '<p class="tt">Daftar Isi</p>' + heads
    .map((h) => `<p class="t${h.tagName[1]}"><a href="#${esc(h.id)}">${esc((h.textContent || '').trim())}</a></p>`)
    .join('');
}

/** Refills the tables of contents found in the page, or returns false when there is none. */
export function refillTOC(root: Element, uid: () => string): 'none' | 'noheads' | 'updated' {
  const box = root.querySelector('.toc');
  if (!box) return 'none';
  const heads = tocHeads(root);
  if (!heads.length) return 'noheads';
  ensureIds(heads, uid);
  box.innerHTML = tocInner(heads);
  return 'updated';
}

/** A new table-of-contents block (not editable) and the empty paragraph after it, as HTML. */
export function tocBlock(heads: HTMLHeadingElement[]): string {
  return `<div class="toc" contenteditable="false">${tocInner(heads)}</div><p><br></p>`;
}
