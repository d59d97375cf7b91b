// Lazy evaluation of cell values with a memo per pass.
//
// There is no dependency graph: a pass starts with an empty memo and computes the cells
// asked for, and through them every cell they read, once each. A cell under computation
// that is reached again gives "#CIRC!".
//
// Deep chains (A2 = A1 + 1, ... 100 000 cells) must not overflow the JS stack. Nested cell
// computations spend a depth budget (the tree depth of each formula on the stack). A cell
// that would overrun it is resolved iteratively instead: an explicit-stack walk over the
// references in its formula (and theirs) computes its precedents bottom-up, so each of them
// finds its own precedents in the memo and recursion stays one level deep. Cells on that
// stack count as under computation, so cycles of any length still end in "#CIRC!".
//
// Cells are read from the sheet records by their "r,c" key on every read, with the key
// strings made once and kept. There is deliberately no numeric index of the records: editing
// code writes them directly, so an index kept between passes could go stale unnoticed, and
// one rebuilt per pass costs more (listing the keys of a large sheet) than the reads it saves.
import { lookupFn, type FnCtx } from './fnapi';
import { MAX_RANGE_CELLS } from './limits';
import { curWb, type Cell, type Sheet, type Workbook } from './model';
import { parseEntry } from './parser';
import { ERR, FErr, RangeV, type Node, type Result, type Value } from './types';
import { MAX_TEXT, cmpv, lit, num, one, str } from './values';

/// Depth budget of nested cell computations on the JS stack (tree depth units).
const BUDGET = 1200;
/// Nesting at which a cell gives "#ERROR!" instead of another walk.
const HARD_DEPTH = 2 * BUDGET;
/// Ranges at least this big are shared within a pass.
const SHARE_RANGE = 32;

/// Parsed tree of each formula cell, kept with the text it came from: a pass over many
/// distinct formulas (relative references make most texts unique) parses each only once.
interface CellTree { src: string; n: Node; d: number; p: PrecNode[] | null }
const TREES = new WeakMap<Cell, CellTree>();

/// A precedent found in a formula: a single cell or a rectangle (sheet name unresolved).
type PrecNode = { k: 'ref'; sh: string | null; r: number; c: number } | { k: 'rng'; sh: string | null; r1: number; c1: number; r2: number; c2: number };

/// The references and ranges anywhere in a tree (every branch, taken or not).
function precedents(root: Node): PrecNode[] {
  const out: PrecNode[] = [];
  const stack: Node[] = [root];
  while (stack.length) {
    const n = stack.pop()!;
    switch (n.k) {
      case 'ref': case 'rng': out.push(n); break;
      case 'neg': case 'pct': stack.push(n.a); break;
      case 'bin': stack.push(n.b, n.a); break;
      case 'call': for (let i = n.args.length - 1; i >= 0; i--) stack.push(n.args[i]); break;
    }
  }
  return out;
}

/// The explicit stack of `resolve`, five slots per entry in one array (no object per entry):
/// sheet, row, column and record of the cell, and its tree once its precedents were pushed.
class Walk {
  private a: (number | Cell | CellTree | null)[] = [];
  /// Slots in use; the array itself never shrinks (trimming and regrowing it would copy).
  private n = 0;
  /// Index of the top entry, -1 when empty.
  get top(): number { return this.n - 5; }
  s(i: number): number { return this.a[i] as number; }
  r(i: number): number { return this.a[i + 1] as number; }
  c(i: number): number { return this.a[i + 2] as number; }
  cell(i: number): Cell { return this.a[i + 3] as Cell; }
  tree(i: number): CellTree | null { return this.a[i + 4] as CellTree | null; }
  open(i: number, t: CellTree): void { this.a[i + 4] = t; }
  push(s: number, r: number, c: number, cell: Cell): void {
    const a = this.a, i = this.n;
    a[i] = s; a[i + 1] = r; a[i + 2] = c; a[i + 3] = cell; a[i + 4] = null;
    this.n = i + 5;
  }
  pop(): void { this.n -= 5; }
  clear(): void { this.n = 0; }
}

/// Memo slot of a cell under computation (reached again: "#CIRC!").
const BUSY: unique symbol = Symbol('busy');
/// Memo slot: a computed value, BUSY, or undefined (not computed in this pass).
type Slot = Value | typeof BUSY | undefined;
/// Memo of one sheet: columns of rows. Arrays indexed by column and row cost far less than
/// hashed keys on the paths every cell read takes, and formulas mostly fill a few columns.
type SheetMemo = (Slot[] | undefined)[];

