// The sheet tool's register and its change path: the workbook on screen, the active cell and
// selection, the one setter every cell write goes through (undo capture and the evaluator), the
// undo history, and what follows a change (repaint, selection, scheduled save).
import { S } from '../core/state';
import { persistSoon } from '../core/persist';
import { toast } from '../core/ui';
import { clamp } from '../core/util';
import { calcFor, cellsFromSnap, clearParseCache, editTxt, setWb, storeInput, type Calc, type Cell, type CellsSnap, type Sheet, type Style, type Workbook } from './engine';
import * as H from './history';
import { norm, type Sel } from './merges';
import type { Clip } from './clip';

/** The view a step records and undo brings back. */
export interface View { s: number; ar: number; ac: number; sel: Sel }

/** State of the sheet tool that is not stored in the workbook. */
export const SG = {
  /** Active cell. */
  ar: 0, ac: 0,
  /** Selection as made: anchor r1, c1 and moving corner r2, c2. */
  sel: { r1: 0, c1: 0, r2: 0, c2: 0 } as Sel,
  zoom: 1,
  showF: false,
  hist: H.newHistory(),
  clip: null as Clip | null,
  /** Sheet and range of the last copy. */
  marquee: null as { s: number; q: Sel } | null,
  /** Identity of the selected picture. */
  pic: null as string | null,
};

export const book = (): Workbook => S.sheet as unknown as Workbook;
export const hasBook = (): boolean => !!S.sheet && Array.isArray((S.sheet as unknown as Workbook).sheets);
/** Index of the sheet on screen. */
export const si = (): number => { const wb = book(); return clamp(wb.active | 0, 0, wb.sheets.length - 1); };
export const sheet = (): Sheet => book().sheets[si()];
export const calc = (): Calc => calcFor(book());
export const nsel = (): Sel => norm(SG.sel);
export const view = (): View => ({ s: si(), ar: SG.ar, ac: SG.ac, sel: { ...SG.sel } });

// ---- drawing hooks (the grid registers them) ---------------------------------------------------

interface Painter { build(): void; refresh(): void; sel(): void }
const P: Painter = { build() {}, refresh() {}, sel() {} };
/** The grid hands over its drawing. */
export function setPainter(p: Painter): void { Object.assign(P, p); }
export const buildGrid = (): void => P.build();
export const refreshCells = (): void => P.refresh();
export const renderSel = (): void => P.sel();

// ---- counts ------------------------------------------------------------------------------------

/** Stored records of a sheet ("… sel terisi"), kept by the evaluator. */
export const filledCount = (s = si()): number => calc().recordCount(s);

/** The last row and column that hold a value (−1 when the sheet is empty), kept by the evaluator. */
export const usedExtent = (s = si()): { r: number; c: number } => calc().usedExtent(s);

function write(s: number, r: number, c: number, cell: Cell | null): void {
  calc().setCell(s, r, c, cell);
}

// ---- the one setter --------------------------------------------------------------------------

/** What a record kept by an undo step is reckoned to cost (records are shared; a snapshot copies their positions). */
const RECORD_BYTES = 48;

/** The undo history's view of the live workbook. */
const BOOK: H.Book = {
  cell(s, key) { const c = book().sheets[s]?.cells[key]; return c ? JSON.stringify(c) : null; },
  putCell(s, key, json) {
    if (!book().sheets[s]) return;
    const p = key.indexOf(',');
    write(s, +key.slice(0, p), +key.slice(p + 1), json === null ? null : JSON.parse(json) as Cell);
  },
  meta(s) {
    const { cells: _c, imgs, ...rest } = book().sheets[s];
    const text = JSON.stringify(rest);
    return { data: { text, imgs: imgs ? [...imgs] : undefined }, bytes: 2 * text.length + 64 * (imgs?.length ?? 0) };
  },
  putMeta(s, data) {
    const sh = book().sheets[s];
    if (!sh) return;
    const d = data as { text: string; imgs?: Sheet['imgs'] };
    const before = sh.rows + '|' + sh.cols + '|' + sh.name;
    const m = JSON.parse(d.text) as Partial<Sheet>;
    for (const k of Object.keys(sh) as (keyof Sheet)[]) if (k !== 'cells') delete sh[k];
    Object.assign(sh, m);
    if (d.imgs) sh.imgs = [...d.imgs];
    if (before !== sh.rows + '|' + sh.cols + '|' + sh.name) { clearParseCache(); calc().reload(); }
  },
  list() {
    const wb = book();
    return { data: { sheets: [...wb.sheets], active: wb.active }, bytes: 64 + 8 * wb.sheets.length };
  },
  putList(data) {
    const wb = book(), d = data as { sheets: Sheet[]; active: number };
    wb.sheets = [...d.sheets];
    wb.active = d.active;
    clearParseCache();
    calc().reload();
  },
  whole() {
    // Pictures are kept by reference (commands replace picture records); cells as a snapshot of
    // their positions, since structural commands change a sheet's map in place.
    const wb = book();
    const imgs = wb.sheets.map((sh) => (sh.imgs ? [...sh.imgs] : undefined));
    const cells = wb.sheets.map((_sh, i) => calc().snapshot(i));
    const text = JSON.stringify({ sheets: wb.sheets.map((sh) => ({ ...sh, cells: undefined, imgs: undefined })), active: wb.active, nogrid: wb.nogrid });
    const records = wb.sheets.reduce((n, _sh, i) => n + calc().recordCount(i), 0);
    return { data: { text, imgs, cells }, bytes: 2 * text.length + 64 + RECORD_BYTES * records };
  },
  putWhole(data) {
    const wb = book(), d = data as { text: string; imgs: (Sheet['imgs'] | undefined)[]; cells: CellsSnap[] };
    const w = JSON.parse(d.text) as Pick<Workbook, 'sheets' | 'active' | 'nogrid'>;
    const same = w.sheets.length === wb.sheets.length;
    w.sheets.forEach((sh, i) => {
      const im = d.imgs[i];
      if (im) sh.imgs = [...im];
      // With the same sheets the maps are changed back in place, only where records differ.
      sh.cells = same ? calc().restoreCells(i, d.cells[i]) : cellsFromSnap(d.cells[i]);
    });
    // The sheets keep their identity (list steps hold them): contents are put back in place.
    if (same) {
      w.sheets.forEach((sh, i) => {
        const own = wb.sheets[i] as unknown as Record<string, unknown>;
        for (const k of Object.keys(own)) delete own[k];
        Object.assign(own, sh);
      });
    } else wb.sheets = w.sheets;
    wb.active = w.active;
    if (w.nogrid) wb.nogrid = 1; else delete wb.nogrid;
    clearParseCache();
    calc().rebuild();
  },
};

