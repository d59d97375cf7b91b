// Rewriting cell references inside formula text: moving formulas, inserting and deleting
// rows or columns, renaming sheets. Text literals are never touched; whole-column ranges
// (A:C) are not references here and never change.
import { COLN_ } from './colname';
import { readCellAt, readPrefix } from './tokenizer';

/// One reference found in formula text, as the mapper sees it.
export interface RefInfo {
  /// Sheet name: its own prefix, or for a range end without one the sheet of the range start.
  sh: string | null;
  /// Whether the reference carries its own prefix.
  pre: boolean;
  r: number;
  c: number;
  /// Absolute row / column ("$").
  ar: boolean;
  ac: boolean;
  /// Followed directly by ":" / preceded directly by ":".
  start: boolean;
  end: boolean;
  /// The other corner of the range, when this is a range start or end.
  other?: RefInfo;
}

/// What a mapper returns: the new position (and, to change the prefix, a sheet name), or
/// null to make the reference "#REF!".
export interface RefOut { r: number; c: number; sh?: string }
export type RefMapper = (ref: RefInfo) => RefOut | null;

interface Found extends RefInfo { from: number; to: number; preText: string }

const isWordCh = (ch: number) =>
  (ch >= 48 && ch <= 57) || (ch >= 65 && ch <= 90) || (ch >= 97 && ch <= 122) || ch === 95;
/// A reference may not follow one of these characters.
const blocksBefore = (ch: number) => isWordCh(ch) || ch === 46 || ch === 36 || ch === 33 || ch === 39;
/// A reference may start with one of these characters.
const mayStart = (ch: number) => (ch >= 65 && ch <= 90) || (ch >= 97 && ch <= 122) || ch === 95 || ch === 36 || ch === 39;

