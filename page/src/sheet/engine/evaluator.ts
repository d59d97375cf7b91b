// Cell values of a workbook, kept between reads and recomputed in dependency order.
//
// Every formula's precedents live in a dependency graph (graph.ts) built as cells are written
// through `setCell`. A value, once computed, stays until something it reads changes; reading
// a cell that is not dirty evaluates nothing. Reading a dirty cell walks its dirty
// precedents with Tarjan's algorithm on an explicit stack (no recursion, whatever the depth)
// and computes each strongly connected component as the walk completes it, so every cell is
// computed after everything it may read.
//
// A component of more than one cell (or a cell that reads itself) is a possible loop: its
// references, in all branches, lead back into it, though the branches taken may not (IF, a
// lookup reading one column of a table that contains the formula). Its cells are computed
// from the first in sheet, row and column order, each asking for the members it reads on
// demand: a member that is not computed yet is computed first (the asking cell starts
// again afterwards), and a member that is under computation reads as "#CIRC!", which the
// asking cell computes its own value from. That is the lazy evaluation that gives "#CIRC!"
// to every cell of a real loop; taking the cells in a fixed order makes the values the
// same whichever cell is asked for first.
import { lookupFn, type FnCtx, type MemoUpdate } from './fnapi';
import { relayInsDel, relayRows, type CellsSnap } from './cellindex';
import { DIRTY, FCell, Graph, NOTHING, RangeRec, baseOf, treeInfo, type CellReader, type CellSeed, type SheetBase } from './graph';
import { MAX_COL, MAX_RANGE_CELLS, ROWS_MAX } from './limits';
import { HELD, curWb, renameSheet as renameInModel, sheetTest, type Cell, type Sheet, type Workbook } from './model';
import { clearParseCache, parseEntry } from './parser';
import { insDelF, shiftF, type InsDel } from './refs';
import { ERR, FErr, RangeV, type CallNode, type Node, type RangeSource, type Result, type Value } from './types';
import { MAX_TEXT, cmpv, num, one, str } from './values';

/// Thrown inside a loop when a member that is not computed yet is read (`Calc.need`).
const NEED = { need: true };
/// Walks started from inside a computation (a cell the graph could not order first) nest at
/// most this deep; deeper, the cell is "#ERROR!".
const NEST_MAX = 64;

/// The stacks of one walk: records being explored with their next edge, and Tarjan's stack.
interface WalkBuf { dv: (FCell | RangeRec)[]; di: number[]; tst: (FCell | RangeRec)[]; order: number }

/// The context a function body receives; one per formula computation.
class Ctx implements FnCtx {
  /// Reads of cells under computation when the computation started (see `memo`).
  readonly busy0: number;
  constructor(
    private readonly calc: Calc, readonly sheet: number, readonly row: number, readonly col: number,
    readonly fc: FCell | null,
  ) {
    this.busy0 = calc.busyReads;
  }
  ev(node: Node): Result { return this.calc.ev(node, this); }
  ev1(node: Node): Value { return one(this.calc.ev(node, this)); }
  memo<T>(key: string, build: () => T, on?: RangeV | readonly RangeV[], update?: MemoUpdate<T>): T {
    return on === undefined ? build() : this.calc.memo(this, key, build, on, update ?? null);
  }
  cell(sheet: number, r: number, c: number): Value { return this.calc.cellAt(sheet, r, c); }
}

/// A sheet's records by position (see `Calc.records`).
export interface RecordGrid { count: number; rows: number; cols: number; at(r: number, c: number): Cell | undefined }

/// Counters since the evaluator was made (for benchmarks and tests).
export interface CalcStats {
  /// Formula computations (a loop member started again counts again).
  formulas: number;
  /// Walks over dirty precedents, range records they looked inside, components of more than
  /// one cell, and restarts in those.
  walks: number;
  ranges: number;
  loops: number;
  restarts: number;
}

/// The evaluator of one workbook. Every cell write goes through `setCell`; structural edits
/// through the methods below; any other change to the workbook needs `reload`.
export class Calc implements CellReader, RangeSource {
  private g: Graph;
  readonly stats: CalcStats = { formulas: 0, walks: 0, ranges: 0, loops: 0, restarts: 0 };
  /// Reads of cells under computation so far (a range read or cache that saw one is not kept).
  busyReads = 0;
  /// The formula cell under computation, whose range reads are noted.
  computing: FCell | null = null;
  private epoch = 0;
  private loopSeq = 0;
  /// The loop being computed (0 outside loops) and the member it waits for.
  private inLoop = 0;
  private need: FCell | null = null;
  private nest = 0;
  /// Stacks of the walks, one set per nesting level, kept for the next walk.
  private readonly bufs: WalkBuf[] = [];

