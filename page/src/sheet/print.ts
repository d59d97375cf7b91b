// Sheet pages for the preview and the printout: the active sheet's used range becomes one print
// table (`sheetPrintHTML`), laid out once off screen and measured; `planSheet` cuts it into column
// and row groups, and each page shows its group's rows (after the repeated rows) scaled and clipped
// inside the margins, with the sheet's pictures and charts at their cells.
import { commitTool } from '../core/tools';
import { esc } from '../core/util';
import { h } from '../core/ui/dom';
import { MPRESET, contentPx, paperOf, registerPrinter, type Paginator, type PvConf } from '../core/print';
import { book, calc, hasBook, sheet, si } from './editor';
import { GRIDHOOKS } from './grid';
import { bdCSS, cellCSS, effB, shownText } from './cellstyle';
import type { PageSetup, Picture, Quad, Sheet } from './engine/model';
import { planSheet, type TableSize } from './printplan';
import './sheet.css';

/** Sheet paper sizes in mm, portrait, in list order (`PAPER`). */
export const PAPER: Record<string, readonly [number, number]> = { A4: [210, 297], F4: [215, 330], A5: [148, 210], Letter: [216, 279], Legal: [216, 356] };
const PAPER_LIST: readonly (readonly [string, string])[] = [['A4', 'A4 (21 × 29,7 cm)'], ['F4', 'F4 / Folio (21,5 × 33 cm)'], ['A5', 'A5'], ['Letter', 'Letter'], ['Legal', 'Legal']];
/** Print setup defaults (`SPS0`). */
export const SPS0: Readonly<Required<PageSetup>> = Object.freeze({ sz: 'A4', or: 'p', fit: '', rep: 0, grid: 0, ctr: 0, mt: 19, mb: 19, ml: 18, mr: 18 });

const COL_W = 100, PIC_ROW_H = 24;
const colW = (sh: Sheet, c: number) => sh.colW[c] ?? COL_W;

/** The print table of a sheet and which sheet rows and columns its rows and columns are. */
export interface PrintTable { html: string; rows: number[]; cols: number[] }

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
  const spanOf = (a: number, b: number, set: Set<number>) => { let n = 0; for (let i = a; i <= b; i++) if (set.has(i)) n++; return n; };
  const width = cols.reduce((w, c) => w + colW(sh, c), 0);
  const out: string[] = [`<table class="sprint${grid ? ' grid' : ''}" style="width:${width}px"><colgroup>`];
  for (const c of cols) out.push(`<col style="width:${colW(sh, c)}px">`);
  out.push('</colgroup>');
  const rep = Math.max(0, Math.min(ps.rep | 0, rows.length - 1));
  rows.forEach((r, k) => {
    if (k === 0) out.push(rep ? '<thead>' : '<tbody>');
    else if (k === rep) out.push('</thead><tbody>');
    out.push(sh.rowH[r] ? `<tr style="height:${sh.rowH[r]}px">` : '<tr>');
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
  });
  if (rows.length) out.push('</tbody>');
  out.push('</table>');
  return { html: out.join(''), rows, cols };
}

/** A picture's place in the table: its anchor cell's corner (the next printed row or column when
 *  the anchor is hidden) plus its offsets; null when nothing after the anchor prints. */
function picturePlace(p: Picture, t: PrintTable, size: TableSize): { x: number; y: number } | null {
  const ri = t.rows.findIndex((r) => r >= p.r), ci = t.cols.findIndex((c) => c >= p.c);
  if (ri < 0 || ci < 0) return null;
  return { x: size.colEdges[ci] + p.dx, y: size.rowTop[ri] + p.dy };
}

/** The pages of the active sheet (`sheetPages`). */
export async function sheetPages(c: PvConf): Promise<HTMLElement[]> {
  commitTool('sheet');
  const blank = () => [h('div', { class: 'ppg notr', style: `width:${c.W}mm;height:${c.H}mm` })];
  if (!hasBook()) return blank();
  const sh = sheet();
  const ps: Required<PageSetup> = { ...SPS0, ...(sh.ps || {}), ...pick(c) };
  const t = sheetPrintHTML(sh, si(), ps);
  if (!t.rows.length) return blank();
  const { w: cw, h: ch } = contentPx(c);
  const host = h('div', { class: 'sprint-host notr', 'aria-hidden': 'true' });
  host.innerHTML = t.html;
  document.body.append(host);
  try {
    const table = host.firstElementChild as HTMLTableElement;
    const trs = Array.from(table.rows);
    const top = table.getBoundingClientRect().top;
    const rowTop = trs.map((tr) => tr.getBoundingClientRect().top - top);
    const rowBot = trs.map((tr) => tr.getBoundingClientRect().bottom - top);
    const width = table.offsetWidth, height = table.offsetHeight;
    const colEdges = [0];
    for (const col of Array.from(table.querySelectorAll('col'))) colEdges.push(colEdges[colEdges.length - 1] + (parseFloat(col.style.width) || COL_W));
    colEdges[colEdges.length - 1] = Math.max(colEdges[colEdges.length - 1], width);
    const size: TableSize = { colEdges, rowTop, rowBot, width, height };
    const plan = planSheet(size, cw, ch, ps.fit, ps.rep);
    const { k, rep, hH } = plan;
    const thead = rep ? table.tHead : null;
    const colgroup = table.querySelector('colgroup');
    const pics = (sh.imgs || []).map((p) => ({ p, at: picturePlace(p, t, size) })).filter((x) => x.at);
    // A table holding only some rows, shifted so its group's columns and rows sit at the clip's corner.
    const part = (rows: HTMLTableRowElement[], x: number, y: number) => {
      const piece = table.cloneNode(false) as HTMLTableElement;
      if (colgroup) piece.append(colgroup.cloneNode(true));
      const body = document.createElement('tbody');
      for (const tr of rows) body.append(tr.cloneNode(true));
      piece.append(body);
      piece.style.cssText += `;position:absolute;left:0;top:0;transform-origin:0 0;transform:translate(${x}px,${y}px) scale(${k})`;
      return piece;
    };
    const pages: HTMLElement[] = [];
    for (const [c1, c2] of plan.cols) {
      const gx = colEdges[c1];
      const free = cw - (colEdges[c2] - gx) * k;
      const ox = (ps.ctr === 1 && free > 0 ? free / 2 : 0) - gx * k;
      for (const [r1, r2] of plan.rows) {
        const clip = h('div', { class: 'sprint-clip', style: `width:${cw}px;height:${ch}px` });
        if (thead) clip.append(h('div', { class: 'sprint-rep', style: `height:${hH * k}px` }, part(Array.from(thead.rows), ox, 0)));
        const bodyClip = h('div', { class: 'sprint-body', style: `top:${hH * k}px` }, part(trs.slice(r1, r2), ox, 0));
        const y0 = rowTop[r1];
        for (const { p, at } of pics) {
          const img = h('img', { alt: '', class: 'sprint-pic', style: `left:${ox + at!.x * k}px;top:${(at!.y - y0) * k}px;width:${p.w * k}px;height:${p.h * k}px` });
          img.src = p.src;
          bodyClip.append(img);
        }
        clip.append(bodyClip);
        pages.push(h('div', { class: 'ppg notr', style: `width:${c.W}mm;height:${c.H}mm;padding:${c.mt}mm ${c.mr}mm ${c.mb}mm ${c.ml}mm` }, clip));
      }
    }
    return pages;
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
};

/** Makes sheets printable (once, at registration). */
export function registerSheetPrint(): void {
  registerPrinter('sheet', SHEET_PRINTER);
}
