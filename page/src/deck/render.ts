// Drawing a slide: one 960 × 540 element tree per slide, shared by the editor's stage, the thumbnail
// list, the slideshow, the presenter view and print. Outside text is set as text; slide markup is
// the cleaned markup of the deck.
import { fontCSS } from '../core/edit';
import { SW, SH, htmlShows, themeOf, type Deck, type DSlide, type El, type Theme } from './model';
import { shapePath } from './shapes';
import { normColor, textOn, tint } from './color';
import { pictureURL } from './media';
import { onSmallPicture, smallPictureURL } from './pictures';

export type Mode = 'stage' | 'thumb' | 'show' | 'print';
export interface Ctx { deck: Deck; theme: Theme; mode: Mode; index: number }

const SVGNS = 'http://www.w3.org/2000/svg';
const svg = <K extends keyof SVGElementTagNameMap>(tag: K, attrs: Record<string, string | number>): SVGElementTagNameMap[K] => {
  const el = document.createElementNS(SVGNS, tag);
  for (const [k, v] of Object.entries(attrs)) el.setAttribute(k, String(v));
  return el;
};
const div = (cls: string): HTMLDivElement => { const d = document.createElement('div'); d.className = cls; return d; };

const DASH: Record<string, string> = { dash: '8 5', dot: '2 4' };
const fontOf = (el: El, t: Theme) => (el.ff ? fontCSS(el.ff) : t.font);

/** Text colour of a text box or shape: its own, else ink (text boxes, unfilled shapes), else by the fill's lightness. */
export function textColor(el: El, t: Theme): string {
  if (el.c) return el.c;
  if (el.t !== 'shape' || el.nf) return t.ink;
  return textOn(el.fill || t.acc);
}

/** A text box that shows nothing at all (left out everywhere but the stage). */
export const showsNothing = (el: El): boolean => el.t === 'text' && !el.fill && !el.ln && !htmlShows(el.html);

/** The frame: position, size, rotation, opacity, shadow. Lines get a frame 12 px beyond the segment. */
function frame(el: El, node: HTMLElement): void {
  const s = node.style;
  if (el.t === 'line') {
    s.left = Math.min(el.x, el.x + el.w) - 12 + 'px';
    s.top = Math.min(el.y, el.y + el.h) - 12 + 'px';
    s.width = Math.abs(el.w) + 24 + 'px';
    s.height = Math.abs(el.h) + 24 + 'px';
  } else {
    s.left = el.x + 'px'; s.top = el.y + 'px'; s.width = el.w + 'px'; s.height = el.h + 'px';
  }
  s.transform = el.rot ? `rotate(${el.rot}deg)` : '';
  s.opacity = el.op !== undefined && el.op < 1 ? String(el.op) : '';
  s.filter = el.sh ? (el.t === 'line' ? 'drop-shadow(2px 3px 3px rgba(0,0,0,.35))' : 'drop-shadow(3px 5px 6px rgba(0,0,0,.35))') : '';
}

/** An outline overlay just inside the frame. */
function border(el: El, w: number, style = el.ld ? (el.ld === 'dot' ? 'dotted' : 'dashed') : 'solid'): HTMLElement {
  const b = div('dbd');
  b.style.border = `${w}px ${style} ${el.ln}`;
  return b;
}

function lineNode(el: El, t: Theme, node: HTMLElement): void {
  const ox = Math.min(el.x, el.x + el.w) - 12, oy = Math.min(el.y, el.y + el.h) - 12;
  const x1 = el.x - ox, y1 = el.y - oy, x2 = el.x + el.w - ox, y2 = el.y + el.h - oy;
  const col = el.ln || t.ink, lw = el.lw ?? 3;
  const g = svg('svg', { class: 'dsv', width: Math.abs(el.w) + 24, height: Math.abs(el.h) + 24 });
  const seg = { x1, y1, x2, y2 };
  const line = svg('line', { ...seg, stroke: col, 'stroke-width': lw, 'stroke-linecap': 'round' });
  if (el.ld) line.setAttribute('stroke-dasharray', DASH[el.ld]);
  g.append(line);
  const len = Math.hypot(x2 - x1, y2 - y1);
  if (len > 0) {
    const ux = (x2 - x1) / len, uy = (y2 - y1) / len;
    // A head 4 widths long and wide whose point 70 % of the way from base to tip lies on the end.
    const head = (px: number, py: number, dx: number, dy: number) => {
      const L = 4 * lw, bx = px - 0.7 * L * dx, by = py - 0.7 * L * dy, tx = px + 0.3 * L * dx, ty = py + 0.3 * L * dy;
      const nx = -dy * L / 2, ny = dx * L / 2;
      const r = (v: number) => Math.round(v * 10) / 10;
      g.append(svg('polygon', { points: `${r(tx)},${r(ty)} ${r(bx + nx)},${r(by + ny)} ${r(bx - nx)},${r(by - ny)}`, fill: col }));
    };
    if (el.ae) head(x2, y2, ux, uy);
    if (el.as) head(x1, y1, -ux, -uy);
  }
  g.append(svg('line', { ...seg, class: 'dhit', stroke: 'transparent', 'stroke-width': 18 }));
  node.append(g);
}

