// Document pages for the preview and the printout: the document is laid out once off screen at the
// content width, its top-level blocks are measured and split into pages (`paginate`), and each page
// gets copies of its blocks with the margins, header, footer, page number and decorations.
import { S } from '../core/state';
import { commitTool } from '../core/tools';
import { decimalSign } from '../core/i18n';
import { h } from '../core/ui/dom';
import { MPRESET, contentPx, registerPrinter, type Paginator, type PvConf } from '../core/print';
import { dps } from './editor';
import { applyPageSetup, headerFooterDialog } from './dialogs';
import { paperLabels, paperMM, type PageSetup, type PaperSize } from './paper';
import { paginate, pageNumber, type PBlock, type Placed } from './paginate';
import './doc.css';

/** The longest a picture may hold up a page build. */
export const PICTURE_WAIT = 1500;

function pictureSettled(img: HTMLImageElement): Promise<void> {
  if (img.complete) return Promise.resolve();
  return new Promise((resolve) => {
    const done = () => { clearTimeout(t); img.removeEventListener('load', done); img.removeEventListener('error', done); resolve(); };
    const t = setTimeout(done, PICTURE_WAIT);
    img.addEventListener('load', done);
    img.addEventListener('error', done);
  });
}

/** Header rows of a table: the rows of its `thead`, else the first row when all its cells are header cells. */
function headerRows(table: HTMLTableElement): HTMLTableRowElement[] {
  const rows = Array.from(table.rows);
  const inHead = rows.filter((r) => r.parentElement?.tagName === 'THEAD');
  if (inHead.length) return inHead;
  const first = rows[0];
  return first && first.cells.length && Array.from(first.cells).every((c) => c.tagName === 'TH') ? [first] : [];
}

/** A paragraph's geometry for breaking it: line extents, its border box and margins (px from the host's top). */
interface Cut { L: { t: number; b: number }[]; t: number; b: number; mt: number; mb: number }

interface Measured { node: Node; blk: PBlock; rows?: HTMLTableRowElement[]; head?: HTMLTableRowElement[]; items?: Element[]; cut?: Cut }

/** Blocks of running text, which break between their lines. */
const FLOWS = new Set(['P', 'H1', 'H2', 'H3', 'H4', 'H5', 'H6', 'PRE', 'BLOCKQUOTE']);

/** The line boxes of a block of text: the boxes of its text and pictures grouped by line, each line
 *  reaching halfway through the gap to the next, the first from the block's top, the last to its bottom. */
function lineCut(el: HTMLElement, top: number): Cut {
  const range = document.createRange();
  const boxes: DOMRect[] = [];
  // Text and pictures only: a block inside (a quotation's paragraphs) would span all its lines.
  const walk = document.createTreeWalker(el, NodeFilter.SHOW_TEXT);
  for (let t = walk.nextNode(); t; t = walk.nextNode()) { range.selectNodeContents(t); boxes.push(...Array.from(range.getClientRects())); }
  for (const img of Array.from(el.querySelectorAll('img'))) boxes.push(img.getBoundingClientRect());
  const rects = boxes.filter((r) => r.height > 0).sort((a, b) => a.top - b.top);
  const lines: { t: number; b: number }[] = [];
  for (const r of rects) {
    const last = lines[lines.length - 1];
    // A box whose middle lies within the line so far is on that line (mixed sizes, raised text).
    if (last && (r.top + r.bottom) / 2 <= last.b) { last.t = Math.min(last.t, r.top); last.b = Math.max(last.b, r.bottom); }
    else lines.push({ t: r.top, b: r.bottom });
  }
  const box = el.getBoundingClientRect(), cs = getComputedStyle(el);
  const edges = [box.top];
  for (let j = 1; j < lines.length; j++) edges.push(Math.max(edges[j - 1], (lines[j - 1].b + lines[j].t) / 2));
  edges.push(Math.max(edges[edges.length - 1], box.bottom));
  const L = lines.map((_, j) => ({ t: edges[j] - top, b: edges[j + 1] - top }));
  return { L, t: box.top - top, b: box.bottom - top, mt: parseFloat(cs.marginTop) || 0, mb: parseFloat(cs.marginBottom) || 0 };
}

