// The grid of the current sheet: a table with a column-letter header and a row-number column,
// rendered as a window of rows around the view. Spacer rows above and below stand for the rows
// that are not rendered (their heights honour fixed heights and hidden rows), so the scroll range
// is the whole sheet; row elements leaving the window are wiped and reused for rows entering it.
// Very wide sheets window their columns the same way. Frozen rows and columns are always rendered
// and stick to the top and left.
//
// Access for other parts: `buildGrid` (whole rebuild), `paintCells` / `refreshCells` (values and
// formatting), `td` / `tdIf` / `visTd` (cell elements), `rectOf` (a range's rectangle), `ensure`
// (scroll a cell into view), `applyFreeze`, `cellAtPoint`.
import { COLN, type Quad, type Sheet } from './engine';
import { SG, book, calc, hasBook, sheet, si, setPainter, renderSel } from './editor';
import { Axis } from './geom';
import { MergeIndex, cutSpan } from './merges';
import { bdCSS, cellCSS, effB, emptyForOverflow, mayOverflow, shownText, type CfLook } from './cellstyle';

export const ROW_H = 24, HEAD_H = 24, RH_W = 46, COL_W = 100;
/** Rows rendered beyond the view on each side, and how close the view may come to the window's edge;
 *  the same for columns. */
const OVER = 12, SLACK = 4;
const COL_OVER = 5, COL_SLACK = 2;

/** Places where later features plug into the grid. */
export const GRIDHOOKS = {
  /** Rows the autofilter hides. */
  filterHidden: null as null | ((sh: Sheet) => ReadonlySet<number>),
  /** A conditional format's look for a cell. */
  cfLook: null as null | ((s: number, r: number, c: number) => CfLook | null),
  /** Cells a conditional format may style although they hold no record ("blank" rules). */
  cfPaints: null as null | ((s: number, r: number, c: number) => boolean),
  /** After every paint of the cells (filter buttons). */
  painted: [] as (() => void)[],
  /** After every build (sheet tabs). */
  built: [] as (() => void)[],
};

/** The tool's elements: the scrolled wrapper and its content, the table, the picture and selection
 *  layers, the edit box, the name box, the formula bar and the sheet tabs. */
export interface GridUI {
  root: HTMLElement;
  wrap: HTMLDivElement; cont: HTMLDivElement; table: HTMLTableElement; cg: HTMLTableColElement;
  head: HTMLTableRowElement; body: HTMLTableSectionElement;
  top: HTMLTableRowElement; bot: HTMLTableRowElement;
  pics: HTMLDivElement; layer: HTMLDivElement; box: HTMLDivElement; fh: HTMLDivElement; marq: HTMLDivElement;
  refs: HTMLDivElement; edit: HTMLTextAreaElement;
  nbox: HTMLInputElement; fbar: HTMLTextAreaElement; tabs: HTMLElement;
}

type Row = HTMLTableRowElement & { _r: number; _base: string; _cls: string; _auto?: boolean };
type Cel = HTMLTableCellElement & { _sig?: string; _cov?: boolean };

/** The grid's working state. */
export const GR = {
  ui: null as GridUI | null,
  rows: new Axis(0, ROW_H),
  cols: new Axis(0, COL_W),
  merges: new MergeIndex([]),
  /** Frozen rows and columns. */
  fr: 0, fc: 0,
  /** Rendered unfrozen rows and columns (inclusive). */
  win: [0, -1] as [number, number],
  cwin: [0, -1] as [number, number],
  /** Not every column is rendered (spacers stand for the others). */
  cwide: false,
  /** Column of each position in a row's cells (−1: header or spacer), and the position of each column. */
  colAt: [] as number[],
  colPos: new Int32Array(0),
  colBase: [] as string[],
  colCls: [] as string[],
  rowEl: new Map<number, Row>(),
  pool: [] as Row[],
  tpl: null as Row | null,
  /** Measured heights of rows without a fixed height whose text is wrapped or large. */
  autoH: new Map<number, number>(),
  /** Cells carrying a merge span or hidden under one. */
  spans: [] as Cel[],
  /** The sheet the grid was built for. */
  built: null as Sheet | null,
};

// ---- geometry ---------------------------------------------------------------------------------

