// Bounds of spreadsheet import: how much of a file becomes a workbook, and how long reading it may take.
import { COLS_MAX, ROWS_MAX } from '../engine/limits';

/** Rows and columns read per sheet: all the model holds. Beyond them a sheet is cut and the open is reported as
 *  truncated. */
export const READ_ROWS = ROWS_MAX;
export const READ_COLS = COLS_MAX;

/** Cells read per workbook, over all sheets: what a page keeps in memory comfortably. Beyond it the rest is cut
 *  and the open is reported as truncated. */
export const READ_CELLS = 4_000_000;

/** Empty cells made for a fill or borders alone, per sheet. */
export const STYLED_EMPTY_MAX = 200_000;

/** Pictures per sheet, and the largest picture (base64 characters). */
export const PICS_MAX = 50;
export const PIC_B64_MAX = 7_000_000;

/** Widest column and farthest row a column or row setting may name (beyond them settings are ignored). */
export const COLSET_MAX = 1000;

/** How long a file may take to read before its worker is stopped. */
export const READ_TIMEOUT_MS = 30_000;

/** Progress is shown for reads that take longer than this. */
export const PROGRESS_AFTER_MS = 500;

/** Cells handed from the worker to the page in one message. */
export const CHUNK_CELLS = 32_768;
