// Table operations of the document: the cell grid and every change that keeps it rectangular.
// Row and column operations work on grid positions, not on a cell's index in its row, so merged
// cells are widened, shortened or moved instead of leaving a ragged table or dropping content.

export type Cell = HTMLTableCellElement;

/** A cell's place in the grid: row, column, row span, column span. */
export interface Place { r: number; c: number; rs: number; cs: number }

/** The grid of a table: rows of cells (one per grid position, undefined where nothing covers it). */
export interface Grid {
  rows: HTMLTableRowElement[];
  at: (Cell | undefined)[][];
  pos: Map<Cell, Place>;
  ncol: number;
}

/** Cells of a row that belong to it (not to a nested table). */
const rowCells = (tr: HTMLTableRowElement): Cell[] => Array.from(tr.cells);

/** Grid positions computed the HTML way: each cell takes the first column not covered from an earlier row. */
export function tblGrid(table: HTMLTableElement): Grid {
  const rows = Array.from(table.rows);
  const at: (Cell | undefined)[][] = rows.map(() => []);
  const pos = new Map<Cell, Place>();
  let ncol = 0;
  rows.forEach((tr, r) => {
    let c = 0;
    for (const cell of rowCells(tr)) {
      while (at[r][c]) c++;
      const rs = Math.max(1, Math.min(cell.rowSpan || 1, rows.length - r));
      const cs = Math.max(1, cell.colSpan || 1);
      pos.set(cell, { r, c, rs, cs });
      for (let i = r; i < r + rs; i++) for (let j = c; j < c + cs; j++) at[i][j] = cell;
      c += cs;
      ncol = Math.max(ncol, c);
    }
  });
  return { rows, at, pos, ncol };
}

/** The table a cell belongs to. */
export const tableOf = (cell: Element): HTMLTableElement | null => cell.closest('table');

/** Cells of the table in document order, without those of nested tables. */
export function tableCells(table: HTMLTableElement): Cell[] {
  return Array.from(table.rows).flatMap(rowCells);
}

/** Rectangle (inclusive) spanned by the extents of two cells. */
export function spanRect(g: Grid, a: Cell, b: Cell): { r0: number; c0: number; r1: number; c1: number } | null {
  const p = g.pos.get(a), q = g.pos.get(b);
  if (!p || !q) return null;
  return {
    r0: Math.min(p.r, q.r), c0: Math.min(p.c, q.c),
    r1: Math.max(p.r + p.rs - 1, q.r + q.rs - 1), c1: Math.max(p.c + p.cs - 1, q.c + q.cs - 1),
  };
}

/** Cells whose top-left position lies in the rectangle spanned by two cells (the Shift+click choice). */
export function cellsInRect(table: HTMLTableElement, a: Cell, b: Cell): Cell[] {
  const g = tblGrid(table);
  const R = spanRect(g, a, b);
  if (!R) return [];
  const out: Cell[] = [];
  for (const [cell, p] of g.pos) if (p.r >= R.r0 && p.r <= R.r1 && p.c >= R.c0 && p.c <= R.c1) out.push(cell);
  return out;
}

/** A new empty cell: a line break inside, so the caret has somewhere to go. */
export function newCell(doc: Document, tag: 'td' | 'th' = 'td'): Cell {
  const c = doc.createElement(tag) as Cell;
  c.appendChild(doc.createElement('br'));
  return c;
}

const hasText = (c: Element) => (c.textContent || '').trim() !== '' || !!c.querySelector('img,table,hr');

/**
 * Merges the chosen cells into the cell at the top-left of their bounding rectangle. The rectangle grows
 * until no cell sticks out of it, so a merge never overlaps a span it did not include. Returns the staying cell,
 * or null when fewer than two cells were chosen.
 */
