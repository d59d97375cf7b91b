// Precedence parser for formula text, with a cache of syntax trees by source text.
//
// Loosest to tightest: comparison, "&", "+ -", "* /", "^", unary "- +", postfix "%".
// Every binary level is left-associative (2^3^2 is 64) and negation binds tighter than
// power (-2^2 is 4). Text that does not parse yields the error literal "#ERROR!".
import { MAX_ROW } from './limits';
import { tokenize, type Tok } from './tokenizer';
import { ERR, type BinOp, type Node, type RefNode } from './types';

/// Most nested brackets, calls and signs a formula may have.
const MAX_NEST = 200;
/// Deepest syntax tree the evaluator is asked to walk (long operator chains nest too).
export const MAX_TREE_DEPTH = 1500;

class ParseError extends Error {}

const CMP = new Set(['=', '<>', '<', '>', '<=', '>=']);
const ERROR_NODE: Node = { k: 'err', v: ERR.ERROR };

class Parser {
  private i = 0;
  private nest = 0;
  constructor(private readonly toks: Tok[]) {}

  private peekOp(): string | null {
    const t = this.toks[this.i];
    return t && t.t === 'op' ? t.v : null;
  }

  private expectOp(v: string): void {
    if (this.peekOp() !== v) throw new ParseError(v);
    this.i++;
  }

  parseAll(): Node {
    const n = this.expr();
    if (this.i < this.toks.length) throw new ParseError('trailing');
    return n;
  }

  private expr(): Node {
    if (++this.nest > MAX_NEST) throw new ParseError('too deep');
    let a = this.concat();
    for (let op = this.peekOp(); op !== null && CMP.has(op); op = this.peekOp()) {
      this.i++;
      a = { k: 'bin', op: op as BinOp, a, b: this.concat() };
    }
    this.nest--;
    return a;
  }

  private concat(): Node {
    let a = this.sum();
    while (this.peekOp() === '&') { this.i++; a = { k: 'bin', op: '&', a, b: this.sum() }; }
    return a;
  }

  private sum(): Node {
    let a = this.product();
    for (let op = this.peekOp(); op === '+' || op === '-'; op = this.peekOp()) {
      this.i++;
      a = { k: 'bin', op, a, b: this.product() };
    }
    return a;
  }

  private product(): Node {
    let a = this.power();
    for (let op = this.peekOp(); op === '*' || op === '/'; op = this.peekOp()) {
      this.i++;
      a = { k: 'bin', op, a, b: this.power() };
    }
    return a;
  }

  private power(): Node {
    let a = this.unary();
    while (this.peekOp() === '^') { this.i++; a = { k: 'bin', op: '^', a, b: this.unary() }; }
    return a;
  }

  private unary(): Node {
    const op = this.peekOp();
    if (op === '-' || op === '+') {
      if (++this.nest > MAX_NEST) throw new ParseError('too deep');
      this.i++;
      const a = this.unary();
      this.nest--;
      return op === '-' ? { k: 'neg', a } : a;
    }
    let a = this.primary();
    while (this.peekOp() === '%') { this.i++; a = { k: 'pct', a }; }
    return a;
  }

  private primary(): Node {
    const t = this.toks[this.i++];
    if (!t) throw new ParseError('end');
    switch (t.t) {
      case 'num': return { k: 'num', v: t.v };
      case 'str': return { k: 'str', v: t.v };
      case 'ref!': return { k: 'err', v: ERR.REF };
      case 'cols': {
        return { k: 'rng', sh: t.sh, r1: 0, c1: Math.min(t.c1, t.c2), r2: MAX_ROW, c2: Math.max(t.c1, t.c2) };
      }
      case 'ref': {
        const a: RefNode = { k: 'ref', sh: t.sh, r: t.r, c: t.c, ar: t.ar, ac: t.ac };
        if (this.peekOp() !== ':') return a;
        this.i++;
        const b = this.toks[this.i++];
        if (!b || b.t !== 'ref') throw new ParseError('range end');
        return {
          k: 'rng', sh: t.sh,
          r1: Math.min(a.r, b.r), c1: Math.min(a.c, b.c), r2: Math.max(a.r, b.r), c2: Math.max(a.c, b.c),
        };
      }
      case 'name': {
        if (this.peekOp() === '(') {
          this.i++;
          return { k: 'call', name: t.v, args: this.args() };
        }
        if (t.v === 'TRUE' || t.v === 'BENAR') return { k: 'bool', v: true };
        if (t.v === 'FALSE' || t.v === 'SALAH') return { k: 'bool', v: false };
        return { k: 'err', v: ERR.NAME };
      }
      case 'op': {
        if (t.v !== '(') throw new ParseError('operator');
        const e = this.expr();
        this.expectOp(')');
        return e;
      }
    }
  }

  /// Arguments after "(" up to and including ")"; omitted ones are blanks.
  private args(): Node[] {
    const out: Node[] = [];
    if (this.peekOp() === ')') { this.i++; return out; }
    for (;;) {
      const op = this.peekOp();
      if (op === ',' || op === ';' || op === ')') out.push({ k: 'blank' });
      else out.push(this.expr());
      const sep = this.peekOp();
      this.i++;
      if (sep === ')') return out;
      if (sep !== ',' && sep !== ';') throw new ParseError('separator');
    }
  }
}

/// Depth of a tree, walked without recursion.
export function treeDepth(root: Node): number {
  let max = 0;
  const nodes: Node[] = [root];
  const depths: number[] = [1];
  while (nodes.length) {
    const n = nodes.pop()!;
    const d = depths.pop()!;
    if (d > max) max = d;
    switch (n.k) {
      case 'neg': case 'pct': nodes.push(n.a); depths.push(d + 1); break;
      case 'bin': nodes.push(n.a, n.b); depths.push(d + 1, d + 1); break;
      case 'call': for (const a of n.args) { nodes.push(a); depths.push(d + 1); } break;
    }
  }
  return max;
}

/// A parsed formula and the depth of its tree.
export interface Parsed { n: Node; d: number }

const CACHE = new Map<string, Parsed>();
/// Trees kept before the cache is emptied.
export const PARSE_CACHE_MAX = 5000;

function parseUncached(src: string): Parsed {
  try {
    const n = new Parser(tokenize(src)).parseAll();
    const d = treeDepth(n);
    return d > MAX_TREE_DEPTH ? { n: ERROR_NODE, d: 1 } : { n, d };
  } catch {
    return { n: ERROR_NODE, d: 1 };
  }
}

/// Parsed tree with its depth for the text after "=", through the cache.
export function parseEntry(src: string): Parsed {
  let p = CACHE.get(src);
  if (p === undefined) {
    p = parseUncached(src);
    if (CACHE.size >= PARSE_CACHE_MAX) CACHE.clear();
    CACHE.set(src, p);
  }
  return p;
}

/// Syntax tree of the text after "="; never throws ("#ERROR!" literal on failure).
export function parseF(src: string): Node {
  return parseEntry(src).n;
}

/// Empties the tree cache (sheets renamed, reordered or deleted, rows or columns moved, ...).
export function clearParseCache(): void {
  CACHE.clear();
}

/// Number of cached trees (for tests and statistics).
export function parseCacheSize(): number {
  return CACHE.size;
}
