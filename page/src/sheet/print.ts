// Sheet pages for the preview and the printout: the active sheet's used range becomes one print
// table (`sheetPrintHTML`), laid out off screen in slices of rows and measured; the plan cuts it into
// column and row groups, and each page shows its group's rows (after the repeated rows) scaled and
// clipped inside the margins, with the sheet's pictures and charts at their cells.
import { commitTool } from '../core/tools';
import { nextTurn, slicer } from '../core/yield';
import { esc } from '../core/util';
import { h } from '../core/ui/dom';
import { MPRESET, contentPx, paperOf, registerPrinter, type Paginator, type PvConf } from '../core/print';
import { book, calc, hasBook, sheet, si } from './editor';
import { GRIDHOOKS } from './grid';
import { bdCSS, cellCSS, effB, shownText } from './cellstyle';
import type { PageSetup, Picture, Quad, Sheet } from './engine/model';
import { colGroups, repOf, roomOf, rowGroups, scaleOf, type SheetPlan } from './printplan';
import './sheet.css';

/** Sheet paper sizes in mm, portrait, in list order (`PAPER`). */
export const PAPER: Record<string, readonly [number, number]> = { A4: [210, 297], F4: [215, 330], A5: [148, 210], Letter: [216, 279], Legal: [216, 356] };
const PAPER_LIST: readonly (readonly [string, string])[] = [['A4', 'A4 (21 × 29,7 cm)'], ['F4', 'F4 / Folio (21,5 × 33 cm)'], ['A5', 'A5'], ['Letter', 'Letter'], ['Legal', 'Legal']];
/** Print setup defaults (`SPS0`). */
export const SPS0: Readonly<Required<PageSetup>> = Object.freeze({ sz: 'A4', or: 'p', fit: '', rep: 0, grid: 0, ctr: 0, mt: 19, mb: 19, ml: 18, mr: 18 });

const COL_W = 100, PIC_ROW_H = 24;
const colW = (sh: Sheet, c: number) => sh.colW[c] ?? COL_W;

/** The print table of a sheet: its opening tag with the column widths, the HTML of each printed row,
 *  and which sheet rows and columns those rows and columns are. */
export interface PrintTable {
  /** `tr(k)`: the HTML of printed row k, made when asked (a long sheet's first page needs few). */
  open: string; tr: (k: number) => string; rows: number[]; cols: number[]; rep: number;
  /** Printed rows inside a merged block begun above them: a slice of rows never starts there. */
  tied: Set<number>;
}

/** Last row and column the print covers: values, styles, merged blocks and pictures. */
function usedRange(sh: Sheet): { r: number; c: number } {
  let r = -1, c = -1;
  for (const key in sh.cells) {
    const cell = sh.cells[key];
    if (!cell || (cell.v === '' && !cell.s)) continue;
    const i = key.indexOf(',');
    r = Math.max(r, +key.slice(0, i));
    c = Math.max(c, +key.slice(i + 1));
  }
  for (const q of sh.merges || []) { r = Math.max(r, q[2]); c = Math.max(c, q[3]); }
  for (const p of sh.imgs || []) {
    // Walk from the anchor until the picture's offset plus size is covered (bounded by the sheet).
    let rr = p.r, need = p.dy + p.h;
    while (rr < sh.rows - 1 && need > (sh.rowH[rr] ?? PIC_ROW_H)) { need -= sh.rowH[rr] ?? PIC_ROW_H; rr++; }
    let cc = p.c;
    need = p.dx + p.w;
    while (cc < sh.cols - 1 && need > colW(sh, cc)) { need -= colW(sh, cc); cc++; }
    r = Math.max(r, rr);
    c = Math.max(c, cc);
  }
  return { r, c };
}

const hasBorder = (sh: Sheet) => Object.values(sh.cells).some((cell) => cell?.s && (cell.s.bo || cell.s.bd));

