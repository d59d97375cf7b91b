// Moving around the grid: the active cell by steps and jumps, the selection's moving corner, whole
// rows, columns and the sheet, and addresses typed into the name box.
import { COLI, type Sheet } from './engine';
import { SG, book, selectCell, sheet, usedExtent } from './editor';

const sheetIndex = (sh: Sheet): number => Math.max(0, book().sheets.indexOf(sh));
import { GR, ensure } from './grid';
import { renderSel } from './sel';

const hiddenRow = (sh: Sheet, r: number): boolean => GR.rows.size(r) === 0 && r < sh.rows;
const hiddenCol = (sh: Sheet, c: number): boolean => GR.cols.size(c) === 0 && c < sh.cols;

/** Moves the active cell by (dr, dc): from the far edge of its block when moving down or right,
 *  clamped to the sheet, past hidden rows and columns, onto the head of a block; the selection
 *  becomes that cell, scrolled into view. */
export function moveA(dr: number, dc: number): void {
  const sh = sheet();
  let r = SG.ar, c = SG.ac;
  const own = GR.merges.at(r, c);
  if (own) { if (dr > 0) r = own[2]; if (dc > 0) c = own[3]; }
  r = Math.max(0, Math.min(sh.rows - 1, r + dr));
  c = Math.max(0, Math.min(sh.cols - 1, c + dc));
  r = skip(r, dr, sh.rows, (x) => hiddenRow(sh, x), SG.ar);
  c = skip(c, dc, sh.cols, (x) => hiddenCol(sh, x), SG.ac);
  const q = GR.merges.at(r, c);
  if (q) { r = q[0]; c = q[1]; }
  goTo(r, c);
}

/** Passes hidden positions further in the direction of the move; stays at `from` when only hidden ones
 *  remain; with no move on this axis a hidden position goes forward to the next shown one. */
function skip(p: number, d: number, n: number, hidden: (x: number) => boolean, from: number): number {
  if (!hidden(p)) return p;
  const dir = d < 0 ? -1 : 1;
  for (let x = p; x >= 0 && x < n; x += dir) if (!hidden(x)) return x;
  if (d === 0) for (let x = p; x >= 0; x--) if (!hidden(x)) return x;
  return from;
}

/** The active cell and the selection become (r, c), scrolled into view. */
export function goTo(r: number, c: number): void {
  selectCell(r, c);
  ensure(r, c);
  renderSel();
}

/** Moves the selection's moving corner by (dr, dc), clamped, and scrolls it into view. */
export function extend(dr: number, dc: number): void {
  const sh = sheet();
  SG.sel = { ...SG.sel, r2: Math.max(0, Math.min(sh.rows - 1, SG.sel.r2 + dr)), c2: Math.max(0, Math.min(sh.cols - 1, SG.sel.c2 + dc)) };
  ensure(SG.sel.r2, SG.sel.c2);
  renderSel();
}

/** Sets the moving corner to (r, c). */
export function extendTo(r: number, c: number): void {
  SG.sel = { ...SG.sel, r2: r, c2: c };
  renderSel();
}

const filled = (sh: Sheet, r: number, c: number): boolean => { const x = sh.cells[r + ',' + c]; return !!x && x.v !== ''; };

/** Where Ctrl with an arrow goes from (r, c) along one axis: to the edge of the block of filled cells,
 *  or, from an edge or an empty cell, to the next filled cell (the sheet's edge when there is none). */
export function jumpEdge(sh: Sheet, r: number, c: number, dr: number, dc: number): [number, number] {
  const inside = (rr: number, cc: number) => rr >= 0 && cc >= 0 && rr < sh.rows && cc < sh.cols;
  let rr = r + dr, cc = c + dc;
  if (!inside(rr, cc)) return [r, c];
  if (filled(sh, r, c) && filled(sh, rr, cc)) {
    while (inside(rr + dr, cc + dc) && filled(sh, rr + dr, cc + dc)) { rr += dr; cc += dc; }
    return [rr, cc];
  }
  // Bounded by the sheet's used part: past the last filled row or column nothing is found.
  const ext = usedExtent(sheetIndex(sh));
  while (inside(rr, cc) && !filled(sh, rr, cc)) {
    if ((dr > 0 && rr > ext.r) || (dc > 0 && cc > ext.c)) return dr > 0 ? [sh.rows - 1, c] : [r, sh.cols - 1];
    rr += dr; cc += dc;
  }
  return inside(rr, cc) ? [rr, cc] : [Math.max(0, Math.min(sh.rows - 1, rr - dr)), Math.max(0, Math.min(sh.cols - 1, cc - dc))];
}

/** Ctrl+End: the last used row and column. */
export function lastCell(sh: Sheet): [number, number] {
  const e = usedExtent(sheetIndex(sh));
  return [Math.max(0, e.r), Math.max(0, e.c)];
}

export function selectCols(c1: number, c2: number): void {
  const sh = sheet();
  SG.ar = 0; SG.ac = c1;
  SG.sel = { r1: 0, c1, r2: sh.rows - 1, c2 };
  renderSel();
}

export function selectRows(r1: number, r2: number): void {
  const sh = sheet();
  SG.ar = r1; SG.ac = 0;
  SG.sel = { r1, c1: 0, r2, c2: sh.cols - 1 };
  renderSel();
}

/** Ctrl+A and the corner: the whole sheet with A1 active. */
export function selectAll(): void {
  const sh = sheet();
  SG.ar = 0; SG.ac = 0;
  SG.sel = { r1: 0, c1: 0, r2: sh.rows - 1, c2: sh.cols - 1 };
  renderSel();
}

const ADDR = /^\s*\$?([A-Za-z]{1,3})\$?(\d{1,7})\s*$/;

/** An address ("B7") or a range ("A1:C5") of the sheet, or null. */
export function parseAddr(text: string, sh: Sheet): { r1: number; c1: number; r2: number; c2: number } | null {
  const parts = text.split(':');
  if (parts.length > 2) return null;
  const cells = parts.map((p) => {
    const m = ADDR.exec(p);
    if (!m) return null;
    const r = Number(m[2]) - 1, c = COLI(m[1]);
    return r >= 0 && c >= 0 && r < sh.rows && c < sh.cols ? [r, c] as const : null;
  });
  if (cells.some((x) => !x)) return null;
  const [a, b] = [cells[0]!, cells[cells.length - 1]!];
  return { r1: a[0], c1: a[1], r2: b[0], c2: b[1] };
}

/** The name box jump: the range selected with its first cell active and scrolled into view. */
export function jumpTo(q: { r1: number; c1: number; r2: number; c2: number }): void {
  SG.ar = q.r1; SG.ac = q.c1;
  SG.sel = { ...q };
  ensure(q.r1, q.c1);
  renderSel();
}