function pictureNode(el: El, ctx: Ctx, node: HTMLElement): void {
  const img = document.createElement('img');
  img.className = 'dimg';
  img.alt = '';
  img.draggable = false;
  img.decoding = 'async';
  if (ctx.mode === 'thumb' && el.m) {
    img.dataset.m = el.m;
    img.src = smallPictureURL(ctx.deck, el);
  } else img.src = pictureURL(ctx.deck, el);
  img.style.objectFit = el.fit === 'cover' ? 'cover' : el.fit === 'fill' ? 'fill' : 'contain';
  if (el.fh) img.style.transform = 'scaleX(-1)';
  node.append(img);
  if (el.rad) node.style.borderRadius = el.rad + 'px';
  if (el.ln) node.append(border(el, el.lw ?? 2));
}

function tableNode(el: El, t: Theme, node: HTMLElement): void {
  const tb = document.createElement('table');
  tb.className = 'dtb';
  const hdr = el.hdr !== 0, band = el.band !== 0;
  const head = el.fill || t.acc;
  Object.assign(tb.style, {
    fontSize: (el.fs ?? 18) + 'px', fontFamily: fontOf(el, t), color: el.c || t.ink, textAlign: el.al || 'left',
  });
  const rows = el.cells ?? [['']];
  rows.forEach((row, r) => {
    const tr = tb.insertRow();
    if (hdr && r === 0) { tr.className = 'dthd'; tr.style.background = head; tr.style.color = textOn(head); }
    else if (band && (hdr ? r >= 2 && r % 2 === 0 : r % 2 === 1)) tr.style.background = tint(head, 0.16);
    for (const c of row) {
      const td = tr.insertCell();
      td.innerHTML = c;
    }
  });
  node.append(tb);
}

/** Text area of a text box or shape: inset 8 / 12, placed top, middle or bottom. */
function textNode(el: El, ctx: Ctx, node: HTMLElement): void {
  const t = ctx.theme;
  const box = div('dt');
  const va = el.va ?? (el.t === 'shape' ? 'middle' : 'top');
  box.style.justifyContent = va === 'middle' ? 'center' : va === 'bottom' ? 'flex-end' : 'flex-start';
  Object.assign(box.style, {
    fontSize: (el.fs ?? 24) + 'px', color: textColor(el, t), textAlign: el.al || 'left', fontWeight: el.b ? '700' : '',
    fontFamily: fontOf(el, t), lineHeight: String(el.lh ?? 1.25), whiteSpace: el.nw ? 'nowrap' : '',
  });
  const tx = div('dtx');
  tx.innerHTML = el.html ?? '';
  box.append(tx);
  if (ctx.mode === 'stage' && !htmlShows(el.html)) {
    node.classList.add('empty');
    if (el.ph) {
      const ph = div('dph');
      ph.textContent = el.ph;
      box.append(ph);
    }
  }
  node.append(box);
}

// A thumbnail drawn before its picture's small copy was made takes the copy when it comes.
onSmallPicture((id, url) => {
  for (const img of document.querySelectorAll<HTMLImageElement>('img.dimg[data-m]')) if (img.dataset.m === id) img.src = url;
});

/** Builds one element's node. */
export function drawEl(el: El, ctx: Ctx): HTMLElement {
  const node = div('de');
  node.dataset.id = el.id;
  node.dataset.t = el.t;
  frame(el, node);
  const t = ctx.theme;
  if (el.t === 'line') lineNode(el, t, node);
  else if (el.t === 'img') pictureNode(el, ctx, node);
  else if (el.t === 'tbl') tableNode(el, t, node);
  else {
    if (el.t === 'shape') {
      const g = svg('svg', { class: 'dsv', width: el.w, height: el.h });
      const p = svg('path', { d: shapePath(el.shape, el.w, el.h) });
      p.setAttribute('fill', el.nf ? 'none' : normColor(el.fill) ? el.fill! : t.acc);
      if (el.ln) {
        p.setAttribute('stroke', el.ln);
        p.setAttribute('stroke-width', String(el.lw ?? 2));
        if (el.ld) p.setAttribute('stroke-dasharray', DASH[el.ld]);
      }
      g.append(p);
      node.append(g);
    } else {
      if (el.fill) node.style.background = el.fill;
      if (el.ln) node.append(border(el, el.lw ?? 2));
    }
    textNode(el, ctx, node);
  }
  return node;
}