function hiddenRowsOf(sh: Sheet): ReadonlySet<number> | null {
  try { return GRIDHOOKS.filterHidden?.(sh) ?? null; } catch (e) { console.error(e); return null; }
}

/** Row and column sizes of the sheet at 100 %. */
function buildAxes(sh: Sheet): void {
  const rows = new Axis(sh.rows, ROW_H);
  for (const k in sh.rowH) rows.set(+k, sh.rowH[k]);
  for (const [r, h] of GR.autoH) if (sh.rowH[r] === undefined) rows.set(r, h);
  for (const k in sh.hr) rows.set(+k, 0);
  const fh = hiddenRowsOf(sh);
  if (fh) for (const r of fh) rows.set(r, 0);
  const cols = new Axis(sh.cols, COL_W);
  for (const k in sh.colW) cols.set(+k, sh.colW[k]);
  for (const k in sh.hc) cols.set(+k, 0);
  GR.rows = rows;
  GR.cols = cols;
}

const z = (): number => SG.zoom;

/** Rectangle of a cell from sizes alone, in content coordinates (rows or columns not rendered). */
function geomRect(r1: number, c1: number, r2: number, c2: number): { x: number; y: number; w: number; h: number } {
  const k = z();
  const x = (RH_W + GR.cols.start(c1)) * k, y = (HEAD_H + GR.rows.start(r1)) * k;
  return { x, y, w: (GR.cols.end(c2) - GR.cols.start(c1)) * k, h: (GR.rows.end(r2) - GR.rows.start(r1)) * k };
}

// ---- columns ------------------------------------------------------------------------------------

/** The unfrozen columns the view shows: first and last. */
function viewCols(): [number, number] {
  const ui = GR.ui!, k = z();
  const x0 = ui.wrap.scrollLeft / k - RH_W, x1 = x0 + (ui.wrap.clientWidth || 1200) / k;
  return [GR.cols.at(Math.max(0, x0)), GR.cols.at(Math.max(0, x1))];
}

/** The window of unfrozen columns: some beyond the view on each side, never cutting a block of the rows near the view. */
function columnWindow(): void {
  const sh = sheet();
  const [x0, x1] = viewCols();
  let a = Math.max(GR.fc, x0 - COL_OVER), b = Math.min(sh.cols - 1, x1 + COL_OVER);
  const [v0, v1] = viewRows();
  [a, b] = cutSpan(a, b, GR.merges.blocks, 1, Math.max(0, v0 - OVER), v1 + OVER);
  GR.cwin = [Math.max(GR.fc, a), Math.min(sh.cols - 1, b)];
  GR.cwide = GR.cwin[0] > GR.fc || GR.cwin[1] < sh.cols - 1;
}

/** True when the view has come near an edge of the column window. */
function columnsStale(): boolean {
  const sh = sheet();
  const [x0, x1] = viewCols();
  const lo = Math.max(GR.fc, x0 - COL_SLACK), hi = Math.min(sh.cols - 1, x1 + COL_SLACK);
  return lo < GR.cwin[0] || hi > GR.cwin[1];
}

