// The dependency graph of a workbook: what every formula reads, kept as cells are written.
//
// Each sheet keeps its cells in column blocks (`SheetGrid`): the value of every cell (a
// stored text already read with `lit`, or a formula's result), the formula record of every
// formula cell, and which formulas read each position through a single reference. A formula
// cell whose value is not known holds `DIRTY`; the dirty cells are always closed under
// "is read by": when a cell is dirty, so is every formula that reads it. That is what lets
// an edit stop spreading at a cell that was already dirty.
//
// A range a formula reads is one shared `RangeRec` per rectangle, however many formulas read
// it: the formulas hang off the record, and the record is found from a cell through an
// index of row blocks (short ranges) and columns (tall ones). So =SUMIF(A:A;…) in a
// thousand cells costs a thousand edges to one record, not a thousand edges per cell of A.
// The record also keeps what was read from the rectangle (rows, columns, lookup indexes)
// until a cell inside changes.
//
// Each formula hanging off a record also carries the parts of the rectangle its last
// computation read (all of it, a column, single cells): a lookup reads the column it
// searches and the cell it returns, so changing another cell of the table leaves it alone.
// A computation is a function of what it read, so this is exact; the order of computation
// still follows every reference in every branch.
import { Blocks } from './blocks';
import { CellIndex, type OldLayout } from './cellindex';
import { lookupFn, type MemoUpdate } from './fnapi';
import { MAX_COL, MAX_RANGE_CELLS, MAX_ROW } from './limits';
import type { Cell, Workbook } from './model';
import { parseEntry } from './parser';
import type { Node, RangeNode, RangeSource, RangeV, RefNode, Value } from './types';
import { lit } from './values';

/// Slot of a formula cell whose value must be computed.
export const DIRTY: unique symbol = Symbol('dirty');
/// A cell's slot: its value, DIRTY, or undefined for an empty cell.
export type Slot = Value | typeof DIRTY | undefined;

/// Where a walk over the graph stands with a record (see the evaluator's `walk`).
export class Vertex {
  /// Walk that last visited it, its visiting order and lowest reachable order in that walk.
  mark = 0;
  idx = 0;
  low = 0;
  /// On the walk's stack of unfinished records.
  onStack = false;
  /// Reads itself directly (a loop of one).
  self = false;
}

/// What a syntax tree reads, found once per tree (equal formula texts share one tree).
interface TreeInfo {
  /// Single references.
  refs: RefNode[];
  /// Range nodes in reading order; each node's `i` is its position here.
  rngs: RangeNode[];
  /// Calls a function whose result changes at every recalculation.
  vol: boolean;
}
const INFO = new WeakMap<Node, TreeInfo>();

/// Every reference and range in a tree, in all branches (a branch not taken today may be
/// taken after the next edit).
export function treeInfo(root: Node): TreeInfo {
  let info = INFO.get(root);
  if (info !== undefined) return info;
  info = { refs: [], rngs: [], vol: false };
  const stack: Node[] = [root];
  while (stack.length) {
    const n = stack.pop()!;
    switch (n.k) {
      case 'ref': info.refs.push(n); break;
      case 'rng': n.i = info.rngs.length; info.rngs.push(n); break;
      case 'neg': case 'pct': stack.push(n.a); break;
      case 'bin': stack.push(n.b, n.a); break;
      case 'call':
        if (lookupFn(n.name)?.volatile) info.vol = true;
        for (let i = n.args.length - 1; i >= 0; i--) stack.push(n.args[i]);
        break;
    }
  }
  INFO.set(root, info);
  return info;
}

/// A formula cell.
export class FCell extends Vertex {
  /// Resolved single references: sheet index, row, column, one triple each.
  refs: number[] = [];
  /// The record of each range node of the tree (by its `i`); null for a range that reads
  /// nothing (no such sheet, wholly below the sheet, or refused as too big).
  ranges: (RangeRec | null)[] = [];
  vol = false;
  /// Under computation inside a loop (see the evaluator's `loop`).
  busy = false;
  /// The loop being computed that it belongs to.
  loop = 0;
  constructor(readonly s: number, readonly r: number, readonly c: number, readonly src: string, readonly tree: Node) {
    super();
  }
}

/// What a record needs from the evaluator to read cells.
export interface CellReader {
  /// Counts reads of cells under computation; a read that saw one is not kept.
  readonly busyReads: number;
  /// The formula cell under computation (whose reads are noted), or null.
  readonly computing: FCell | null;
  loadRect(s: number, r1: number, c1: number, r2: number, c2: number): Value[][];
  loadCol(s: number, r1: number, r2: number, c: number): Value[];
  read(s: number, r: number, c: number): Value;
}

