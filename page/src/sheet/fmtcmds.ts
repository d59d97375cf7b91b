// Formatting commands on the selection: styles, borders, merging, column widths and row heights,
// hiding and showing, notes, AutoSum and the format painter. Each records its undo step first
// (widths and heights record none) and ends with a repaint or a rebuild and a scheduled save.
import { dialog, h, toast } from '../core/ui';
import { persistSoon } from '../core/persist';
import { fontCSS } from '../core/edit';
import { addr, clearParseCache, MERGE_CELLS_MAX, NOTE_MAX, type Cell, type NumFmt, type Quad, type Style } from './engine';
import { SG, buildGrid, calc, nsel, putCell, selectCell, setCell, sheet, sheetChanged, si, step } from './editor';
import { GR, resized } from './grid';
import { renderSel } from './sel';
import { startEdit } from './editbox';
import { shownText } from './cellstyle';
import { BORDER_KINDS, FS_DEFAULT, borderStyle, dropSide, growSize, shrinkSize, withStyle, type Edge } from './formats';
import type { Sel } from './merges';
import { PTRHOOKS } from './pointer';

const VISIT_ALL = 5000;
const BORDER_MAX = 50000;
const MULTI_MAX = 5001;
const AUTOFIT_COLS = 201;
const PAINT_ROWS = 200, PAINT_COLS = 50;

/** Command state: the last border kind and the armed painter. */
export const FMT = {
  border: 'all',
  painter: null as null | { h: number; w: number; st: (Style | undefined)[] },
};

const ckey = (r: number, c: number): string => r + ',' + c;

/** Cells of the selection a style command visits: all of them, or for a large selection the records
 *  created in its first 200 rows and 52 columns plus the stored records inside it. */
function visitCells(q: Sel): [number, number][] {
  const n = (q.r2 - q.r1 + 1) * (q.c2 - q.c1 + 1);
  const out: [number, number][] = [];
  if (n <= VISIT_ALL) {
    for (let r = q.r1; r <= q.r2; r++) for (let c = q.c1; c <= q.c2; c++) out.push([r, c]);
    return out;
  }
  const seen = new Set<string>();
  for (let r = q.r1; r <= Math.min(q.r2, q.r1 + 199); r++) {
    for (let c = q.c1; c <= Math.min(q.c2, q.c1 + 51); c++) { out.push([r, c]); seen.add(ckey(r, c)); }
  }
  for (const k in sheet().cells) {
    if (seen.has(k)) continue;
    const p = k.indexOf(','), r = +k.slice(0, p), c = +k.slice(p + 1);
    if (r >= q.r1 && r <= q.r2 && c >= q.c1 && c <= q.c2) out.push([r, c]);
  }
  return out;
}

/** Changes the style of every visited cell of the selection with `fn` (one step). */
export function styleSel(fn: (s: Style) => Style | Record<string, unknown>): void {
  const sh = sheet();
  step();
  for (const [r, c] of visitCells(nsel())) {
    const cell = sh.cells[ckey(r, c)];
    const nu = withStyle(cell, fn({ ...cell?.s }) as Style);
    if (nu === null ? cell : JSON.stringify(nu) !== JSON.stringify(cell)) putCell(r, c, nu);
  }
  sheetChanged();
}

const activeStyle = (): Style => sheet().cells[ckey(SG.ar, SG.ac)]?.s ?? {};

export type Flag = 'b' | 'i' | 'u' | 'st' | 'wr';
/** Bold, italic, underline, strikethrough, wrap: on or off for the whole selection, by the active cell. */
export function toggleFlag(k: Flag): void {
  const on = !activeStyle()[k];
  styleSel((s) => ({ ...s, [k]: on ? 1 : null }));
}

