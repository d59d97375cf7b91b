// The workbook: records, addressing, default sheet names and the model operations every
// spreadsheet module shares. The workbook is a plain JSON tree stored as is.
import { COLN_ } from './colname';
import { COLS_DEF, ROWS_DEF, ROWS_MAX } from './limits';
import { clearParseCache } from './parser';
import { insDelF, quoteSheet, renameRefs, type InsDel } from './refs';

export * from './limits';

export type NumFmt = 'n0' | 'n2' | 'rp' | 'pct' | 'date' | 'dlong' | 'time' | 'txt';
export type Align = 'left' | 'center' | 'right' | 'justify';
export type VAlign = 'top' | 'middle' | 'bottom';
/// Border weight: 1 thin, 2 medium, 3 double, 4 thick.
export type BorderW = 1 | 2 | 3 | 4;

/// Cell formatting; every key optional, empty values are removed.
export interface Style {
  b?: 1; i?: 1; u?: 1; st?: 1; wr?: 1;
  c?: string; bg?: string;
  al?: Align; va?: VAlign;
  nf?: NumFmt;
  fs?: number; ff?: string;
  bo?: { t?: BorderW; b?: BorderW; l?: BorderW; r?: BorderW };
  /// Older form of all four borders thin.
  bd?: 1;
}

/// One cell: raw content as text (formulas start with "="), style and note.
export interface Cell { v: string; s?: Style; n?: string }

/// Page setup; absent fields take their defaults.
export interface PageSetup {
  sz?: 'A4' | 'F4' | 'A5' | 'Letter' | 'Legal';
  or?: 'p' | 'l';
  fit?: '' | 'w' | 'p';
  rep?: number;
  grid?: 0 | 1;
  ctr?: 0 | 1;
  mt?: number; mb?: number; ml?: number; mr?: number;
}

/// Chart settings carried by a picture.
export interface ChartSettings {
  R: { si: number; r1: number; c1: number; r2: number; c2: number };
  type: 'bar' | 'sbar' | 'hbar' | 'line' | 'area' | 'pie' | 'radar';
  title?: string;
  by?: 'col' | 'row';
  xt?: string; yt?: string;
  sn?: (string | null)[];
  sig?: string;
}

/// A picture or chart floating over the grid.
export interface Picture {
  id: string; src: string;
  r: number; c: number; dx: number; dy: number; w: number; h: number;
  ch?: ChartSettings;
}

/// Autofilter: header row r over columns c1..c2, with the kept values per column.
export interface AutoFilter { r: number; c1: number; c2: number; crit?: Record<string, string[]> }
/// Conditional-format rule of type t over the range r [r1, c1, r2, c2], with its look st.
export interface CfRule { r: Quad; t: string; a?: string; b?: string; st?: { bg?: string; c?: string; b?: 1 } }
/// Dropdown list over the range r.
export interface DvList { r: Quad; l: string[] }

/// Inclusive corners [r1, c1, r2, c2].
export type Quad = [number, number, number, number];

export interface Sheet {
  name: string;
  cells: Record<string, Cell>;
  colW: Record<string, number>;
  rowH: Record<string, number>;
  merges: Quad[];
  frz: { r: number; c: number } | null;
  hr: Record<string, 1>;
  hc: Record<string, 1>;
  af: AutoFilter | null;
  cf: CfRule[];
  dv: DvList[];
  ps: PageSetup;
  rows: number;
  cols: number;
  imgs?: Picture[];
  /// 1 while the name is one the program chose ("Lembar2"); only such names follow the
  /// interface language. A user's rename removes it (`renameSheet`).
  dn?: 1;
}

export interface Workbook {
  title: string;
  sheets: Sheet[];
  active: number;
  nogrid?: 1;
  file?: string;
}

// ---- Addressing ---------------------------------------------------------------------

/// Column name of an index: 0 → A, 25 → Z, 26 → AA, 701 → ZZ, 702 → AAA.
export function COLN(i: number): string {
  return COLN_(i);
}

/// Column index of a name, any case; -1 when the name has characters other than letters.
export function COLI(name: string): number {
  let n = 0;
  if (!/^[A-Za-z]+$/.test(name)) return -1;
  for (let i = 0; i < name.length; i++) n = n * 26 + ((name.charCodeAt(i) | 32) - 96);
  return n - 1;
}

/// Key of a cell in `cells`: "r,c" with 0-based indexes.
export function ck(r: number, c: number): string { return r + ',' + c; }