/** The column group, the header row and the row template for the current column positions. */
function layoutColumns(): void {
  const ui = GR.ui!, sh = sheet();
  const cols: number[] = [];
  for (let c = 0; c < GR.fc; c++) cols.push(c);
  const [c0, c1] = GR.cwin;
  const lsp = c0 > GR.fc, rsp = c1 < sh.cols - 1;
  const colAt: number[] = [-1];
  const widths: number[] = [RH_W];
  const colPos = new Int32Array(sh.cols).fill(-1);
  const add = (c: number) => { colPos[c] = colAt.length; colAt.push(c); widths.push(GR.cols.size(c)); };
  cols.forEach(add);
  if (lsp) { colAt.push(-1); widths.push(GR.cols.start(c0) - GR.cols.start(GR.fc)); }
  for (let c = c0; c <= c1; c++) add(c);
  if (rsp) { colAt.push(-1); widths.push(GR.cols.total() - GR.cols.end(c1)); }
  GR.colAt = colAt;
  GR.colPos = colPos;
  ui.cg.replaceChildren(...widths.map((w) => { const col = document.createElement('col'); col.style.width = w + 'px'; return col; }));
  ui.table.style.width = widths.reduce((a, b) => a + b, 0) + 'px';

  // Frozen columns stick at the left, each after the ones before it.
  GR.colBase = colAt.map((c) => (c >= 0 && c < GR.fc ? `left:${RH_W + GR.cols.start(c)}px;` : ''));
  GR.colCls = colAt.map((c, p) => {
    if (c < 0) return p === 0 ? 'grh' : 'gsp';
    let cls = 'gc';
    if (sh.hc[c]) cls += ' hc';
    if (c < GR.fc) cls += ' fzc' + (c === GR.fc - 1 ? ' fzl' : '');
    return cls;
  });

  const head = document.createElement('tr') as HTMLTableRowElement;
  head.className = 'ghr';
  colAt.forEach((c, p) => {
    const th = document.createElement('th');
    if (p === 0) th.className = 'gcorner';
    else if (c < 0) th.className = 'gsp';
    else {
      th.className = 'gch' + (sh.hc[c] ? ' hc' : '') + (c < GR.fc ? ' fzc' + (c === GR.fc - 1 ? ' fzl' : '') : '');
      if (GR.colBase[p]) th.style.cssText = GR.colBase[p];
      th.textContent = COLN(c);
      const grip = document.createElement('span');
      grip.className = 'grip';
      th.appendChild(grip);
    }
    head.appendChild(th);
  });
  ui.head.replaceWith(head);
  ui.head = head;

  const tpl = document.createElement('tr') as Row;
  colAt.forEach((_c, p) => {
    const cell = document.createElement(p === 0 ? 'th' : 'td');
    cell.className = GR.colCls[p];
    if (GR.colBase[p]) cell.style.cssText = GR.colBase[p];
    tpl.appendChild(cell);
  });
  GR.tpl = tpl;
  GR.pool = [];
  const span = colAt.length;
  for (const sp of [ui.top, ui.bot]) (sp.firstElementChild as HTMLTableCellElement).colSpan = span;
}

// ---- rows -----------------------------------------------------------------------------------------

function newRow(): Row {
  const tr = (GR.pool.pop() ?? GR.tpl!.cloneNode(true)) as Row;
  return tr;
}

/** Frozen rows stick at the top, each below the ones before it. */
function rowBase(r: number): [string, string] {
  if (r >= GR.fr) return ['', ''];
  return [`top:${HEAD_H + GR.rows.start(r)}px;`, ' fzr' + (r === GR.fr - 1 ? ' fzb' : '')];
}

function setRow(tr: Row, r: number): void {
  const sh = sheet();
  tr._r = r;
  [tr._base, tr._cls] = rowBase(r);
  const fixed = sh.rowH[r];
  tr.className = fixed !== undefined ? 'fixh' : '';
  tr.style.cssText = fixed !== undefined ? `--rh:${fixed}px` : '';
  const th = tr.cells[0] as Cel;
  th.textContent = String(r + 1);
  th.className = 'grh' + tr._cls;
  th.style.cssText = tr._base;
  if (tr._base) {
    for (let p = 1; p < tr.cells.length; p++) {
      const td = tr.cells[p] as Cel;
      if (GR.colAt[p] < 0) continue;
      td.className = GR.colCls[p] + tr._cls;
      td.style.cssText = GR.colBase[p] + tr._base;
    }
  }
}

function wipe(td: Cel, tr: Row, p: number): void {
  td.textContent = '';
  td.className = GR.colCls[p] + tr._cls + (td._cov ? ' mcov' : '');
  td.style.cssText = GR.colBase[p] + tr._base;
  td.removeAttribute('title');
  td._sig = '';
}

/** Takes an unfrozen row out of the window: detached, wiped, kept for reuse. */
function recycle(tr: Row): void {
  tr.remove();
  GR.rowEl.delete(tr._r);
  for (let p = 1; p < tr.cells.length; p++) {
    const td = tr.cells[p] as Cel;
    if (td.rowSpan !== 1) td.rowSpan = 1;
    if (td.colSpan !== 1) td.colSpan = 1;
    const had = td._cov;
    td._cov = false;
    if (td._sig || had) wipe(td, tr, p);
  }
  tr._auto = false;
  GR.pool.push(tr);
}

