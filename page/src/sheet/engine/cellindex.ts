// A sheet's stored records by position, kept in step with its map of cells by the evaluator,
// and the key text of every position met so far. Commands that move cells lay the records out
// again by position (integer arithmetic, no key read back into numbers) and then write into the
// map only the keys whose record changed: a million-key map is never built anew for them. What
// an undo step keeps of a sheet's cells is a copy of the positions (`CellsSnap`), not the map.
import { Blocks } from './blocks';
import type { Cell } from './model';
import { movePos, type InsDel } from './refs';

export type CellMap = Record<string, Cell>;

/// A sheet's cells as they were: the records by position, the keys that name no position.
export interface CellsSnap { recs: Blocks<Cell>; odd: [string, Cell][]; keys: Blocks<string> }

export class CellIndex {
  recs = new Blocks<Cell>();
  /// Keys that name no position (junk in a loaded file): every move leaves them as they are.
  readonly odd: string[] = [];
  constructor(public map: CellMap, readonly keys: Blocks<string> = new Blocks()) {}

  /// The key of (r, c), the same string each time (a string already hashed is cheaper to store).
  key(r: number, c: number): string {
    let k = this.keys.get(r, c);
    if (k === undefined) { k = r + ',' + c; this.keys.set(r, c, k); }
    return k;
  }

  /// A record written at (r, c) (null: removed); `key` is the key it was stored under.
  put(r: number, c: number, key: string, cell: Cell | null): void {
    this.recs.set(r, c, cell ?? undefined);
    if (cell !== null && this.keys.get(r, c) === undefined) this.keys.set(r, c, key);
  }

  /// A new map holding the same records, in reading order; the index follows it.
  copy(): CellMap {
    const out = cellsFromSnap({ recs: this.recs, odd: this.odd.map(k => [k, this.map[k]]), keys: this.keys });
    this.map = out;
    return out;
  }

  /// The records laid out as `next`: the map changes in place where a record changed.
  apply(next: Blocks<Cell>): void {
    const map = this.map;
    this.recs.diff(next, (r, c, _was, now) => {
      if (now === undefined) delete map[this.key(r, c)];
      else map[this.key(r, c)] = now;
    });
    this.recs = next;
  }

  /// The cells put back as `snap` holds them, the map changing in place where a record differs.
  restore(snap: CellsSnap): void {
    this.apply(snap.recs.clone());
    const back = new Set(snap.odd.map(([k]) => k));
    for (const k of this.odd) if (!back.has(k)) delete this.map[k];
    this.odd.length = 0;
    for (const [k, cell] of snap.odd) {
      if (cell === undefined) continue;
      this.map[k] = cell;
      this.odd.push(k);
    }
  }

  snapshot(): CellsSnap {
    return { recs: this.recs.clone(), odd: this.odd.map(k => [k, this.map[k]]), keys: this.keys };
  }
}

/// A map of cells from a snapshot, keys in reading order.
export function cellsFromSnap(snap: CellsSnap): CellMap {
  const out: CellMap = {};
  snap.recs.eachByRow((r, c, cell) => {
    let k = snap.keys.get(r, c);
    if (k === undefined) { k = r + ',' + c; snap.keys.set(r, c, k); }
    out[k] = cell;
  });
  for (const [k, cell] of snap.odd) if (cell !== undefined) out[k] = cell;
  return out;
}

/// A sheet's records laid out again by position: the records, the values of plain records
/// (carried over from the old positions, not read again from text), where the formulas stand,
/// the number of records and the last row and column holding a value.
export class Relaid<V> {
  readonly recs = new Blocks<Cell>();
  readonly vals = new Blocks<V>();
  /// Formula positions, row and column in turn.
  readonly forms: number[] = [];
  count: number;
  readonly extent = { r: -1, c: -1 };
  constructor(readonly idx: CellIndex) { this.count = idx.odd.length; }

  /// A record at (r, c): a formula, or a plain record with its value (undefined when it holds
  /// none). The record itself is not read: a million records spread over the heap cost more to
  /// visit than their positions.
  add(r: number, c: number, cell: Cell, v: V | undefined, formula = false): void {
    this.recs.set(r, c, cell);
    this.count++;
    if (v === undefined && !formula) return;
    if (r > this.extent.r) this.extent.r = r;
    if (c > this.extent.c) this.extent.c = c;
    if (formula) this.forms.push(r, c);
    else this.vals.set(r, c, v);
  }

  /// The sheet's map and index take the new layout.
  commit(): void { this.idx.apply(this.recs); }
}

/// What a relayout reads of the old positions: the values, and the formula texts (undefined for a
/// position without formula).
export interface OldLayout<V> { vals: Blocks<V>; src(r: number, c: number): string | undefined }

/// Moves a record from (r0, c0) to (r, c): a formula's text goes through `rewrite`, a plain
/// record keeps its value.
function carry<V>(out: Relaid<V>, old: OldLayout<V>, r0: number, c0: number, r: number, c: number, cell: Cell,
  rewrite: (v: string, r0: number, r: number) => string): void {
  const f = old.src(r0, c0);
  if (f === undefined) { out.add(r, c, cell, old.vals.get(r0, c0)); return; }
  const nu = rewrite(f, r0, r);
  out.add(r, c, nu === f ? cell : { ...cell, v: nu }, undefined, true);
}

/// The records after rows or columns were inserted or deleted: records of deleted positions go,
/// the others move; every formula text goes through `rewrite`.
export function relayInsDel<V>(idx: CellIndex, old: OldLayout<V>, op: InsDel, rewrite: (v: string) => string): Relaid<V> {
  const out = new Relaid<V>(idx);
  const rows = op.axis === 'r';
  const rw = (v: string) => rewrite(v);
  idx.recs.eachByRow((r0, c0, cell) => {
    const r = rows ? movePos(r0, op) : r0, c = rows ? c0 : movePos(c0, op);
    if (r >= 0 && c >= 0) carry(out, old, r0, c0, r, c, cell, rw);
  });
  return out;
}

/// The records after rows r1.. of columns c1..c2 were rewritten from the rows `src` (row r1 + i
/// takes row src[i]; rows of [r1, r2] past the list are emptied). A moved formula's text goes
/// through `shift` with the rows it moved by.
export function relayRows<V>(idx: CellIndex, old: OldLayout<V>, r1: number, r2: number, c1: number, c2: number,
  src: readonly number[], shift: (v: string, dr: number) => string): Relaid<V> {
  const out = new Relaid<V>(idx);
  const rw = (v: string, r0: number, r: number) => (r === r0 ? v : shift(v, r - r0));
  idx.recs.eachByRow((r, c, cell) => {
    if (r >= r1 && r <= r2 && c >= c1 && c <= c2) return;
    const f = old.src(r, c) !== undefined;
    out.add(r, c, cell, f ? undefined : old.vals.get(r, c), f);
  });
  // Column by column: the reads jump between rows, and stay within one column's blocks.
  for (let c = c1; c <= c2; c++) {
    for (let i = 0; i < src.length; i++) {
      const from = src[i], cell = idx.recs.get(from, c);
      if (cell !== undefined) carry(out, old, from, c, r1 + i, c, cell, rw);
    }
  }
  return out;
}