/**
 * The one door for cell writes of the sheet tool: the open undo step keeps the cell's prior record,
 * the evaluator learns of the change. Pass a new record (never change a stored one in place).
 */
export function putCell(r: number, c: number, cell: Cell | null, s = si()): void {
  H.noteCell(SG.hist, BOOK, s, r + ',' + c);
  write(s, r, c, cell);
}

/** Records one undo step before a command changes the workbook (see history.ts for the kinds). */
export function step(kind: H.StepKind = 'cells', s = si()): void {
  H.record(SG.hist, BOOK, kind, view(), s);
}

/** Adds sheet `s` besides its cells to the open step (a cell command that also moves pictures). */
export function stepMeta(s = si()): void { H.noteMeta(SG.hist, BOOK, s); }

/** Whether storing `text` (with style keys `extra`) would change the record. */
function changes(cell: Cell | undefined, text: string, extra?: Style): boolean {
  const same = cell ? text === cell.v || text === editTxt(cell) : text === '';
  if (!same) return true;
  const st = cell?.s as Record<string, unknown> | undefined;
  return !!extra && Object.entries(extra).some(([k, v]) => st?.[k] !== v);
}

/** Stores typed text in a cell record, without a step or a repaint: a "txt" cell keeps it as typed, any
 *  other gets the canonical form and the suggested format; empty text keeps a record only for its
 *  style or note. `extra` adds style keys. False when nothing changed. */
export function storeText(r: number, c: number, text: string, extra?: Style, s = si()): boolean {
  const cell = book().sheets[s].cells[r + ',' + c];
  if (!changes(cell, text, extra)) return false;
  if (cell && (text === cell.v || text === editTxt(cell))) {
    putCell(r, c, { ...cell, s: { ...cell.s, ...extra } }, s);
    return true;
  }
  if (text === '') {
    putCell(r, c, cell && (cell.s || cell.n || extra) ? { ...cell, v: '', ...(extra ? { s: { ...cell?.s, ...extra } } : {}) } : null, s);
    return true;
  }
  const nu: Cell = cell ? { ...cell, v: '' } : { v: '' };
  if (extra) nu.s = { ...nu.s, ...extra };
  storeInput(nu, text);
  putCell(r, c, nu, s);
  return true;
}

/** Typed text into a cell of the current sheet (`setCell`): one step unless `noStep`, then the repaint.
 *  Nothing happens (no step) when the text equals the stored value or its edit text. */
export function setCell(r: number, c: number, text: string, noStep = false, extra?: Style): boolean {
  if (!changes(sheet().cells[r + ',' + c], text, extra)) return false;
  if (!noStep) step();
  storeText(r, c, text, extra);
  sheetChanged();
  return true;
}

/** After every change of cells: values recomputed where needed, cells repainted, selection drawn, save scheduled. */
export function sheetChanged(): void {
  calc().recalc();
  refreshCells();
  renderSel();
  persistSoon();
}

/** The selection becomes cell (r, c), active. */
export function selectCell(r: number, c: number): void {
  SG.ar = r; SG.ac = c;
  SG.sel = { r1: r, c1: c, r2: r, c2: c };
}

/** Undo (`back`) or redo of the sheet tool: the grid is rebuilt on the step's sheet with its selection. */
export function undoRedo(back: boolean): void {
  if (!hasBook()) return;
  const res = H.travel(SG.hist, BOOK, back, view());
  if (!res) {
    toast(back ? 'Tidak ada yang bisa diurungkan' : 'Tidak ada yang bisa diulang');
    return;
  }
  const at = res.at as View;
  const wb = book();
  if (at && at.s >= 0 && at.s < wb.sheets.length) {
    wb.active = at.s;
    const sh = wb.sheets[at.s];
    SG.ar = clamp(at.ar, 0, sh.rows - 1);
    SG.ac = clamp(at.ac, 0, sh.cols - 1);
    SG.sel = { r1: clamp(at.sel.r1, 0, sh.rows - 1), c1: clamp(at.sel.c1, 0, sh.cols - 1), r2: clamp(at.sel.r2, 0, sh.rows - 1), c2: clamp(at.sel.c2, 0, sh.cols - 1) };
  }
  SG.pic = null;
  calc().recalc();
  buildGrid();
  persistSoon();
}

/** A workbook becomes the tool's: empty history, A1 selected, parse cache cleared, grid built. */
export function openBook(wb: Workbook): void {
  setWb(wb);
  clearParseCache();
  SG.hist = H.newHistory();
  SG.marquee = null;
  SG.pic = null;
  wb.active = clamp(Number.isInteger(wb.active) ? wb.active : 0, 0, Math.max(0, wb.sheets.length - 1));
  selectCell(0, 0);
  calcFor(wb);
  buildGrid();
}
