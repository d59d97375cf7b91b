// Criteria of the conditional functions (SUMIF, COUNTIFS, ...): a criterion value is compiled
// once into a predicate over cell values, and `eachMatch` walks the positions where every
// condition holds. Wildcards are matched without backtracking (see `wildcard`), so a hostile
// pattern costs time linear in the cell text.
import { FErr, RangeV, lit, str, type FnCtx, type Value } from '../fnapi';

/// A compiled criterion.
export type Pred = (v: Value) => boolean;

type Op = '=' | '<>' | '<' | '>' | '<=' | '>=';
const OPS: readonly Op[] = ['<=', '>=', '<>', '<', '>', '='];

/// Splits a criterion text into its leading operator ("=" when there is none) and operand.
export function splitOp(text: string): [Op, string] {
  for (const op of OPS) if (text.startsWith(op)) return [op, text.slice(op.length)];
  return ['=', text];
}

function test(op: Op, c: number): boolean {
  switch (op) {
    case '=': return c === 0;
    case '<>': return c !== 0;
    case '<': return c < 0;
    case '>': return c > 0;
    case '<=': return c <= 0;
    case '>=': return c >= 0;
  }
}

/// The text a cell is matched by: an empty cell is the empty text.
function cellText(v: Value): string {
  return v === null ? '' : str(v);
}

/// Compiles a criterion value into a predicate over cell values.
export function criterion(c: Value): Pred {
  if (typeof c === 'number') {
    return v => {
      if (typeof v === 'number') return v === c;
      const x = lit(cellText(v));
      return typeof x === 'number' && x === c;
    };
  }
  if (typeof c === 'boolean') return v => v === c;
  const [op, operand] = splitOp(c instanceof FErr ? c.t : str(c));
  const n = operand === '' ? operand : lit(operand);
  if (typeof n === 'number') {
    if (op === '<>') return v => typeof v !== 'number' || v !== n;
    return v => typeof v === 'number' && test(op, v < n ? -1 : v > n ? 1 : 0);
  }
  if (operand.includes('*') || operand.includes('?')) {
    // A pattern describes text that is there: an empty cell never matches it ("*" counts the
    // filled cells), so it does match the pattern's "<>".
    const m = wildcard(operand);
    if (op === '<>') return v => v === null || !m(cellText(v));
    return v => v !== null && m(cellText(v));
  }
  const want = operand.toLowerCase();
  if (op === '<>') return v => typeof v === 'number' || cellText(v).toLowerCase() !== want;
  if (op === '=') return v => typeof v !== 'number' && cellText(v).toLowerCase() === want;
  return v => {
    if (typeof v === 'number') return false;
    const s = cellText(v).toLowerCase();
    return test(op, s < want ? -1 : s > want ? 1 : 0);
  };
}

/// An index key: numbers by value (n), texts that read as numbers by that number (l),
/// non-number cells by their lower-cased text (s), logicals (b).
export type Key = { n: number } | { l: number } | { s: string } | { b: boolean };

/// A condition: a range read at the positions of the first range, its predicate, and the
/// index keys of the cells it matches when it is an equality (null otherwise).
export interface Cond { range: RangeV; pred: Pred; keys: Key[] | null }

/// A condition from a range and a criterion value.
export function cond(range: RangeV, c: Value): Cond {
  return { range, pred: criterion(c), keys: criterionKeys(c) };
}

/// Index keys of the cells an equality criterion matches, or null for other criteria.
/// Cells are filed by `keyIndex`; the two must agree with `criterion`.
export function criterionKeys(c: Value): Key[] | null {
  if (typeof c === 'number') return [{ n: c }, { l: c }];
  if (typeof c === 'boolean') return [{ b: c }];
  const [op, operand] = splitOp(c instanceof FErr ? c.t : str(c));
  if (op !== '=') return null;
  if (operand === '') return [{ s: '' }];
  const n = lit(operand);
  if (typeof n === 'number') return [{ n }];
  if (operand.includes('*') || operand.includes('?')) return null;
  return [{ s: operand.toLowerCase() }];
}

/// Row-major positions of a range's cells under each kind of key.
interface KeyIndex { n: Map<number, number[]>; l: Map<number, number[]>; s: Map<string, number[]>; t: number[]; f: number[] }

function file<K>(m: Map<K, number[]>, k: K, p: number): void {
  const l = m.get(k);
  if (l) l.push(p); else m.set(k, [p]);
}

/// Ranges at least this big are indexed once they are searched a second time.
const INDEX_MIN = 64;

/// The index of a sheet range (kept while the range is unchanged), or null while it is not
/// worth one.
function keyIndex(r: RangeV, cx: FnCtx): KeyIndex | null {
  if (r.sh < 0 || r.size < INDEX_MIN) return null;
  const seen = cx.memo('critseen', () => ({ n: 0 }), r);
  if (++seen.n < 2) return null;
  return cx.memo('critidx', () => {
    const x: KeyIndex = { n: new Map(), l: new Map(), s: new Map(), t: [], f: [] };
    const rows = r.rows(), w = r.w;
    for (let i = 0; i < rows.length; i++) {
      const row = rows[i];
      for (let j = 0; j < row.length; j++) {
        const v = row[j], p = i * w + j;
        if (typeof v === 'number') { file(x.n, v, p); continue; }
        if (v === true) x.t.push(p); else if (v === false) x.f.push(p);
        const t = cellText(v);
        file(x.s, t.toLowerCase(), p);
        if (typeof v === 'string') {
          const y = lit(t);
          if (typeof y === 'number') file(x.l, y, p);
        }
      }
    }
    return x;
  }, r);
}