/// Cell-store keys ("r,c"), made once and reused: a property lookup with a string that is
/// already internalised skips building and hashing a new string for every read.
let KEYS: string[][] = [];
let keyCount = 0;
/// Keys kept before the table starts over (bounds its memory on huge sheets).
const KEYS_MAX = 2000000;
/// The cached keys of row `r` (columns not asked yet are missing).
function keyRow(r: number): string[] {
  return KEYS[r] ?? (KEYS[r] = []);
}
function ckey(r: number, c: number): string {
  const row = KEYS[r] ?? (KEYS[r] = []);
  let k = row[c];
  if (k === undefined) {
    k = r + ',' + c;
    if (++keyCount > KEYS_MAX) { KEYS = []; keyCount = 0; return k; }
    row[c] = k;
  }
  return k;
}

/// Value of a stored non-formula text.
function plain(cell: Cell, raw: string): Value {
  return cell.s !== undefined && cell.s.nf === 'txt' ? raw : lit(raw);
}

/// The context a function body receives; one per formula cell being computed.
class Ctx implements FnCtx {
  constructor(private readonly calc: Calc, readonly sheet: number, readonly row: number, readonly col: number) {}
  ev(node: Node): Result { return this.calc.ev(node, this); }
  ev1(node: Node): Value { return one(this.calc.ev(node, this)); }
  memo<T>(key: string, build: () => T): T { return this.calc.memo(key, build); }
  cell(sheet: number, r: number, c: number): Value { return this.calc.cellVal(sheet, r, c); }
}

/// Counters of the current pass (for benchmarks and tests).
export interface CalcStats { formulas: number; resolves: number; rangesShared: number }

/// Evaluator bound to one workbook.
export class Calc {
  private vals: (SheetMemo | undefined)[] = [];
  private depth = 0;
  private walks: Walk[] = [];
  private walking = 0;
  private ranges = new Map<string, Value[][]>();
  private store = new Map<string, unknown>();
  private names: Map<string, number> | null = null;
  readonly stats: CalcStats = { formulas: 0, resolves: 0, rangesShared: 0 };
  private readonly load = (s: number, r1: number, c1: number, r2: number, c2: number) => this.loadRange(s, r1, c1, r2, c2);

  constructor(public wb: Workbook) {}

  /// Starts a new pass: forgets every computed value, shared range and per-pass cache.
  newPass(): void {
    this.vals = [];
    this.ranges.clear();
    this.store.clear();
    this.names = null;
    this.stats.formulas = this.stats.resolves = this.stats.rangesShared = 0;
  }

  /// Per-pass cache for function bodies (lookup indexes and the like).
  memo<T>(key: string, build: () => T): T {
    const had = this.store.get(key);
    if (had !== undefined || this.store.has(key)) return had as T;
    const v = build();
    this.store.set(key, v);
    return v;
  }

  /// Index of the sheet named `name` without regard to case, or -1.
  sheetOf(name: string): number {
    let m = this.names;
    if (m === null) {
      m = this.names = new Map();
      this.wb.sheets.forEach((sh, i) => { const u = sh.name.toUpperCase(); if (!m!.has(u)) m!.set(u, i); });
    }
    return m.get(name.toUpperCase()) ?? -1;
  }

  /// Value of a cell, computed at most once per pass.
  cellVal(s: number, r: number, c: number): Value {
    return this.val(s, r, c);
  }

  /// Value of a formula text (without "=") evaluated as if it stood in cell (s, r, c)
  /// without storing anything for that cell (conditional formats, validation, charts).
  evalText(src: string, s: number, r = -1, c = -1): Value {
    try {
      return this.top(parseEntry(src).n, s, r, c);
    } catch {
      return ERR.ERROR;
    }
  }

  private slot(s: number, r: number, c: number): Slot {
    const m = this.vals[s];
    if (m === undefined) return undefined;
    const col = m[c];
    return col === undefined ? undefined : col[r];
  }

  private setSlot(s: number, r: number, c: number, v: Slot): void {
    const m = this.vals[s] ?? (this.vals[s] = []);
    const col = m[c] ?? (m[c] = []);
    col[r] = v;
  }

  /// Computes a formula cell whose nesting would overrun the budget: walks its precedents
  /// depth-first on an explicit stack and computes them in post-order, then the cell.
  /// Only expanded entries (the ancestors of the walk) count as under computation; a cell met
  /// again while it still waits lower on the stack is pushed again, so it is computed before
  /// the cell that needs it (the entry left below finds it done). Pushes are bounded by the
  /// references the formulas hold, which evaluation reads anyway.
  /// The walk follows every branch, taken or not, so a loop through a branch that is never
  /// taken also reads as circular here (only for chains deeper than the budget).
  private resolve(s: number, r: number, c: number, cell: Cell): Value {
    this.stats.resolves++;
    // One stack per nesting level of walks, kept between walks and passes so that a deep
    // chain does not grow a new one every pass.
    const w = this.walks[this.walking] ?? (this.walks[this.walking] = new Walk());
    this.walking++;
    try {
      w.push(s, r, c, cell);
      this.walk(w);
    } finally {
      w.clear();
      this.walking--;
    }
    const v = this.slot(s, r, c);
    return v === undefined || v === BUSY ? null : v;
  }

