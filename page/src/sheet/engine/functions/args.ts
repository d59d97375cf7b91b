// Typed parameters for function rows: each row declares its parameters as short kind
// strings, and `def` converts the arguments once, before the body runs. Bodies only hold
// the function's own rules.
//
// Kinds (a trailing "?" makes a parameter optional: absent → undefined; "=x" gives a default
// used when the argument is absent; "..." before the last kind makes it repeat):
//   n   number (`num`)                      s   text (`str`)
//   b   truth (`truthy`)                    v   one value (range → top-left)
//   e   one value, errors included          t   table: a range, any other value as 1×1 range
//   a   the argument untouched (ranges stay ranges, errors are not checked)
// Every kind but e and a returns the first error among the arguments before the body runs.
import {
  ERR, FErr, RangeV, num, one, str, truthy,
  type Arg, type EagerRow, type FnCat, type FnCtx, type Result, type Value,
} from '../fnapi';

interface KindMap { n: number; s: string; b: boolean; v: Value; e: Value; t: RangeV; a: Arg }
type Kind = keyof KindMap;

type ParamT<P> =
  P extends `...${infer K extends Kind}` ? KindMap[K][] :
  P extends `${infer K extends Kind}?` ? KindMap[K] | undefined :
  P extends `${infer K extends Kind}=${string}` ? KindMap[K] :
  P extends Kind ? KindMap[P] : never;

/// The converted argument tuple a body receives for a parameter list.
export type Params<P extends readonly string[]> = { -readonly [I in keyof P]: ParamT<P[I]> };

type Conv = (a: Arg) => unknown;

const CONV: Record<Kind, Conv> = {
  n: a => num(a),
  s: a => { const v = one(a); return v instanceof FErr ? v : str(v); },
  b: a => { const v = one(a); return v instanceof FErr ? v : truthy(v); },
  v: a => one(a),
  e: a => one(a),
  t: a => (a instanceof RangeV ? a : a instanceof FErr ? a : RangeV.of([[a]])),
  a: a => a,
};
const CHECKS: Record<Kind, boolean> = { n: true, s: true, b: true, v: true, e: false, t: true, a: false };

interface ParamSpec { kind: Kind; conv: Conv; check: boolean; optional: boolean; dflt: unknown; rest: boolean }

function parseParam(p: string, fname: string): ParamSpec {
  const m = /^(\.\.\.)?([nsbveta])(\?|=(.*))?$/.exec(p);
  if (!m) throw new Error(`function ${fname}: bad parameter kind "${p}"`);
  const kind = m[2] as Kind;
  let dflt: unknown;
  if (m[4] !== undefined) {
    dflt = kind === 'n' ? Number(m[4]) : kind === 'b' ? m[4] === '1' || m[4] === 'true' : m[4];
    if (kind === 'n' && !Number.isFinite(dflt)) throw new Error(`function ${fname}: bad default "${p}"`);
  }
  return { kind, conv: CONV[kind], check: CHECKS[kind], optional: m[3] !== undefined || !!m[1], dflt, rest: !!m[1] };
}

export interface DefOpts { volatile?: boolean; dateResult?: boolean }

/// Builds a function row from its parameter kinds and its body. The arity follows from the
/// kinds: required parameters up to the first optional one, and no upper bound with "...".
export function def<const P extends readonly string[]>(
  name: string, cat: FnCat, params: P, body: (a: Params<P>, cx: FnCtx) => Result, opts: DefOpts = {},
): EagerRow {
  const specs = params.map(p => parseParam(p, name));
  specs.forEach((s, i) => {
    if (s.rest && i !== specs.length - 1) throw new Error(`function ${name}: "..." only on the last parameter`);
    if (!s.optional && specs.slice(0, i).some(q => q.optional)) {
      throw new Error(`function ${name}: required parameter after an optional one`);
    }
  });
  const min = specs.filter(s => !s.optional).length;
  const rest = specs.length > 0 && specs[specs.length - 1].rest;
  const max = rest ? Infinity : specs.length;
  const fixed = rest ? specs.length - 1 : specs.length;
  const fn = (args: Arg[], cx: FnCtx): Result => {
    const out: unknown[] = new Array(specs.length);
    for (let i = 0; i < fixed; i++) {
      const s = specs[i];
      if (i >= args.length) { out[i] = s.dflt; continue; }
      const v = s.conv(args[i]);
      if (s.check && v instanceof FErr) return v;
      out[i] = v;
    }
    if (rest) {
      const s = specs[fixed];
      const list: unknown[] = [];
      for (let i = fixed; i < args.length; i++) {
        const v = s.conv(args[i]);
        if (s.check && v instanceof FErr) return v;
        list.push(v);
      }
      out[fixed] = list;
    }
    return body(out as Params<P>, cx);
  };
  return { name, cat, min, max, fn, ...(opts.volatile ? { volatile: true } : {}), ...(opts.dateResult ? { dateResult: true } : {}) };
}

/// A row whose body takes the raw argument list (variadic aggregates).
export function defList(
  name: string, cat: FnCat, min: number, body: (args: Arg[], cx: FnCtx) => Result, max = Infinity,
): EagerRow {
  return { name, cat, min, max, fn: body };
}

// ---- Flattening -----------------------------------------------------------------------

/// Visits every item of the arguments: a range gives one item per cell (fromRange true),
/// any other argument one direct item. Return true from `fn` to stop.
export function eachItem(args: readonly Arg[], fn: (v: Value, fromRange: boolean) => boolean | void): void {
  for (const a of args) {
    if (a instanceof RangeV) {
      const rs = a.rows();
      for (let i = 0; i < rs.length; i++) {
        const row = rs[i];
        for (let j = 0; j < row.length; j++) if (fn(row[j], true) === true) return;
      }
    } else if (fn(a, false) === true) return;
  }
}

/// Feeds the numbers of a list to `fn`: range items count only when they are numbers, direct
/// items are skipped when empty and otherwise read with `num`. Returns the first error item
/// anywhere (or a direct text that is not a number), else undefined.
export function eachNumber(args: readonly Arg[], fn: (x: number) => void): FErr | undefined {
  let err: FErr | undefined;
  for (const a of args) {
    if (a instanceof RangeV) {
      const rs = a.rows();
      for (let i = 0; i < rs.length; i++) {
        const row = rs[i];
        for (let j = 0; j < row.length; j++) {
          const v = row[j];
          if (typeof v === 'number') fn(v);
          else if (v instanceof FErr) return v;
        }
      }
    } else {
      if (a === null) continue;
      const x = num(a);
      if (x instanceof FErr) { err = x; return err; }
      fn(x);
    }
  }
  return err;
}

/// The numbers of a list as an array, or the first error.
export function numbers(args: readonly Arg[]): number[] | FErr {
  const out: number[] = [];
  const e = eachNumber(args, x => { out.push(x); });
  return e ?? out;
}

/// Table form of an argument: a range as is, any other value as a one-by-one range.
export function table(a: Arg): RangeV {
  return a instanceof RangeV ? a : RangeV.of([[a]]);
}

/// Whole part toward zero, as positions and counts are read.
export const whole = Math.trunc;

export { ERR };