/// A sheet name as written in a formula: plain, or quoted with doubled single quotes.
export function quoteSheet(name: string): string {
  return /^[A-Za-z_][A-Za-z0-9_.]*$/.test(name) ? name : "'" + name.replace(/'/g, "''") + "'";
}

/// Index of the quote that closes the quoted name starting at i (doubled quotes inside).
function skipQuoted(s: string, i: number, to: number): number {
  for (let j = i + 1; j < to; j++) {
    if (s.charCodeAt(j) !== 39) continue;
    if (s.charCodeAt(j + 1) === 39) { j++; continue; }
    return j;
  }
  return to;
}

/// References in one stretch of formula text outside text literals.
function findRefs(s: string, from: number, to: number): Found[] {
  const out: Found[] = [];
  let prevSheet: string | null = null;
  for (let i = from; i < to; i++) {
    const ch = s.charCodeAt(i);
    if (!mayStart(ch)) continue;
    if (i > 0 && blocksBefore(s.charCodeAt(i - 1))) continue;
    let j = i, sh: string | null = null;
    const pre = readPrefix(s, i);
    if (pre) { sh = pre[0]; j = pre[1]; }
    const cell = readCellAt(s, j);
    if (!cell || cell.end > to || s.charCodeAt(cell.end) === 33) {
      // Nothing inside a quoted sheet name is a reference ('Q1 A1'!A:A).
      if (ch === 39) i = pre ? pre[1] - 1 : skipQuoted(s, i, to);
      continue;
    }
    const end = i > 0 && s.charCodeAt(i - 1) === 58;
    const f: Found = {
      sh: pre ? sh : end ? prevSheet : null, pre: !!pre,
      r: cell.r, c: cell.c, ar: cell.ar, ac: cell.ac,
      start: s.charCodeAt(cell.end) === 58, end,
      from: i, to: cell.end, preText: pre ? s.slice(i, j) : '',
    };
    if (end && out.length && out[out.length - 1].to === i - 1) {
      const a = out[out.length - 1];
      a.other = f;
      f.other = a;
    }
    out.push(f);
    prevSheet = f.sh;
    i = cell.end - 1;
  }
  return out;
}

/// The formula with every cell reference replaced by what `map` returns ("#REF!" for null); a
/// range either of whose corners gets null becomes one "#REF!".
export function mapRefs(f: string, map: RefMapper): string {
  let out = '';
  let i = 0;
  const n = f.length;
  while (i < n) {
    const q = f.indexOf('"', i);
    const stop = q < 0 ? n : q;
    if (stop > i) out += mapPart(f, i, stop, map);
    if (q < 0) break;
    // Copy the text literal unchanged, doubled quotes included.
    let j = q + 1;
    for (;;) {
      const e = f.indexOf('"', j);
      if (e < 0) { j = n; break; }
      if (f.charCodeAt(e + 1) === 34) { j = e + 2; continue; }
      j = e + 1;
      break;
    }
    out += f.slice(q, j);
    i = j;
  }
  return out;
}

function mapPart(s: string, from: number, to: number, map: RefMapper): string {
  const refs = findRefs(s, from, to);
  if (!refs.length) return s.slice(from, to);
  let out = '', at = from;
  for (let k = 0; k < refs.length; k++) {
    const ref = refs[k];
    out += s.slice(at, ref.from);
    const m = map(ref);
    const end = ref.start ? refs[k + 1] : undefined;
    if (end !== undefined && end === ref.other) {
      // A range: both corners, or one "#REF!" for the whole of it when either lost its cell.
      const n = map(end);
      out += m === null || n === null ? '#REF!' : refText(ref, m) + ':' + refText(end, n);
      at = end.to;
      k++;
      continue;
    }
    out += m === null ? '#REF!' : refText(ref, m);
    at = ref.to;
  }
  return out + s.slice(at, to);
}

function refText(ref: Found, m: RefOut): string {
  const pre = ref.pre ? (m.sh !== undefined ? quoteSheet(m.sh) + '!' : ref.preText) : '';
  return pre + (ref.ac ? '$' : '') + COLN_(m.c) + (ref.ar ? '$' : '') + (m.r + 1);
}

/// The formula moved by (dr, dc): relative parts move, absolute parts stay; a reference
/// moved above row 1 or left of column A becomes "#REF!".
export function shiftF(f: string, dr: number, dc: number): string {
  if (dr === 0 && dc === 0) return f;
  return mapRefs(f, ref => {
    const r = ref.ar ? ref.r : ref.r + dr;
    const c = ref.ac ? ref.c : ref.c + dc;
    return r < 0 || c < 0 ? null : { r, c };
  });
}

/// References whose explicit prefix names `old` (any case) are rewritten to name `nu`.
export function renameRefs(f: string, old: string, nu: string): string {
  const u = old.toUpperCase();
  return mapRefs(f, ref =>
    ref.pre && ref.sh !== null && ref.sh.toUpperCase() === u ? { r: ref.r, c: ref.c, sh: nu } : { r: ref.r, c: ref.c });
}

/// Rows or columns inserted (del false) or deleted (del true) on one sheet.
export interface InsDel { axis: 'r' | 'c'; at: number; n: number; del: boolean }

/// New position of p, or -1 when the deletion removes it.
export function movePos(p: number, op: InsDel): number {
  if (!op.del) return p >= op.at ? p + op.n : p;
  if (p < op.at) return p;
  if (p < op.at + op.n) return -1;
  return p - op.n;
}

/// Rewrites one formula for an insertion or deletion on the sheet for which `onTarget`
/// (given a reference's sheet name, or null for the formula's own sheet) returns true.
/// A removed range start takes the first position after the cut, a removed range end the
/// last one before it; a single reference, or a range removed as a whole, becomes "#REF!".
export function insDelF(f: string, op: InsDel, onTarget: (sh: string | null) => boolean): string {
  return mapRefs(f, ref => {
    if (!onTarget(ref.sh)) return { r: ref.r, c: ref.c };
    const p = op.axis === 'r' ? ref.r : ref.c;
    let q = movePos(p, op);
    if (q < 0) {
      const o = ref.other;
      const wholeGone = o !== undefined && onTarget(o.sh) && movePos(op.axis === 'r' ? o.r : o.c, op) < 0;
      if (wholeGone || !(ref.start || ref.end)) return null;
      q = ref.start ? op.at : Math.max(0, op.at - 1);
    }
    return op.axis === 'r' ? { r: q, c: ref.c } : { r: ref.r, c: q };
  });
}

/// Cells of one band shifted along an axis: on 'r' the cells of columns b1..b2 from row `at` on
/// move down (insert) or up (delete); on 'c' the cells of rows b1..b2 from column `at` on move
/// right or left. Whole rows and columns stay where they are.
export interface CellShift extends InsDel { b1: number; b2: number }

/// Rewrites one formula for a cell shift on the sheet for which `onTarget` is true. A reference
/// to a cell of the band follows it ("#REF!" when the cell was deleted); a range follows only
/// when its width across the shift lies inside the band, as a range over inserted or deleted rows
/// does; a range reaching past the band keeps its corners, since only part of it moved.
export function cellShiftF(f: string, op: CellShift, onTarget: (sh: string | null) => boolean): string {
  const rows = op.axis === 'r';
  const across = (x: RefInfo) => (rows ? x.c : x.r);
  const along = (x: RefInfo) => (rows ? x.r : x.c);
  return mapRefs(f, ref => {
    const same = { r: ref.r, c: ref.c };
    if (!onTarget(ref.sh)) return same;
    const o = ref.other !== undefined && onTarget(ref.other.sh) ? ref.other : undefined;
    if (ref.other !== undefined && o === undefined) return same;
    const lo = o ? Math.min(across(ref), across(o)) : across(ref);
    const hi = o ? Math.max(across(ref), across(o)) : across(ref);
    if (lo < op.b1 || hi > op.b2) return same;
    let q = movePos(along(ref), op);
    if (q < 0) {
      if (!o || movePos(along(o), op) < 0) return null;
      q = ref.start ? op.at : Math.max(0, op.at - 1);
    }
    return rows ? { r: q, c: ref.c } : { r: ref.r, c: q };
  });
}