  /// `seeds`: per sheet, its records as a reader has just made them (see `CellSeed`).
  constructor(readonly wb: Workbook, seeds?: readonly (CellSeed | null | undefined)[]) {
    this.g = new Graph(wb, this, undefined, seeds);
  }

  // ---- Reading ----------------------------------------------------------------------

  /// Value of a cell; computes only what changed since it was last read.
  cellVal(s: number, r: number, c: number): Value {
    if (!Number.isInteger(s) || !Number.isInteger(r) || !Number.isInteger(c) || r < 0 || c < 0) return null;
    const g = this.g.grids[s];
    if (g === undefined) return null;
    const v = g.get(r, c);
    if (v === undefined) return null;
    if (v !== DIRTY) return v;
    this.bring(g.fcells.get(r, c)!);
    return g.get(r, c) as Value;
  }

  /// Number of cell records of sheet s.
  recordCount(s: number): number { return this.g.counts[s] ?? 0; }

  /// The records of sheet s by position (the objects its `cells` holds), their count, and the
  /// rows and columns they lie within; undefined for a sheet that is not there.
  records(s: number): RecordGrid | undefined {
    if (this.g.grids[s] === undefined) return undefined;
    this.synced();
    const recs = this.g.grids[s].idx.recs;
    return { count: this.g.counts[s] ?? 0, rows: recs.lastRow(0, MAX_COL) + 1, cols: recs.lastCol() + 1, at: (r, c) => recs.get(r, c) };
  }

  /// The last row and the last column of sheet s that hold a value (−1 when it has none).
  usedExtent(s: number): { r: number; c: number } {
    const sh = this.wb.sheets[s];
    if (sh === undefined) return { r: -1, c: -1 };
    let e = this.g.extents[s];
    if (!e) {
      // A value on the edge was removed: look for the last ones again, once (every value,
      // formulas included, has a slot).
      this.synced();
      const vals = this.g.grids[s].vals;
      e = { r: vals.lastRow(0, MAX_COL), c: vals.lastCol() };
      this.g.extents[s] = e;
    }
    return { r: e.r, c: e.c };
  }

  /// Value of a formula text (without "=") evaluated as if it stood in cell (s, r, c),
  /// storing nothing for that cell (conditional formats, validation, charts).
  evalText(src: string, s: number, r = -1, c = -1): Value {
    try {
      const tree = parseEntry(src).n;
      treeInfo(tree);
      return this.top(tree, new Ctx(this, s, r, c, null));
    } catch {
      return ERR.ERROR;
    }
  }

  // ---- Writing ----------------------------------------------------------------------

  /// The one door for cell writes: stores the record (null removes it) and makes every
  /// formula that reads the cell dirty. A write below the sheet's last row extends the sheet.
  setCell(s: number, r: number, c: number, cell: Cell | null): void {
    const sh = this.wb.sheets[s];
    if (sh === undefined || !Number.isInteger(r) || !Number.isInteger(c) || r < 0 || c < 0 || r >= ROWS_MAX || c > MAX_COL) {
      throw new RangeError(`no cell ${s}:${r},${c}`);
    }
    this.synced();
    const g = this.g.grids[s];
    const key = g.idx.key(r, c);
    // A map kept elsewhere (`HELD`) is never written into: the sheet gets its own copy first.
    if (HELD.has(sh.cells)) sh.cells = g.idx.copy();
    const old = sh.cells[key];
    if (cell === null) delete sh.cells[key];
    else sh.cells[key] = cell;
    g.idx.put(r, c, key, cell);
    this.g.counts[s] += (cell ? 1 : 0) - (old ? 1 : 0);
    const e = this.g.extents[s];
    if (e) {
      if (cell && cell.v !== '') { if (r > e.r) e.r = r; if (c > e.c) e.c = c; }
      else if (old && old.v !== '' && (r === e.r || c === e.c)) this.g.extents[s] = null;
    }
    if (r >= sh.rows) {
      // Ranges are cut to the sheet's rows: they must see the new cell too.
      sh.rows = r + 1;
      this.reload();
      return;
    }
    this.g.put(s, r, c, cell, true);
  }