const MONTHS = ['Januari', 'Februari', 'Maret', 'April', 'Mei', 'Juni', 'Juli', 'Agustus', 'September', 'Oktober', 'November', 'Desember'];
/** Today's date in Indonesian long form ("17 Agustus 2026"). */
export const longDate = (d = new Date()): string => `${d.getDate()} ${MONTHS[d.getMonth()]} ${d.getFullYear()}`;

function footer(d: Deck, i: number, t: Theme): HTMLElement | null {
  const ft = d.ft;
  if (!ft || (ft.skip1 && i === 0) || !(ft.num || ft.date || ft.txt)) return null;
  const f = div('dft');
  Object.assign(f.style, { color: t.ink, fontFamily: t.font });
  const part = (cls: string, text: string) => { const s = document.createElement('span'); s.className = cls; s.textContent = text; f.append(s); };
  part('fl', ft.date ? longDate() : '');
  part('fc', ft.txt || '');
  part('fr', ft.num ? String(i + 1) : '');
  return f;
}

/** Draws slide `i` of the deck as a 960 × 540 node. `hide` names elements kept invisible (animations
 *  still to come in the slideshow). Outside the stage, text boxes that show nothing are left out. */
export function drawSlide(d: Deck, i: number, mode: Mode, hide?: ReadonlySet<string>): HTMLElement {
  const s: DSlide | undefined = d.slides[i];
  const t = themeOf(d);
  const ctx: Ctx = { deck: d, theme: t, mode, index: i };
  const root = div('dslide');
  root.style.background = s?.bg || t.bg;
  for (const el of s?.els ?? []) {
    if (mode !== 'stage' && showsNothing(el)) continue;
    const n = drawEl(el, ctx);
    if (hide?.has(el.id)) n.style.visibility = 'hidden';
    root.append(n);
  }
  const f = s ? footer(d, i, t) : null;
  if (f) root.append(f);
  return root;
}

/** A slide drawn at `width` screen pixels inside a 16:9 box (thumbnails, previews, print). */
export function renderSlide(d: Deck, i: number, box: HTMLElement, width: number, mode: Mode, hide?: ReadonlySet<string>): HTMLElement {
  const node = drawSlide(d, i, mode, hide);
  node.style.transform = `scale(${width / SW})`;
  box.style.width = width + 'px';
  box.style.height = (width * SH) / SW + 'px';
  box.replaceChildren(node);
  return node;
}

/** Gives a live node (text being edited in it) the look of a freshly drawn twin without touching
 *  its editable content: frame, drawing, outline, text styles, table and row styles. */
export function keepLive(live: HTMLElement, fresh: HTMLElement): void {
  const editing = live.classList.contains('editing');
  live.style.cssText = fresh.style.cssText;
  live.className = fresh.className;
  live.classList.toggle('editing', editing);
  for (const n of [...live.children]) if (n.matches('.dsv, .dbd')) n.remove();
  const sv = fresh.querySelector(':scope > .dsv');
  if (sv) live.prepend(sv);
  const bd = fresh.querySelector(':scope > .dbd');
  if (bd) live.append(bd);
  const dt = live.querySelector<HTMLElement>(':scope > .dt'), fdt = fresh.querySelector<HTMLElement>(':scope > .dt');
  if (dt && fdt) {
    dt.style.cssText = fdt.style.cssText;
    dt.querySelector(':scope > .dph')?.remove();
    const ph = fdt.querySelector(':scope > .dph');
    if (ph) dt.append(ph);
  }
  const tb = live.querySelector<HTMLTableElement>(':scope > .dtb'), ftb = fresh.querySelector<HTMLTableElement>(':scope > .dtb');
  if (tb && ftb) {
    tb.style.cssText = ftb.style.cssText;
    [...tb.rows].forEach((tr, i) => {
      const f = ftb.rows[i];
      tr.className = f ? f.className : '';
      tr.style.cssText = f ? f.style.cssText : '';
    });
  }
}

/** Places an element's existing node at the element's current position and size (a drag in progress). */
export function placeFrame(d: Deck, el: El, node: HTMLElement): void {
  frame(el, node);
  if (el.t === 'line') {
    const fresh = document.createElement('div');
    lineNode(el, themeOf(d), fresh);
    node.querySelector(':scope > .dsv')?.replaceWith(fresh.firstChild!);
  } else if (el.t === 'shape') {
    const sv = node.querySelector(':scope > .dsv');
    sv?.setAttribute('width', String(el.w));
    sv?.setAttribute('height', String(el.h));
    sv?.querySelector('path')?.setAttribute('d', shapePath(el.shape, el.w, el.h));
  }
}
