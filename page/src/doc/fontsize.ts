// Font size: the editing command's placeholder size-7 `font` elements become one `span` with the size in points.


/** Replaces the placeholder `font size="7"` elements under root by spans of `pt` points and removes inner sizes. */
export function fixFontSize(root: Element, pt: number): HTMLSpanElement[] {
  const doc = root.ownerDocument;
  const made: HTMLSpanElement[] = [];
  for (const f of Array.from(root.querySelectorAll('font[size="7"]'))) {
    const span = doc.createElement('span');
    // Keep what else the font element carried (colour or face from older markup) as styles.
    const color = f.getAttribute('color'), face = f.getAttribute('face');
    if (color) span.style.color = color;
    if (face) span.style.fontFamily = face;
    span.style.fontSize = pt + 'pt';
    while (f.firstChild) span.appendChild(f.firstChild);
    f.replaceWith(span);
    stripSizes(span);
    made.push(span);
  }
  return mergeSiblings(made);
}

/** Removes font sizes inside an element: styles, `size` attributes, and font elements left with nothing to say. */
function stripSizes(el: Element): void {
  for (const x of Array.from(el.querySelectorAll('[style],font'))) {
    const h = x as HTMLElement;
    if (h.style && h.style.fontSize) {
      h.style.removeProperty('font-size');
      if (!h.getAttribute('style')) h.removeAttribute('style');
    }
    if (x.tagName === 'FONT') {
      x.removeAttribute('size');
      if (!x.attributes.length) unwrap(x);
    } else if (x.tagName === 'SPAN' && !x.attributes.length) unwrap(x);
  }
}

function unwrap(x: Element): void {
  const p = x.parentNode;
  if (!p) return;
  while (x.firstChild) p.insertBefore(x.firstChild, x);
  x.remove();
}

/** Joins spans made side by side with the same style into one. */
function mergeSiblings(spans: HTMLSpanElement[]): HTMLSpanElement[] {
  const out: HTMLSpanElement[] = [];
  for (const s of spans) {
    const prev = out[out.length - 1];
    if (prev && prev.nextSibling === s && prev.getAttribute('style') === s.getAttribute('style')) {
      while (s.firstChild) prev.appendChild(s.firstChild);
      s.remove();
    } else out.push(s);
  }
  return out;
}