/** The active sheet as one table of fixed layout (`sheetPrintHTML`). */
export function sheetPrintHTML(sh: Sheet, s: number, ps: Required<PageSetup>): PrintTable {
  const cc = calc();
  let hidden: ReadonlySet<number> | null = null;
  try { hidden = GRIDHOOKS.filterHidden?.(sh) ?? null; } catch (e) { console.error(e); }
  const { r: lastR, c: lastC } = usedRange(sh);
  const rows: number[] = [], cols: number[] = [];
  for (let r = 0; r <= lastR; r++) if (!sh.hr[r] && !hidden?.has(r)) rows.push(r);
  for (let c = 0; c <= lastC; c++) if (!sh.hc[c]) cols.push(c);
  const grid = ps.grid === 1 || !hasBorder(sh);
  const head = new Map<string, Quad>(), covered = new Set<string>();
  for (const q of sh.merges || []) {
    head.set(q[0] + ',' + q[1], q);
    for (let r = q[0]; r <= q[2]; r++) for (let c = q[1]; c <= q[3]; c++) if (r !== q[0] || c !== q[1]) covered.add(r + ',' + c);
  }
  const rowSet = new Set(rows), colSet = new Set(cols);
  const tied = new Set<number>();
  const at = new Map(rows.map((r, k) => [r, k]));
  for (const q of sh.merges || []) for (let r = q[0] + 1; r <= q[2]; r++) if (at.has(r)) tied.add(at.get(r)!);
  const spanOf = (a: number, b: number, set: Set<number>) => { let n = 0; for (let i = a; i <= b; i++) if (set.has(i)) n++; return n; };
  const width = cols.reduce((w, c) => w + colW(sh, c), 0);
  const open: string[] = [`<table class="sprint${grid ? ' grid' : ''}" style="width:${width}px"><colgroup>`];
  for (const c of cols) open.push(`<col style="width:${colW(sh, c)}px">`);
  open.push('</colgroup>');
  const tr = (k: number) => {
    const r = rows[k];
    const out: string[] = [sh.rowH[r] ? `<tr style="height:${sh.rowH[r]}px">` : '<tr>'];
    for (const c of cols) {
      const key = r + ',' + c;
      if (covered.has(key)) continue;
      const cell = sh.cells[key];
      const q = head.get(key);
      const v = cell ? cc.cellVal(s, r, c) : null;
      let cf = null;
      try { cf = GRIDHOOKS.cfLook?.(s, r, c) ?? null; } catch (e) { console.error(e); }
      const style = cellCSS(cell?.s, v, cf) + bdCSS(q ? effB(sh, q[0], q[1], q[2], q[3]) : effB(sh, r, c), cell?.s?.bg, true);
      const span = q ? `${spanOf(q[0], q[2], rowSet) > 1 ? ` rowspan="${spanOf(q[0], q[2], rowSet)}"` : ''}${spanOf(q[1], q[3], colSet) > 1 ? ` colspan="${spanOf(q[1], q[3], colSet)}"` : ''}` : '';
      out.push(`<td${span}${cell?.s?.wr ? ' class="wr"' : ''}${style ? ` style="${esc(style)}"` : ''}>${esc(shownText(cell, v, false))}</td>`);
    }
    out.push('</tr>');
    return out.join('');
  };
  return { open: open.join(''), tr, rows, cols, tied, rep: Math.max(0, Math.min(ps.rep | 0, rows.length - 1)) };
}

/** Resolves once the window has drawn what was just added (a frame, or 50 ms when none comes, as in a
 *  hidden window), on a turn of its own. */
const afterDraw = (): Promise<void> => new Promise((ok) => {
  const t = setTimeout(ok, 50);
  requestAnimationFrame(() => { clearTimeout(t); void nextTurn().then(ok); });
});

/** Rows laid out and measured at once: a first slice enough for a few pages, then doubling (each
 *  layout has a cost of its own), and the time the page's thread is kept before the window gets a turn. */
const FIRST_ROWS = 150, MAX_ROWS = 2400, TURN_MS = 150;

/** The pages of the active sheet (`sheetPages`). */
export async function sheetPages(c: PvConf): Promise<HTMLElement[]> {
  const out: HTMLElement[] = [];
  for await (const pages of sheetPageSlices(c)) out.push(...pages);
  return out;
}

/** The pages of the active sheet in order, a few at a time. The print table is laid out in slices
 *  of rows (each its own table of the same fixed columns, so a row's height does not depend on the
 *  slice) and a page is made as soon as the rows below it are measured. The first column group
 *  comes first; the others follow once every row is measured. */
