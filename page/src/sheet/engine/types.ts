// The value model of the formula engine and the syntax tree the parser builds.
//
// Values are plain JS primitives wherever possible so that the hot paths (range
// reads, arithmetic, lookups) allocate nothing: a number is a finite double, a
// text is a string, a logical is a boolean, an empty cell is `null` (BLANK).
// Errors are eight shared `FErr` instances, compared by identity or by `.t`.
// Ranges only exist between the evaluator and function bodies (`RangeV`).
import type { FnRow } from './fnapi';

/// The eight error texts a formula can produce.
export type ErrText = '#ERROR!' | '#NAME?' | '#REF!' | '#DIV/0!' | '#VALUE!' | '#NUM!' | '#N/A' | '#CIRC!';

/// An error value. Never construct one: use the shared instances in `ERR`.
export class FErr {
  constructor(readonly t: ErrText) {}
  toString(): string { return this.t; }
}

/// The shared error values, one per error text.
export const ERR = {
  ERROR: new FErr('#ERROR!'),
  NAME: new FErr('#NAME?'),
  REF: new FErr('#REF!'),
  DIV0: new FErr('#DIV/0!'),
  VALUE: new FErr('#VALUE!'),
  NUM: new FErr('#NUM!'),
  NA: new FErr('#N/A'),
  CIRC: new FErr('#CIRC!'),
} as const;

const ERR_BY_TEXT: ReadonlyMap<string, FErr> = new Map(Object.values(ERR).map(e => [e.t, e]));

/// The error value for an error text (case-insensitive), or undefined.
export function errOf(text: string): FErr | undefined {
  return ERR_BY_TEXT.get(text.toUpperCase());
}

/// The empty value: an empty or missing cell, an omitted argument.
export type Blank = null;
export const BLANK: Blank = null;

/// A single value: number, text, logical, empty or error.
export type Value = number | string | boolean | Blank | FErr;

export function isErr(v: unknown): v is FErr { return v instanceof FErr; }
export function isNum(v: unknown): v is number { return typeof v === 'number'; }
export function isStr(v: unknown): v is string { return typeof v === 'string'; }
export function isBool(v: unknown): v is boolean { return typeof v === 'boolean'; }
export function isBlank(v: unknown): v is Blank { return v === null; }

/// Where a range's values come from. Offsets are 0-based inside the range and inclusive;
/// the evaluator reads cells only when a function asks for them, so a lookup that reads one
/// column of a table never reads (or waits for) the table's other columns.
export interface RangeSource {
  /// Rows i1..i2 of columns j1..j2, row by row.
  rect(r: RangeV, i1: number, j1: number, i2: number, j2: number): Value[][];
  /// Column j, top to bottom.
  col(r: RangeV, j: number): Value[];
  /// One cell.
  cell(r: RangeV, i: number, j: number): Value;
}

