// The contract between the evaluator and the function library.
//
// A function is one row of `FnRow`: its upper-case name, arity, category and body.
// The library hands its rows to `registerFunctions` and its alternative names to
// `registerAliases` when its module is imported; the evaluator resolves every call
// through `lookupFn` (alias first, then the table) and gives "#NAME?" for unknown names.
//
// Eager rows (the default) get their arguments evaluated, left to right: a range stays a
// `RangeV` (already read, so `rows()` is free), any other argument is one `Value`, an omitted
// argument (F(1;;2)) is BLANK (null), and a missing trailing argument is simply absent
// (`args.length` is shorter). Lazy rows (IF, IFERROR, IFNA, IFS) get the unevaluated
// syntax nodes and call `cx.ev(node)` / `cx.ev1(node)` only for the branches they need.
//
// The runner, not the body, checks the arity (outside min..max gives "#VALUE!"), turns a
// thrown exception into "#VALUE!", a non-finite number into "#NUM!" and a text longer
// than 32767 characters into "#VALUE!". Bodies return errors as values (`ERR.*`) and do
// their own conversions with `num`, `str`, `truthy`, `cmpv`, `lit`.
// Bodies may call `cx.ev`, `cx.ev1` and `cx.cell` freely; nothing they throw needs to be caught.
// A body reads a range only through its methods (`rows`, `col`, `row`, `at`): the evaluator
// notes what each formula read and recomputes it only when that changes. `cx.cell` reads are
// not noted: a function that reads cells through it must be volatile.
//
// Caches: `cx.memo(key, build, on)` keeps what `build` returns, under `key` for the range `on`
// (the first one when several are given; keys of a part are those of the range it is a part of), for as long as none of the given ranges changes
// (the evaluator drops it when a cell inside does), so a lookup can index a table once and
// answer every later call, in this recalculation and the next ones, from the index. Give
// every range the result was built from; without one nothing is kept. A result built from one
// column of a table names that part (`range.part(…)`), so it stays when another column changes.
// With `update`, a stored value written into the part is applied to the kept thing instead
// of dropping it (`update` returns false to have it dropped after all).
import type { FErr, Node, RangeV, Result, Value } from './types';

export { BLANK, ERR, FErr, RangeV, errOf, isErr, isRange } from './types';
export type { ErrText, Node, Result, Value } from './types';
export { MAX_TEXT, cmpv, fin, lit, num, numStr, one, str, truthy } from './values';
export { EPOCH_MS, MAX_SERIAL, dateSerial, daysIn, nowSerial, serialDate, todaySerial } from './dates';

/// An argument as an eager body receives it.
export type Arg = Value | RangeV;

/// Function families; the insert-function dialog and the docs group by them.
export type FnCat = 'stat' | 'math' | 'logic' | 'info' | 'text' | 'date' | 'lookup' | 'fin';

/// What a body gets besides its arguments.
export interface FnCtx {
  /// Sheet index of the formula's cell (the current sheet).
  readonly sheet: number;
  /// 0-based row and column of the formula's cell; -1 when evaluating outside a cell.
  readonly row: number;
  readonly col: number;
  /// Lazy rows: evaluate one argument node; ranges stay ranges.
  ev(node: Node): Result;
  /// Lazy rows: evaluate one argument node reduced to a single value (range → top-left).
  ev1(node: Node): Value;
  /// Cache: the thing kept under `key` for the range `on` (or the first of them), built once
  /// while the ranges stay unchanged; `update(kept, i, j, v)` applies value v written at
  /// offsets i, j of `on` (false: drop it).
  memo<T>(key: string, build: () => T, on?: RangeV | readonly RangeV[], update?: MemoUpdate<T>): T;
  /// Value of any cell (sheet index, 0-based row and column), computed first when needed.
  cell(sheet: number, r: number, c: number): Value;
}

/// Applies a value written into a cached range part to what was built from it.
export type MemoUpdate<T> = (kept: T, i: number, j: number, v: Value) => boolean;

/// Body of an eager function.
export type EagerBody = (args: Arg[], cx: FnCtx) => Result;
/// Body of a lazy function: the argument nodes, unevaluated (an omitted one is `{k:'blank'}`).
export type LazyBody = (nodes: Node[], cx: FnCtx) => Result;

interface FnRowBase {
  /// Canonical upper-case name, e.g. "SUM", "RANK", "TERBILANG".
  name: string;
  /// Fewest and most arguments (Infinity for lists).
  min: number;
  max: number;
  cat: FnCat;
  /// Result changes at every recalculation (TODAY, NOW, RAND, RANDBETWEEN).
  volatile?: boolean;
  /// Shown as a date when the cell has no number format (DATE, EDATE, ...); the display
  /// code keeps its own list of formula heads, this flag is informational.
  dateResult?: boolean;
}
export interface EagerRow extends FnRowBase { lazy?: false; fn: EagerBody }
export interface LazyRow extends FnRowBase { lazy: true; fn: LazyBody }
/// One row of the function table.
export type FnRow = EagerRow | LazyRow;

/// The function table by canonical upper-case name.
export const FUNCS: Map<string, FnRow> = new Map();
/// Alternative names (JUMLAH → SUM); consulted before `FUNCS`.
export const ALIASES: Map<string, string> = new Map();

/// Adds rows to the table. Re-registering the same row object is harmless; a different row
/// under a taken name, a row without a body or with a bad arity is refused with an Error.
export function registerFunctions(rows: readonly FnRow[]): void {
  for (const row of rows) {
    const name = row.name.toUpperCase();
    if (name !== row.name) throw new Error(`function name must be upper case: ${row.name}`);
    if (typeof row.fn !== 'function') throw new Error(`function ${name} has no body`);
    if (!(row.min >= 0 && row.max >= row.min)) throw new Error(`function ${name} has a bad arity`);
    const had = FUNCS.get(name);
    if (had && had !== row) throw new Error(`function ${name} registered twice`);
    if (ALIASES.has(name)) throw new Error(`function ${name} collides with an alias`);
    FUNCS.set(name, row);
  }
}

/// Adds alternative names as [alias, canonical] pairs. An alias equal to a real function's
/// name is refused; the canonical name may be registered later.
export function registerAliases(pairs: readonly (readonly [string, string])[]): void {
  for (const [a, target] of pairs) {
    const alias = a.toUpperCase(), to = target.toUpperCase();
    if (FUNCS.has(alias)) throw new Error(`alias ${alias} collides with a function`);
    const had = ALIASES.get(alias);
    if (had !== undefined && had !== to) throw new Error(`alias ${alias} registered twice`);
    ALIASES.set(alias, to);
  }
}

/// The canonical name for a typed upper-case name (the alias target, or the name itself).
export function canonName(name: string): string {
  return ALIASES.get(name) ?? name;
}

/// The row a call of `name` (upper case) runs, or undefined ("#NAME?").
export function lookupFn(name: string): FnRow | undefined {
  return FUNCS.get(ALIASES.get(name) ?? name);
}

/// Convenience for bodies: the first error among values, or undefined.
export function firstErr(...vs: Value[]): FErr | undefined {
  for (const v of vs) if (v !== null && typeof v === 'object') return v;
  return undefined;
}
