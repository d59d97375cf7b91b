// Paper model of the document: sizes, page setup defaults, the page-setup dialog's number parsing,
// the header/footer preview texts and the key that decides when page decorations must be redrawn.

/** Paper sizes in millimetres, portrait (width, height). */
export const DPAPER: Record<PaperSize, readonly [number, number]> = {
  A4: [210, 297],
  F4: [215, 330],
  Letter: [216, 279],
  Legal: [216, 356],
  A5: [148, 210],
};

export type PaperSize = 'A4' | 'F4' | 'Letter' | 'Legal' | 'A5';
export const PAPER_SIZES: readonly PaperSize[] = ['A4', 'F4', 'Letter', 'Legal', 'A5'];

/** One page decoration: a picture drawn behind the text, positions and sizes in mm. */
export interface Deco { src: string; x: number; y: number; w: number; h: number }

/** Page setup of a document (`ps`). */
export interface PageSetup {
  sz: PaperSize;
  or: 'p' | 'l';
  mt: number; mb: number; ml: number; mr: number;
  hdr: string; ftr: string;
  ha: 'left' | 'center' | 'right';
  pn: '' | 'fc' | 'fr' | 'hr';
  pnf: 'n' | 'h' | 'hn';
  pn1: 0 | 1;
  deco?: Deco[];
}

/** Defaults of every page-setup field. */
export const DPS0: Readonly<PageSetup> = Object.freeze({
  sz: 'A4', or: 'p', mt: 25, mb: 25, ml: 22, mr: 22,
  hdr: '', ftr: '', ha: 'center', pn: '', pnf: 'n', pn1: 1,
});

/** A stored page setup merged over the defaults. */
export function dpsOf(ps: Partial<PageSetup> | undefined | null): PageSetup {
  return { ...DPS0, ...(ps || {}) } as PageSetup;
}

/** Paper width and height in mm for a page setup, orientation applied. */
export function paperMM(ps: Pick<PageSetup, 'sz' | 'or'>): [number, number] {
  const [w, h] = DPAPER[ps.sz] || DPAPER.A4;
  return ps.or === 'l' ? [h, w] : [w, h];
}

/** Millimetres to CSS pixels (96 per inch). */
export const mmPx = (mm: number): number => (mm * 96) / 25.4;

/** Paper names of the page-setup list; they stay Indonesian in every language, their numbers written
 *  with the interface language's decimal sign. */
export function paperLabels(sign: ',' | '.' = ','): [PaperSize, string][] {
  return [
    ['A4', `A4 (21 × 29${sign}7 cm)`],
    ['F4', `F4 / Folio (21${sign}5 × 33 cm)`],
    ['Letter', 'Letter'],
    ['Legal', 'Legal'],
    ['A5', 'A5'],
  ];
}

/** Quick margins: label and top, bottom, left, right in mm (the first entry changes nothing). */
export const QUICK_MARGINS: readonly [string, [number, number, number, number] | null][] = [
  ['— pilih —', null],
  ['Normal (2,5 / 2,2 cm)', [25, 25, 22, 22]],
  ['Surat dinas (atas 3, kiri 4, kanan 3, bawah 3 cm)', [30, 30, 40, 30]],
  ['Skripsi (4-3-4-3 cm)', [40, 30, 40, 30]],
  ['Sempit (1,27 cm)', [12.7, 12.7, 12.7, 12.7]],
  ['Lebar (5 cm kiri-kanan)', [25, 25, 50, 50]],
];

/** A margin box's text (cm, decimal comma or point) to mm: rounded to 0.1 mm, unreadable as 0, clamped to 0–80. */
export function marginMM(text: string): number {
  const n = parseFloat(String(text).trim().replace(',', '.'));
  if (!Number.isFinite(n)) return 0;
  const mm = Math.round(n * 100) / 10;
  return Math.min(80, Math.max(0, mm));
}

/** mm shown in cm with a decimal comma (or the given sign), at most two decimals, trailing zeros
 *  dropped ("2,54", "2,5", "3"). */
export function cmText(mm: number, sign: ',' | '.' = ','): string {
  return String(+(mm / 10).toFixed(2)).replace('.', sign);
}

/** Page-number sample for the editor's one long page. */
export function pageNumSample(pnf: PageSetup['pnf']): string {
  return pnf === 'h' ? 'Halaman 1' : pnf === 'hn' ? 'Halaman 1 dari …' : '1';
}

/** Header and footer preview lines: the texts with the page-number sample appended where `pn` puts it. */
export function previewLines(ps: PageSetup): { hdr: string; ftr: string } {
  const add = (t: string) => (t ? t + '   ' : '') + pageNumSample(ps.pnf);
  return {
    hdr: ps.pn === 'hr' ? add(ps.hdr) : ps.hdr,
    ftr: ps.pn === 'fc' || ps.pn === 'fr' ? add(ps.ftr) : ps.ftr,
  };
}

/** Alignment of the preview line holding the page number: `fr`/`hr` force right, else `ha`. */
export function previewAlign(ps: PageSetup, where: 'hdr' | 'ftr'): string {
  if (where === 'hdr' && ps.pn === 'hr') return 'right';
  if (where === 'ftr' && ps.pn === 'fr') return 'right';
  return ps.ha;
}

/** Key of the decoration layers: redraw only when paper height, count, a position, size or picture length changed. */
export function decoKey(ps: PageSetup): string {
  const d = ps.deco || [];
  if (!d.length) return '';
  return paperMM(ps)[1] + '|' + d.map((e) => [e.x, e.y, e.w, e.h, e.src.length].join(',')).join(';');
}

/** CSS background layers for the decorations, later entries above earlier ones (CSS lists the top layer first). */
export function decoCSS(deco: Deco[] | undefined): { image: string; position: string; size: string; repeat: string } | null {
  if (!deco || !deco.length) return null;
  const top = deco.slice().reverse();
  const u = (s: string) => 'url("' + s.replace(/["\\\n\r]/g, '') + '")';
  return {
    image: top.map((d) => u(d.src)).join(','),
    position: top.map((d) => `${d.x}mm ${d.y}mm`).join(','),
    size: top.map((d) => `${d.w}mm ${d.h}mm`).join(','),
    repeat: top.map(() => 'no-repeat').join(','),
  };
}