/** Renders the unfrozen rows w0..w1 (hidden ones left out), reusing rows already there. */
function renderRows(w0: number, w1: number): Row[] {
  const ui = GR.ui!;
  for (const tr of [...GR.rowEl.values()]) {
    if (tr._r >= GR.fr && (tr._r < w0 || tr._r > w1 || GR.rows.size(tr._r) === 0)) recycle(tr);
  }
  const fresh: Row[] = [];
  let cursor: ChildNode | null = ui.top.nextSibling;
  for (let r = w0; r <= w1; r++) {
    if (GR.rows.size(r) === 0) continue;
    let tr = GR.rowEl.get(r);
    if (!tr) {
      tr = newRow();
      setRow(tr, r);
      GR.rowEl.set(r, tr);
      fresh.push(tr);
    }
    if (tr !== cursor) ui.body.insertBefore(tr, cursor);
    else cursor = cursor.nextSibling;
  }
  GR.win = [w0, w1];
  sizeSpacers();
  return fresh;
}

function sizeSpacers(): void {
  const ui = GR.ui!;
  const [w0, w1] = GR.win;
  const top = Math.max(0, GR.rows.start(w0) - GR.rows.start(GR.fr));
  const bot = Math.max(0, GR.rows.total() - GR.rows.start(w1 + 1));
  for (const [sp, hpx] of [[ui.top, top], [ui.bot, bot]] as const) {
    sp.style.display = hpx > 0 ? '' : 'none';
    (sp.firstElementChild as HTMLElement).style.height = hpx + 'px';
  }
}

/** The unfrozen rows the view shows: first and last. */
function viewRows(): [number, number] {
  const ui = GR.ui!, k = z();
  const y0 = ui.wrap.scrollTop / k - HEAD_H, y1 = y0 + (ui.wrap.clientHeight || 800) / k;
  return [GR.rows.at(Math.max(0, y0)), GR.rows.at(Math.max(0, y1))];
}

/** The window of unfrozen rows for the view: some rows beyond it on each side, never cutting a block. */
function wantWindow(): [number, number] {
  const last = sheet().rows - 1;
  const [a, b] = viewRows();
  let n0 = Math.max(GR.fr, a - OVER), n1 = Math.min(last, b + OVER);
  [n0, n1] = cutSpan(n0, n1, GR.merges.inRows(n0, n1), 0);
  return [Math.max(GR.fr, n0), Math.min(last, n1)];
}

/** Keeps the window around the view: when the view comes near its edge, the window moves. */
export function syncWindow(force = false): void {
  const ui = GR.ui;
  if (!ui || !hasBook() || GR.built !== sheet()) return;
  if (columnsStale()) {
    const [c0, c1] = GR.cwin;
    columnWindow();
    if (GR.cwin[0] !== c0 || GR.cwin[1] !== c1) { relayout(); return; }
  }
  const last = sheet().rows - 1;
  if (last < GR.fr) return;
  const [a, b] = viewRows();
  const [w0, w1] = GR.win;
  const lo = Math.max(GR.fr, a - SLACK), hi = Math.min(last, b + SLACK);
  if (!force && w1 >= w0 && lo >= w0 && hi <= w1) return;
  const fresh = renderRows(...wantWindow());
  applyMerges();
  for (const tr of fresh) paintRow(tr);
  measureRows();
  afterPaint();
}

// ---- merges ------------------------------------------------------------------------------------

/** Spans the head cell of every block in the rendered rows and hides the cells under it. */
function applyMerges(): void {
  for (const td of GR.spans) {
    td.rowSpan = 1; td.colSpan = 1;
    if (td._cov) { td._cov = false; td.classList.remove('mcov'); }
  }
  GR.spans = [];
  if (!GR.merges.any) return;
  const rendered = (r: number) => GR.rowEl.get(r);
  const rs = [...GR.rowEl.keys()];
  if (!rs.length) return;
  const lo = Math.min(...rs), hi = Math.max(...rs);
  for (const q of GR.merges.inRows(lo, hi)) {
    const [r1, c1, r2, c2] = q;
    let rows = 0;
    for (let r = r1; r <= r2; r++) if (rendered(r)) rows++;
    let cols = 0;
    for (let c = c1; c <= c2; c++) if (GR.colPos[c] >= 0) cols++;
    const headRow = rendered(r1), headPos = GR.colPos[c1];
    if (!headRow || headPos < 0) continue;
    const head = headRow.cells[headPos] as Cel;
    head.rowSpan = Math.max(1, rows);
    head.colSpan = Math.max(1, cols);
    GR.spans.push(head);
    for (let r = r1; r <= r2; r++) {
      const tr = rendered(r);
      if (!tr) continue;
      for (let c = c1; c <= c2; c++) {
        if (r === r1 && c === c1) continue;
        const p = GR.colPos[c];
        if (p < 0) continue;
        const td = tr.cells[p] as Cel;
        td._cov = true;
        td.classList.add('mcov');
        GR.spans.push(td);
      }
    }
  }
}

