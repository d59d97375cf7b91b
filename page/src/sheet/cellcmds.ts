// Inserting and deleting cells: the selection's block is inserted with the cells of its columns
// moving down (or of its rows moving right), or deleted with the neighbours moving up (or left).
// The remapper (engine/remap.ts) carries formulas, merges, ranges, pictures and charts along.
import { dialog, h, toast } from '../core/ui';
import { persistSoon } from '../core/persist';
import { cellShiftBlock, mapCellShift, type CellShift } from './engine';
import { book, buildGrid, calc, hasBook, nsel, si, step } from './editor';
import { ED, commitEdit, focusGrid } from './editbox';

/** Most rows (columns) one insert pushes the cells by, as for inserting rows (columns). */
const SHIFT_ROWS_MAX = 1000, SHIFT_COLS_MAX = 100;

/** Which way the cells go: 'r' along the rows (down on insert, up on delete), 'c' along the columns. */
export type ShiftAxis = 'r' | 'c';

const REFUSED = {
  edge: 'Tidak bisa menyisipkan sel: isi di tepi lembar akan terdorong keluar',
  merge: 'Tidak bisa menggeser sel: sebagian sel gabungan akan terpotong',
} as const;

/** The shift of the selection's block. */
export function selShift(axis: ShiftAxis, del: boolean): CellShift {
  const q = nsel();
  if (axis === 'r') {
    const n = q.r2 - q.r1 + 1;
    return { axis, at: q.r1, n: del ? n : Math.min(SHIFT_ROWS_MAX, n), del, b1: q.c1, b2: q.c2 };
  }
  const n = q.c2 - q.c1 + 1;
  return { axis, at: q.c1, n: del ? n : Math.min(SHIFT_COLS_MAX, n), del, b1: q.r1, b2: q.r2 };
}

/** Runs one cell shift on the current sheet as one step; a refused one says why. */
export function shiftCells(axis: ShiftAxis, del: boolean): boolean {
  if (!hasBook() || (ED.cur && !commitEdit())) return false;
  const wb = book(), s = si(), op = selShift(axis, del);
  const why = cellShiftBlock(wb.sheets[s], op);
  if (why) { toast(REFUSED[why], 4000); return false; }
  step('book');
  mapCellShift(calc(), wb, s, op);
  calc().recalc();
  buildGrid();
  persistSoon();
  return true;
}

/** "Sisipkan sel…" (`del` false) or "Hapus sel…": asks which way the cells go, then shifts. */
export async function cellsDialog(del: boolean): Promise<void> {
  if (!hasBook() || (ED.cur && !commitEdit())) return;
  const wb = book(), q = nsel();
  // A tall block pushes its rows sideways, a wide one its columns up or down.
  const first: ShiftAxis = q.r2 - q.r1 > q.c2 - q.c1 ? 'c' : 'r';
  const radio = (axis: ShiftAxis, label: string) => {
    const inp = h('input', { type: 'radio', name: 'cshift', value: axis, checked: axis === first }) as HTMLInputElement;
    return h('label', { class: 'chk' }, inp, label);
  };
  const res = await dialog({
    title: del ? 'Hapus sel' : 'Sisipkan sel', ok: del ? 'Hapus' : 'Sisipkan',
    body: del
      ? [radio('c', 'Geser sel ke kiri'), radio('r', 'Geser sel ke atas')]
      : [radio('c', 'Geser sel ke kanan'), radio('r', 'Geser sel ke bawah')],
  });
  if (!res || res.r !== 'ok' || book() !== wb) { focusGrid(); return; }
  const axis = res.dlg.querySelector<HTMLInputElement>('input[name=cshift]:checked')?.value === 'c' ? 'c' : 'r';
  shiftCells(axis, del);
  focusGrid();
}
