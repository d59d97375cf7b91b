// Splits formula text (without the leading "=") into tokens.
import { MAX_ROW } from './limits';

export type Tok =
  | { t: 'num'; v: number }
  | { t: 'str'; v: string }
  /// Cell reference; `sh` is the sheet prefix as written (unquoted), or null.
  | { t: 'ref'; sh: string | null; r: number; c: number; ar: boolean; ac: boolean }
  /// Whole-column range A:C.
  | { t: 'cols'; sh: string | null; c1: number; c2: number }
  /// Upper-cased name (function or constant).
  | { t: 'name'; v: string }
  /// "#REF!": what rewriting leaves where a reference lost its cells.
  | { t: 'ref!' }
  | { t: 'op'; v: string };

/// Thrown for text that cannot be tokenised; the parser turns it into "#ERROR!".
export class TokError extends Error {}

const isDigit = (ch: number) => ch >= 48 && ch <= 57;
const isLetter = (ch: number) => (ch >= 65 && ch <= 90) || (ch >= 97 && ch <= 122);
/// Characters that may continue a name: letters, digits, underscore, point.
const isNameCh = (ch: number) => isLetter(ch) || isDigit(ch) || ch === 95 || ch === 46;
/// A reference or column range must not be followed by one of these.
const blocksRef = (ch: number) => isLetter(ch) || isDigit(ch) || ch === 95 || ch === 40;

const OPS2 = new Set(['<>', '<=', '>=']);
const OPS1 = new Set(['-', '+', '*', '/', '^', '&', '=', '<', '>', '%', '(', ')', ',', ';', ':']);

/// Column letters (1 to 3, any case) to a 0-based index.
export function lettersToCol(s: string): number {
  let n = 0;
  for (let i = 0; i < s.length; i++) n = n * 26 + ((s.charCodeAt(i) | 32) - 96);
  return n - 1;
}

/// Reads a sheet prefix ("Name!" or "'Quoted name'!") at i; returns [name, next index] or null.
export function readPrefix(s: string, i: number): [string, number] | null {
  const ch = s.charCodeAt(i);
  if (ch === 39) {
    let j = i + 1, name = '';
    for (;;) {
      if (j >= s.length) return null;
      if (s.charCodeAt(j) === 39) {
        if (s.charCodeAt(j + 1) === 39) { name += "'"; j += 2; continue; }
        break;
      }
      name += s[j++];
    }
    if (name === '' || s.charCodeAt(j + 1) !== 33) return null;
    return [name, j + 2];
  }
  if (!(isLetter(ch) || ch === 95)) return null;
  let j = i + 1;
  while (j < s.length && isNameCh(s.charCodeAt(j))) j++;
  if (s.charCodeAt(j) !== 33) return null;
  return [s.slice(i, j), j + 1];
}

// Result of readCol, kept in module variables so that reading a column allocates nothing.
let colIdx = 0, colAbs = false, colEnd = 0;

/// Reads "$?letters{1,3}" at i into colIdx/colAbs/colEnd; false when there is none.
function readCol(s: string, i: number): boolean {
  let j = i, abs = false;
  if (s.charCodeAt(j) === 36) { abs = true; j++; }
  let n = 0, idx = 0;
  for (;;) {
    const ch = s.charCodeAt(j);
    if (!isLetter(ch)) break;
    if (++n > 3) return false;
    idx = idx * 26 + ((ch | 32) - 96);
    j++;
  }
  if (n === 0) return false;
  colIdx = idx - 1; colAbs = abs; colEnd = j;
  return true;
}

/// Reads a cell reference body "$?A$?1" at i (no prefix): the token fields and next index, or null.
export function readCellAt(s: string, i: number): { r: number; c: number; ar: boolean; ac: boolean; end: number } | null {
  if (!readCol(s, i)) return null;
  const c = colIdx, ac = colAbs;
  let j = colEnd, ar = false;
  if (s.charCodeAt(j) === 36) { ar = true; j++; }
  const k = j;
  while (j < s.length && isDigit(s.charCodeAt(j))) j++;
  if (j === k || j - k > 7) return null;
  if (j < s.length && blocksRef(s.charCodeAt(j))) return null;
  const row = Number(s.slice(k, j));
  if (row < 1 || row > MAX_ROW + 1) return null;
  return { r: row - 1, c, ar, ac, end: j };
}