  /// Rows or columns inserted into or deleted from sheet s: moves the records (the map changes
  /// in place; an undo step keeps a snapshot, see `snapshot`), changes the sheet's row or column count,
  /// rewrites every formula that refers to the sheet. Records move by position and values
  /// stay computed for plain records; only formulas are linked again.
  insDel(s: number, op: InsDel): void {
    const sh = this.wb.sheets[s];
    if (sh === undefined) return;
    this.synced();
    const test = sheetTest(this.wb, s);
    const laid = this.wb.sheets.map((_sh, i): SheetBase => {
      const on = test(i), rewrite = (v: string) => insDelF(v, op, on);
      if (i !== s) return this.g.kept(i, rewrite);
      const g = this.g.grids[s];
      const moved = relayInsDel(g.idx, g.old(), op, rewrite);
      moved.commit();
      return moved;
    });
    const d = op.del ? -op.n : op.n;
    if (op.axis === 'r') sh.rows = Math.max(1, sh.rows + d); else sh.cols = Math.max(1, sh.cols + d);
    clearParseCache();
    this.g = new Graph(this.wb, this, laid);
  }

  /// Rows r1.. of the columns c1..c2 of sheet s rewritten from the rows `src` (row r1 + i takes
  /// row src[i]); the rows of [r1, r2] past the list are emptied. Whole records move with their
  /// rows, and a moved formula's relative references move with it (sorting, removing duplicates).
  placeRows(s: number, r1: number, r2: number, c1: number, c2: number, src: readonly number[]): void {
    const sh = this.wb.sheets[s];
    if (sh === undefined) return;
    this.synced();
    const g = this.g.grids[s];
    const moved = relayRows(g.idx, g.old(), r1, r2, c1, c2, src, (v, dr) => shiftF(v, dr, 0));
    moved.commit();
    const laid = this.wb.sheets.map((_sh, i): SheetBase => (i === s ? moved : this.g.kept(i)));
    clearParseCache();
    this.g = new Graph(this.wb, this, laid);
  }

  /// The graph was built from the maps of cells the sheets hold now; a map put in place around
  /// the evaluator (which should have called `reload`) costs a full build rather than a wrong one.
  private synced(): void {
    if (!this.inSync()) this.reload();
  }

  private inSync(): boolean {
    const gs = this.g.grids, shs = this.wb.sheets;
    return gs.length === shs.length && shs.every((sh, i) => gs[i].idx.map === sh.cells);
  }

  /// Sheet s's cells as they are now, for an undo step: later writes do not reach it.
  snapshot(s: number): CellsSnap {
    this.synced();
    return this.g.grids[s].idx.snapshot();
  }

  /// Puts sheet s's cells back as `snap` holds them (an undo step), changing its map in place
  /// where a record differs; returns the map. Call `rebuild` once every sheet is back.
  restoreCells(s: number, snap: CellsSnap): Record<string, Cell> {
    this.synced();
    const idx = this.g.grids[s].idx;
    idx.restore(snap);
    return idx.map;
  }

  /// Builds the graph again from the records by position, after `restoreCells`: as `reload`,
  /// without reading every key of the maps (which it does when a map was put in place around it).
  rebuild(): void {
    if (!this.inSync()) { this.reload(); return; }
    this.g = new Graph(this.wb, this, this.g.grids.map(g => baseOf(g.idx)));
  }

  /// The last row and column holding a record of any kind on sheet s (−1 when none): what an
  /// insert would push off the sheet.
  recordExtent(s: number): { r: number; c: number } {
    const g = this.g.grids[s];
    if (g === undefined) return { r: -1, c: -1 };
    this.synced();
    const recs = this.g.grids[s].idx.recs;
    return { r: recs.lastRow(0, MAX_COL), c: recs.lastCol() };
  }

  /// The last row of sheet s holding a value in columns c1..c2, or −1.
  lastValueRow(s: number, c1: number, c2: number): number {
    this.synced();
    return this.g.grids[s]?.vals.lastRow(c1, c2) ?? -1;
  }

  /// Renames sheet i and rewrites the references to it.
  renameSheet(i: number, name: string): void {
    renameInModel(this.wb, i, name);
    this.reload();
  }

  /// Adds a sheet at position `at` (the end by default).
  addSheet(sheet: Sheet, at = this.wb.sheets.length): void {
    this.wb.sheets.splice(at, 0, sheet);
    this.sheetsChanged();
  }