/** Extents of the top-level blocks of `host`, in px from its top. */
function measure(host: HTMLElement): Measured[] {
  const top = host.getBoundingClientRect().top;
  const out: Measured[] = [];
  const ext = (el: Element, r = el.getBoundingClientRect()) => {
    const cs = getComputedStyle(el);
    return { t: r.top - top - (parseFloat(cs.marginTop) || 0), b: r.bottom - top + (parseFloat(cs.marginBottom) || 0) };
  };
  for (const node of Array.from(host.childNodes)) {
    if (node.nodeType === 3) {
      if (!node.textContent?.trim()) continue;
      const range = document.createRange();
      range.selectNode(node);
      const r = range.getBoundingClientRect();
      out.push({ node, blk: { t: r.top - top, b: r.bottom - top } });
      continue;
    }
    if (node.nodeType !== 1) continue;
    const el = node as HTMLElement;
    if (el.classList.contains('pb')) { out.push({ node, blk: { t: 0, b: 0, pb: true } }); continue; }
    const m: Measured = { node, blk: ext(el) };
    if (FLOWS.has(el.tagName)) m.blk.lines = () => (m.cut ??= lineCut(el, top)).L;
    else if (el.tagName === 'TABLE') {
      const table = el as HTMLTableElement;
      const head = headerRows(table);
      const rows = Array.from(table.rows).filter((r) => !head.includes(r));
      m.rows = rows;
      m.head = head;
      m.blk.parts = rows.map((r) => { const x = r.getBoundingClientRect(); return { t: x.top - top, b: x.bottom - top }; });
      if (head.length) m.blk.head = head[head.length - 1].getBoundingClientRect().bottom - head[0].getBoundingClientRect().top;
    } else if (el.tagName === 'UL' || el.tagName === 'OL') {
      const items = Array.from(el.children).filter((c) => c.tagName === 'LI');
      m.items = items;
      m.blk.parts = items.map((li) => ext(li));
    }
    out.push(m);
  }
  return out;
}

/** A copy of the placed block or of its piece. */
function copyOf(m: Measured, p: Placed): Node {
  if (p.from === undefined || p.to === undefined) return m.node.cloneNode(true);
  const el = m.node as HTMLElement;
  if (m.cut) {
    // The whole paragraph, shifted up to the piece's first line and clipped below its last, so the
    // lines break exactly as measured.
    const { L, t, b, mt, mb } = m.cut;
    const y0 = p.from === 0 ? t : L[p.from].t, y1 = p.to === L.length ? b : L[p.to - 1].b;
    const copy = el.cloneNode(true) as HTMLElement;
    copy.style.marginTop = `${t - y0}px`;
    copy.style.marginBottom = '0';
    return h('div', { class: 'ppg-cut', style: `height:${y1 - y0}px;margin:${p.from === 0 ? mt : 0}px 0 ${p.to === L.length ? mb : 0}px` }, copy);
  }
  if (m.rows) {
    const table = el as HTMLTableElement;
    const piece = table.cloneNode(false) as HTMLTableElement;
    if (p.from === 0 && table.caption) piece.append(table.caption.cloneNode(true));
    for (const cg of Array.from(table.children).filter((c) => c.tagName === 'COLGROUP')) piece.append(cg.cloneNode(true));
    const head = m.head || [];
    const thead = head[0]?.parentElement?.tagName === 'THEAD' ? head[0].parentElement : null;
    if (thead) piece.append(thead.cloneNode(true));
    const rows = m.rows.slice(p.from, p.to);
    const body = (rows[0]?.parentElement?.cloneNode(false) as HTMLElement) || document.createElement('tbody');
    if (!thead) for (const r of head) body.append(r.cloneNode(true));
    for (const r of rows) body.append(r.cloneNode(true));
    piece.append(body);
    return piece;
  }
  const list = el.cloneNode(false) as HTMLElement;
  if (el.tagName === 'OL') {
    const start = parseInt(el.getAttribute('start') || '1', 10);
    list.setAttribute('start', String((Number.isFinite(start) ? start : 1) + p.from));
  }
  for (const li of (m.items || []).slice(p.from, p.to)) list.append(li.cloneNode(true));
  return list;
}