/// A cached result of a function body, valid while the rectangle it was built from is
/// unchanged (the record holding it drops it when a cell of the rectangle changes) and the
/// other records it read keep their versions.
interface MemoEntry {
  v: unknown; r1: number; c1: number; r2: number; c2: number; also: RangeRec[] | null; vers: number[] | null;
  up: MemoUpdate<unknown> | null;
}
const MEMO_MAX = 20000;

/// What a formula's last computation read of a range: null for all of it (or not known yet),
/// else rectangles as [r1, c1, r2, c2, …].
export type Parts = number[] | null;
/// Parts of a computation that has read nothing of the range yet.
export const NOTHING: number[] = [];
/// Rectangles kept per formula and range; past them the formula counts as reading it all.
const PARTS_MAX = 8;

/// A rectangle read by formulas (rows already cut to the sheet), shared by all of them.
export class RangeRec extends Vertex implements RangeSource {
  /// Formulas that read it, with the parts their last computation read.
  readonly deps = new Map<FCell, Parts>();
  /// A formula inside may be dirty (the walk must look inside).
  walkDirty = true;
  /// Dirty formulas inside, listed while a walk visits the record.
  kids: FCell[] | null = null;
  /// Changes with every change inside.
  ver = 0;
  rows: Value[][] | null = null;
  cols: (Value[] | undefined)[] | null = null;
  memo: Map<string, MemoEntry> | null = null;
  constructor(
    private readonly L: CellReader, readonly key: string,
    readonly s: number, readonly r1: number, readonly c1: number, readonly r2: number, readonly c2: number,
  ) {
    super();
  }

  /// A cell inside changed: `v` is its new value when known (a stored value), DIRTY when a
  /// formula inside waits for computation.
  touch(r: number, c: number, v: Slot): void {
    this.ver++;
    if (this.memo !== null) {
      for (const [k, e] of this.memo) {
        if (r < e.r1 || r > e.r2 || c < e.c1 || c > e.c2) continue;
        if (v === DIRTY || e.up === null || !e.up(e.v, r - e.r1, c - e.c1, v === undefined ? null : v)) this.memo.delete(k);
      }
    }
    if (v === DIRTY) {
      this.walkDirty = true;
      this.rows = this.cols = null;
      return;
    }
    const x = v === undefined ? null : v;
    if (this.rows !== null) this.rows[r - this.r1][c - this.c1] = x;
    const col = this.cols?.[c - this.c1];
    if (col !== undefined) col[r - this.r1] = x;
  }

  /// Whether a range reads exactly this rectangle (a part of it reads through it uncached).
  private mine(rv: RangeV): boolean {
    return rv.r1 === this.r1 && rv.c1 === this.c1 && rv.r2 === this.r2 && rv.c2 === this.c2;
  }

  /// Notes that the formula under computation read rows r1..r2, columns c1..c2.
  noteRead(f: FCell | null, r1: number, c1: number, r2: number, c2: number): void {
    if (f === null) return;
    const had = this.deps.get(f);
    if (had === undefined || had === null) return;
    if ((r1 === this.r1 && c1 === this.c1 && r2 === this.r2 && c2 === this.c2) || had.length >= 4 * PARTS_MAX) {
      this.deps.set(f, null);
      return;
    }
    const n = had.length;
    if (n >= 4 && had[n - 4] === r1 && had[n - 3] === c1 && had[n - 2] === r2 && had[n - 1] === c2) return;
    if (had === NOTHING) this.deps.set(f, [r1, c1, r2, c2]);
    else had.push(r1, c1, r2, c2);
  }

  rect(rv: RangeV, i1: number, j1: number, i2: number, j2: number): Value[][] {
    this.noteRead(this.L.computing, rv.r1 + i1, rv.c1 + j1, rv.r1 + i2, rv.c1 + j2);
    if (!this.mine(rv)) return this.L.loadRect(rv.sh, rv.r1 + i1, rv.c1 + j1, rv.r1 + i2, rv.c1 + j2);
    const whole = i1 === 0 && j1 === 0 && i2 === rv.h - 1 && j2 === rv.w - 1;
    if (this.rows !== null) {
      if (whole) return this.rows;
      return this.rows.slice(i1, i2 + 1).map(row => row.slice(j1, j2 + 1));
    }
    const before = this.L.busyReads;
    const out = this.L.loadRect(this.s, this.r1 + i1, this.c1 + j1, this.r1 + i2, this.c1 + j2);
    if (whole && this.L.busyReads === before) this.rows = out;
    return out;
  }