  /// Removes sheet i; references to it read "#REF!".
  deleteSheet(i: number): void {
    if (this.wb.sheets[i] === undefined) return;
    this.wb.sheets.splice(i, 1);
    this.sheetsChanged();
  }

  /// Moves sheet `from` to position `to`.
  moveSheet(from: number, to: number): void {
    const [sh] = this.wb.sheets.splice(from, 1);
    if (sh === undefined) return;
    this.wb.sheets.splice(to, 0, sh);
    this.sheetsChanged();
  }

  private sheetsChanged(): void {
    clearParseCache();
    this.reload();
  }

  /// Forgets every value and builds the graph again from the workbook: after the workbook
  /// was changed other than through this evaluator (an undo, a sort, an import).
  reload(): void {
    this.g = new Graph(this.wb, this);
  }

  /// The recalculation after an edit or on request: formulas with volatile functions (TODAY,
  /// NOW, RAND, RANDBETWEEN) and everything that reads them are computed again when next read.
  /// Nothing else makes them change: reading values, however often, keeps them.
  recalc(): void {
    this.g.dirtyVolatiles();
  }

  // ---- Walking dirty precedents -------------------------------------------------------

  /// Computes a dirty formula cell and every dirty cell it may read (Tarjan's algorithm on an
  /// explicit stack; components are computed as they complete, precedents first).
  private bring(start: FCell): void {
    if (this.nest >= NEST_MAX) {
      this.g.grids[start.s].vals.set(start.r, start.c, ERR.ERROR);
      return;
    }
    const saveLoop = this.inLoop, saveNeed = this.need;
    this.inLoop = 0;
    this.nest++;
    try {
      this.walk(start);
    } finally {
      this.nest--;
      this.inLoop = saveLoop;
      this.need = saveNeed;
    }
  }

  /// Whether a formula reads a dirty cell or a range that may hold one.
  private waits(f: FCell): boolean {
    const rs = f.refs, grids = this.g.grids;
    for (let k = 0; k < rs.length; k += 3) if (grids[rs[k]].get(rs[k + 1], rs[k + 2]) === DIRTY) return true;
    for (const x of f.ranges) if (x !== null && x.walkDirty) return true;
    return false;
  }

  private walk(start: FCell): void {
    // The usual case after an edit: everything the cell reads is computed already.
    if (!this.waits(start)) { this.computeOne(start); return; }
    this.stats.walks++;
    const epoch = ++this.epoch;
    const grids = this.g.grids;
    const w = this.bufs[this.nest] ?? (this.bufs[this.nest] = { dv: [], di: [], tst: [], order: 0 });
    const { dv, di, tst } = w;
    w.order = 0;
    this.visit(start, epoch, w);
    try {
      while (dv.length) {
        const top = dv.length - 1;
        const v = dv[top];
        let i = di[top];
        let next: FCell | RangeRec | null = null;
        if (v instanceof FCell) {
          const nrefs = v.refs.length / 3, n = nrefs + v.ranges.length;
          for (; i < n && next === null; i++) {
            if (i < nrefs) {
              const rs = v.refs, g = grids[rs[3 * i]], r = rs[3 * i + 1], c = rs[3 * i + 2];
              if (g.get(r, c) === DIRTY) next = g.fcells.get(r, c)!;
            } else {
              const x = v.ranges[i - nrefs];
              if (x !== null && x.walkDirty) next = x;
            }
          }
        } else {
          const kids = v.kids!;
          for (; i < kids.length && next === null; i++) {
            const f = kids[i];
            if (grids[f.s].get(f.r, f.c) === DIRTY) next = f;
          }
        }
        di[top] = i;
        if (next !== null) {
          if (next.mark !== epoch) {
            // A record on the stack of an outer walk is left to it.
            if (!next.onStack) this.visit(next, epoch, w);
          } else if (next.onStack) {
            if (next.idx < v.low) v.low = next.idx;
            if (next === v) v.self = true;
          }
          continue;
        }
        dv.pop();
        di.pop();
        if (dv.length) { const p = dv[dv.length - 1]; if (v.low < p.low) p.low = v.low; }
        if (v.low !== v.idx) continue;
        // v roots a component: everything above it on the stack.
        let k = tst.length - 1;
        while (tst[k] !== v) k--;
        const comp = tst.splice(k);
        for (const m of comp) m.onStack = false;
        if (comp.length === 1 && !v.self) {
          if (v instanceof FCell) this.computeOne(v);
          else { v.walkDirty = false; v.kids = null; }
          continue;
        }
        const cells: FCell[] = [];
        for (const m of comp) if (m instanceof FCell) cells.push(m);
        this.loop(cells);
        for (const m of comp) if (m instanceof RangeRec) { m.walkDirty = false; m.kids = null; }
      }
    } finally {
      for (const m of tst) m.onStack = false;
      dv.length = di.length = tst.length = 0;
    }
  }

