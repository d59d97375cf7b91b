// Line icons of our own drawing on a 24-unit grid, round strokes 1.8 wide. Each entry is the inner
// markup of one <svg>; these are constants of the page, never outside data.

const P = (d: string) => `<path d="${d}"/>`;
const L = (x1: number, y1: number, x2: number, y2: number) => `<path d="M${x1} ${y1}L${x2} ${y2}"/>`;
const R = (x: number, y: number, w: number, hh: number, r = 0) => `<rect x="${x}" y="${y}" width="${w}" height="${hh}" rx="${r}"/>`;
const C = (cx: number, cy: number, r: number) => `<circle cx="${cx}" cy="${cy}" r="${r}"/>`;
const lines = (ys: number[], x1: number, x2: number) => ys.map((y) => L(x1, y, x2, y)).join('');
const dash = 'stroke-dasharray="2 2.6"';
const grid = R(4, 4, 16, 16, 1);

export const ICONS: Record<string, string> = {
  // text layout
  lsp: L(11, 6, 20, 6) + L(11, 12, 20, 12) + L(11, 18, 20, 18) + P('M5 8l2-3 2 3M5 16l2 3 2-3M7 5v14'),
  al: lines([6, 10, 14, 18], 4, 20).replace(/L20 10/, 'L14 10').replace(/L20 18/, 'L14 18'),
  ac: L(4, 6, 20, 6) + L(7, 10, 17, 10) + L(4, 14, 20, 14) + L(7, 18, 17, 18),
  ar: L(4, 6, 20, 6) + L(10, 10, 20, 10) + L(4, 14, 20, 14) + L(10, 18, 20, 18),
  aj: lines([6, 10, 14, 18], 4, 20),
  ul: C(5.5, 7, 1) + C(5.5, 12, 1) + C(5.5, 17, 1) + lines([7, 12, 17], 10, 20),
  ol: P('M4.5 5.5h1.5v4M4.5 9.5h3M4.5 14.5c.5-1 3-1 3 .6 0 1.4-3 2-3 3.4h3') + lines([7, 12, 17], 11, 20),
  indent: lines([5, 19], 4, 20) + lines([10, 14], 11, 20) + P('M4 9.5l3 2.5-3 2.5'),
  outdent: lines([5, 19], 4, 20) + lines([10, 14], 11, 20) + P('M7 9.5l-3 2.5 3 2.5'),
  wrap: L(4, 6, 20, 6) + P('M4 12h13a3 3 0 0 1 0 6h-5') + P('M14 16l-2 2 2 2') + L(4, 18, 8, 18),
  text: P('M5 6V4.5h14V6M12 4.5v15M9 19.5h6'),
  clear: P('M6 5h12M12 5l-3 14') + L(15, 14, 20, 19) + L(20, 14, 15, 19),
  hr: L(3, 12, 21, 12) + P('M8 7h8M8 17h8').replace(/h8/g, 'h8'),
  pb: P('M6 3v5h12V3M6 21v-5h12v5') + `<path d="M3 12h18" ${dash}/>`,
  link: P('M10 14a4.5 4.5 0 0 0 6.4 0l2.8-2.8a4.5 4.5 0 0 0-6.4-6.4L11.5 6') + P('M14 10a4.5 4.5 0 0 0-6.4 0l-2.8 2.8a4.5 4.5 0 0 0 6.4 6.4L12.5 18'),
  image: R(3.5, 5, 17, 14, 2) + C(9, 10, 1.6) + P('M4 17l5-4.5 4 3.5 3-2.5 4 3.5'),
  // shapes and drawing
  shapes: C(8, 8, 4) + R(11, 11, 9, 9, 1),
  line: L(5, 19, 19, 5),
  rect: R(4, 6, 16, 12),
  round: R(4, 6, 16, 12, 4),
  ellipse: '<ellipse cx="12" cy="12" rx="8.5" ry="6"/>',
  rot: P('M19 12a7 7 0 1 1-2.1-5') + P('M19 4v4h-4'),
  anim: P('M5 19l6-14 2 6 6-2-9 10z'),
  brush: P('M14.5 4.5l5 5-7 7-5-5z') + P('M7.5 11.5c-2 0-3.5 1.5-3.5 3.5V20h5c2 0 3.5-1.5 3.5-3.5'),
  front: R(9, 9, 11, 11, 1) + `<path d="M15 9V4H4v11h5" ${dash}/>`,
  back: `<rect x="9" y="9" width="11" height="11" rx="1" ${dash}/>` + P('M15 9V4H4v11h5'),
  // tables and cells
  table: grid + L(4, 10, 20, 10) + L(4, 15, 20, 15) + L(10, 4, 10, 20) + L(15, 10, 15, 20),
  merge: grid + P('M7 12h10M9.5 9.5L7 12l2.5 2.5M14.5 9.5L17 12l-2.5 2.5'),
  filter: P('M4 5h16l-6 7.5V19l-4 1.5v-8z'),
  border: grid + `<path d="M12 4v16M4 12h16" ${dash}/>`,
  bAll: grid + L(12, 4, 12, 20) + L(4, 12, 20, 12),
  bOut: grid + `<path d="M12 7v10M7 12h10" ${dash}/>`,
  bIn: `<rect x="4" y="4" width="16" height="16" ${dash}/>` + L(12, 4, 12, 20) + L(4, 12, 20, 12),
  bTop: `<path d="M4 20h16M4 4v16M20 4v16M12 4v16M4 12h16" ${dash}/>` + L(4, 4, 20, 4),
  bBot: `<path d="M4 4h16M4 4v16M20 4v16M12 4v16M4 12h16" ${dash}/>` + L(4, 20, 20, 20),
  bLeft: `<path d="M4 4h16M4 20h16M20 4v16M12 4v16M4 12h16" ${dash}/>` + L(4, 4, 4, 20),
  bRight: `<path d="M4 4h16M4 20h16M4 4v16M12 4v16M4 12h16" ${dash}/>` + L(20, 4, 20, 20),
  bNone: `<rect x="4" y="4" width="16" height="16" ${dash}/><path d="M12 4v16M4 12h16" ${dash}/>`,
  rowAdd: R(3, 4, 18, 10, 1) + L(3, 9, 21, 9) + P('M12 16v5M9.5 18.5h5'),
  rowDel: R(3, 4, 18, 10, 1) + L(3, 9, 21, 9) + P('M9.5 18.5h5'),
  colAdd: R(4, 3, 10, 18, 1) + L(9, 3, 9, 21) + P('M16 12h5M18.5 9.5v5'),
  colDel: R(4, 3, 10, 18, 1) + L(9, 3, 9, 21) + P('M16 12h5'),
  sortA: P('M7 4v16M4 17l3 3 3-3') + P('M13 10l2.5-6 2.5 6M13.8 8h3.4') + P('M13 14h5l-5 6h5'),
  sortD: P('M7 4v16M4 17l3 3 3-3') + P('M13 4h5l-5 6h5') + P('M13 20l2.5-6 2.5 6M13.8 18h3.4'),
  chart: P('M4 4v16h16') + R(7, 12, 3, 5) + R(12, 8, 3, 9) + R(17, 5, 3, 12).replace('x="17"', 'x="16.5"'),
  // editing
  undo: P('M9 5L4.5 9.5 9 14') + P('M4.5 9.5H14a5.5 5.5 0 0 1 0 11h-3'),
  redo: P('M15 5l4.5 4.5L15 14') + P('M19.5 9.5H10a5.5 5.5 0 0 0 0 11h3'),
  copy: R(8, 8, 12, 12, 2) + P('M16 8V6a2 2 0 0 0-2-2H6a2 2 0 0 0-2 2v8a2 2 0 0 0 2 2h2'),
  paste: R(5, 4.5, 14, 16, 2) + R(9, 3, 6, 3.5, 1) + lines([11, 15], 8.5, 15.5),
  cut: C(6.5, 17.5, 2.5) + C(17.5, 17.5, 2.5) + P('M8.3 15.8L17 4M15.7 15.8L7 4'),
  search: C(10.5, 10.5, 6) + L(15, 15, 20, 20),
  print: P('M7 9V4h10v5') + R(4, 9, 16, 7, 2) + R(7, 14, 10, 6),
  plus: L(12, 5, 12, 19) + L(5, 12, 19, 12),
  trash: P('M4.5 7h15M9.5 7V4.5h5V7M6.5 7l1 13h9l1-13') + L(10.5, 11, 10.5, 16.5) + L(13.5, 11, 13.5, 16.5),
  x: L(6, 6, 18, 18) + L(18, 6, 6, 18),
  check: P('M5 12.5l4.5 4.5L19 7'),
  play: P('M8 5v14l11-7z'),
  up: P('M12 19V5M6 11l6-6 6 6'),
  down: P('M12 5v14M6 13l6 6 6-6'),
  // application
  home: P('M4 11l8-7 8 7M6 9.5V20h4.5v-6h3v6H18V9.5'),
  doc: P('M6 3h8l4 4v14H6z') + P('M14 3v4h4') + lines([11, 14, 17], 9, 15),
  sheet: R(4, 4, 16, 16, 2) + L(4, 9.5, 20, 9.5) + L(4, 14.5, 20, 14.5) + L(10, 4, 10, 20),
  deck: R(3, 4, 18, 12, 1.5) + P('M12 16v4M8 20h8') + P('M8 12l2.5-3 2 2 3-4'),
  note: P('M5 4h14v11l-5 5H5z') + P('M14 20v-5h5') + lines([8.5, 12], 8.5, 15.5),
  folder: P('M3.5 6.5a1.5 1.5 0 0 1 1.5-1.5h4.5l2 2.5H19a1.5 1.5 0 0 1 1.5 1.5v9a1.5 1.5 0 0 1-1.5 1.5H5a1.5 1.5 0 0 1-1.5-1.5z'),
  save: P('M5 4h11l3 3v13H5z') + P('M8 4v5h7V4') + R(8, 13, 8, 7),
  saveAs: P('M5 4h11l3 3v6M12 20H5V4') + P('M8 4v5h7V4') + P('M14 20l1-3 4.5-4.5 2 2L17 19z'),
  template: R(4, 4, 16, 16, 2) + L(4, 9, 20, 9) + L(10, 9, 10, 20),
  sample: P('M9 3h6M10 3v6l-5 9.5A1.5 1.5 0 0 0 6.3 21h11.4a1.5 1.5 0 0 0 1.3-2.5L14 9V3') + L(7.5, 15, 16.5, 15),
  recent: C(12, 12, 8) + P('M12 7.5V12l3 2'),
  more: C(6, 12, 0.9) + C(12, 12, 0.9) + C(18, 12, 0.9),
  menu: lines([7, 12, 17], 4, 20),
  window: R(3.5, 5, 17, 14, 2) + L(3.5, 9, 20.5, 9) + P('M12 12v4M10 14h4'),
  sun: C(12, 12, 4) + P('M12 2.5v2M12 19.5v2M2.5 12h2M19.5 12h2M5.3 5.3l1.4 1.4M17.3 17.3l1.4 1.4M5.3 18.7l1.4-1.4M17.3 6.7l1.4-1.4'),
  moon: P('M19.5 14.5A8 8 0 0 1 9.5 4.5a8 8 0 1 0 10 10z'),
  keyboard: R(2.5, 6, 19, 12, 2) + P('M6 10h.01M9 10h.01M12 10h.01M15 10h.01M18 10h.01M8 14h8'),
  info: C(12, 12, 8.5) + P('M12 11v5.5M12 7.5h.01'),
  update: P('M20 12a8 8 0 1 1-2.3-5.7') + P('M20 4v4.5h-4.5') + P('M12 8v4.5l2.5 1.5'),
  broom: P('M14 4l-4 8M6.5 12h8l1.5 8H5z') + L(9, 16, 9, 20) + L(12, 16, 12, 20),
  open: P('M3.5 18V6.5A1.5 1.5 0 0 1 5 5h4.5l2 2.5H18a1.5 1.5 0 0 1 1.5 1.5v1.5') + P('M3.5 18l3-7.5H21L18 18z'),
  bell: P('M6 16V11a6 6 0 0 1 12 0v5l1.5 2h-15z') + P('M10 20.5a2 2 0 0 0 4 0'),
};