/// A rectangular block of cell values handed to functions.
/// Rows r1..r2 and columns c1..c2 of sheet index `sh`, inclusive; r2 is already cut to the
/// sheet's last row, so `h` may be 0 (a range wholly below the sheet has no cells).
/// Values are read on demand and kept by the range: `rows()` reads everything, `col(j)` one
/// column, `row(i)` one row and `at(i, j)` one cell. `key` identifies the rectangle.
export class RangeV {
  private _rows: Value[][] | null;
  private _cols: (Value[] | undefined)[] | null = null;
  constructor(
    readonly sh: number,
    readonly r1: number,
    readonly c1: number,
    readonly r2: number,
    readonly c2: number,
    readonly src: RangeSource | null,
    rows: Value[][] | null = null,
  ) {
    this._rows = rows;
  }
  /// Number of rows (0 when the range has no cells).
  get h(): number { return this.r2 >= this.r1 ? this.r2 - this.r1 + 1 : 0; }
  /// Number of columns (0 when the range has no cells).
  get w(): number { return this.h > 0 ? this.c2 - this.c1 + 1 : 0; }
  /// Number of cells.
  get size(): number { return this.h * this.w; }
  /// Identity of the rectangle: sheet index and corners.
  get key(): string { return this.sh + '!' + this.r1 + ',' + this.c1 + ':' + this.r2 + ',' + this.c2; }
  /// Rows i1..i2 and columns j1..j2 (offsets, inclusive) as a range read from the same source.
  /// A cache built from a part (`FnCtx.memo`) is kept while that part is unchanged.
  part(i1: number, j1: number, i2: number, j2: number): RangeV {
    return new RangeV(this.sh, this.r1 + i1, this.c1 + j1, this.r1 + i2, this.c1 + j2, this.src);
  }
  /// The rows of values (row-major); do not mutate.
  rows(): Value[][] {
    if (this._rows === null) {
      this._rows = this.h > 0 && this.src ? this.src.rect(this, 0, 0, this.h - 1, this.w - 1) : [];
    }
    return this._rows;
  }
  /// Column j (0-based) top to bottom; empty outside the range. Do not mutate.
  col(j: number): Value[] {
    if (j < 0 || j >= this.w) return [];
    const cs = this._cols ?? (this._cols = []);
    let c = cs[j];
    if (c === undefined) {
      if (this._rows !== null || !this.src) {
        const rs = this.rows();
        c = new Array(rs.length);
        for (let i = 0; i < rs.length; i++) c[i] = rs[i][j] ?? null;
      } else c = this.src.col(this, j);
      cs[j] = c;
    }
    return c;
  }
  /// Row i (0-based) left to right; empty outside the range. Do not mutate.
  row(i: number): Value[] {
    if (i < 0 || i >= this.h) return [];
    if (this._rows !== null || !this.src) return this.rows()[i] ?? [];
    return this.src.rect(this, i, 0, i, this.w - 1)[0];
  }
  /// Value at 0-based offsets inside the range; BLANK outside it.
  at(i: number, j: number): Value {
    if (i < 0 || j < 0 || i >= this.h || j >= this.w) return null;
    if (this._rows !== null || !this.src) return this.rows()[i]?.[j] ?? null;
    const c = this._cols?.[j];
    return c !== undefined ? c[i] : this.src.cell(this, i, j);
  }
  /// Top-left value, BLANK when the range has no cells.
  first(): Value {
    return this.at(0, 0);
  }
  /// Visits every cell row by row; return true from `fn` to stop early.
  each(fn: (v: Value, i: number, j: number) => boolean | void): void {
    const rs = this.rows();
    for (let i = 0; i < rs.length; i++) {
      const row = rs[i];
      for (let j = 0; j < row.length; j++) if (fn(row[j], i, j) === true) return;
    }
  }
  /// All values in one row-major list.
  flat(): Value[] {
    const rs = this.rows();
    if (rs.length === 1) return rs[0];
    const out: Value[] = [];
    for (const row of rs) for (const v of row) out.push(v);
    return out;
  }
  /// A range made from ready values (for functions that build tables, and for tests).
  static of(rows: Value[][], sh = -1, r1 = 0, c1 = 0): RangeV {
    const h = rows.length, w = h ? rows[0].length : 0;
    return new RangeV(sh, r1, c1, r1 + h - 1, c1 + Math.max(w, 1) - 1, null, rows);
  }
}

export function isRange(v: unknown): v is RangeV { return v instanceof RangeV; }

/// What an expression evaluates to before it is reduced: a value or a range.
export type Result = Value | RangeV;

// ---- Syntax tree --------------------------------------------------------------------

export type BinOp = '+' | '-' | '*' | '/' | '^' | '&' | '=' | '<>' | '<' | '>' | '<=' | '>=';

/// A cell reference: sheet name as written (null without prefix), 0-based row and column,
/// and whether row and column were absolute ("$").
export interface RefNode { k: 'ref'; sh: string | null; r: number; c: number; ar: boolean; ac: boolean }
/// A range; the sheet comes from the first corner only. Whole-column ranges have
/// r1 = 0 and r2 = MAX_ROW. `i` numbers the ranges of one tree in reading order (set when
/// the evaluator first reads the tree) so a formula cell finds its own range record by it.
export interface RangeNode { k: 'rng'; sh: string | null; r1: number; c1: number; r2: number; c2: number; i?: number }

/// A function call; `row` keeps the function the name resolved to once it was found.
export interface CallNode { k: 'call'; name: string; args: Node[]; row?: FnRow }

export type Node =
  | { k: 'num'; v: number }
  | { k: 'str'; v: string }
  | { k: 'bool'; v: boolean }
  | { k: 'err'; v: FErr }
  | { k: 'blank' }
  | RefNode
  | RangeNode
  | { k: 'neg'; a: Node }
  | { k: 'pct'; a: Node }
  | { k: 'bin'; op: BinOp; a: Node; b: Node }
  | CallNode;
