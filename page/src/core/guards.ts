// Primitive guards and rule builders for cleaning outside data. A tool's cleaning is a table of
// rules (one per member, applied in order); tables are data, registered per tool in sanitize.ts.
import { clamp, uid } from './util';

export type Obj = Record<string, unknown>;
/** A rule maps an outside value to its clean form, or undefined to leave the member out.
 *  `out` is the object built so far (members are cleaned in table order), `src` the raw parent. */
export type Rule<T = unknown> = (v: unknown, out: Obj, src: Obj) => T | undefined;
export type Table = Record<string, Rule>;

export const isObj = (v: unknown): v is Obj => !!v && typeof v === 'object' && !Array.isArray(v);

const HEX = /^#(?:[0-9a-f]{3,4}|[0-9a-f]{6}|[0-9a-f]{8})$/i;
/** A colour is "#" and 3, 4, 6 or 8 hex digits; anything else is none. */
export function COLOR(v: unknown): string | undefined {
  return typeof v === 'string' && HEX.test(v) ? v : undefined;
}

/** The value as a finite number (empty, null and false are 0, true is 1), else the default. */
export function NUM(v: unknown, def = 0): number {
  if (typeof v === 'number') return Number.isFinite(v) ? v : def;
  if (v !== null && typeof v === 'object' && !Array.isArray(v)) return def;
  let n: number;
  try { n = Number(v); } catch { return def; }
  return Number.isFinite(n) ? n : def;
}

/** Text conversion (absent or null is empty), cut to `max` characters. Lists and objects are not
 *  text: converting them walks the data recursively (a deeply nested stored list would throw). */
export function TEXT(v: unknown, max: number): string {
  if (v === undefined || v === null) return '';
  if (typeof v === 'object') return '';
  try { return String(v).slice(0, max); } catch { return ''; }
}

/** True when the value nests lists and objects at most `max` deep. Walks without recursion, and
 *  stops at the first level past the bound, so hostile data costs no more than that. */
export function withinDepth(v: unknown, max: number): boolean {
  let level: unknown[] = [v];
  for (let depth = 0; level.length; depth++) {
    const next: unknown[] = [];
    for (const x of level) {
      if (!x || typeof x !== 'object') continue;
      if (depth >= max) return false;
      for (const k in x as object) next.push((x as Record<string, unknown>)[k]);
    }
    level = next;
  }
  return true;
}

/** Letters, digits, "_" and "-" only, cut to `max`; a new id when nothing is left. */
export function IDENT(v: unknown, max: number): string {
  return TEXT(v, 10000).replace(/[^A-Za-z0-9_-]/g, '').slice(0, max) || uid();
}

const BASE64_DATA = (types: string) => new RegExp(`^data:image\\/(?:${types});base64,[A-Za-z0-9+/]*={0,2}$`);
/** A data URL of a picture with a well-formed base64 body. */
export const PICTURE_URL = {
  basic: BASE64_DATA('png|jpeg|gif'),
  any: BASE64_DATA('png|jpeg|gif|webp|svg\\+xml|bmp'),
};

export const R = {
  text: (max: number): Rule<string> => (v) => TEXT(v, max),
  num: (def: number, lo: number, hi: number): Rule<number> => (v) => clamp(NUM(v, def), lo, hi),
  int: (def: number, lo: number, hi: number): Rule<number> => (v) => clamp(Math.round(NUM(v, def)), lo, hi),
  /** One of the listed values, else `def` (undefined: the member is left out). */
  oneOf: <T extends string>(list: readonly T[], def?: T): Rule<T> => (v) => (list.includes(v as T) ? (v as T) : def),
  /** 1 when set, else left out. */
  flag: ((v) => (v ? 1 : undefined)) as Rule<1>,
  /** 1 when set, else 0. */
  bit: ((v) => (v ? 1 : 0)) as Rule<0 | 1>,
  color: ((v) => COLOR(v)) as Rule<string>,
  /** A bound file path: kept when a string shorter than 4096 characters. */
  path: ((v) => (typeof v === 'string' && v.length < 4096 ? v : undefined)) as Rule<string>,
  /** An object cleaned by a table; left out when the input is not an object. */
  obj: (table: Table): Rule<Obj> => (v) => (isObj(v) ? clean(v, table) : undefined),
  /** A list: entries kept by `keep` (all when absent), the first `max`, each cleaned by `rule`. */
  list: <T>(max: number, rule: Rule<T>, keep?: (e: unknown) => boolean, orAbsent = false): Rule<T[]> => (v, out, src) => {
    const items = Array.isArray(v) ? v : [];
    const res: T[] = [];
    for (const e of items) {
      if (res.length >= max) break;
      if (keep && !keep(e)) continue;
      const c = rule(e, out, src);
      if (c !== undefined) res.push(c);
    }
    return orAbsent && !res.length ? undefined : res;
  },
};

/** Cleans an object by a table; members come out in table order, undefined results are left out. */
export function clean(src: Obj, table: Table): Obj {
  const out: Obj = {};
  for (const [k, rule] of Object.entries(table)) {
    const v = rule(Object.prototype.hasOwnProperty.call(src, k) ? src[k] : undefined, out, src);
    if (v !== undefined) out[k] = v;
  }
  return out;
}