const SVGNS = 'http://www.w3.org/2000/svg';
// Parsed once per name; later uses clone the prepared node.
const made = new Map<string, SVGSVGElement>();

/** A fresh <svg> for the named icon, or null when the name is unknown. */
export function icon(name: string): SVGSVGElement | null {
  let svg = made.get(name);
  if (!svg) {
    const body = ICONS[name];
    if (body == null) return null;
    svg = document.createElementNS(SVGNS, 'svg');
    svg.setAttribute('viewBox', '0 0 24 24');
    svg.setAttribute('class', 'ic');
    svg.setAttribute('aria-hidden', 'true');
    svg.setAttribute('focusable', 'false');
    svg.innerHTML = body;
    made.set(name, svg);
  }
  return svg.cloneNode(true) as SVGSVGElement;
}

// Reads the Indonesian source of a translated attribute; set by the translation layer so that an
// accessible label copied from a tooltip is the source text, not a translation.
let sourceOf: (el: Element, attr: string) => string | null = (el, attr) => el.getAttribute(attr);
export function setSourceReader(fn: (el: Element, attr: string) => string | null): void { sourceOf = fn; }

/** Inserts the icon named by the element's `data-ic` before its content (once); the tooltip becomes its accessible label. */
export function iconize(el: Element): void {
  const name = el.getAttribute('data-ic');
  if (!name) return;
  const first = el.firstElementChild;
  if (first && first.getAttribute('class') === 'ic' && first.getAttribute('data-n') === name) return;
  if (first && first.getAttribute('class') === 'ic') first.remove();
  const svg = icon(name);
  if (!svg) return;
  svg.setAttribute('data-n', name);
  el.insertBefore(svg, el.firstChild);
  if (!el.hasAttribute('aria-label')) {
    const t = el.hasAttribute('title') ? sourceOf(el, 'title') : null;
    if (t) el.setAttribute('aria-label', t);
  }
}

/** Iconizes every element under `root` that names an icon. */
export function iconizeAll(root: ParentNode): void {
  if (root instanceof Element && root.hasAttribute('data-ic')) iconize(root);
  root.querySelectorAll('[data-ic]').forEach(iconize);
}

let watching = false;
/** Keeps icons coming for elements added later by any code (menus, toolbars built from markup). */
export function watchIcons(root: Node = document.body): void {
  if (watching) return;
  watching = true;
  new MutationObserver((recs) => {
    for (const r of recs) {
      if (r.type === 'attributes') iconize(r.target as Element);
      else r.addedNodes.forEach((n) => { if (n.nodeType === 1) iconizeAll(n as Element); });
    }
  }).observe(root, { childList: true, subtree: true, attributes: true, attributeFilter: ['data-ic'] });
}