export function mergeCells(table: HTMLTableElement, chosen: Cell[]): Cell | null {
  if (chosen.length < 2) return null;
  const g = tblGrid(table);
  let r0 = Infinity, c0 = Infinity, r1 = -1, c1 = -1;
  const grow = (p: Place) => {
    r0 = Math.min(r0, p.r); c0 = Math.min(c0, p.c);
    r1 = Math.max(r1, p.r + p.rs - 1); c1 = Math.max(c1, p.c + p.cs - 1);
  };
  for (const c of chosen) { const p = g.pos.get(c); if (p) grow(p); }
  if (r1 < 0) return null;
  let inside: Set<Cell>;
  for (;;) {
    inside = new Set();
    for (let r = r0; r <= r1; r++) for (let c = c0; c <= c1; c++) { const x = g.at[r]?.[c]; if (x) inside.add(x); }
    const before = [r0, c0, r1, c1].join();
    for (const x of inside) grow(g.pos.get(x)!);
    if ([r0, c0, r1, c1].join() === before) break;
  }
  const keep = g.at[r0][c0] ?? [...inside][0];
  const others = tableCells(table).filter((c) => c !== keep && inside.has(c));
  for (const o of others) {
    if (hasText(o)) {
      if (!hasText(keep)) keep.innerHTML = '';
      keep.insertAdjacentHTML('beforeend', (keep.innerHTML ? ' ' : '') + o.innerHTML);
    }
    o.remove();
  }
  keep.rowSpan = r1 - r0 + 1;
  keep.colSpan = c1 - c0 + 1;
  if (keep.rowSpan === 1) keep.removeAttribute('rowspan');
  if (keep.colSpan === 1) keep.removeAttribute('colspan');
  keep.classList.remove('csel');
  if (!keep.classList.length) keep.removeAttribute('class');
  return keep;
}

/** Splits a merged cell back into single cells (new ones empty, of the same kind). False when it is not merged. */
export function splitCell(cell: Cell): boolean {
  const table = tableOf(cell);
  if (!table) return false;
  const g = tblGrid(table);
  const p = g.pos.get(cell);
  if (!p || (p.rs === 1 && p.cs === 1)) return false;
  const doc = cell.ownerDocument;
  const tag = cell.tagName.toLowerCase() as 'td' | 'th';
  for (let r = p.r; r < p.r + p.rs; r++) {
    const tr = g.rows[r];
    // Place after the last cell of the row left of the merged area (or the merged cell itself), else first.
    let ref: Cell | null = r === p.r ? cell : null;
    if (!ref) for (const x of rowCells(tr)) if (g.pos.get(x)!.c < p.c) ref = x;
    for (let c = p.c; c < p.c + p.cs; c++) {
      if (r === p.r && c === p.c) continue;
      const n = newCell(doc, tag);
      if (ref) ref.after(n); else tr.prepend(n);
      ref = n;
    }
  }
  cell.removeAttribute('rowspan');
  cell.removeAttribute('colspan');
  return true;
}

/** Equal column widths: 100 / n × the cell's column span percent, two decimals. */
export function equalWidths(table: HTMLTableElement): void {
  const g = tblGrid(table);
  if (!g.ncol) return;
  const w = (cs: number) => ((100 / g.ncol) * cs).toFixed(2) + '%';
  for (const [cell, p] of g.pos) cell.style.width = w(p.cs);
  // Imported column definitions would otherwise keep their old widths.
  table.querySelectorAll(':scope > colgroup > col').forEach((col) => {
    (col as HTMLElement).style.width = w(Math.max(1, (col as HTMLTableColElement).span || 1));
    col.removeAttribute('width');
  });
}

/** Swaps a cell's kind, carrying content and the span and style attributes over. */
function retag(cell: Cell, tag: 'td' | 'th'): Cell {
  const n = cell.ownerDocument.createElement(tag) as Cell;
  for (const a of ['colspan', 'rowspan', 'style']) { const v = cell.getAttribute(a); if (v !== null) n.setAttribute(a, v); }
  while (cell.firstChild) n.appendChild(cell.firstChild);
  cell.replaceWith(n);
  return n;
}

/** Header row on when the first row starts with a `td` (every first-row cell becomes `th`), else every cell becomes `td`. */
export function toggleHeaderRow(table: HTMLTableElement): void {
  const first = table.rows[0];
  if (!first || !first.cells[0]) return;
  if (first.cells[0].tagName === 'TD') rowCells(first).forEach((c) => retag(c, 'th'));
  else tableCells(table).forEach((c) => c.tagName === 'TH' && retag(c, 'td'));
}

/** Inserts an empty row above or below the cell's row; spans crossing the new row's place grow by one. */
export function insertRow(cell: Cell, below: boolean): HTMLTableRowElement | null {
  const table = tableOf(cell);
  if (!table) return null;
  const g = tblGrid(table);
  const tr = cell.parentElement as HTMLTableRowElement;
  const r = g.rows.indexOf(tr);
  const nr = tr.cloneNode(false) as HTMLTableRowElement;
  const grown = new Set<Cell>();
  for (let c = 0; c < g.ncol; c++) {
    const x = g.at[r]?.[c];
    const q = x && g.pos.get(x)!;
    const crosses = q && (below ? q.r + q.rs - 1 > r : q.r < r);
    if (crosses) {
      if (!grown.has(x!)) { grown.add(x!); x!.rowSpan = q!.rs + 1; }
      c = q!.c + q!.cs - 1;
    } else nr.appendChild(newCell(table.ownerDocument));
  }
  if (below) tr.after(nr); else tr.before(nr);
  return nr;
}