  col(rv: RangeV, j: number): Value[] {
    this.noteRead(this.L.computing, rv.r1, rv.c1 + j, rv.r2, rv.c1 + j);
    if (!this.mine(rv)) return this.L.loadCol(rv.sh, rv.r1, rv.r2, rv.c1 + j);
    const had = this.cols?.[j];
    if (had !== undefined) return had;
    let out: Value[];
    if (this.rows !== null) {
      out = new Array(this.rows.length);
      for (let i = 0; i < out.length; i++) out[i] = this.rows[i][j];
    } else {
      const before = this.L.busyReads;
      out = this.L.loadCol(this.s, this.r1, this.r2, this.c1 + j);
      if (this.L.busyReads !== before) return out;
    }
    (this.cols ?? (this.cols = []))[j] = out;
    return out;
  }

  cell(rv: RangeV, i: number, j: number): Value {
    const r = rv.r1 + i, c = rv.c1 + j;
    this.noteRead(this.L.computing, r, c, r, c);
    if (!this.mine(rv)) return this.L.read(rv.sh, r, c);
    if (this.rows !== null) return this.rows[i][j];
    const col = this.cols?.[j];
    return col !== undefined ? col[i] : this.L.read(this.s, this.r1 + i, this.c1 + j);
  }

  /// A cached function result for `key`, or undefined.
  recall(key: string): unknown {
    const e = this.memo?.get(key);
    if (e === undefined) return undefined;
    if (e.also !== null) for (let k = 0; k < e.also.length; k++) if (e.also[k].ver !== e.vers![k]) return undefined;
    return e;
  }

  /// Keeps a function result built from the part `p` of this record (and the records `also`).
  keep(key: string, v: unknown, p: RangeV, also: RangeRec[] | null, up: MemoUpdate<unknown> | null): void {
    const m = this.memo ?? (this.memo = new Map());
    if (m.size >= MEMO_MAX) m.clear();
    m.set(key, { v, r1: p.r1, c1: p.c1, r2: p.r2, c2: p.c2, also, vers: also === null ? null : also.map(x => x.ver), up });
  }
}

/// Rows per block of the short-range index, and the tallest range (in blocks) filed there.
const SHORT_BITS = 6;
const SHORT_MAX = 16;

/// What the next graph takes over of a sheet whose records a command laid out by position.
export interface SheetBase {
  idx: CellIndex;
  vals: Blocks<Value | typeof DIRTY>;
  /// Formula positions, row and column in turn.
  forms: number[];
  count: number;
  /// The last row and column holding a value; null when not known.
  extent: { r: number; c: number } | null;
}

/// A base for the next graph read from a sheet's records by position (after its cells were put
/// back from a snapshot): values read from the records, without reading the map's keys.
export function baseOf(idx: CellIndex): SheetBase {
  const vals = new Blocks<Value | typeof DIRTY>(), forms: number[] = [], extent = { r: -1, c: -1 };
  let count = idx.odd.length;
  idx.recs.eachByRow((r, c, cell) => {
    count++;
    const v = storedValue(cell);
    if (v === undefined) return;
    if (r > extent.r) extent.r = r;
    if (c > extent.c) extent.c = c;
    if (v === null) forms.push(r, c); else vals.set(r, c, v);
  });
  return { idx, vals, forms, count, extent };
}

/// Which formulas read which positions of one sheet.
export class SheetGrid {
  /// The stored records by position (see cellindex.ts).
  constructor(readonly idx: CellIndex, readonly vals = new Blocks<Value | typeof DIRTY>()) {}
  readonly fcells = new Blocks<FCell>();
  /// Formulas reading a position through a single reference.
  private readonly watch = new Blocks<FCell | Set<FCell>>();
  /// Ranges by 64-row block (short ranges) and by column (tall ones).
  private readonly short: (RangeRec[] | undefined)[] = [];
  private readonly tall: (RangeRec[] | undefined)[] = [];

  get(r: number, c: number): Slot { return this.vals.get(r, c); }

  /// What a command that moves cells reads of the layout before it.
  old(): OldLayout<Value | typeof DIRTY> {
    const fc = this.fcells;
    return { vals: this.vals, src: (r, c) => fc.get(r, c)?.src };
  }