export async function* sheetPageSlices(c: PvConf): AsyncGenerator<HTMLElement[]> {
  commitTool('sheet');
  const blank = () => [h('div', { class: 'ppg notr', style: `width:${c.W}mm;height:${c.H}mm` })];
  if (!hasBook()) { yield blank(); return; }
  const sh = sheet();
  const ps: Required<PageSetup> = { ...SPS0, ...(sh.ps || {}), ...pick(c) };
  const t = sheetPrintHTML(sh, si(), ps);
  const n = t.rows.length;
  if (!n) { yield blank(); return; }
  const { w: cw, h: ch } = contentPx(c);
  const host = h('div', { class: 'sprint-host notr', 'aria-hidden': 'true' });
  document.body.append(host);
  try {
    const trs: HTMLTableRowElement[] = [], rowTop: number[] = [], rowBot: number[] = [];
    let shell: HTMLTableElement | null = null, colgroup: Element | null = null, colEdges: number[] = [], width = 0, height = 0;
    // Lays out rows [a, b) on their own and appends their measures (one layout, then reads only).
    const measure = (a: number, b: number) => {
      const html = (from: number, to: number) => { let x = ''; for (let k = from; k < to; k++) x += t.tr(k); return x; };
      const head = a === 0 && t.rep ? `<thead>${html(0, t.rep)}</thead>` : '';
      host.innerHTML = `${t.open}${head}<tbody>${html(a === 0 ? t.rep : a, b)}</tbody></table>`;
      const table = host.firstElementChild as HTMLTableElement;
      const rows = Array.from(table.rows);
      const tb = table.getBoundingClientRect();
      // The first slice counts from the table's top; a later one continues from the row above it.
      const top = a === 0 ? tb.top : rows[0].getBoundingClientRect().top;
      const base = a === 0 ? 0 : rowBot[a - 1];
      for (const tr of rows) {
        const r = tr.getBoundingClientRect();
        trs.push(tr);
        rowTop.push(base + r.top - top);
        rowBot.push(base + r.bottom - top);
      }
      height = base + tb.bottom - top;
      if (a > 0) return;
      shell = table.cloneNode(false) as HTMLTableElement;
      colgroup = table.querySelector('colgroup');
      width = table.offsetWidth;
      colEdges = [0];
      for (const col of Array.from(table.querySelectorAll('col'))) colEdges.push(colEdges[colEdges.length - 1] + (parseFloat(col.style.width) || COL_W));
      colEdges[colEdges.length - 1] = Math.max(colEdges[colEdges.length - 1], width);
    };
    const pics = (sh.imgs || []).map((p) => ({ p, ri: t.rows.findIndex((r) => r >= p.r), ci: t.cols.findIndex((cc) => cc >= p.c) })).filter((x) => x.ri >= 0 && x.ci >= 0);
    // A table holding only some rows, shifted so its group's columns and rows sit at the clip's corner.
    const part = (rows: HTMLTableRowElement[], x: number, k: number) => {
      const piece = shell!.cloneNode(false) as HTMLTableElement;
      if (colgroup) piece.append(colgroup.cloneNode(true));
      const body = document.createElement('tbody');
      for (const tr of rows) body.append(tr.cloneNode(true));
      piece.append(body);
      piece.style.cssText += `;position:absolute;left:0;top:0;transform-origin:0 0;transform:translate(${x}px,0px) scale(${k})`;
      return piece;
    };
    const page = (plan: Omit<SheetPlan, 'rows'>, [c1, c2]: [number, number], [r1, r2]: [number, number]) => {
      const { k, rep, hH } = plan;
      const gx = colEdges[c1];
      const free = cw - (colEdges[c2] - gx) * k;
      const ox = (ps.ctr === 1 && free > 0 ? free / 2 : 0) - gx * k;
      const clip = h('div', { class: 'sprint-clip', style: `width:${cw}px;height:${ch}px` });
      if (rep) clip.append(h('div', { class: 'sprint-rep', style: `height:${hH * k}px` }, part(trs.slice(0, rep), ox, k)));
      const bodyClip = h('div', { class: 'sprint-body', style: `top:${hH * k}px` }, part(trs.slice(r1, r2), ox, k));
      const y0 = rowTop[r1], bodyH = ch - hH * k;
      for (const { p, ri, ci } of pics) {
        // Only pictures reaching into this page's body; every other one would be clipped away.
        const top = (rowTop[ri] + p.dy - y0) * k;
        if (top >= bodyH || top + p.h * k <= 0) continue;
        const img = h('img', { alt: '', class: 'sprint-pic', style: `left:${ox + (colEdges[ci] + p.dx) * k}px;top:${top}px;width:${p.w * k}px;height:${p.h * k}px` });
        img.src = p.src;
        bodyClip.append(img);
      }
      clip.append(bodyClip);
      return h('div', { class: 'ppg notr', style: `width:${c.W}mm;height:${c.H}mm;padding:${c.mt}mm ${c.mr}mm ${c.mb}mm ${c.ml}mm` }, clip);
    };

    let plan: Omit<SheetPlan, 'rows'> | null = null;
    const groups: [number, number][] = [];
    let next = 0, ready: HTMLElement[] = [], shown = false;
    const turn = slicer(TURN_MS);
    for (let a = 0, size = FIRST_ROWS; a < n; size = Math.min(MAX_ROWS, size * 2)) {
      let b = Math.min(n, Math.max(a + size, t.rep + 1));
      while (b < n && t.tied.has(b)) b++;
      measure(a, b);
      a = b;
      const done = a === n;
      // "Whole sheet on one page" scales by the full height: nothing is cut before the last row.
      if (!done && ps.fit === 'p') continue;
      if (!plan) {
        const k = scaleOf(width, height, cw, ch, ps.fit);
        plan = { k, ...repOf(rowBot, n, ps.rep), cols: colGroups(colEdges, k, cw) };
        next = plan.rep;
      }
      const cut = rowGroups(rowTop, rowBot, next, a, plan.k, roomOf(ch, plan.hH, plan.k), done);
      next = cut.next;
      if (done && !groups.length && !cut.rows.length) cut.rows.push([0, n]);
      groups.push(...cut.rows);
      for (const g of cut.rows) ready.push(page(plan, plan.cols[0], g));
      if (done) for (const cg of plan.cols.slice(1)) for (const g of groups) ready.push(page(plan, cg, g));
      // The first pages go out at once, the rest together at the end: pages shown in between would
      // have their style and layout redone by every later slice's measuring.
      const first = !shown && ready.length > 0;
      if (ready.length && (done || first)) { yield ready; ready = []; shown = true; }
      const pause = done ? null : first ? afterDraw() : turn();
      if (pause) await pause;
    }
  } finally {
    host.remove();
  }
}