function listOf(x: KeyIndex, k: Key): number[] | undefined {
  if ('n' in k) return x.n.get(k.n);
  if ('l' in k) return x.l.get(k.l);
  if ('s' in k) return x.s.get(k.s);
  return k.b ? x.t : x.f;
}

/// Positions (row-major in the condition's range) an indexed equality condition can match.
function candidates(c: Cond, cx: FnCtx): number[] | null {
  if (!c.keys) return null;
  const idx = keyIndex(c.range, cx);
  if (!idx) return null;
  let out: number[] | null = null, merged = false;
  for (const k of c.keys) {
    const l = listOf(idx, k);
    if (!l || l.length === 0) continue;
    if (out === null) out = l;
    else { out = out.concat(l); merged = true; }
  }
  if (merged) out!.sort((a, b) => a - b);
  return out ?? [];
}

/// Number of positions where one condition on the first range itself matches (COUNTIF):
/// the length of its index list when it has one.
export function countMatch(c: Cond, cx: FnCtx): number {
  const list = candidates(c, cx);
  if (list) return list.length;
  let n = 0;
  eachMatch(c.range, [c], () => { n++; });
  return n;
}

/// Calls `fn(i, j)` for every position of `first` (row-major) at which every condition range
/// has a cell that matches. A condition range smaller than `first` has no cell at the
/// positions beyond it, which is no match. With `cx`, an equality condition on a large sheet
/// range drives the walk from its index instead of visiting every position.
export function eachMatch(first: RangeV, conds: readonly Cond[], fn: (i: number, j: number) => void, cx?: FnCtx): void {
  const h = first.h, w = first.w;
  const rows = conds.map(c => c.range.rows());
  const preds = conds.map(c => c.pred);
  const holds = (i: number, j: number, skip: number) => {
    for (let k = 0; k < rows.length; k++) {
      if (k === skip) continue;
      const row = rows[k][i];
      if (row === undefined || j >= row.length || !preds[k](row[j])) return false;
    }
    return true;
  };
  if (cx) {
    let best: number[] | null = null, driver = -1;
    for (let k = 0; k < conds.length; k++) {
      const list = candidates(conds[k], cx);
      if (list && (best === null || list.length < best.length)) { best = list; driver = k; }
    }
    if (best) {
      const cw = conds[driver].range.w;
      for (const p of best) {
        const i = Math.floor(p / cw), j = p - i * cw;
        if (i < h && j < w && holds(i, j, driver)) fn(i, j);
      }
      return;
    }
  }
  for (let i = 0; i < h; i++) for (let j = 0; j < w; j++) if (holds(i, j, -1)) fn(i, j);
}

// ---- Wildcards ------------------------------------------------------------------------

/// Compiles a wildcard pattern ("*" any run, "?" any one character, no escape), matched
/// against the whole text without regard to case. The pattern is cut at its stars: the first
/// piece must match at the start, the last at the end, and the pieces between are found
/// leftmost-first in order (greedy leftmost placement is exact for star patterns). Each piece
/// is found with a bit-parallel scan, so a match costs O(text × ⌈piece/32⌉), never backtracking.
export function wildcard(pattern: string): (text: string) => boolean {
  const p = pattern.toLowerCase();
  const pieces = p.split('*');
  if (pieces.length === 1) return t => t.length === p.length && eqAt(t.toLowerCase(), 0, p);
  const head = pieces[0], tail = pieces[pieces.length - 1];
  const mids = pieces.slice(1, -1).filter(s => s.length > 0);
  const finders = mids.map(finder);
  const minLen = head.length + tail.length + mids.reduce((n, s) => n + s.length, 0);
  return text => {
    if (text.length < minLen) return false;
    const t = text.toLowerCase();
    if (t.length < minLen) return false;
    const end = t.length - tail.length;
    if (!eqAt(t, 0, head) || !eqAt(t, end, tail)) return false;
    let pos = head.length;
    for (let k = 0; k < finders.length; k++) {
      const at = finders[k](t, pos, end);
      if (at < 0) return false;
      pos = at + mids[k].length;
    }
    return true;
  };
}

function eqAt(t: string, at: number, piece: string): boolean {
  for (let k = 0; k < piece.length; k++) {
    const c = piece.charCodeAt(k);
    if (c !== 63 && c !== t.charCodeAt(at + k)) return false;
  }
  return true;
}

/// Shift-And search for one star-free piece ("?" matches anything): returns the start of its
/// leftmost occurrence lying wholly inside [from, end), or -1.
function finder(piece: string): (t: string, from: number, end: number) => number {
  const m = piece.length, words = (m + 31) >>> 5;
  const any = new Uint32Array(words);
  const masks = new Map<number, Uint32Array>();
  for (let k = 0; k < m; k++) if (piece.charCodeAt(k) === 63) any[k >>> 5] |= 1 << (k & 31);
  for (let k = 0; k < m; k++) {
    const c = piece.charCodeAt(k);
    if (c === 63) continue;
    let mask = masks.get(c);
    if (!mask) { mask = any.slice(); masks.set(c, mask); }
    mask[k >>> 5] |= 1 << (k & 31);
  }
  const lastWord = (m - 1) >>> 5, lastBit = 1 << ((m - 1) & 31);
  const state = new Uint32Array(words);
  return (t, from, end) => {
    state.fill(0);
    for (let i = from; i < end; i++) {
      const mask = masks.get(t.charCodeAt(i)) ?? any;
      let carry = 1;
      for (let w = 0; w < words; w++) {
        const old = state[w];
        state[w] = ((old << 1) | carry) & mask[w];
        carry = old >>> 31;
      }
      if (state[lastWord] & lastBit) return i - m + 1;
    }
    return -1;
  };
}
