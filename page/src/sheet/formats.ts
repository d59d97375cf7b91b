// The rules of cell formatting as data (pure): border kinds, font size steps, number format
// labels, and the cleaning every styled record goes through.
import type { BorderW, Cell, NumFmt, Style } from './engine';

/** Point sizes of the size list and of "Perbesar huruf" / "Perkecil huruf". */
export const FONT_SIZES = [8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72] as const;
export const FS_DEFAULT = 11;
export const FF_DEFAULT = 'Calibri';

/** The next size up: the first listed size above, else 4 more. */
export function growSize(fs = FS_DEFAULT): number {
  return FONT_SIZES.find((x) => x > fs) ?? fs + 4;
}
/** The next size down: the last listed size below, else one less (never under 6). */
export function shrinkSize(fs = FS_DEFAULT): number {
  const below = FONT_SIZES.filter((x) => x < fs);
  return below.length ? below[below.length - 1] : Math.max(6, fs - 1);
}

/** Number formats in list order with their menu and toolbar labels ('' is General). */
export const NUM_FORMATS: readonly (readonly [NumFmt | '', string, string])[] = [
  ['', 'Umum', 'Umum'],
  ['n0', 'Angka 1.234', 'Angka 1.234'],
  ['n2', 'Angka 1.234,00', 'Angka 1.234,00'],
  ['rp', 'Rupiah', 'Rupiah'],
  ['pct', 'Persen', 'Persen'],
  ['date', 'Tanggal 03/12/2026', 'Tanggal'],
  ['dlong', 'Tanggal 3 Desember 2026', 'Tanggal panjang'],
  ['time', 'Waktu 13:45', 'Waktu'],
  ['txt', 'Teks', 'Teks'],
];

/** A style without null, false or empty keys; undefined when nothing is left. */
export function cleanStyle(s: Style | Record<string, unknown> | undefined): Style | undefined {
  if (!s) return undefined;
  const out: Record<string, unknown> = {};
  for (const [k, v] of Object.entries(s)) if (v !== null && v !== undefined && v !== false && v !== '') out[k] = v;
  return Object.keys(out).length ? (out as Style) : undefined;
}

/** The record with `s` as its style, or null when it keeps no value, style or note. */
export function withStyle(cell: Cell | undefined, s: Style | undefined): Cell | null {
  const st = cleanStyle(s);
  const nu: Cell = { ...(cell ?? { v: '' }) };
  if (st) nu.s = st; else delete nu.s;
  return nu.v === '' && !nu.s && !nu.n ? null : nu;
}

type Sides = NonNullable<Style['bo']>;
/** Where a cell lies on the selection's outline: top, bottom, left, right. */
export interface Edge { T: boolean; B: boolean; L: boolean; R: boolean }

/** Border kinds in menu order: key, label, the sides a selected cell receives. */
export const BORDER_KINDS: readonly { k: string; label: string; ic: string; set: (e: Edge) => Partial<Record<keyof Sides, BorderW | 0>> }[] = [
  { k: 'all', label: 'Semua garis', ic: 'bAll', set: () => ({ t: 1, b: 1, l: 1, r: 1 }) },
  { k: 'allThick', label: 'Semua garis + garis luar tebal', ic: 'bAll', set: (e) => ({ t: e.T ? 2 : 1, b: e.B ? 2 : 1, l: e.L ? 2 : 1, r: e.R ? 2 : 1 }) },
  { k: 'out', label: 'Garis luar', ic: 'bOut', set: (e) => outline(e, 1) },
  { k: 'outThick', label: 'Garis luar tebal', ic: 'bOut', set: (e) => outline(e, 2) },
  { k: 'in', label: 'Garis dalam', ic: 'bIn', set: (e) => ({ ...(e.B ? {} : { b: 1 }), ...(e.R ? {} : { r: 1 }), ...(e.T ? {} : { t: 1 }), ...(e.L ? {} : { l: 1 }) }) },
  { k: 'b', label: 'Garis bawah', ic: 'bBot', set: (e) => (e.B ? { b: 1 } : {}) },
  { k: 'bThick', label: 'Garis bawah tebal', ic: 'bBot', set: (e) => (e.B ? { b: 2 } : {}) },
  { k: 'bDouble', label: 'Garis bawah ganda', ic: 'bBot', set: (e) => (e.B ? { b: 3 } : {}) },
  { k: 'tDouble', label: 'Garis atas ganda', ic: 'bTop', set: (e) => (e.T ? { t: 3 } : {}) },
  { k: 'lDouble', label: 'Garis kiri ganda', ic: 'bLeft', set: (e) => (e.L ? { l: 3 } : {}) },
  { k: 'rDouble', label: 'Garis kanan ganda', ic: 'bRight', set: (e) => (e.R ? { r: 3 } : {}) },
  { k: 'outDouble', label: 'Garis luar ganda', ic: 'bOut', set: (e) => outline(e, 3) },
  { k: 't', label: 'Garis atas', ic: 'bTop', set: (e) => (e.T ? { t: 1 } : {}) },
  { k: 'tbThick', label: 'Garis atas & bawah tebal', ic: 'bBot', set: (e) => ({ ...(e.T ? { t: 1 } : {}), ...(e.B ? { b: 2 } : {}) }) },
  { k: 'l', label: 'Garis kiri', ic: 'bLeft', set: (e) => (e.L ? { l: 1 } : {}) },
  { k: 'r', label: 'Garis kanan', ic: 'bRight', set: (e) => (e.R ? { r: 1 } : {}) },
  { k: 'none', label: 'Tanpa garis', ic: 'bNone', set: () => ({ t: 0, b: 0, l: 0, r: 0 }) },
];

function outline(e: Edge, w: BorderW): Partial<Record<keyof Sides, BorderW>> {
  return { ...(e.T ? { t: w } : {}), ...(e.B ? { b: w } : {}), ...(e.L ? { l: w } : {}), ...(e.R ? { r: w } : {}) };
}

/** A cell's style after border kind `k` at edge position `e`: starts from its `bo` (or all thin for
 *  the older `bd`, which goes), sides set to 0 dropped, an empty `bo` removed. */
export function borderStyle(s: Style | undefined, k: string, e: Edge): Style | undefined {
  const kind = BORDER_KINDS.find((x) => x.k === k);
  if (!kind) return s;
  const { bd, bo, ...rest } = s ?? {};
  const sides: Record<string, number> = bd ? { t: 1, b: 1, l: 1, r: 1 } : { ...bo };
  for (const [side, w] of Object.entries(kind.set(e))) if (w) sides[side] = w; else delete sides[side];
  const nu: Style = { ...rest };
  if (Object.keys(sides).length) nu.bo = sides as Sides;
  return cleanStyle(nu);
}

/** Removes one side from a neighbour's style ("Tanpa garis" clears the lines it shares). */
export function dropSide(s: Style | undefined, side: keyof Sides): Style | undefined {
  if (!s) return s;
  const { bd, bo, ...rest } = s;
  const sides: Record<string, number> = bd ? { t: 1, b: 1, l: 1, r: 1 } : { ...bo };
  if (!(side in sides)) return s;
  delete sides[side];
  const nu: Style = { ...rest };
  if (Object.keys(sides).length) nu.bo = sides as Sides;
  return cleanStyle(nu);
}