/** The print-setup fields of a layout. */
function pick(c: PvConf): Partial<PageSetup> {
  const out: Partial<PageSetup> = { sz: c.sz as PageSetup['sz'], or: c.or, mt: c.mt, mb: c.mb, ml: c.ml, mr: c.mr };
  if (c.fit !== undefined) out.fit = c.fit;
  if (c.grid !== undefined) out.grid = c.grid;
  if (c.ctr !== undefined) out.ctr = c.ctr;
  return out;
}

/** The active sheet's print setup over the defaults. */
export function sheetPS(): Required<PageSetup> {
  return { ...SPS0, ...(hasBook() ? sheet().ps || {} : {}) } as Required<PageSetup>;
}

const SHEET_PRINTER: Paginator = {
  papers: PAPER_LIST,
  presets: MPRESET.sheet,
  scaling: true,
  conf() {
    commitTool('sheet');
    const ps = sheetPS();
    const sz = PAPER[ps.sz] ? ps.sz : 'A4';
    const [W, H] = paperOf(PAPER, sz, ps.or);
    return { sz, or: ps.or, W, H, mt: ps.mt, mb: ps.mb, ml: ps.ml, mr: ps.mr, fit: ps.fit, grid: ps.grid, ctr: ps.ctr, rep: ps.rep };
  },
  store(c) {
    if (!hasBook()) return;
    const sh = book().sheets[si()];
    // A new record: undo steps keep the old one by reference.
    sh.ps = { ...(sh.ps || {}), ...pick(c), sz: PAPER[c.sz] ? (c.sz as PageSetup['sz']) : 'A4' };
  },
  pages: sheetPages,
  slices: sheetPageSlices,
};

/** Makes sheets printable (once, at registration). */
export function registerSheetPrint(): void {
  registerPrinter('sheet', SHEET_PRINTER);
}