  private visit(v: FCell | RangeRec, epoch: number, w: WalkBuf): void {
    v.mark = epoch;
    v.idx = v.low = w.order++;
    v.onStack = true;
    v.self = false;
    w.tst.push(v);
    w.dv.push(v);
    w.di.push(0);
    if (v instanceof RangeRec) { v.kids = this.g.dirtyIn(v); this.stats.ranges++; }
  }

  private computeOne(f: FCell): void {
    this.g.grids[f.s].vals.set(f.r, f.c, this.compute(f));
  }

  /// The value of a formula cell; a failure is "#ERROR!" (NEED passes, see `loop`). What it
  /// reads of each range is noted afresh.
  private compute(f: FCell): Value {
    this.stats.formulas++;
    for (const x of f.ranges) {
      if (x === null) continue;
      // The list of the last computation is emptied and filled again (no new list each time).
      const had = x.deps.get(f);
      if (had !== null && had !== undefined && had !== NOTHING) had.length = 0;
      else x.deps.set(f, NOTHING);
    }
    const outer = this.computing;
    this.computing = f;
    try {
      return this.top(f.tree, new Ctx(this, f.s, f.r, f.c, f));
    } catch (e) {
      if (e === NEED) throw e;
      // A failure may have come from anywhere: count it as reading everything.
      for (const x of f.ranges) if (x !== null) x.deps.set(f, null);
      return ERR.ERROR;
    } finally {
      this.computing = outer;
    }
  }

  /// Computes the cells of a possible loop, from the first in sheet, row and column order.
  /// Each cell under computation sits on an explicit stack; reading a member that is not
  /// computed yet stops the reader (NEED), computes that member on top of it, and starts the
  /// reader again. Reading a member on the stack gives "#CIRC!".
  private loop(cells: FCell[]): void {
    this.stats.loops++;
    cells.sort((a, b) => a.s - b.s || a.r - b.r || a.c - b.c);
    const id = ++this.loopSeq;
    for (const f of cells) f.loop = id;
    const save = this.inLoop;
    this.inLoop = id;
    const stack: FCell[] = [];
    try {
      for (const m of cells) {
        if (this.g.grids[m.s].get(m.r, m.c) !== DIRTY) continue;
        m.busy = true;
        stack.push(m);
        while (stack.length) {
          const f = stack[stack.length - 1];
          let v: Value;
          try {
            v = this.compute(f);
          } catch (e) {
            if (e !== NEED) throw e;
            const n = this.need!;
            this.need = null;
            n.busy = true;
            stack.push(n);
            this.stats.restarts++;
            continue;
          }
          f.busy = false;
          stack.pop();
          this.g.grids[f.s].vals.set(f.r, f.c, v);
        }
      }
    } finally {
      for (const f of stack) f.busy = false;
      this.inLoop = save;
    }
  }

  // ---- Reading cells during a computation ---------------------------------------------

  /// Value of a cell read by a formula.
  read(s: number, r: number, c: number): Value {
    const g = this.g.grids[s];
    if (g === undefined) return null;
    const v = g.get(r, c);
    if (v === undefined) return null;
    return v === DIRTY ? this.readDirty(g.fcells.get(r, c)!) : v;
  }

  /// `read` for any position a function body asks for.
  cellAt(s: number, r: number, c: number): Value {
    if (!Number.isInteger(s) || !Number.isInteger(r) || !Number.isInteger(c) || r < 0 || c < 0) return null;
    return this.read(s, r, c);
  }

  /// A formula cell read before it was computed.
  private readDirty(f: FCell): Value {
    if (f.busy || f.onStack) {
      // Under computation: in a loop, or on a walk that a read outside the graph re-entered.
      this.busyReads++;
      return ERR.CIRC;
    }
    if (this.inLoop !== 0 && f.loop === this.inLoop) {
      this.need = f;
      throw NEED;
    }
    // A cell the graph did not order before this one (a formula text evaluated outside any
    // cell, or a read a function makes on its own): compute it now.
    this.bring(f);
    const v = this.g.grids[f.s].get(f.r, f.c);
    return v === DIRTY || v === undefined ? ERR.ERROR : v;
  }