// ---- painting -----------------------------------------------------------------------------------

function hasSides(cell: { s?: { bo?: object; bd?: 1 } } | undefined): boolean {
  return !!cell?.s && (!!cell.s.bd || !!cell.s.bo);
}

/** Width the text of (r, c) may run over: the empty cells to its right that are rendered. */
function overflowRun(sh: Sheet, r: number, c: number): number {
  let w = 0;
  for (let cc = c + 1; cc < sh.cols && cc - c <= 60; cc++) {
    if (GR.colPos[cc] < 0) break;
    if (!emptyForOverflow(sh.cells[r + ',' + cc]) || GR.merges.at(r, cc)) break;
    w += GR.cols.size(cc);
  }
  return w;
}

function paintCell(td: Cel, tr: Row, p: number, r: number, c: number, sh: Sheet, s: number): boolean {
  const cells = sh.cells;
  const cell = cells[r + ',' + c];
  let blk: Quad | null = null;
  if (GR.merges.any) {
    blk = GR.merges.at(r, c);
    if (blk && (blk[0] !== r || blk[1] !== c)) { if (td._sig) wipe(td, tr, p); return false; }
  }
  const r2 = blk ? blk[2] : r, c2 = blk ? blk[3] : c;
  let bordered = hasSides(cell) || hasSides(cells[(r2 + 1) + ',' + c]) || hasSides(cells[r + ',' + (c2 + 1)]);
  if (blk && !bordered) {
    for (let cc = c; cc <= c2 && !bordered; cc++) bordered = hasSides(cells[r2 + ',' + cc]) || hasSides(cells[(r2 + 1) + ',' + cc]);
    for (let rr = r; rr <= r2 && !bordered; rr++) bordered = hasSides(cells[rr + ',' + c2]) || hasSides(cells[rr + ',' + (c2 + 1)]);
  }
  const cfAny = !!GRIDHOOKS.cfLook && (!!cell || !!GRIDHOOKS.cfPaints?.(s, r, c));
  if (!cell && !bordered && !blk && !cfAny) {
    if (td._sig) wipe(td, tr, p);
    return false;
  }
  const v = cell && cell.v !== '' ? calc().cellVal(s, r, c) : null;
  const text = shownText(cell, v, SG.showF);
  const st = cell?.s;
  let cf: CfLook | null = null;
  if (cfAny) { try { cf = GRIDHOOKS.cfLook!(s, r, c); } catch (e) { console.error(e); } }
  let css = cellCSS(st, v, cf);
  if (bordered) css += bdCSS(effB(sh, r, c, r2, c2), cf?.bg ?? st?.bg);
  let cls = '';
  if (st?.wr) cls += ' wr';
  let run = 0;
  if (mayOverflow(st, v, text, !!blk)) {
    run = overflowRun(sh, r, c);
    if (run) cls += ' ov';
  }
  const note = cell?.n ?? '';
  if (note) cls += ' nt';
  const sig = text + '\u0001' + css + '\u0001' + cls + '\u0001' + run + '\u0001' + note + '\u0001' + tr._base + GR.colBase[p];
  const auto = !!st && (!!st.wr || (st.fs !== undefined && st.fs > 12) || !!st.ff);
  if (sig === td._sig) return auto;
  td._sig = sig;
  td.className = GR.colCls[p] + tr._cls + (td._cov ? ' mcov' : '') + cls;
  td.style.cssText = GR.colBase[p] + tr._base + css;
  if (text) {
    const cv = document.createElement('div');
    cv.className = 'cv';
    cv.textContent = text;
    if (run) cv.style.width = `calc(100% + ${run}px)`;
    td.replaceChildren(cv);
  } else td.textContent = '';
  if (note) td.title = note; else td.removeAttribute('title');
  return auto;
}

