// A plain reference evaluator for small workbooks: recursive, without a graph or caches.
// It reads a cell under computation as "#CIRC!" and computes the cells of a possible loop
// (cells whose references, in any branch, lead back to themselves) from the first in sheet,
// row and column order, the rule the engine documents. It shares only the parser, the
// conversions and the function library with the engine.
import { lookupFn, type FnCtx } from '../../src/sheet/engine/fnapi';
import { MAX_RANGE_CELLS } from '../../src/sheet/engine/limits';
import type { Workbook } from '../../src/sheet/engine/model';
import { parseF } from '../../src/sheet/engine/parser';
import { ERR, FErr, RangeV, type Node, type RangeSource, type Result, type Value } from '../../src/sheet/engine/types';
import { MAX_TEXT, cmpv, lit, num, one, str } from '../../src/sheet/engine/values';

type Pos = string; // "s:r:c"

export class Plain {
  private done = new Map<Pos, Value>();
  private busy = new Set<Pos>();
  private loopOf = new Map<Pos, Pos[]>();
  private started = new Set<Pos[]>();
  private cells = new Map<Pos, string>();
  private precs = new Map<Pos, Pos[]>();

  constructor(private readonly wb: Workbook) {
    wb.sheets.forEach((sh, s) => {
      for (const k of Object.keys(sh.cells)) {
        const [r, c] = k.split(',').map(Number);
        this.cells.set(`${s}:${r}:${c}`, sh.cells[k].v);
      }
    });
    this.findLoops();
  }

  private sheetOf(name: string | null, own: number): number {
    if (name === null) return own;
    return this.wb.sheets.findIndex(sh => sh.name.toUpperCase() === name.toUpperCase());
  }

  private isFormula(p: Pos): boolean {
    const v = this.cells.get(p);
    return v !== undefined && v.length > 1 && v[0] === '=';
  }

  /// Formula cells a formula may read, in every branch.
  private precedents(p: Pos): Pos[] {
    const had = this.precs.get(p);
    if (had !== undefined) return had;
    const [s] = p.split(':').map(Number);
    const out: Pos[] = [];
    const formulas = [...this.cells.keys()].filter(q => this.isFormula(q)).map(q => q.split(':').map(Number));
    const stack: Node[] = [parseF(this.cells.get(p)!.slice(1))];
    while (stack.length) {
      const n = stack.pop()!;
      if (n.k === 'ref') {
        const t = this.sheetOf(n.sh, s);
        if (t >= 0) out.push(`${t}:${n.r}:${n.c}`);
      } else if (n.k === 'rng') {
        const t = this.sheetOf(n.sh, s);
        if (t < 0) continue;
        const r2 = Math.min(n.r2, this.wb.sheets[t].rows - 1);
        if ((r2 - n.r1 + 1) * (n.c2 - n.c1 + 1) > MAX_RANGE_CELLS) continue;
        for (const [u, r, c] of formulas) if (u === t && r >= n.r1 && r <= r2 && c >= n.c1 && c <= n.c2) out.push(`${t}:${r}:${c}`);
      } else if (n.k === 'neg' || n.k === 'pct') stack.push(n.a);
      else if (n.k === 'bin') stack.push(n.a, n.b);
      else if (n.k === 'call') stack.push(...n.args);
    }
    const fs = out.filter(q => this.isFormula(q));
    this.precs.set(p, fs);
    return fs;
  }

  /// Loops by brute force: a cell is in a loop with every cell it reaches that reaches it.
  private findLoops(): void {
    const fs = [...this.cells.keys()].filter(p => this.isFormula(p));
    const reach = new Map<Pos, Set<Pos>>();
    for (const p of fs) {
      const seen = new Set<Pos>();
      const todo = [...this.precedents(p)];
      while (todo.length) {
        const q = todo.pop()!;
        if (seen.has(q)) continue;
        seen.add(q);
        todo.push(...this.precedents(q));
      }
      reach.set(p, seen);
    }
    const key = (p: Pos) => p.split(':').map(Number);
    for (const p of fs) {
      if (!reach.get(p)!.has(p) || this.loopOf.has(p)) continue;
      const loop = fs.filter(q => q === p || (reach.get(p)!.has(q) && reach.get(q)!.has(p)));
      loop.sort((a, b) => { const x = key(a), y = key(b); return x[0] - y[0] || x[1] - y[1] || x[2] - y[2]; });
      for (const q of loop) this.loopOf.set(q, loop);
    }
  }