/** Toolbar alignment: set, or removed when the active cell has it already (`toggle`). */
export function setAlign(al: 'left' | 'center' | 'right', toggle: boolean): void {
  const off = toggle && activeStyle().al === al;
  styleSel((s) => ({ ...s, al: off ? null : al }));
}
export function setVAlign(va: 'top' | 'middle' | 'bottom'): void {
  styleSel((s) => ({ ...s, va: va === 'middle' ? null : va }));
}
export const setColor = (key: 'c' | 'bg', v: string): void => styleSel((s) => ({ ...s, [key]: v }));
export const setFont = (ff: string): void => styleSel((s) => ({ ...s, ff: ff === 'Calibri' ? null : ff }));
export const setSize = (fs: number): void => styleSel((s) => ({ ...s, fs: fs === FS_DEFAULT ? null : fs }));
export const growFont = (up: boolean): void => {
  const fs = activeStyle().fs ?? FS_DEFAULT;
  setSize(up ? growSize(fs) : shrinkSize(fs));
};
export const setNumFmt = (nf: NumFmt | ''): void => styleSel((s) => ({ ...s, nf: nf || null }));
export const clearFormat = (): void => styleSel(() => ({}));

/** "Hapus semua (isi & format)": every record of the selection goes (one step). */
export function clearAll(): void {
  const q = nsel(), sh = sheet();
  const keys = visitCells(q).filter(([r, c]) => sh.cells[ckey(r, c)]);
  if (!keys.length) return;
  step();
  for (const [r, c] of keys) putCell(r, c, null);
  sheetChanged();
}

// ---- borders ------------------------------------------------------------------------------------

/** Applies border kind `k` to the selection; "Tanpa garis" also clears the lines its neighbours share. */
export function applyBorder(k: string): void {
  const q = nsel(), sh = sheet();
  if ((q.r2 - q.r1 + 1) * (q.c2 - q.c1 + 1) > BORDER_MAX) { toast('Pilihan terlalu besar untuk diberi garis tepi', 3500); return; }
  step();
  for (let r = q.r1; r <= q.r2; r++) {
    for (let c = q.c1; c <= q.c2; c++) {
      const e: Edge = { T: r === q.r1, B: r === q.r2, L: c === q.c1, R: c === q.c2 };
      const cell = sh.cells[ckey(r, c)];
      const nu = withStyle(cell, borderStyle(cell?.s, k, e));
      if (nu !== null || cell) putCell(r, c, nu);
    }
  }
  if (k === 'none') {
    const near = (r: number, c: number, side: 't' | 'b' | 'l' | 'r') => {
      const cell = sh.cells[ckey(r, c)];
      if (cell?.s) putCell(r, c, withStyle(cell, dropSide(cell.s, side)));
    };
    for (let c = q.c1; c <= q.c2; c++) { if (q.r1 > 0) near(q.r1 - 1, c, 'b'); near(q.r2 + 1, c, 't'); }
    for (let r = q.r1; r <= q.r2; r++) { if (q.c1 > 0) near(r, q.c1 - 1, 'r'); near(r, q.c2 + 1, 'l'); }
  }
  sheetChanged();
}

/** A border kind chosen from the menu is remembered for the toolbar's border button. */
export function chooseBorder(k: string): void {
  FMT.border = k;
  applyBorder(k);
}

export const borderItems = (): { k: string; label: string; ic: string }[] => BORDER_KINDS.map(({ k, label, ic }) => ({ k, label, ic }));

// ---- merging ------------------------------------------------------------------------------------

const meets = (m: Quad, q: Sel): boolean => !(m[2] < q.r1 || m[0] > q.r2 || m[3] < q.c1 || m[1] > q.c2);

/** Whether a merged block meets the selection. */
export const mergedInSel = (): boolean => sheet().merges.some((m) => meets(m, nsel()));
/** Whether the active cell is inside a merged block. */
export const activeMerged = (): boolean =>
  sheet().merges.some((m) => SG.ar >= m[0] && SG.ar <= m[2] && SG.ac >= m[1] && SG.ac <= m[3]);