function paintRow(tr: Row): void {
  const sh = sheet(), s = si();
  let auto = false;
  const n = tr.cells.length;
  for (let p = 1; p < n; p++) {
    const c = GR.colAt[p];
    if (c < 0) continue;
    if (paintCell(tr.cells[p] as Cel, tr, p, tr._r, c, sh, s)) auto = true;
  }
  tr._auto = auto;
}

/** Repaints cells: the given ones that are rendered, or every rendered row. Cells that did not change
 *  are left alone. */
export function paintCells(which?: Iterable<[number, number]>): void {
  if (!GR.ui || GR.built !== sheet()) return;
  if (!which) {
    for (const tr of GR.rowEl.values()) paintRow(tr);
  } else {
    const sh = sheet(), s = si();
    for (const [r, c] of which) {
      const tr = GR.rowEl.get(r), p = GR.colPos[c] ?? -1;
      if (!tr || p < 0) continue;
      paintCell(tr.cells[p] as Cel, tr, p, r, c, sh, s);
    }
  }
  measureRows();
}

/** Rows without a fixed height whose text is wrapped or large take the height the web view gives them. */
function measureRows(): void {
  const sh = sheet(), k = z();
  let changed = false;
  for (const tr of GR.rowEl.values()) {
    const r = tr._r;
    if (sh.rowH[r] !== undefined || (!tr._auto && !GR.autoH.has(r))) continue;
    const h = Math.round((tr.getBoundingClientRect().height / k) * 100) / 100;
    if (!h) continue;
    if (Math.abs(h - GR.rows.size(r)) < 0.5) continue;
    if (Math.abs(h - ROW_H) < 0.5) GR.autoH.delete(r); else GR.autoH.set(r, h);
    GR.rows.set(r, h);
    changed = true;
  }
  if (changed) {
    sizeSpacers();
    if (GR.fr) restick();
    picturesHook();
  }
}

function afterPaint(): void {
  for (const f of GRIDHOOKS.painted) { try { f(); } catch (e) { console.error(e); } }
}

/** Values and formatting repainted without rebuilding the table; the selection and status follow. */
export function refreshCells(): void {
  paintCells();
  afterPaint();
}

// ---- building -------------------------------------------------------------------------------------

/** Re-derives the frozen rows' offsets in place (after heights changed). */
function restick(): void {
  for (const tr of GR.rowEl.values()) {
    if (tr._r >= GR.fr) continue;
    const [base] = rowBase(tr._r);
    if (base === tr._base) continue;
    tr._base = base;
    (tr.cells[0] as Cel).style.cssText = base;
    for (let p = 1; p < tr.cells.length; p++) {
      const td = tr.cells[p] as Cel;
      td._sig = undefined;
      td.style.cssText = GR.colBase[p] + base;
    }
    paintRow(tr);
  }
}

/** Columns laid out again and every rendered row made anew (frozen panes, zoom, widths, the column window). */
function relayout(): void {
  const ui = GR.ui!;
  for (const tr of [...GR.rowEl.values()]) { tr.remove(); GR.rowEl.delete(tr._r); }
  GR.spans = [];
  layoutColumns();
  const sh = sheet();
  const frozen: Row[] = [];
  for (let r = 0; r < GR.fr; r++) {
    if (GR.rows.size(r) === 0) continue;
    const tr = newRow();
    setRow(tr, r);
    GR.rowEl.set(r, tr);
    frozen.push(tr);
  }
  ui.body.replaceChildren(...frozen, ui.top, ui.bot);
  GR.win = [GR.fr, GR.fr - 1];
  if (sh.rows > GR.fr) renderRows(...wantWindow());
  else sizeSpacers();
  applyMerges();
  for (const tr of GR.rowEl.values()) paintRow(tr);
  measureRows();
  afterPaint();
}

/** Frozen panes re-derived: after column or row resizing and zoom changes. */
export function applyFreeze(): void {
  if (!GR.ui || !hasBook()) return;
  const sh = sheet();
  GR.fr = Math.min(sh.frz?.r ?? 0, sh.rows);
  GR.fc = Math.min(sh.frz?.c ?? 0, sh.cols);
  GR.ui.table.style.zoom = String(z());
  columnWindow();
  relayout();
  picturesHook();
  renderSel();
}

