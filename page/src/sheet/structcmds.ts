// Commands that move cells: inserting and deleting rows and columns, sorting, and the sheet tabs'
// rename, duplicate, move and delete. The remapper (engine/remap.ts) carries everything that points
// at cells; these commands record the step, ask what they must ask, and rebuild the grid.
import { dialog, h, toast } from '../core/ui';
import { persistSoon } from '../core/persist';
import { clamp } from '../core/util';
import {
  SHEET_NAME_MAX, deleteSheetAt, duplicateSheet, insDelSheet, insertOverflows, moveSheetTo, placeRows, sortOrder, type InsDel, type Value,
} from './engine';
import { SG, book, buildGrid, calc, hasBook, nsel, putCell, selectCell, sheet, si, step, stepMeta, usedExtent } from './editor';
import { GR } from './grid';
import { ED, commitEdit, focusGrid } from './editbox';

const INS_ROWS_MAX = 1000, INS_COLS_MAX = 100;

/** Ends an edit before a command acts; false when the edit must stay open. */
const ended = (): boolean => !ED.cur || commitEdit();

function rebuilt(): void {
  const sh = sheet();
  SG.ar = clamp(SG.ar, 0, sh.rows - 1);
  SG.ac = clamp(SG.ac, 0, sh.cols - 1);
  SG.sel = { r1: SG.ar, c1: SG.ac, r2: SG.ar, c2: SG.ac };
  calc().recalc();
  buildGrid();
  persistSoon();
}

/** Runs one insert or delete on the current sheet as one step; an insert that would push content
 *  past the sheet's edge is refused with a toast. */
export function insDelCmd(op: InsDel): boolean {
  const wb = book(), s = si();
  if (op.n <= 0) return false;
  if (insertOverflows(wb.sheets[s], op, calc(), s)) {
    toast(op.axis === 'r' ? 'Tidak bisa menyisipkan baris: isi di baris terakhir lembar akan terdorong keluar' : 'Tidak bisa menyisipkan kolom: isi di kolom terakhir lembar akan terdorong keluar', 4000);
    return false;
  }
  step('book');
  insDelSheet(calc(), wb, s, op);
  rebuilt();
  return true;
}

/** Rows above (`after` false) or below the selection, as many as it has (at most 1000). */
export function insertRows(after: boolean): void {
  const q = nsel();
  const n = Math.min(INS_ROWS_MAX, q.r2 - q.r1 + 1);
  insDelCmd({ axis: 'r', at: after ? q.r2 + 1 : q.r1, n, del: false });
}
export function insertCols(after: boolean): void {
  const q = nsel();
  const n = Math.min(INS_COLS_MAX, q.c2 - q.c1 + 1);
  insDelCmd({ axis: 'c', at: after ? q.c2 + 1 : q.c1, n, del: false });
}
/** Deletes the selected rows (columns); at least one stays. */
export function deleteRows(): void {
  const q = nsel(), sh = sheet();
  const n = Math.min(q.r2 - q.r1 + 1, sh.rows - 1);
  if (n > 0) insDelCmd({ axis: 'r', at: q.r1, n, del: true });
}
export function deleteCols(): void {
  const q = nsel(), sh = sheet();
  const n = Math.min(q.c2 - q.c1 + 1, sh.cols - 1);
  if (n > 0) insDelCmd({ axis: 'c', at: q.c1, n, del: true });
}

// ---- sorting ------------------------------------------------------------------------------------

/** Sorts the table of the selection by the active cell's column. `q` gives the table instead of
 *  the selection (the filter dialog); `keyCol` the column to sort by. */
export function sortSel(desc: boolean, q0?: { r1: number; c1: number; r2: number; c2: number }, keyCol = SG.ac): void {
  if (!hasBook() || !ended()) return;
  const s = si();
  const q = { ...(q0 ?? nsel()) };
  if (q.r1 === q.r2) { toast('Pilih beberapa baris untuk diurutkan', 3000); return; }
  const used = usedExtent(s);
  q.r2 = Math.min(q.r2, used.r);
  if (!q0 && q.c1 === q.c2) { q.c1 = 0; q.c2 = Math.max(used.c, keyCol); }
  if (q.r2 <= q.r1) { toast('Pilih beberapa baris untuk diurutkan', 3000); return; }
  const key = (r: number): Value => calc().cellVal(s, r, keyCol);
  // A text over a number: the first row is a header and stays.
  const k0 = key(q.r1), k1 = key(q.r1 + 1);
  if (typeof k0 === 'string' && k0 !== '' && typeof k1 === 'number') q.r1++;
  if (q.r2 <= q.r1) return;
  const keys: Value[] = [];
  for (let r = q.r1; r <= q.r2; r++) keys.push(key(r));
  const order = sortOrder(keys, q.r1, desc);
  step('book');
  placeRows(calc(), book(), s, q.r1, q.r2, q.c1, q.c2, order);
  rebuilt();
  SG.sel = { r1: q.r1, c1: q.c1, r2: q.r2, c2: q.c2 };
  SG.ar = q.r1; SG.ac = keyCol;
  toast(desc ? 'Diurutkan turun' : 'Diurutkan naik');
}