/** Merges the selection ("Gabung & tengahkan" also centres); asks first when other cells hold values. */
export async function mergeSel(center: boolean): Promise<void> {
  const q = nsel(), sh = sheet();
  if (q.r1 === q.r2 && q.c1 === q.c2) { toast('Pilih beberapa sel untuk digabung', 3000); return; }
  if ((q.r2 - q.r1 + 1) * (q.c2 - q.c1 + 1) > MERGE_CELLS_MAX) { toast('Rentang terlalu besar untuk digabung', 3500); return; }
  const lost: [number, number][] = [];
  for (let r = q.r1; r <= q.r2; r++) for (let c = q.c1; c <= q.c2; c++) {
    if ((r !== q.r1 || c !== q.c1) && (sh.cells[ckey(r, c)]?.v ?? '') !== '') lost.push([r, c]);
  }
  if (lost.length) {
    const ok = await dialog({ title: 'Gabungkan sel?', body: h('p', null, 'Hanya isi sel kiri atas yang disimpan. Isi sel lain di pilihan ini akan dihapus.'), ok: 'Gabungkan' });
    if (!ok || ok.r !== 'ok') return;
  }
  step('meta');
  sh.merges = sh.merges.filter((m) => !meets(m, q));
  for (const [r, c] of lost) {
    const cell = sh.cells[ckey(r, c)];
    putCell(r, c, cell.s || cell.n ? { ...cell, v: '' } : null);
  }
  sh.merges = [...sh.merges, [q.r1, q.c1, q.r2, q.c2]];
  if (center) {
    const cell = sh.cells[ckey(q.r1, q.c1)];
    putCell(q.r1, q.c1, withStyle(cell, { ...cell?.s, al: 'center' }));
  }
  selectCell(q.r1, q.c1);
  SG.sel = { r1: q.r1, c1: q.c1, r2: q.r2, c2: q.c2 };
  structural();
}

/** Removes every merged block meeting the selection. */
export function unmergeSel(): void {
  const q = nsel(), sh = sheet();
  if (!sh.merges.some((m) => meets(m, q))) { toast('Tidak ada sel gabungan di pilihan ini', 3000); return; }
  step('meta');
  sh.merges = sh.merges.filter((m) => !meets(m, q));
  structural();
}

/** The toolbar merge button: unmerges when a block meets the selection, else merges and centres. */
export function toggleMerge(): void {
  if (mergedInSel()) unmergeSel(); else void mergeSel(true);
}

/** After a command that changed the sheet's layout: values, a rebuilt grid, a save. */
function structural(): void {
  clearParseCache();
  calc().recalc();
  buildGrid();
  persistSoon();
}

// ---- widths, heights, hiding --------------------------------------------------------------------

async function askNumber(title: string, label: string, min: number, max: number, value: number): Promise<number | null> {
  const inp = h('input', { type: 'number', min: String(min), max: String(max), value: String(value) });
  const res = await dialog({ title, body: h('label', { class: 'fld' }, h('span', null, label), inp), ok: 'OK', onOpen: () => { inp.focus(); inp.select(); } });
  if (!res || res.r !== 'ok') return null;
  return Number(inp.value);
}

const selCols = (): number[] => { const q = nsel(); const out: number[] = []; for (let c = q.c1; c <= q.c2; c++) out.push(c); return out; };
const selRows = (max = MULTI_MAX): number[] => { const q = nsel(); const out: number[] = []; for (let r = q.r1; r <= Math.min(q.r2, q.r1 + max - 1); r++) out.push(r); return out; };

/** "Lebar kolom…": one width for every selected column (no undo step). */
export async function colWidthDialog(): Promise<void> {
  const sh = sheet(), first = nsel().c1;
  const v = await askNumber('Lebar kolom', 'Lebar (piksel)', 20, 1000, sh.colW[first] ?? 100);
  if (v === null) return;
  const w = Number.isFinite(v) ? Math.max(20, Math.min(1000, Math.round(v))) : 100;
  sh.colW = { ...sh.colW };
  for (const c of selCols()) sh.colW[c] = w;
  sized();
}

/** "Tinggi baris…": one fixed height for the selected rows (no undo step). */
export async function rowHeightDialog(): Promise<void> {
  const sh = sheet(), first = nsel().r1;
  const shown = GR.rows.size(first);
  const v = await askNumber('Tinggi baris', 'Tinggi (piksel)', 16, 800, sh.rowH[first] ?? (shown || 24));
  if (v === null) return;
  const hgt = Number.isFinite(v) ? Math.max(16, Math.min(800, Math.round(v))) : 24;
  sh.rowH = { ...sh.rowH };
  for (const r of selRows()) sh.rowH[r] = hgt;
  sized();
}