  watchers(r: number, c: number): FCell | Set<FCell> | undefined { return this.watch.get(r, c); }

  addWatch(r: number, c: number, f: FCell): void {
    const w = this.watch.get(r, c);
    if (w === undefined) this.watch.set(r, c, f);
    else if (w instanceof Set) w.add(f);
    else if (w !== f) this.watch.set(r, c, new Set([w, f]));
  }

  dropWatch(r: number, c: number, f: FCell): void {
    const w = this.watch.get(r, c);
    if (w === f) this.watch.set(r, c, undefined);
    else if (w instanceof Set) {
      w.delete(f);
      if (w.size === 0) this.watch.set(r, c, undefined);
    }
  }

  private isShort(x: RangeRec): boolean { return (x.r2 >> SHORT_BITS) - (x.r1 >> SHORT_BITS) < SHORT_MAX; }

  addRange(x: RangeRec): void {
    if (this.isShort(x)) {
      for (let b = x.r1 >> SHORT_BITS; b <= x.r2 >> SHORT_BITS; b++) (this.short[b] ?? (this.short[b] = [])).push(x);
    } else {
      for (let c = x.c1; c <= x.c2; c++) (this.tall[c] ?? (this.tall[c] = [])).push(x);
    }
  }

  dropRange(x: RangeRec): void {
    const cut = (list: RangeRec[] | undefined) => { const k = list ? list.indexOf(x) : -1; if (k >= 0) list!.splice(k, 1); };
    if (this.isShort(x)) for (let b = x.r1 >> SHORT_BITS; b <= x.r2 >> SHORT_BITS; b++) cut(this.short[b]);
    else for (let c = x.c1; c <= x.c2; c++) cut(this.tall[c]);
  }

  /// Appends the ranges containing (r, c) to `out`.
  rangesAt(r: number, c: number, out: RangeRec[]): void {
    const s = this.short[r >> SHORT_BITS];
    if (s !== undefined) for (const x of s) if (c >= x.c1 && c <= x.c2 && r >= x.r1 && r <= x.r2) out.push(x);
    const t = this.tall[c];
    if (t !== undefined) for (const x of t) if (r >= x.r1 && r <= x.r2) out.push(x);
  }
}

/// The value a stored record stands for (undefined for an empty cell), or null for a formula.
export function storedValue(cell: Cell | null | undefined): Value | undefined | null {
  const raw = cell?.v;
  if (typeof raw !== 'string' || raw === '') return undefined;
  if (raw.length > 1 && raw.charCodeAt(0) === 61) return null;
  return cell!.s !== undefined && cell!.s.nf === 'txt' ? raw : lit(raw);
}

/// Row and column of a cell key "r,c", or null when it is not two decimal integers naming a
/// cell a formula can reach (row up to MAX_ROW, column up to MAX_COL), written without
/// leading zeros (a key "01,2" is not the cell 1,2). Read digit by digit: a workbook is read
/// once per key when its graph is built.
export function keyPos(k: string): [number, number] | null {
  const n = k.length;
  let i = 0, r = 0, c = 0;
  for (; i < n; i++) {
    const d = k.charCodeAt(i) - 48;
    if (d < 0 || d > 9) break;
    r = r * 10 + d;
  }
  if (i === 0 || i > 7 || i >= n - 1 || k.charCodeAt(i) !== 44 || (i > 1 && k.charCodeAt(0) === 48)) return null;
  const from = ++i;
  if (n - from > 1 && k.charCodeAt(from) === 48) return null;
  for (; i < n; i++) {
    const d = k.charCodeAt(i) - 48;
    if (d < 0 || d > 9) return null;
    c = c * 10 + d;
  }
  return i - from <= 5 && r <= MAX_ROW && c <= MAX_COL ? [r, c] : null;
}

/// A seed position is row × SEED_COLS + column (columns of a sheet stay below it).
const SEED_BITS = 10;
export const SEED_COLS = 1 << SEED_BITS;

/// A sheet's records as a reader has just made them, in pieces, one entry per key of `cells`:
/// the graph of a freshly read workbook is built from these instead of walking the keys of a
/// million-cell object, which costs more than the rest of the build.
export type CellSeed = readonly { pos: ArrayLike<number>; cells: readonly Cell[] }[];

/// The graph of one workbook, built from its cell records and kept up to date by `put`.
export class Graph {
  readonly grids: SheetGrid[] = [];
  private readonly recs = new Map<string, RangeRec>();
  /// Formulas calling volatile functions.
  readonly vols = new Set<FCell>();
  private readonly names = new Map<string, number>();
  /// Scratch lists of `invalidate`.
  private readonly hits: RangeRec[] = [];