  loadRect(s: number, r1: number, c1: number, r2: number, c2: number): Value[][] {
    const g = this.g.grids[s];
    const rows: Value[][] = new Array(r2 - r1 + 1);
    for (let r = r1; r <= r2; r++) {
      const row: Value[] = new Array(c2 - c1 + 1);
      for (let c = c1; c <= c2; c++) {
        const v = g.get(r, c);
        row[c - c1] = v === undefined ? null : v === DIRTY ? this.readDirty(g.fcells.get(r, c)!) : v;
      }
      rows[r - r1] = row;
    }
    return rows;
  }

  loadCol(s: number, r1: number, r2: number, c: number): Value[] {
    const g = this.g.grids[s];
    const out: Value[] = new Array(r2 - r1 + 1);
    for (let r = r1; r <= r2; r++) {
      const b = g.vals.block(r, c);
      if (b === undefined) {
        // A whole empty block: skip to its end.
        const end = Math.min(r2, r | 1023);
        for (; r <= end; r++) out[r - r1] = null;
        r--;
        continue;
      }
      const v = b[r & 1023];
      out[r - r1] = v === undefined ? null : v === DIRTY ? this.readDirty(g.fcells.get(r, c)!) : v;
    }
    return out;
  }

  // RangeSource for ranges no formula cell reads (formula texts evaluated outside cells).
  rect(rv: RangeV, i1: number, j1: number, i2: number, j2: number): Value[][] {
    return this.loadRect(rv.sh, rv.r1 + i1, rv.c1 + j1, rv.r1 + i2, rv.c1 + j2);
  }
  col(rv: RangeV, j: number): Value[] {
    return this.loadCol(rv.sh, rv.r1, rv.r2, rv.c1 + j);
  }
  cell(rv: RangeV, i: number, j: number): Value {
    return this.read(rv.sh, rv.r1 + i, rv.c1 + j);
  }

  /// Function caches tied to the ranges they were built from (`FnCtx.memo`). Not kept when
  /// the computation has read a cell under computation, nor for ranges no formula reads.
  memo<T>(cx: Ctx, key: string, build: () => T, on: RangeV | readonly RangeV[], update: MemoUpdate<T> | null): T {
    const first = on instanceof RangeV ? on : on[0];
    if (first === undefined || this.busyReads !== cx.busy0) return build();
    const home = first.src;
    if (!(home instanceof RangeRec)) return build();
    let also: RangeRec[] | null = null;
    if (!(on instanceof RangeV)) {
      for (let k = 1; k < on.length; k++) {
        const x = on[k].src;
        if (!(x instanceof RangeRec)) return build();
        if (x !== home) (also ?? (also = [])).push(x);
      }
    }
    // The result stands for what it was built from: the computation reads that.
    home.noteRead(this.computing, first.r1, first.c1, first.r2, first.c2);
    if (also !== null) for (const x of also) x.noteRead(this.computing, x.r1, x.c1, x.r2, x.c2);
    const had = home.recall(key) as { v: T } | undefined;
    if (had !== undefined) return had.v;
    const v = build();
    if (this.busyReads === cx.busy0) home.keep(key, v, first, also, also === null ? (update as MemoUpdate<unknown> | null) : null);
    return v;
  }

  // ---- Evaluating trees -----------------------------------------------------------------

  /// A cell's result: a range gives its top-left value, empty gives 0, and a text longer than
  /// the limit is "#VALUE!".
  private top(n: Node, cx: Ctx): Value {
    const res = this.ev(n, cx);
    const v = res instanceof RangeV ? res.first() : res;
    if (v === null) return 0;
    return typeof v === 'string' && v.length > MAX_TEXT ? ERR.VALUE : v;
  }

  private sheetFor(sh: string | null, cx: Ctx): number {
    return sh === null ? cx.sheet : this.g.sheetIndex(sh);
  }

