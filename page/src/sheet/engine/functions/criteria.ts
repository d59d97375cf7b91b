// Criteria of the conditional functions (SUMIF, COUNTIFS, ...): a criterion value is compiled
// once into a predicate over cell values, and `eachMatch` walks the positions where every
// condition holds. Wildcards are matched without backtracking (see `wildcard`), so a hostile
// pattern costs time linear in the cell text.
import { FErr, RangeV, lit, str, type Value } from '../fnapi';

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
    const m = wildcard(operand);
    if (op === '<>') return v => !m(cellText(v));
    return v => m(cellText(v));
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

/// A condition: a range read at the positions of the first range, and its predicate.
export interface Cond { range: RangeV; pred: Pred }

/// Calls `fn(i, j)` for every position of `first` (row-major) at which every condition range
/// has a cell that matches. A condition range smaller than `first` has no cell at the
/// positions beyond it, which is no match.
export function eachMatch(first: RangeV, conds: readonly Cond[], fn: (i: number, j: number) => void): void {
  const h = first.h, w = first.w;
  const rows = conds.map(c => c.range.rows());
  const preds = conds.map(c => c.pred);
  for (let i = 0; i < h; i++) {
    outer: for (let j = 0; j < w; j++) {
      for (let k = 0; k < rows.length; k++) {
        const row = rows[k][i];
        if (row === undefined || j >= row.length || !preds[k](row[j])) continue outer;
      }
      fn(i, j);
    }
  }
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