  /// Records per sheet, and the last row and column holding a value (−1 when none), counted
  /// while the graph is built (the evaluator keeps them through its writes).
  readonly counts: number[] = [];
  readonly extents: ({ r: number; c: number } | null)[] = [];

  /// Built from the maps of cells, or for the sheets given in `laid` from records already laid
  /// out by position (a command that moved cells): then only their formulas are linked again.
  /// `seeds` are records as a reader has just made them (a sheet without one reads its map).
  constructor(readonly wb: Workbook, private readonly L: CellReader, laid?: readonly (SheetBase | undefined)[],
    seeds?: readonly (CellSeed | null | undefined)[]) {
    wb.sheets.forEach((sh, i) => {
      const u = sh.name.toUpperCase();
      if (!this.names.has(u)) this.names.set(u, i);
      const b = laid?.[i];
      this.grids.push(b ? new SheetGrid(b.idx, b.vals) : new SheetGrid(new CellIndex(sh.cells)));
    });
    wb.sheets.forEach((sh, i) => {
      const b = laid?.[i];
      if (b) {
        const g = this.grids[i], fs = b.forms;
        for (let k = 0; k < fs.length; k += 2) {
          const r = fs[k], c = fs[k + 1];
          g.fcells.set(r, c, this.link(i, r, c, b.idx.recs.get(r, c)!.v));
          g.vals.set(r, c, DIRTY);
        }
        this.counts.push(b.count);
        this.extents.push(b.extent && { ...b.extent });
        return;
      }
      const idx = this.grids[i].idx;
      let n = 0, er = -1, ec = -1;
      const seed = seeds?.[i];
      if (seed) {
        for (const { pos, cells } of seed) {
          for (let j = 0; j < cells.length; j++) {
            const r = pos[j] >> SEED_BITS, c = pos[j] & (SEED_COLS - 1), cell = cells[j];
            if (cell.v !== '') { if (r > er) er = r; if (c > ec) ec = c; }
            // Keys are made again only for positions a command moves.
            idx.recs.set(r, c, cell);
            this.put(i, r, c, cell, false);
          }
          n += cells.length;
        }
      } else for (const k in sh.cells) {
        n++;
        const p = keyPos(k);
        if (p === null) { idx.odd.push(k); continue; }
        const cell = sh.cells[k];
        idx.put(p[0], p[1], k, cell);
        if (cell.v !== '') { if (p[0] > er) er = p[0]; if (p[1] > ec) ec = p[1]; }
        this.put(i, p[0], p[1], cell, false);
      }
      this.counts.push(n);
      this.extents.push({ r: er, c: ec });
    });
  }

  /// Sheet i as a base for the next graph when its records stay where they are: values kept,
  /// formula texts through `rewrite` (a changed formula gets a new record, written into the map).
  kept(i: number, rewrite?: (v: string) => string): SheetBase {
    const g = this.grids[i], idx = g.idx;
    const forms: number[] = [];
    g.fcells.eachByRow((r, c, f) => {
      forms.push(r, c);
      const nu = rewrite?.(f.src) ?? f.src;
      if (nu === f.src) return;
      const cell = { ...idx.recs.get(r, c)!, v: nu };
      idx.map[idx.key(r, c)] = cell;
      idx.recs.set(r, c, cell);
    });
    return { idx, vals: g.vals, forms, count: this.counts[i], extent: this.extents[i] };
  }

  /// Index of the sheet named `name` without regard to case, or -1.
  sheetIndex(name: string): number {
    return this.names.get(name.toUpperCase()) ?? -1;
  }

  /// The record of a rectangle when some formula reads it.
  recAt(s: number, r1: number, c1: number, r2: number, c2: number): RangeRec | undefined {
    return this.recs.get(s + ':' + r1 + ':' + c1 + ':' + r2 + ':' + c2);
  }

  /// Stores a record at (s, r, c); with `live`, the cells that read it become dirty.
  put(s: number, r: number, c: number, cell: Cell | null | undefined, live: boolean): void {
    const g = this.grids[s];
    const old = g.fcells.get(r, c);
    const v = storedValue(cell);
    if (v === null) {
      const raw = cell!.v;
      if (old !== undefined && old.src === raw) return;
      if (old !== undefined) this.unlink(old);
      const f = this.link(s, r, c, raw);
      g.fcells.set(r, c, f);
      g.vals.set(r, c, DIRTY);
    } else {
      if (old === undefined && g.vals.get(r, c) === v) return;
      if (old !== undefined) { this.unlink(old); g.fcells.set(r, c, undefined); }
      g.vals.set(r, c, v);
    }
    if (live) this.invalidate(s, r, c);
  }