  /// Evaluates a node; ranges stay ranges.
  ev(n: Node, cx: Ctx): Result {
    switch (n.k) {
      case 'ref': {
        const s = n.sh === null ? cx.sheet : this.g.sheetIndex(n.sh);
        return s < 0 ? ERR.REF : this.read(s, n.r, n.c);
      }
      case 'call': return this.call(n, cx);
      case 'num': case 'bool': case 'err': return n.v;
      case 'str': return n.v.length > MAX_TEXT ? ERR.VALUE : n.v;
      case 'blank': return null;
      case 'rng': {
        const s = this.sheetFor(n.sh, cx);
        const sh = this.wb.sheets[s];
        if (sh === undefined) return ERR.REF;
        const r2 = Math.min(n.r2, sh.rows - 1);
        if (r2 < n.r1) return new RangeV(s, n.r1, n.c1, n.r1 - 1, n.c2, null, []);
        if ((r2 - n.r1 + 1) * (n.c2 - n.c1 + 1) > MAX_RANGE_CELLS) return ERR.REF;
        const x = cx.fc !== null && n.i !== undefined ? cx.fc.ranges[n.i] : this.g.recAt(s, n.r1, n.c1, r2, n.c2);
        const src = x != null && x.s === s && x.r2 === r2 ? x : this;
        return new RangeV(s, n.r1, n.c1, r2, n.c2, src);
      }
      case 'neg': case 'pct': {
        const x = num(one(this.ev(n.a, cx)));
        if (x instanceof FErr) return x;
        return n.k === 'neg' ? -x : x / 100;
      }
      case 'bin': return this.bin(n.op, one(this.ev(n.a, cx)), one(this.ev(n.b, cx)));
    }
  }

  private bin(op: string, a: Value, b: Value): Value {
    if (a instanceof FErr) return a;
    if (b instanceof FErr) return b;
    switch (op) {
      case '&': {
        const t = str(a) + str(b);
        return t.length > MAX_TEXT ? ERR.VALUE : t;
      }
      case '=': return cmpv(a, b) === 0;
      case '<>': return cmpv(a, b) !== 0;
      case '<': return cmpv(a, b) < 0;
      case '>': return cmpv(a, b) > 0;
      case '<=': return cmpv(a, b) <= 0;
      case '>=': return cmpv(a, b) >= 0;
    }
    const x = typeof a === 'number' ? a : num(a);
    if (x instanceof FErr) return x;
    const y = typeof b === 'number' ? b : num(b);
    if (y instanceof FErr) return y;
    let z: number;
    switch (op) {
      case '+': z = x + y; break;
      case '-': z = x - y; break;
      case '*': z = x * y; break;
      case '/': if (y === 0) return ERR.DIV0; z = x / y; break;
      default: z = Math.pow(x, y);
    }
    return Number.isFinite(z) ? z : ERR.NUM;
  }

  private call(n: CallNode, cx: Ctx): Result {
    const row = n.row ?? (n.row = lookupFn(n.name));
    if (row === undefined) return ERR.NAME;
    const nodes = n.args;
    if (nodes.length < row.min || nodes.length > row.max) return ERR.VALUE;
    let res: Result;
    if (row.lazy) {
      try {
        res = row.fn(nodes, cx);
      } catch (e) {
        if (e === NEED) throw e;
        return ERR.VALUE;
      }
    } else {
      const args: Result[] = new Array(nodes.length);
      for (let i = 0; i < nodes.length; i++) args[i] = nodes[i].k === 'blank' ? null : this.ev(nodes[i], cx);
      try {
        res = row.fn(args, cx);
      } catch (e) {
        if (e === NEED) throw e;
        return ERR.VALUE;
      }
    }
    if (typeof res === 'number') return Number.isFinite(res) ? res : ERR.NUM;
    if (typeof res === 'string') return res.length > MAX_TEXT ? ERR.VALUE : res;
    return res === undefined ? ERR.VALUE : res;
  }
}

// ---- The sheet tool's evaluator ------------------------------------------------------

let CALC: Calc | null = null;

/// The evaluator of a workbook; kept while the same workbook object is asked for.
export function calcFor(wb: Workbook): Calc {
  if (CALC === null || CALC.wb !== wb) CALC = new Calc(wb);
  return CALC;
}

/// Makes `calc` the evaluator `calcFor` gives for its workbook: one built along with the
/// workbook (a file just read), so opening the workbook does not build another.
export function adoptCalc(calc: Calc): void {
  CALC = calc;
}

/// Value of a cell of the workbook being edited.
export function cellVal(s: number, r: number, c: number): Value {
  const wb = curWb();
  return wb ? calcFor(wb).cellVal(s, r, c) : null;
}

