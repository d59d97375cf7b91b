// Chart data from a range of cells: which column (or row) holds the category labels, which hold
// numbers, and whether the first row names them. Pure: the cells come in through a reader.
import { chNum } from './num';

/** A value of the range: a number, or a text ('' for an empty cell). */
export type GV = number | string;
export interface Series { name: string; values: number[] }
export interface ChartData { labels: string[]; series: Series[]; by: 'col' | 'row' }
export interface Range { r1: number; c1: number; r2: number; c2: number }

/** A new chart reads at most this much of a selection. */
export const NEW_ROWS = 200, NEW_COLS = 50;
/** A stored range (grown by inserted rows, or from a file) is read at most this far. */
export const KEPT_ROWS = 5000, KEPT_COLS = 100;

/** The cells of a range: the value for the guesses and the shown text for the labels. */
export interface Grid { v: GV[][]; t: string[][] }

const isNum = (g: GV): boolean => chNum(g) !== null;
/** A non-empty text that is no number. */
const isText = (g: GV): boolean => typeof g === 'string' && g !== '' && chNum(g) === null;
const isEmpty = (g: GV): boolean => g === '';

/** Headers that number the rows; such a column is never a series. */
const NUMBERING = new Set(['no', 'no.', 'nomor', 'no urut', 'no. urut', '#', 'nr', 'num', 'number', 'id', 'kode', 'code']);
/** Words that start the header of a label column. */
const LABEL_WORDS = ['nama', 'name', 'bulan', 'month', 'tahun', 'year', 'tanggal', 'tgl', 'date', 'periode', 'period',
  'kelas', 'class', 'hari', 'day', 'minggu', 'week', 'kategori', 'category', 'item', 'barang', 'produk', 'product',
  'keterangan', 'uraian', 'label', 'wilayah', 'daerah', 'kota', 'jurusan', 'mapel', 'mata pelajaran'];

const isNumbering = (h: string): boolean => NUMBERING.has(h.trim().toLowerCase());
const isLabelHead = (h: string): boolean => {
  const t = h.trim().toLowerCase();
  return !isNumbering(t) && LABEL_WORDS.some((w) => t.startsWith(w));
};

/** Reads a range into a grid: cut to the sheet and to `maxR` × `maxC`, trailing empty rows and
 *  columns dropped (one column kept). Null when nothing is left. */
export function readGrid(read: (r: number, c: number) => { v: GV; t: string }, R: Range, sheetRows: number, sheetCols: number, maxR: number, maxC: number): Grid | null {
  const r1 = Math.max(0, Math.min(R.r1, R.r2)), c1 = Math.max(0, Math.min(R.c1, R.c2));
  const r2 = Math.min(Math.max(R.r1, R.r2), sheetRows - 1, r1 + maxR - 1);
  const c2 = Math.min(Math.max(R.c1, R.c2), sheetCols - 1, c1 + maxC - 1);
  if (r2 < r1 || c2 < c1) return null;
  const v: GV[][] = [], t: string[][] = [];
  for (let r = r1; r <= r2; r++) {
    const vr: GV[] = [], tr: string[] = [];
    for (let c = c1; c <= c2; c++) { const x = read(r, c); vr.push(x.v); tr.push(x.t); }
    v.push(vr); t.push(tr);
  }
  return trim({ v, t });
}

/** Drops trailing rows that are all empty, then trailing columns empty in every row (one kept). */
export function trim(g: Grid): Grid | null {
  let rows = g.v.length;
  while (rows > 0 && g.v[rows - 1].every(isEmpty)) rows--;
  if (!rows) return null;
  let cols = Math.max(...g.v.slice(0, rows).map((r) => r.length));
  while (cols > 1 && g.v.slice(0, rows).every((r) => r[cols - 1] === undefined || isEmpty(r[cols - 1]))) cols--;
  const cut = <T>(m: T[][], fill: T) => m.slice(0, rows).map((r) => Array.from({ length: cols }, (_, j) => r[j] ?? fill));
  return { v: cut(g.v, '' as GV), t: cut(g.t, '') };
}

const transpose = <T>(m: T[][]): T[][] => m[0].map((_, j) => m.map((r) => r[j]));

/** "col" or "row" for a grid without a stored choice. */
export function guessBy(v: GV[][]): 'col' | 'row' {
  const rows = v.length, cols = v[0].length;
  if (cols <= 2 || rows < 2) return 'col';
  const firstCol = v.slice(1).every((r) => isText(r[0]));
  const firstRow = v[0].slice(1).every(isText);
  return firstCol && firstRow && cols > rows ? 'row' : 'col';
}

/** True when the numbers of a column run 0, 1, 2 … or 1, 2, 3 … (two rows at least). */
function runs(col: GV[]): boolean {
  if (col.length < 2) return false;
  const n = col.map(chNum);
  if (n.some((x) => x === null)) return false;
  const s = n[0]!;
  return (s === 0 || s === 1) && n.every((x, i) => x === s + i);
}

/** The chart data of a grid; `by` as stored (else guessed), `sn` the series-name overrides. */
export function buildData(g: Grid, by?: 'col' | 'row', sn?: readonly (string | null)[]): ChartData | null {
  const o = by ?? guessBy(g.v);
  const v = o === 'row' ? transpose(g.v) : g.v, t = o === 'row' ? transpose(g.t) : g.t;
  const cols = v[0].length;
  const head = v.length > 1 && v[0].some((h, j) => isText(h) && v.slice(1).some((r) => isNum(r[j])));
  const names = head ? t[0].map((x, j) => (typeof v[0][j] === 'string' ? String(v[0][j]) : x)) : [];
  const body = head ? v.slice(1) : v, bodyT = head ? t.slice(1) : t;
  const col = (j: number) => body.map((r) => r[j]);

  let label = -1;
  for (let j = 0; j < cols && label < 0; j++) {
    const c = col(j);
    if (c.every((x) => isText(x) || isEmpty(x)) && c.some(isText)) label = j;
  }
  if (label < 0 && cols > 1) {
    const c0 = col(0);
    const years = c0.length > 0 && c0.every((x) => { const n = chNum(x); return n !== null && Number.isInteger(n) && n >= 1900 && n <= 2100; });
    if ((head && isLabelHead(names[0])) || years) label = 0;
  }

  const skip = new Set<number>();
  let numbering = -1;
  if (label >= 0) skip.add(label);
  for (let j = 0; j < cols; j++) {
    const c = col(j);
    const byHead = head && isNumbering(names[j]);
    const bySeq = j === 0 && !head && cols > 1 && runs(c);
    if (byHead || bySeq) { skip.add(j); if (numbering < 0) numbering = j; }
    if (!c.some(isNum)) skip.add(j);
  }
  if (label < 0 && numbering >= 0) label = numbering;

  const labels = label >= 0 ? bodyT.map((r) => r[label]) : body.map((_, i) => String(i + 1));
  const series: Series[] = [];
  for (let j = 0; j < cols; j++) {
    if (skip.has(j)) continue;
    const k = series.length;
    const auto = head && names[j].trim() ? names[j] : `Seri ${k + 1}`;
    const own = sn?.[k];
    series.push({ name: typeof own === 'string' && own ? own : auto, values: col(j).map((x) => chNum(x) ?? 0) });
  }
  return series.length ? { labels, series, by: o } : null;
}

/** The names series get without overrides (the dialog shows them as placeholders). */
export function autoNames(g: Grid, by?: 'col' | 'row'): string[] {
  return buildData(g, by)?.series.map((s) => s.name) ?? [];
}