/** "Tinggi baris otomatis": the selected rows lose their fixed heights. */
export function autoRowHeight(): void {
  const sh = sheet();
  sh.rowH = { ...sh.rowH };
  for (const r of selRows()) delete sh.rowH[r];
  sized();
}

let measurer: CanvasRenderingContext2D | null = null;
/** Width of the widest line of a text in a cell's font. */
function textWidth(text: string, s: Style | undefined): number {
  measurer ??= document.createElement('canvas').getContext('2d');
  if (!measurer) return text.length * 7;
  const pt = s?.fs ?? FS_DEFAULT;
  measurer.font = `${s?.i ? 'italic ' : ''}${s?.b ? 'bold ' : ''}${(pt * 4) / 3}px ${fontCSS(s?.ff ?? 'Calibri')}`;
  return Math.max(...text.split('\n').map((l) => measurer!.measureText(l).width));
}

/** "Lebar kolom otomatis" and a double-click on a column grip: each column as wide as its widest text. */
export function autoColWidth(cols = selCols()): void {
  const sh = sheet(), s = si();
  const list = cols.slice(0, AUTOFIT_COLS);
  const want = new Set(list);
  const widest = new Map<number, number>();
  const spanning = new Set<string>();
  for (const m of sh.merges) if (m[3] > m[1]) for (let r = m[0]; r <= m[2]; r++) for (let c = m[1]; c <= m[3]; c++) spanning.add(ckey(r, c));
  for (const k in sh.cells) {
    const p = k.indexOf(','), r = +k.slice(0, p), c = +k.slice(p + 1);
    if (!want.has(c) || spanning.has(k)) continue;
    const cell = sh.cells[k];
    if (cell.v === '') continue;
    const text = shownText(cell, calc().cellVal(s, r, c), SG.showF);
    if (text) widest.set(c, Math.max(widest.get(c) ?? 0, textWidth(text, cell.s)));
  }
  sh.colW = { ...sh.colW };
  for (const c of list) {
    const w = widest.get(c);
    if (w === undefined) delete sh.colW[c];
    else sh.colW[c] = Math.max(30, Math.min(800, Math.ceil(w + 16)));
  }
  sized();
}

function sized(): void {
  resized();
  renderSel();
  persistSoon();
}

/** Hides the selected rows (at most 5001) or columns. One step. */
export function hideSel(rows: boolean): void {
  const sh = sheet();
  step('meta');
  if (rows) { sh.hr = { ...sh.hr }; for (const r of selRows()) sh.hr[r] = 1; }
  else { sh.hc = { ...sh.hc }; for (const c of selCols()) sh.hc[c] = 1; }
  structural();
}

/** Shows hidden rows or columns: all of them when the whole sheet's rows (columns) are selected,
 *  else those from one before to one after the selection. One step. */
export function showSel(rows: boolean): void {
  const sh = sheet(), q = nsel();
  const all = rows ? q.r1 === 0 && q.r2 >= sh.rows - 1 : q.c1 === 0 && q.c2 >= sh.cols - 1;
  const lo = (rows ? q.r1 : q.c1) - 1, hi = (rows ? q.r2 : q.c2) + 1;
  const map = rows ? sh.hr : sh.hc;
  const gone = Object.keys(map).filter((k) => all || (+k >= lo && +k <= hi));
  if (!gone.length) return;
  step('meta');
  const nu = { ...map };
  for (const k of gone) delete nu[k];
  if (rows) sh.hr = nu; else sh.hc = nu;
  structural();
}

// ---- notes --------------------------------------------------------------------------------------