/// Address such as "B3" for row 2, column 1.
export function addr(r: number, c: number): string { return COLN(c) + (r + 1); }

// ---- Sheets -------------------------------------------------------------------------

/// A new sheet with every default.
export function newSheet(name: string): Sheet {
  return {
    name, cells: {}, colW: {}, rowH: {}, merges: [], frz: null, hr: {}, hc: {},
    af: null, cf: [], dv: [], ps: {}, rows: ROWS_DEF, cols: COLS_DEF,
  };
}

export type Lang = 'id' | 'en' | 'ms';
/// The word for default sheet names per interface language.
export const SHEET_WORD: Record<Lang, string> = { id: 'Lembar', en: 'Sheet', ms: 'Helaian' };

let LANG: Lang = 'id';
/// Sets the interface language used for default sheet names (the language switch calls it).
export function setSheetLang(l: string): void {
  LANG = l === 'en' || l === 'ms' ? l : 'id';
}
export function sheetLang(): Lang { return LANG; }

/// Default sheet name number n in the current language: "Lembar1", "Sheet1", "Helaian1".
export function shName(n: number, lang: Lang = LANG): string {
  return (SHEET_WORD[lang] ?? SHEET_WORD.id) + n;
}

/// The workbook being edited by the sheet tool (module register).
let WB: Workbook | null = null;
export function setWb(wb: Workbook | null): void { WB = wb; }
export function curWb(): Workbook | null { return WB; }

/// The sheet on screen.
export function cur(wb: Workbook | null = WB): Sheet {
  if (!wb) throw new Error('no workbook');
  return wb.sheets[wb.active] ?? wb.sheets[0];
}

/// Makes a loaded sheet's row count cover every cell it keeps, so that a single reference and
/// a range (which stops at the last row) see the same cells: records at or past the model's
/// last row are dropped, and `rows` grows to the last row that holds a record.
export function fitRows(sh: Sheet): void {
  let last = -1;
  for (const k of Object.keys(sh.cells)) {
    const r = Number(k.slice(0, k.indexOf(',')));
    if (!(r < ROWS_MAX)) delete sh.cells[k];
    else if (r > last) last = r;
  }
  if (last >= sh.rows) sh.rows = last + 1;
}

/// Index of the sheet whose name equals `name` without regard to case, or -1.
export function sheetIdx(name: string, wb: Workbook | null = WB): number {
  if (!wb) return -1;
  const u = name.toUpperCase();
  for (let i = 0; i < wb.sheets.length; i++) if (wb.sheets[i].name.toUpperCase() === u) return i;
  return -1;
}

/// Name for an added sheet: the first free default name from number of sheets + 1 on.
export function nextSheetName(wb: Workbook, lang: Lang = LANG): string {
  let n = wb.sheets.length + 1;
  while (sheetIdx(shName(n, lang), wb) >= 0) n++;
  return shName(n, lang);
}

/// A new sheet under the next default name, marked as program-named.
export function defaultSheet(wb: Workbook, lang: Lang = LANG): Sheet {
  const sh = newSheet(nextSheetName(wb, lang));
  sh.dn = 1;
  return sh;
}

/// A new workbook with one default sheet.
export function blankWb(lang: Lang = LANG): Workbook {
  const sh = newSheet(shName(1, lang));
  sh.dn = 1;
  return { title: '', sheets: [sh], active: 0 };
}

/// A user's rename of sheet i: the name becomes user content, references follow it.
export function renameSheet(wb: Workbook, i: number, nu: string): void {
  const sh = wb.sheets[i];
  if (!sh) return;
  const old = sh.name;
  sh.name = nu;
  delete sh.dn;
  if (old !== nu) renameSheetRefs(old, nu, wb);
  clearParseCache();
}

/// True when no sheet has a picture and no cell has a non-empty value.
export function isBlankWb(wb: Workbook): boolean {
  for (const sh of wb.sheets) {
    if (sh.imgs && sh.imgs.length) return false;
    for (const k in sh.cells) if (sh.cells[k].v !== '') return false;
  }
  return true;
}

/// Keys of a sheet's cells in row-major order.
export function cellKeysSorted(sh: Sheet): string[] {
  return Object.keys(sh.cells)
    .map(k => { const p = k.indexOf(','); return [Number(k.slice(0, p)), Number(k.slice(p + 1)), k] as const; })
    .sort((a, b) => a[0] - b[0] || a[1] - b[1])
    .map(x => x[2]);
}

