// What the reading worker sends the page. Cells travel in chunks of flat arrays (row, column, value, style number)
// as the worker reads, so the page builds its cell store while the worker is still reading, and no object graph of
// a million cells is ever cloned. Everything else about a sheet comes once, at the end.
import type { AutoFilter, DvList, PageSetup, Picture, Quad, Style } from '../engine/model';

/** Cells of one sheet. `s` numbers a style of the workbook's style table (-1: none); `ns` are the styles added to
 *  that table since the previous chunk, in order. */
export interface Chunk { si: number; r: Int32Array; c: Int32Array; v: string[]; s: Int32Array; ns: Style[] }

/** What a style reader found for one worksheet (pixels, 0-based indexes). */
export interface Layout {
  merges: Quad[];
  rowH: Record<number, number>;
  colW: Record<number, number>;
  /** Default column width in pixels, when the file gives one. */
  dcw?: number;
  frz: { r: number; c: number } | null;
  hr: Record<number, 1>;
  hc: Record<number, 1>;
  af: AutoFilter | null;
  dv: DvList[];
  ps: PageSetup | null;
  /** Cell notes as [row, column, text]. */
  notes: [number, number, string][];
  imgs: Picture[];
}

/** One sheet, without its cells: its layout fitted to the sheet that was made. */
export interface SheetOut extends Omit<Layout, 'dcw'> { name: string; rows: number; cols: number }

/** The end of a read. `notes` are for the console; `truncated`: some sheet held more than the workbook keeps. */
export interface BookOut { sheets: SheetOut[]; notes: string[]; truncated: boolean }

/** A message from the worker. */
export type Reply =
  | { p: number }
  | { chunk: Chunk }
  | { ok: BookOut }
  | { error: string; known: boolean };

/** What the page sends: the file's name and bytes. */
export interface Request { name: string; bytes: Uint8Array }