/** Inserts an empty column left or right of the cell's columns; spans crossing the new column's place widen. */
export function insertColumn(cell: Cell, right: boolean): void {
  const table = tableOf(cell);
  if (!table) return;
  const g = tblGrid(table);
  const p = g.pos.get(cell)!;
  const b = right ? p.c + p.cs : p.c; // the new column's grid index
  const widened = new Set<Cell>();
  g.rows.forEach((tr, r) => {
    const left = g.at[r][b - 1], rightCell = g.at[r][b];
    if (left && left === rightCell) {
      if (!widened.has(left)) { widened.add(left); left.colSpan = g.pos.get(left)!.cs + 1; }
      return;
    }
    const kindOf = (right ? left : rightCell) ?? left ?? rightCell;
    const tag = (kindOf?.tagName.toLowerCase() === 'th' ? 'th' : 'td') as 'td' | 'th';
    const n = newCell(table.ownerDocument, tag);
    const next = rowCells(tr).find((x) => g.pos.get(x)!.c >= b);
    if (next) next.before(n); else tr.appendChild(n);
  });
}

/** Deletes the cell's row; cells spanning through it shrink, and merged cells starting in it move down with their content.
 *  Returns true when the table itself was removed (it had only this grid row). */
export function deleteRow(cell: Cell): boolean {
  const table = tableOf(cell);
  if (!table) return false;
  const g = tblGrid(table);
  const tr = cell.parentElement as HTMLTableRowElement;
  const r = g.rows.indexOf(tr);
  if (g.rows.length <= 1) { table.remove(); return true; }
  const next = g.rows[r + 1];
  const seen = new Set<Cell>();
  for (let c = 0; c < g.ncol; c++) {
    const x = g.at[r][c];
    if (!x || seen.has(x)) continue;
    seen.add(x);
    const q = g.pos.get(x)!;
    if (q.rs <= 1) continue;
    x.rowSpan = q.rs - 1;
    if (x.rowSpan === 1) x.removeAttribute('rowspan');
    if (q.r === r && next) {
      const before = rowCells(next).find((y) => !seen.has(y) && g.pos.get(y)!.c > q.c);
      if (before) before.before(x); else next.appendChild(x);
    }
  }
  tr.remove();
  return false;
}

/** Deletes the grid column where the cell starts; wider cells narrow. Returns true when the table was removed
 *  (it had only one grid column). */
export function deleteColumn(cell: Cell): boolean {
  const table = tableOf(cell);
  if (!table) return false;
  const g = tblGrid(table);
  if (g.ncol <= 1) { table.remove(); return true; }
  const c = g.pos.get(cell)!.c;
  const seen = new Set<Cell>();
  for (let r = 0; r < g.rows.length; r++) {
    const x = g.at[r][c];
    if (!x || seen.has(x)) continue;
    seen.add(x);
    const q = g.pos.get(x)!;
    if (q.cs > 1) { x.colSpan = q.cs - 1; if (x.colSpan === 1) x.removeAttribute('colspan'); }
    else x.remove();
  }
  // A colgroup describing the old columns would now be one too long.
  const cols = table.querySelectorAll(':scope > colgroup > col');
  if (cols.length === g.ncol) cols[c].remove();
  return false;
}

/** The new table's HTML: rows × cols cells, `th` for the first row when asked, each holding a line break. */
export function tableHTML(rows: number, cols: number, header: boolean): string {
  let h = '<table><tbody>';
  for (let r = 0; r < rows; r++) {
    const tag = header && r === 0 ? 'th' : 'td';
    h += '<tr>' + `<${tag}><br></${tag}>`.repeat(cols) + '</tr>';
  }
  return h + '</tbody></table><p><br></p>';
}

/** Reads the insert-table dialog's numbers: unreadable → 3, else clamped. */
export function tableSize(rowsText: string, colsText: string): [number, number] {
  const n = (t: string, max: number) => {
    const v = parseInt(String(t).trim(), 10);
    return Number.isFinite(v) ? Math.min(max, Math.max(1, v)) : 3;
  };
  return [n(rowsText, 60), n(colsText, 20)];
}
