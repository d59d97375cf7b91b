// The page layout a printout uses (`pvConf`) and the margin presets of the preview. Pure data and
// arithmetic: no DOM, so the paginators and their tests share it.

/** Paper, orientation and margins in mm, plus the sheet's scaling and look. */
export interface PvConf {
  sz: string;
  or: 'p' | 'l';
  /** Paper width and height in mm for the orientation. */
  W: number; H: number;
  mt: number; mb: number; ml: number; mr: number;
  /** Sheets only: "" actual size, "w" all columns on one page, "p" the whole sheet on one page. */
  fit?: '' | 'w' | 'p';
  grid?: 0 | 1;
  ctr?: 0 | 1;
  rep?: number;
}

/** Millimetres to CSS pixels (96 per inch). */
export const mmPx = (mm: number): number => (mm * 96) / 25.4;

/** The content box of a page in CSS pixels. */
export function contentPx(c: PvConf): { w: number; h: number } {
  return { w: mmPx(c.W - c.ml - c.mr), h: mmPx(c.H - c.mt - c.mb) };
}

/** Paper width and height in mm, landscape swapping the two. */
export function paperOf(sizes: Record<string, readonly [number, number]>, sz: string, or: 'p' | 'l'): [number, number] {
  const [w, h] = sizes[sz] || sizes.A4;
  return or === 'l' ? [h, w] : [w, h];
}

export type Margins = readonly [top: number, bottom: number, left: number, right: number];
export interface Preset { name: string; m: Margins }

/** Margin presets per tool (`MPRESET`). */
export const MPRESET: { doc: readonly Preset[]; sheet: readonly Preset[] } = {
  doc: [
    { name: 'Normal', m: [25, 25, 22, 22] },
    { name: 'Sempit', m: [12.7, 12.7, 12.7, 12.7] },
    { name: 'Lebar', m: [25, 25, 50, 50] },
    { name: 'Surat dinas', m: [30, 30, 40, 30] },
    { name: 'Skripsi', m: [40, 30, 40, 30] },
  ],
  sheet: [
    { name: 'Normal', m: [19, 19, 18, 18] },
    { name: 'Sempit', m: [19, 19, 6, 6] },
    { name: 'Lebar', m: [25, 25, 25, 25] },
  ],
};

/** The preset whose four margins equal the layout's, or "" for "Kustom". */
export function presetOf(list: readonly Preset[], c: Pick<PvConf, 'mt' | 'mb' | 'ml' | 'mr'>): string {
  const p = list.find((x) => x.m[0] === c.mt && x.m[1] === c.mb && x.m[2] === c.ml && x.m[3] === c.mr);
  return p ? p.name : '';
}

/** A margin box's text in cm (comma or point) to mm: rounded to 0.1 mm, unreadable as 0, clamped to 0–80. */
export function boxMM(text: string): number {
  const n = parseFloat(String(text).trim().replace(',', '.'));
  if (!Number.isFinite(n)) return 0;
  return Math.min(80, Math.max(0, Math.round(n * 100) / 10));
}

/** mm as the cm value of a number box: at most two decimals, trailing zeros dropped. */
export const boxCM = (mm: number): string => String(+(mm / 10).toFixed(2));