/** The note dialog of the active cell: save, or remove ("Hapus catatan"). One step. */
export async function noteDialog(): Promise<void> {
  const r = SG.ar, c = SG.ac, cell = sheet().cells[ckey(r, c)];
  const ta = h('textarea', { rows: 5, maxlength: String(NOTE_MAX), class: 'notr' }) as HTMLTextAreaElement;
  ta.value = cell?.n ?? '';
  const res = await dialog({
    title: h('span', null, 'Catatan sel ', h('span', { class: 'notr' }, addr(r, c))), body: ta, ok: 'Simpan',
    extra: cell?.n ? { label: 'Hapus catatan', danger: true } : null, onOpen: () => ta.focus(),
  });
  if (!res) return;
  const text = res.r === 'extra' ? '' : ta.value.trim().slice(0, NOTE_MAX);
  const now = sheet().cells[ckey(r, c)];
  if ((now?.n ?? '') === text) return;
  step();
  const nu: Cell = { ...(now ?? { v: '' }) };
  if (text) nu.n = text; else delete nu.n;
  putCell(r, c, nu.v === '' && !nu.s && !nu.n ? null : nu);
  sheetChanged();
}

export const hasNote = (): boolean => !!sheet().cells[ckey(SG.ar, SG.ac)]?.n;

// ---- AutoSum ------------------------------------------------------------------------------------

const isNum = (r: number, c: number): boolean => r >= 0 && c >= 0 && typeof calc().cellVal(si(), r, c) === 'number';

/** "Σ": a sum below a column selection, or over the numbers above (else left of) the active cell. */
export function autoSum(): void {
  const q = nsel(), sh = sheet();
  if (q.c1 === q.c2 && q.r2 > q.r1) {
    const r = Math.min(q.r2 + 1, sh.rows - 1);
    const last = r === q.r2 ? q.r2 - 1 : q.r2;
    setCell(r, q.c1, `=SUM(${addr(q.r1, q.c1)}:${addr(last, q.c1)})`);
    return;
  }
  const r = SG.ar, c = SG.ac;
  let up = r - 1;
  while (isNum(up, c)) up--;
  if (up < r - 1) { setCell(r, c, `=SUM(${addr(up + 1, c)}:${addr(r - 1, c)})`); return; }
  let left = c - 1;
  while (isNum(r, left)) left--;
  if (left < c - 1) { setCell(r, c, `=SUM(${addr(r, left + 1)}:${addr(r, c - 1)})`); return; }
  startEdit(true, '=SUM(');
}

// ---- format painter -----------------------------------------------------------------------------

/** Arms the painter with the selection's styles (first 200 rows, 50 columns), or disarms it. */
export function togglePainter(): void {
  if (FMT.painter) { FMT.painter = null; renderSel(); return; }
  const q = nsel(), sh = sheet();
  const hgt = Math.min(PAINT_ROWS, q.r2 - q.r1 + 1), w = Math.min(PAINT_COLS, q.c2 - q.c1 + 1);
  const st: (Style | undefined)[] = [];
  for (let i = 0; i < hgt; i++) for (let j = 0; j < w; j++) st.push(sh.cells[ckey(q.r1 + i, q.c1 + j)]?.s);
  FMT.painter = { h: hgt, w, st };
  toast('Kuas format aktif: pilih sel tujuan. Esc untuk batal.', 2500);
  renderSel();
}

/** Escape in the grid: the painter is put away. True when it was armed. */
export function cancelPainter(): boolean {
  if (!FMT.painter) return false;
  FMT.painter = null;
  toast('Kuas format dibatalkan');
  renderSel();
  return true;
}

/** A press and release on the grid while armed: the styles repeat over the selection, once. */
export function paintSel(): void {
  const p = FMT.painter;
  if (!p) return;
  FMT.painter = null;
  const q = nsel(), sh = sheet();
  step();
  for (let r = q.r1; r <= Math.min(q.r2, q.r1 + MULTI_MAX - 1); r++) {
    for (let c = q.c1; c <= Math.min(q.c2, q.c1 + AUTOFIT_COLS - 1); c++) {
      const s = p.st[((r - q.r1) % p.h) * p.w + ((c - q.c1) % p.w)];
      const cell = sh.cells[ckey(r, c)];
      if (!cell && !s) continue;
      putCell(r, c, withStyle(cell, s ? { ...s } : undefined));
    }
  }
  sheetChanged();
}

// A selection made by the pointer while the painter is armed takes its styles.
PTRHOOKS.fitCol = (c) => autoColWidth([c]);
PTRHOOKS.selected = () => {
  if (!FMT.painter) return false;
  paintSel();
  return true;
};