/// Reads a whole-column range "$?A:$?C" at i (no prefix): columns and next index, or null.
function readColsAt(s: string, i: number): { c1: number; c2: number; end: number } | null {
  if (!readCol(s, i) || s.charCodeAt(colEnd) !== 58) return null;
  const c1 = colIdx;
  if (!readCol(s, colEnd + 1)) return null;
  if (colEnd < s.length && blocksRef(s.charCodeAt(colEnd))) return null;
  return { c1, c2: colIdx, end: colEnd };
}

/// Tokenises formula text; throws TokError on anything it cannot read.
export function tokenize(s: string): Tok[] {
  const out: Tok[] = [];
  let i = 0;
  const n = s.length;
  while (i < n) {
    const ch = s.charCodeAt(i);
    if (ch === 32 || ch === 9 || ch === 10 || ch === 13 || ch === 160) { i++; continue; }
    // Text literal with doubled quotes inside.
    if (ch === 34) {
      let j = i + 1, v = '';
      for (;;) {
        const q = s.indexOf('"', j);
        if (q < 0) throw new TokError('unclosed text');
        v += s.slice(j, q);
        if (s.charCodeAt(q + 1) === 34) { v += '"'; j = q + 2; continue; }
        i = q + 1;
        break;
      }
      out.push({ t: 'str', v });
      continue;
    }
    // Number: 12, 12., .5, 1.5e3.
    if (isDigit(ch) || (ch === 46 && isDigit(s.charCodeAt(i + 1)))) {
      let j = i;
      while (isDigit(s.charCodeAt(j))) j++;
      if (s.charCodeAt(j) === 46) { j++; while (isDigit(s.charCodeAt(j))) j++; }
      const e = s.charCodeAt(j);
      if (e === 101 || e === 69) {
        let k = j + 1;
        const sg = s.charCodeAt(k);
        if (sg === 43 || sg === 45) k++;
        if (isDigit(s.charCodeAt(k))) { while (isDigit(s.charCodeAt(k))) k++; j = k; }
      }
      out.push({ t: 'num', v: Number(s.slice(i, j)) });
      i = j;
      continue;
    }
    // Sheet-prefixed or plain references, column ranges and names.
    if (isLetter(ch) || ch === 95 || ch === 39 || ch === 36) {
      let sh: string | null = null, j = i;
      const pre = readPrefix(s, i);
      if (pre) { sh = pre[0]; j = pre[1]; }
      const cols = readColsAt(s, j);
      if (cols) { out.push({ t: 'cols', sh, c1: cols.c1, c2: cols.c2 }); i = cols.end; continue; }
      const cell = readCellAt(s, j);
      if (cell) { out.push({ t: 'ref', sh, r: cell.r, c: cell.c, ar: cell.ar, ac: cell.ac }); i = cell.end; continue; }
      if (pre || ch === 39 || ch === 36) throw new TokError('bad reference');
      let k = i + 1;
      while (k < n && isNameCh(s.charCodeAt(k))) k++;
      out.push({ t: 'name', v: s.slice(i, k).toUpperCase() });
      i = k;
      continue;
    }
    // A reference whose cells were deleted or moved off the sheet reads as that error.
    if (ch === 35 && s.slice(i, i + 5).toUpperCase() === '#REF!') { out.push({ t: 'ref!' }); i += 5; continue; }
    const two = s.slice(i, i + 2);
    if (OPS2.has(two)) { out.push({ t: 'op', v: two }); i += 2; continue; }
    const one = s[i];
    if (OPS1.has(one)) { out.push({ t: 'op', v: one }); i++; continue; }
    throw new TokError('unexpected character');
  }
  return out;
}