/** One printed page: paper, decorations under the text, the blocks, header, footer and number. */
function pageEl(c: PvConf, ps: PageSetup, blocks: Node[], n: number, total: number): HTMLElement {
  const pg = h('div', { class: 'ppg dpg notr', style: `width:${c.W}mm;height:${c.H}mm;padding:${c.mt}mm ${c.mr}mm ${c.mb}mm ${c.ml}mm` });
  for (const d of ps.deco || []) {
    const img = h('img', { class: 'ppg-deco', alt: '', style: `left:${d.x}mm;top:${d.y}mm;width:${d.w}mm;height:${d.h}mm` });
    img.src = d.src;
    pg.append(img);
  }
  const body = h('div', { class: 'ppg-in dpage' });
  body.append(...blocks);
  pg.append(body);
  const num = ps.pn && (n > 1 || ps.pn1 !== 0) ? pageNumber(ps.pnf, n, total) : '';
  const line = (text: string, align: string): HTMLElement | null => h('div', { style: `text-align:${align}` }, text);
  const zone = (where: 'top' | 'bottom', margin: number, all: (HTMLElement | null)[]) => {
    const lines = all.filter((x): x is HTMLElement => !!x);
    if (!lines.length) return;
    pg.append(h('div', { class: 'ppg-hf', style: `${where}:${Math.max(4, margin / 2 - 2.5)}mm;left:${c.ml}mm;right:${c.mr}mm` }, lines));
  };
  zone('top', c.mt, [ps.hdr ? line(ps.hdr, ps.ha) : null, num && ps.pn === 'hr' ? line(num, 'right') : null]);
  zone('bottom', c.mb, [ps.ftr ? line(ps.ftr, ps.ha) : null, num && ps.pn === 'fc' ? line(num, 'center') : null, num && ps.pn === 'fr' ? line(num, 'right') : null]);
  return pg;
}

/** The pages of the document in front (`docPages`). */
export async function docPages(c: PvConf): Promise<HTMLElement[]> {
  commitTool('doc');
  const ps = dps();
  const { w, h: ch } = contentPx(c);
  const host = h('div', { class: 'dpage dmeasure notr', 'aria-hidden': 'true', style: `position:absolute;left:-20000px;top:0;width:${w}px;padding:0;min-height:0;visibility:hidden;box-shadow:none` });
  host.innerHTML = S.doc?.html || '';
  document.body.append(host);
  try {
    await Promise.all(Array.from(host.querySelectorAll('img')).map(pictureSettled));
    const measured = measure(host);
    const plan = paginate(measured.map((m) => m.blk), ch);
    return plan.map((placed, k) => pageEl(c, ps, placed.map((p) => copyOf(measured[p.i], p)), k + 1, plan.length));
  } finally {
    host.remove();
  }
}

const DOC_PRINTER: Paginator = {
  get papers() { return paperLabels(decimalSign()); },
  presets: MPRESET.doc,
  conf() {
    commitTool('doc');
    const ps = dps();
    const [W, H] = paperMM(ps);
    return { sz: ps.sz, or: ps.or, W, H, mt: ps.mt, mb: ps.mb, ml: ps.ml, mr: ps.mr };
  },
  store(c) {
    const sz = (['A4', 'F4', 'Letter', 'Legal', 'A5'] as PaperSize[]).includes(c.sz as PaperSize) ? (c.sz as PaperSize) : 'A4';
    applyPageSetup({ sz, or: c.or, mt: c.mt, mb: c.mb, ml: c.ml, mr: c.mr });
  },
  pages: docPages,
  extra(changed) {
    return [h('button', { class: 'btn pv-hf', onclick: async () => { await headerFooterDialog(); changed(); } }, 'Header, footer & nomor halaman…')];
  },
};

/** Makes documents printable (once, at registration). */
export function registerDocPrint(): void {
  registerPrinter('doc', DOC_PRINTER);
}