// ---- sheet tabs ---------------------------------------------------------------------------------

/** Steps of the sheet list also keep the sheets holding charts, whose ranges name sheets by index. */
function listStep(): void {
  step('list');
  book().sheets.forEach((sh, i) => { if (sh.imgs?.some((p) => p.ch)) stepMeta(i); });
}

function shown(i: number): void {
  book().active = i;
  SG.pic = null;
  selectCell(0, 0);
  if (GR.ui) { GR.ui.wrap.scrollTop = 0; GR.ui.wrap.scrollLeft = 0; }
  buildGrid();
  persistSoon();
  focusGrid();
}

/** A sheet name as typed: the characters [ ] : * ? / \ removed, trimmed, cut to 31. */
export const cleanSheetName = (s: string): string => s.replace(/[[\]:*?/\\]/g, '').trim().slice(0, SHEET_NAME_MAX);

export async function renameSheetDlg(i = si()): Promise<void> {
  if (!ended()) return;
  const wb = book(), sh = wb.sheets[i];
  if (!sh) return;
  const inp = h('input', { type: 'text', maxlength: String(SHEET_NAME_MAX), class: 'notr', value: sh.name }) as HTMLInputElement;
  const res = await dialog({
    title: 'Ganti nama lembar', ok: 'Simpan', body: h('label', { class: 'fld' }, h('span', null, 'Nama lembar'), inp),
    onOpen: () => { inp.focus(); inp.select(); },
    check: () => {
      const nu = cleanSheetName(inp.value);
      return nu && nu !== sh.name && wb.sheets.some((o, j) => j !== i && o.name.toUpperCase() === nu.toUpperCase()) ? 'Nama itu sudah dipakai' : null;
    },
  });
  const nu = cleanSheetName(inp.value);
  if (!res || res.r !== 'ok' || !nu || nu === sh.name) return;
  step('book');
  calc().renameSheet(i, nu);
  buildGrid();
  persistSoon();
}

/** Copies sheet i as "{first 26 characters} (k)", after it, and shows the copy. */
export function duplicateSheetCmd(i = si()): void {
  if (!ended()) return;
  const wb = book(), sh = wb.sheets[i];
  if (!sh) return;
  if (wb.sheets.length >= 100) { toast('Maksimal 100 lembar per buku kerja', 4000); return; }
  const base = sh.name.slice(0, 26);
  let k = 2;
  while (wb.sheets.some((o) => o.name.toUpperCase() === `${base} (${k})`.toUpperCase())) k++;
  listStep();
  const at = duplicateSheet(calc(), wb, i, `${base} (${k})`);
  shown(at);
}

/** Swaps sheet i with its neighbour (`by` −1 or 1); it stays in front. */
export function moveSheetCmd(i: number, by: -1 | 1): void {
  if (!ended()) return;
  const wb = book(), to = i + by;
  if (to < 0 || to >= wb.sheets.length) return;
  listStep();
  moveSheetTo(calc(), wb, i, to);
  wb.active = to;
  buildGrid();
  persistSoon();
}

/** "Hapus lembar": asks, then removes sheet i; references to it read #REF!. */
export async function deleteSheetCmd(i = si()): Promise<void> {
  if (!ended()) return;
  const wb = book(), sh = wb.sheets[i];
  if (!sh) return;
  if (wb.sheets.length < 2) { toast('Lembar terakhir tidak bisa dihapus', 3000); return; }
  const res = await dialog({
    title: 'Hapus lembar?', danger: true, ok: 'Hapus',
    body: h('p', null, 'Lembar ', h('b', { class: 'notr' }, sh.name), ' dan isinya akan dihapus. Bisa dibatalkan dengan Urungkan (Ctrl+Z).'),
  });
  if (!res || res.r !== 'ok' || book() !== wb || wb.sheets[i] !== sh) return;
  listStep();
  deleteSheetAt(calc(), wb, i, (own, r, c, cell) => putCell(r, c, cell, own));
  shown(wb.active);
}

/** The menu of a sheet tab. */
export function tabMenuItems(i: number): { label: string; fn: () => void; dis?: boolean }[] {
  const n = book().sheets.length;
  return [
    { label: 'Ganti nama…', fn: () => void renameSheetDlg(i) },
    { label: 'Gandakan lembar', fn: () => duplicateSheetCmd(i) },
    { label: 'Pindah ke kiri', fn: () => moveSheetCmd(i, -1), dis: i === 0 },
    { label: 'Pindah ke kanan', fn: () => moveSheetCmd(i, 1), dis: i === n - 1 },
    { label: 'Hapus lembar', fn: () => void deleteSheetCmd(i), dis: n < 2 },
  ];
}