  private walk(w: Walk): void {
    for (let top = 0; top >= 0; top = w.top) {
      const ts = w.s(top), tr = w.r(top), tc = w.c(top);
      let tree = w.tree(top);
      if (tree === null) {
        if (this.slot(ts, tr, tc) !== undefined) { w.pop(); continue; }
        // Entries hold formula cells only, so the tree exists.
        tree = this.treeOf(w.cell(top))!;
        w.open(top, tree);
        this.setSlot(ts, tr, tc, BUSY);
        this.pushPrecedents(ts, tree, w);
        continue;
      }
      const tcell = w.cell(top);
      w.pop();
      this.setSlot(ts, tr, tc, undefined);
      this.compute(ts, tr, tc, tcell, tree);
    }
  }

  private pushPrecedents(own: number, tree: CellTree, w: Walk): void {
    const ps = tree.p ?? (tree.p = precedents(tree.n));
    for (let i = 0; i < ps.length; i++) {
      const p = ps[i];
      const s = p.sh === null ? own : this.sheetOf(p.sh);
      const sh = this.wb.sheets[s];
      if (sh === undefined) continue;
      if (p.k === 'ref') { this.pushCell(s, sh, p.r, p.c, w); continue; }
      const r2 = Math.min(p.r2, sh.rows - 1);
      if ((r2 - p.r1 + 1) * (p.c2 - p.c1 + 1) > MAX_RANGE_CELLS) continue;
      for (let r = p.r1; r <= r2; r++) for (let c = p.c1; c <= p.c2; c++) this.pushCell(s, sh, r, c, w);
    }
  }

  private pushCell(s: number, sh: Sheet, r: number, c: number, w: Walk): void {
    if (this.slot(s, r, c) !== undefined) return;
    const cell = sh.cells[ckey(r, c)];
    if (cell === undefined) return;
    const v = cell.v;
    if (typeof v !== 'string' || v.length < 2 || v.charCodeAt(0) !== 61) return;
    w.push(s, r, c, cell);
  }

  /// Parsed tree of a formula cell (kept per cell record), or null when it holds no formula.
  private treeOf(cell: Cell): CellTree | null {
    const raw = cell.v;
    if (typeof raw !== 'string' || raw.length < 2 || raw.charCodeAt(0) !== 61) return null;
    let p = TREES.get(cell);
    if (p === undefined || p.src !== raw) {
      const e = parseEntry(raw.slice(1));
      TREES.set(cell, p = { src: raw, n: e.n, d: e.d, p: null });
    }
    return p;
  }

  private val(s: number, r: number, c: number): Value {
    const v = this.slot(s, r, c);
    if (v !== undefined) return v === BUSY ? ERR.CIRC : v;
    const sh: Sheet | undefined = this.wb.sheets[s];
    const cell = sh === undefined ? undefined : sh.cells[ckey(r, c)];
    return cell === undefined ? null : this.compute(s, r, c, cell);
  }

  /// `val` for a cell whose record is already at hand.
  private cellIn(s: number, r: number, c: number, cell: Cell): Value {
    const v = this.slot(s, r, c);
    if (v !== undefined) return v === BUSY ? ERR.CIRC : v;
    return this.compute(s, r, c, cell);
  }

  /// Computes a cell not in the memo. `walked` is the tree of a formula cell whose precedents
  /// `resolve` has computed already: it runs here whatever the depth.
  private compute(s: number, r: number, c: number, cell: Cell, walked: CellTree | null = null): Value {
    const raw = cell.v;
    let v: Value;
    if (typeof raw !== 'string' || raw === '') return null;
    if (raw.charCodeAt(0) === 61 && raw.length > 1) {
      const p = walked ?? this.treeOf(cell)!;
      const cost = p.d + 4;
      if (walked === null && this.depth > 0 && this.depth + cost > BUDGET) {
        // Walks nested inside walks stop here rather than overflow the stack.
        if (this.depth > HARD_DEPTH) { this.setSlot(s, r, c, ERR.ERROR); return ERR.ERROR; }
        return this.resolve(s, r, c, cell);
      }
      this.setSlot(s, r, c, BUSY);
      this.depth += cost;
      this.stats.formulas++;
      try {
        v = this.top(p.n, s, r, c);
      } catch {
        v = ERR.ERROR;
      } finally {
        this.depth -= cost;
      }
      this.setSlot(s, r, c, v);
      return v;
    }
    // Plain values are cheap to read again; only formula results go into the memo.
    return plain(cell, raw);
  }