  private link(s: number, r: number, c: number, raw: string): FCell {
    const tree = parseEntry(raw.slice(1)).n;
    const info = treeInfo(tree);
    const f = new FCell(s, r, c, raw, tree);
    for (const ref of info.refs) {
      const t = ref.sh === null ? s : this.sheetIndex(ref.sh);
      if (t < 0) continue;
      f.refs.push(t, ref.r, ref.c);
      this.grids[t].addWatch(ref.r, ref.c, f);
    }
    for (const n of info.rngs) {
      const x = this.recFor(n.sh === null ? s : this.sheetIndex(n.sh), n);
      if (x !== null) x.deps.set(f, null);
      f.ranges.push(x);
    }
    if (info.vol) { f.vol = true; this.vols.add(f); }
    return f;
  }

  private unlink(f: FCell): void {
    const rs = f.refs;
    for (let k = 0; k < rs.length; k += 3) this.grids[rs[k]].dropWatch(rs[k + 1], rs[k + 2], f);
    for (const x of f.ranges) {
      if (x === null) continue;
      x.deps.delete(f);
      if (x.deps.size === 0) { this.recs.delete(x.key); this.grids[x.s].dropRange(x); }
    }
    this.vols.delete(f);
  }

  /// The shared record of a range node read on sheet s, or null when it reads no cell.
  private recFor(s: number, n: RangeNode): RangeRec | null {
    const sh = this.wb.sheets[s];
    if (sh === undefined) return null;
    const r2 = Math.min(n.r2, sh.rows - 1);
    if (r2 < n.r1 || (r2 - n.r1 + 1) * (n.c2 - n.c1 + 1) > MAX_RANGE_CELLS) return null;
    const key = s + ':' + n.r1 + ':' + n.c1 + ':' + r2 + ':' + n.c2;
    let x = this.recs.get(key);
    if (x === undefined) {
      x = new RangeRec(this.L, key, s, n.r1, n.c1, r2, n.c2);
      this.recs.set(key, x);
      this.grids[s].addRange(x);
    }
    return x;
  }

  /// The value at (s, r, c) changed or became unknown: every formula that reads it, and
  /// through them every formula downstream, becomes dirty (stopping at dirty ones).
  invalidate(s: number, r: number, c: number): void {
    const stack = [s, r, c];
    const hits = this.hits;
    const mark = (f: FCell) => {
      const g = this.grids[f.s];
      if (g.vals.get(f.r, f.c) === DIRTY) return;
      g.vals.set(f.r, f.c, DIRTY);
      stack.push(f.s, f.r, f.c);
    };
    while (stack.length) {
      const pc = stack.pop()!, pr = stack.pop()!, ps = stack.pop()!;
      const g = this.grids[ps];
      const w = g.watchers(pr, pc);
      if (w instanceof Set) w.forEach(mark);
      else if (w !== undefined) mark(w);
      hits.length = 0;
      g.rangesAt(pr, pc, hits);
      if (hits.length === 0) continue;
      const now = g.get(pr, pc);
      for (const x of hits) {
        x.touch(pr, pc, now);
        for (const [f, parts] of x.deps) {
          if (parts === null) { mark(f); continue; }
          for (let k = 0; k < parts.length; k += 4) {
            if (pr >= parts[k] && pc >= parts[k + 1] && pr <= parts[k + 2] && pc <= parts[k + 3]) { mark(f); break; }
          }
        }
      }
    }
  }

  /// Makes every volatile formula dirty, with everything downstream of it.
  dirtyVolatiles(): void {
    for (const f of this.vols) {
      const g = this.grids[f.s];
      if (g.vals.get(f.r, f.c) === DIRTY) continue;
      g.vals.set(f.r, f.c, DIRTY);
      this.invalidate(f.s, f.r, f.c);
    }
  }

  /// The dirty formulas inside a range record.
  dirtyIn(x: RangeRec): FCell[] {
    const out: FCell[] = [];
    const g = this.grids[x.s];
    for (let c = x.c1; c <= x.c2; c++) {
      g.fcells.each(c, x.r1, x.r2, f => { if (g.vals.get(f.r, f.c) === DIRTY) out.push(f); });
    }
    return out;
  }
}