/** The whole grid of the current sheet, rebuilt: when a workbook opens, the sheet changes, and after
 *  structural changes and undo. */
export function buildGrid(): void {
  const ui = GR.ui;
  if (!ui || !hasBook()) return;
  const sh = sheet();
  sh.merges ??= []; sh.rowH ??= {}; sh.hr ??= {}; sh.hc ??= {}; sh.colW ??= {};
  sh.cf ??= []; sh.dv ??= []; sh.ps ??= {};
  if (GR.built !== sh) GR.autoH = new Map();
  GR.built = sh;
  GR.merges = new MergeIndex(sh.merges);
  if (SG.ar >= sh.rows || SG.ac >= sh.cols) { SG.ar = 0; SG.ac = 0; SG.sel = { r1: 0, c1: 0, r2: 0, c2: 0 }; }
  buildAxes(sh);
  ui.table.classList.toggle('nogrid', !!book().nogrid);
  GR.fr = Math.min(sh.frz?.r ?? 0, sh.rows);
  GR.fc = Math.min(sh.frz?.c ?? 0, sh.cols);
  ui.table.style.zoom = String(z());
  GR.win = [0, -1];
  columnWindow();
  relayout();
  picturesHook();
  for (const f of GRIDHOOKS.built) { try { f(); } catch (e) { console.error(e); } }
  requestAnimationFrame(() => renderSel());
}

/** Row heights or column widths changed without a structural change: sizes again, rows again. */
export function resized(): void {
  if (!GR.ui || !hasBook()) return;
  buildAxes(sheet());
  applyFreeze();
}

// ---- cells and rectangles -----------------------------------------------------------------------

/** The element of cell (r, c) when it is rendered, else null. */
export function tdIf(r: number, c: number): HTMLTableCellElement | null {
  const tr = GR.rowEl.get(r);
  const p = c >= 0 && c < GR.colPos.length ? GR.colPos[c] : -1;
  return tr && p >= 0 ? (tr.cells[p] as HTMLTableCellElement) : null;
}

/** The element of cell (r, c); a row or column outside the window is scrolled into view first. */
export function td(r: number, c: number): HTMLTableCellElement | null {
  if (!hasBook()) return null;
  const sh = sheet();
  if (r < 0 || c < 0 || r >= sh.rows || c >= sh.cols) return null;
  return tdIf(r, c) ?? (ensure(r, c), tdIf(r, c));
}

/** The element that shows cell (r, c): the head of its merged block. */
export function visTd(r: number, c: number): HTMLTableCellElement | null {
  const q = GR.merges.at(r, c);
  return q ? tdIf(q[0], q[1]) : tdIf(r, c);
}

export interface Rect { x: number; y: number; w: number; h: number }

/** Rectangle of the range r1..r2 × c1..c2 (sorted) in content coordinates: from the elements of its
 *  first and last cells where they are rendered, from the sizes where not. */
export function rectOf(r1: number, c1: number, r2: number, c2: number): Rect | null {
  const ui = GR.ui;
  if (!ui || !hasBook()) return null;
  const sh = sheet();
  if (r1 < 0 || c1 < 0 || r1 >= sh.rows || c1 >= sh.cols) return null;
  r2 = Math.min(r2, sh.rows - 1); c2 = Math.min(c2, sh.cols - 1);
  const q1 = GR.merges.at(r1, c1), q2 = GR.merges.at(r2, c2);
  const er2 = q2 ? q2[2] : r2, ec2 = q2 ? q2[3] : c2;
  const g = geomRect(r1, c1, er2, ec2);
  const base = ui.cont.getBoundingClientRect();
  const a = q1 ? tdIf(q1[0], q1[1]) : tdIf(r1, c1);
  const b = q2 ? tdIf(q2[0], q2[1]) : tdIf(r2, c2);
  let x1 = g.x, y1 = g.y, x2 = g.x + g.w, y2 = g.y + g.h;
  if (a && a.offsetParent !== null) { const ra = a.getBoundingClientRect(); x1 = ra.left - base.left; y1 = ra.top - base.top; }
  if (b && b.offsetParent !== null) { const rb = b.getBoundingClientRect(); x2 = rb.right - base.left; y2 = rb.bottom - base.top; }
  return { x: x1, y: y1, w: Math.max(0, x2 - x1), h: Math.max(0, y2 - y1) };
}