  value(s: number, r: number, c: number): Value {
    const p = `${s}:${r}:${c}`;
    const had = this.done.get(p);
    if (had !== undefined) return had;
    if (this.busy.has(p)) return ERR.CIRC;
    const raw = this.cells.get(p);
    if (raw === undefined || raw === '') return null;
    if (!this.isFormula(p)) return lit(raw);
    const loop = this.loopOf.get(p);
    if (loop !== undefined && !this.started.has(loop)) {
      this.started.add(loop);
      for (const q of loop) if (!this.done.has(q)) this.compute(q);
      return this.done.get(p)!;
    }
    return this.compute(p);
  }

  private compute(p: Pos): Value {
    const s = Number(p.split(':')[0]);
    this.busy.add(p);
    let v: Value;
    try {
      const res = this.ev(parseF(this.cells.get(p)!.slice(1)), s);
      const x = res instanceof RangeV ? res.first() : res;
      v = x === null ? 0 : typeof x === 'string' && x.length > MAX_TEXT ? ERR.VALUE : x;
    } catch {
      v = ERR.ERROR;
    }
    this.busy.delete(p);
    this.done.set(p, v);
    return v;
  }

  private ev(n: Node, s: number): Result {
    switch (n.k) {
      case 'num': case 'bool': case 'err': return n.v;
      case 'str': return n.v.length > MAX_TEXT ? ERR.VALUE : n.v;
      case 'blank': return null;
      case 'ref': {
        const t = this.sheetOf(n.sh, s);
        return t < 0 ? ERR.REF : this.value(t, n.r, n.c);
      }
      case 'rng': {
        const t = this.sheetOf(n.sh, s);
        if (t < 0) return ERR.REF;
        const r2 = Math.min(n.r2, this.wb.sheets[t].rows - 1);
        if (r2 < n.r1) return new RangeV(t, n.r1, n.c1, n.r1 - 1, n.c2, null, []);
        if ((r2 - n.r1 + 1) * (n.c2 - n.c1 + 1) > MAX_RANGE_CELLS) return ERR.REF;
        const src: RangeSource = {
          rect: (rv, i1, j1, i2, j2) => {
            const out: Value[][] = [];
            for (let i = i1; i <= i2; i++) {
              const row: Value[] = [];
              for (let j = j1; j <= j2; j++) row.push(this.value(t, rv.r1 + i, rv.c1 + j));
              out.push(row);
            }
            return out;
          },
          col: (rv, j) => Array.from({ length: rv.h }, (_, i) => this.value(t, rv.r1 + i, rv.c1 + j)),
          cell: (rv, i, j) => this.value(t, rv.r1 + i, rv.c1 + j),
        };
        return new RangeV(t, n.r1, n.c1, r2, n.c2, src);
      }
      case 'neg': case 'pct': {
        const x = num(one(this.ev(n.a, s)));
        if (x instanceof FErr) return x;
        return n.k === 'neg' ? -x : x / 100;
      }
      case 'bin': {
        const a = one(this.ev(n.a, s)), b = one(this.ev(n.b, s));
        if (a instanceof FErr) return a;
        if (b instanceof FErr) return b;
        if (n.op === '&') { const t = str(a) + str(b); return t.length > MAX_TEXT ? ERR.VALUE : t; }
        const cmp: Record<string, (k: number) => boolean> = {
          '=': k => k === 0, '<>': k => k !== 0, '<': k => k < 0, '>': k => k > 0, '<=': k => k <= 0, '>=': k => k >= 0,
        };
        if (n.op in cmp) return cmp[n.op](cmpv(a, b));
        const x = num(a);
        if (x instanceof FErr) return x;
        const y = num(b);
        if (y instanceof FErr) return y;
        if (n.op === '/' && y === 0) return ERR.DIV0;
        const z = n.op === '+' ? x + y : n.op === '-' ? x - y : n.op === '*' ? x * y : n.op === '/' ? x / y : Math.pow(x, y);
        return Number.isFinite(z) ? z : ERR.NUM;
      }
      case 'call': {
        const row = lookupFn(n.name);
        if (row === undefined) return ERR.NAME;
        if (n.args.length < row.min || n.args.length > row.max) return ERR.VALUE;
        const cx: FnCtx = {
          sheet: s, row: -1, col: -1,
          ev: node => this.ev(node, s),
          ev1: node => one(this.ev(node, s)),
          memo: (_k, build) => build(),
          cell: (t, r, c) => this.value(t, r, c),
        };
        let res: Result;
        try {
          res = row.lazy ? row.fn(n.args, cx) : row.fn(n.args.map(a => (a.k === 'blank' ? null : this.ev(a, s))), cx);
        } catch {
          return ERR.VALUE;
        }
        if (typeof res === 'number') return Number.isFinite(res) ? res : ERR.NUM;
        if (typeof res === 'string') return res.length > MAX_TEXT ? ERR.VALUE : res;
        return res === undefined ? ERR.VALUE : res;
      }
    }
  }
}
