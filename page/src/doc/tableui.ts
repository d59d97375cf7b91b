// Tables in the page: choosing cells, the table menu and toolbar actions, Tab navigation.

import { toast, type MenuEntry } from '../core/ui';
import { ED, pageRange, selectRange, docChanged, updDocTb, insertHTML, restoreSel, onDocLoad } from './editor';
import {
  cellsInRect, mergeCells, splitCell, equalWidths, toggleHeaderRow, insertRow, insertColumn, deleteRow,
  deleteColumn, tableCells, tableOf, type Cell,
} from './table';

let anchor: Cell | null = null;
/** Colour of the cell picker. */
export const CELLCOLOR = { v: '#fde9a9' };

onDocLoad(() => { anchor = null; });

/** The cell holding the cursor (or the saved selection), inside the page. */
export function cellAtCursor(): Cell | null {
  const r = pageRange() || ED.savedRange;
  if (!r) return null;
  const n = r.startContainer.nodeType === 1 ? r.startContainer as Element : r.startContainer.parentElement;
  const c = n?.closest('td,th') as Cell | null;
  return c && ED.page?.contains(c) ? c : null;
}

const chosen = (): Cell[] => Array.from(ED.page?.querySelectorAll<Cell>('.csel') || []);
function clearChoice(): void {
  for (const c of chosen()) { c.classList.remove('csel'); if (!c.classList.length) c.removeAttribute('class'); }
}

/** Mouse press in the page: clears the choice; a press in a cell anchors, Shift+press chooses the rectangle. */
export function cellMouseDown(e: MouseEvent): void {
  if (e.button !== 0) return;
  clearChoice();
  const cell = (e.target as Element).closest?.('td,th') as Cell | null;
  if (!cell || !ED.page?.contains(cell)) { anchor = null; return; }
  if (e.shiftKey && anchor && anchor.isConnected && anchor !== cell && tableOf(anchor) === tableOf(cell)) {
    e.preventDefault();
    for (const c of cellsInRect(tableOf(cell)!, anchor, cell)) c.classList.add('csel');
    return;
  }
  anchor = cell;
}

/** Wraps an operation on the cursor's cell: nothing outside a table. */
function onCell(fn: (c: Cell) => void, refresh = true): () => void {
  return () => {
    const c = cellAtCursor();
    if (!c) return;
    fn(c);
    docChanged();
    if (refresh) updDocTb();
  };
}

/** Puts the cursor at the start of a cell. */
function caretIn(c: Cell, selectAll: boolean): void {
  const r = document.createRange();
  r.selectNodeContents(c);
  if (!selectAll) r.collapse(true);
  ED.page?.focus({ preventScroll: true });
  selectRange(r);
}

export const TBL = {
  rowBelow: onCell((c) => insertRow(c, true)),
  rowAbove: onCell((c) => insertRow(c, false)),
  colRight: onCell((c) => insertColumn(c, true)),
  colLeft: onCell((c) => insertColumn(c, false)),
  rowDel: onCell((c) => { deleteRow(c); }),
  colDel: onCell((c) => { deleteColumn(c); }),
  tblDel: onCell((c) => { tableOf(c)?.remove(); }),
  merge: () => {
    const cs = chosen();
    const t = cs[0] && tableOf(cs[0]);
    if (cs.length < 2 || !t) { toast('Pilih beberapa sel: klik sel pertama, lalu Shift+klik sel terakhir'); return; }
    const keep = mergeCells(t, cs);
    if (keep) caretIn(keep, false);
    docChanged();
    updDocTb();
    toast('Sel digabung');
  },
  split: () => {
    const c = cellAtCursor();
    if (!c) return;
    if (!splitCell(c)) { toast('Sel ini tidak hasil gabungan'); return; }
    docChanged();
  },
  equal: onCell((c) => equalWidths(tableOf(c)!), false),
  header: onCell((c) => toggleHeaderRow(tableOf(c)!), false),
  /** Colour (or none) on the chosen cells, else on the cursor's cell. */
  color: (v: string | null) => {
    const cs = chosen().length ? chosen() : [cellAtCursor()].filter((x): x is Cell => !!x);
    if (!cs.length) return;
    for (const c of cs) {
      if (v) c.style.backgroundColor = v; else c.style.removeProperty('background-color');
      if (!c.getAttribute('style')) c.removeAttribute('style');
    }
    docChanged();
  },
  borders: (on: boolean) => onCell((c) => { tableOf(c)!.classList.toggle('nob', !on); if (!tableOf(c)!.classList.length) tableOf(c)!.removeAttribute('class'); }, false)(),
};

let pickColor: () => void = () => {};
/** The cell colour picker is opened by the toolbar; the menu entry asks it. */
export function setCellPicker(fn: () => void): void { pickColor = fn; }

/** The table menu: also the "Tabel" menu's lower part and the context menu of a cell. */
export function tblMenuItems(): MenuEntry[] {
  const dis = !cellAtCursor();
  const it = (label: string, fn: () => void): MenuEntry => ({ label, dis, fn: () => { restoreSel(); fn(); } });
  return [
    it('Sisipkan baris di atas', TBL.rowAbove),
    it('Sisipkan baris di bawah', TBL.rowBelow),
    it('Sisipkan kolom di kiri', TBL.colLeft),
    it('Sisipkan kolom di kanan', TBL.colRight),
    '-',
    it('Gabung sel yang dipilih', TBL.merge),
    it('Pisahkan sel', TBL.split),
    it('Samakan lebar kolom', TBL.equal),
    it('Baris judul (tebal & berwarna)', TBL.header),
    '-',
    it('Warna sel…', () => pickColor()),
    it('Hapus warna sel', () => TBL.color(null)),
    it('Tampilkan garis tabel', () => TBL.borders(true)),
    it('Tanpa garis (untuk tanda tangan / tata letak)', () => TBL.borders(false)),
    '-',
    it('Hapus baris', TBL.rowDel),
    it('Hapus kolom', TBL.colDel),
    it('Hapus tabel', TBL.tblDel),
  ];
}

/** Tab in a cell: next or previous cell (content selected); past the last cell a new row. True when handled. */
export function tableTab(back: boolean): boolean {
  const c = cellAtCursor();
  if (!c) return false;
  const t = tableOf(c)!;
  const cells = tableCells(t);
  const i = cells.indexOf(c);
  if (!back && i === cells.length - 1) {
    insertRow(c, true);
    const grown = tableCells(t);
    caretIn(grown[Math.min(i + 1, grown.length - 1)], false);
    docChanged();
    updDocTb();
    return true;
  }
  const j = Math.max(0, Math.min(cells.length - 1, i + (back ? -1 : 1)));
  caretIn(cells[j], true);
  return true;
}

/** Inserts a new table at the saved selection. */
export function insertTable(html: string): void {
  insertHTML(html);
}