/** Height and width the frozen rows and columns cover, in screen pixels. */
export function frozenSize(): { h: number; w: number } {
  const k = z();
  return { h: GR.rows.start(GR.fr) * k, w: GR.cols.start(GR.fc) * k };
}

/** Scrolls the wrapper until the cell is visible (below the header and frozen rows, right of the row
 *  numbers and frozen columns), then renders the rows there. */
export function ensure(r: number, c: number): void {
  const ui = GR.ui;
  if (!ui || !hasBook()) return;
  const sh = sheet();
  r = Math.max(0, Math.min(r, sh.rows - 1)); c = Math.max(0, Math.min(c, sh.cols - 1));
  const k = z();
  const q = GR.merges.at(r, c);
  const g = q ? geomRect(q[0], q[1], q[2], q[3]) : geomRect(r, c, r, c);
  const fz = frozenSize();
  const w = ui.wrap;
  if (r >= GR.fr) {
    const top = HEAD_H * k + 2 + fz.h;
    if (g.y - w.scrollTop < top) w.scrollTop = Math.max(0, g.y - top);
    else if (g.y + g.h > w.scrollTop + w.clientHeight - 2) w.scrollTop = g.y + g.h - w.clientHeight + 2;
  }
  if (c >= GR.fc) {
    const left = RH_W * k + 1 + fz.w;
    if (g.x - w.scrollLeft < left) w.scrollLeft = Math.max(0, g.x - left);
    else if (g.x + g.w > w.scrollLeft + w.clientWidth - 2) w.scrollLeft = g.x + g.w - w.clientWidth + 2;
  }
  syncWindow();
}

/** The cell under a point of the screen, or null (for dragging and dropping). */
export function cellAtPoint(x: number, y: number): [number, number] | null {
  const el = document.elementFromPoint(x, y) as HTMLElement | null;
  const cell = el?.closest?.('td.gc') as HTMLTableCellElement | null;
  if (cell && GR.ui?.table.contains(cell)) {
    const tr = cell.parentElement as Row;
    const c = GR.colAt[cell.cellIndex];
    if (c >= 0 && tr._r !== undefined) return [tr._r, c];
  }
  const ui = GR.ui;
  if (!ui || !hasBook()) return null;
  const base = ui.cont.getBoundingClientRect(), k = z();
  const mx = (x - base.left) / k - RH_W, my = (y - base.top) / k - HEAD_H;
  const sh = sheet();
  return [Math.max(0, Math.min(sh.rows - 1, GR.rows.at(Math.max(0, my)))), Math.max(0, Math.min(sh.cols - 1, GR.cols.at(Math.max(0, mx))))];
}

/** Row and column of a cell element of the grid, or null. */
export function cellOf(el: Element | null): [number, number] | null {
  const cell = el?.closest?.('td.gc') as HTMLTableCellElement | null;
  if (!cell || !GR.ui?.table.contains(cell)) return null;
  const tr = cell.parentElement as Row;
  const c = GR.colAt[cell.cellIndex];
  return c >= 0 && tr._r !== undefined ? [tr._r, c] : null;
}

/** A column's width while its grip is dragged: the sizes, the column element and the table's width. */
export function liveColWidth(c: number, w: number): void {
  const ui = GR.ui;
  if (!ui) return;
  GR.cols.set(c, w);
  const p = GR.colPos[c];
  const col = p >= 0 ? (ui.cg.children[p] as HTMLElement | undefined) : undefined;
  if (!col) return;
  const old = parseFloat(col.style.width) || 0;
  col.style.width = w + 'px';
  ui.table.style.width = (parseFloat(ui.table.style.width) || 0) + w - old + 'px';
}

setPainter({ build: buildGrid, refresh: refreshCells, sel: () => renderSelHook() });
let renderSelHook: () => void = () => {};
let picturesHook: () => void = () => {};
/** The picture layer registers its placing (re-run when sizes change). */
export function setPictureLayer(fn: () => void): void { picturesHook = fn; }
/** The selection drawing registers itself (it lives in its own module). */
export function setSelDrawing(fn: () => void): void { renderSelHook = fn; }