  /// A cell's result: a range gives its top-left value, empty gives 0.
  private top(n: Node, s: number, r: number, c: number): Value {
    const res = this.ev(n, new Ctx(this, s, r, c));
    const v = res instanceof RangeV ? res.first() : res;
    return v === null ? 0 : v;
  }

  private loadRange(s: number, r1: number, c1: number, r2: number, c2: number): Value[][] {
    if (r1 === r2 && c1 === c2) return [[this.val(s, r1, c1)]];
    const big = (r2 - r1 + 1) * (c2 - c1 + 1) >= SHARE_RANGE;
    const key = big ? s + '!' + r1 + ',' + c1 + ':' + r2 + ',' + c2 : '';
    if (big) {
      const had = this.ranges.get(key);
      if (had !== undefined) { this.stats.rangesShared++; return had; }
    }
    const cells = this.wb.sheets[s].cells;
    const rows: Value[][] = new Array(r2 - r1 + 1);
    for (let r = r1; r <= r2; r++) {
      const row: Value[] = new Array(c2 - c1 + 1);
      const keys = keyRow(r);
      for (let c = c1; c <= c2; c++) {
        const cell = cells[keys[c] ?? ckey(r, c)];
        if (cell === undefined) { row[c - c1] = null; continue; }
        const raw = cell.v;
        if (typeof raw !== 'string' || raw === '') row[c - c1] = null;
        else if (raw.charCodeAt(0) === 61 && raw.length > 1) row[c - c1] = this.cellIn(s, r, c, cell);
        else row[c - c1] = plain(cell, raw);
      }
      rows[r - r1] = row;
    }
    if (big) this.ranges.set(key, rows);
    return rows;
  }

  private sheetFor(sh: string | null, cx: Ctx): number {
    return sh === null ? cx.sheet : this.sheetOf(sh);
  }

  /// Evaluates a node; ranges stay ranges.
  ev(n: Node, cx: Ctx): Result {
    switch (n.k) {
      case 'num': case 'str': case 'bool': case 'err': return n.v;
      case 'blank': return null;
      case 'ref': {
        const s = this.sheetFor(n.sh, cx);
        return s < 0 ? ERR.REF : this.val(s, n.r, n.c);
      }
      case 'rng': {
        const s = this.sheetFor(n.sh, cx);
        if (s < 0) return ERR.REF;
        const last = this.wb.sheets[s].rows - 1;
        const r2 = Math.min(n.r2, last);
        if (r2 < n.r1) return new RangeV(s, n.r1, n.c1, n.r1 - 1, n.c2, this.load);
        if ((r2 - n.r1 + 1) * (n.c2 - n.c1 + 1) > MAX_RANGE_CELLS) return ERR.REF;
        return new RangeV(s, n.r1, n.c1, r2, n.c2, this.load);
      }
      case 'neg': case 'pct': {
        const x = num(one(this.ev(n.a, cx)));
        if (x instanceof FErr) return x;
        return n.k === 'neg' ? -x : x / 100;
      }
      case 'bin': return this.bin(n.op, one(this.ev(n.a, cx)), one(this.ev(n.b, cx)));
      case 'call': return this.call(n.name, n.args, cx);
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

  private call(name: string, nodes: Node[], cx: Ctx): Result {
    const row = lookupFn(name);
    if (row === undefined) return ERR.NAME;
    if (nodes.length < row.min || nodes.length > row.max) return ERR.VALUE;
    let res: Result;
    if (row.lazy) {
      try {
        res = row.fn(nodes, cx);
      } catch {
        return ERR.VALUE;
      }
    } else {
      const args: Result[] = new Array(nodes.length);
      for (let i = 0; i < nodes.length; i++) {
        const a = nodes[i].k === 'blank' ? null : this.ev(nodes[i], cx);
        if (a instanceof RangeV) a.rows();
        args[i] = a;
      }
      try {
        res = row.fn(args, cx);
      } catch {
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

/// Empties the memo of computed values (start of every repaint and bulk read).
export function resetMemo(): void {
  CALC?.newPass();
}

/// Value of a cell of the workbook being edited, through the memo of the current pass.
export function cellVal(s: number, r: number, c: number): Value {
  const wb = curWb();
  return wb ? calcFor(wb).cellVal(s, r, c) : null;
}