/// Label of an untitled workbook on the home screen: the first non-empty, non-formula value
/// of its first sheet in row-major order, cut to 60 characters.
export function wbLabel(wb: Workbook): string {
  if (wb.title) return wb.title;
  const sh = wb.sheets[0];
  if (!sh) return '';
  for (const k of cellKeysSorted(sh)) {
    const v = sh.cells[k].v;
    if (v !== '' && !(v[0] === '=' && v.length > 1)) return v.slice(0, 60);
  }
  return '';
}

// ---- Rewriting formulas -------------------------------------------------------------

/// Maps of cells a caller keeps by reference to see them unchanged: they are never written into
/// again. The evaluator's cell setter gives a sheet holding one a copy before it writes; the
/// rewriting below gives every sheet it changes a new map of new records. (Undo steps keep
/// snapshots of positions instead, see `Calc.snapshot`.)
export const HELD = new WeakSet<object>();

/// Rewrites every formula of the workbook with `f` (given the text and the index of the sheet it
/// stands on; it returns the text unchanged when nothing moves). Records are replaced, never
/// changed, and a sheet with a changed formula gets a new map of cells (the old map may be kept
/// by an undo step). `skip` is a sheet whose formulas are left alone. True when any changed.
export function rewriteFormulas(wb: Workbook, f: (v: string, own: number) => string, skip = -1): boolean {
  let any = false;
  wb.sheets.forEach((sh, own) => {
    if (own === skip) return;
    let out: Record<string, Cell> | null = null;
    const cells = sh.cells;
    for (const k in cells) {
      const cell = cells[k];
      const v = cell.v;
      if (!(v.length > 1 && v[0] === '=')) continue;
      const nu = f(v, own);
      if (nu === v) continue;
      if (out === null) out = { ...cells };
      out[k] = { ...cell, v: nu };
    }
    if (out !== null) { sh.cells = out; any = true; }
  });
  return any;
}

/// Rewrites every formula of every sheet so that references to sheet `old` (any case) name `nu`.
export function renameSheetRefs(old: string, nu: string, wb: Workbook | null = WB): void {
  if (!wb) return;
  rewriteFormulas(wb, v => (v.indexOf('!') > 0 ? renameRefs(v, old, nu) : v));
}

/// For formulas standing on sheet `own`: whether a reference's sheet (its prefix, or null for
/// none) is sheet index `s`.
export function sheetTest(wb: Workbook, s: number): (own: number) => (name: string | null) => boolean {
  const byName = new Map<string, number>();
  wb.sheets.forEach((sh, i) => { const u = sh.name.toUpperCase(); if (!byName.has(u)) byName.set(u, i); });
  return own => name => (name === null ? own : byName.get(name.toUpperCase()) ?? -1) === s;
}

/// Rewrites every formula of the workbook after rows or columns were inserted into or
/// deleted from sheet index `s` (references to other sheets stay), then empties the tree cache.
/// `skip`: a sheet whose formulas the caller has rewritten already.
export function insDelRefs(s: number, op: InsDel, wb: Workbook | null = WB, skip = -1): void {
  if (!wb) return;
  const test = sheetTest(wb, s);
  const tests = wb.sheets.map((_sh, own) => test(own));
  rewriteFormulas(wb, (v, own) => insDelF(v, op, tests[own]), skip);
  clearParseCache();
}

const DEFAULT_NAME = /^(lembar|sheet|helaian)(\d+)$/i;

/// After a language switch: renames program-made sheet names ("Lembar3", marked `dn`) into
/// the new language's word and rewrites the references; a user's "Sheet2024" stays. Returns true when any sheet was renamed;
/// the caller rebuilds the grid and schedules the save without marking the item changed.
export function relangSheets(lang: Lang = LANG, wb: Workbook | null = WB): boolean {
  if (!wb) return false;
  let changed = false;
  for (const sh of wb.sheets) {
    const m = sh.dn === 1 ? DEFAULT_NAME.exec(sh.name) : null;
    if (!m) continue;
    const nu = SHEET_WORD[lang] + m[2];
    if (nu === sh.name) continue;
    if (wb.sheets.some(o => o !== sh && o.name.toUpperCase() === nu.toUpperCase())) continue;
    const old = sh.name;
    sh.name = nu;
    renameSheetRefs(old, nu, wb);
    changed = true;
  }
  if (changed) clearParseCache();
  return changed;
}

export { quoteSheet };
