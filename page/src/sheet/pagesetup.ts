// "Pengaturan halaman…": paper, orientation, scaling, repeated title rows, margins, grid lines and
// centring, stored in the sheet's `ps`.
import { dialog, h, toast } from '../core/ui';
import { persistSoon } from '../core/persist';
import type { PageSetup } from './engine';
import { sheet, step } from './editor';

const PAPERS: readonly [NonNullable<PageSetup['sz']>, string][] = [
  ['A4', 'A4 (21 × 29,7 cm)'], ['F4', 'F4 / Folio (21,5 × 33 cm)'], ['A5', 'A5'], ['Letter', 'Letter'], ['Legal', 'Legal'],
];
const FITS: readonly [NonNullable<PageSetup['fit']>, string][] = [
  ['', 'Ukuran asli (100%)'], ['w', 'Muatkan semua kolom dalam 1 halaman'], ['p', 'Muatkan seluruh lembar dalam 1 halaman'],
];
/** Default margins in millimetres. */
const MARGIN_DEF = { mt: 19, mb: 19, ml: 18, mr: 18 } as const;
type MKey = keyof typeof MARGIN_DEF;

/** Millimetres shown as centimetres with up to two decimals and a decimal comma. */
export const cmText = (mm: number): string => String(Math.round(mm * 10) / 100).replace('.', ',');

/** A typed margin (comma or point) in millimetres rounded to 0.1 and clamped to 0..80; `prev` when not a number. */
export function readMargin(text: string, prev: number): number {
  const cm = Number(text.trim().replace(',', '.'));
  if (text.trim() === '' || !Number.isFinite(cm)) return prev;
  return Math.max(0, Math.min(80, Math.round(cm * 100) / 10));
}

const select = <T extends string>(opts: readonly (readonly [T, string])[], v: T): HTMLSelectElement =>
  h('select', null, ...opts.map(([k, l]) => h('option', { value: k, selected: k === v }, l))) as HTMLSelectElement;
const field = (label: string, el: HTMLElement) => h('label', { class: 'fld' }, h('span', null, label), el);

export async function pageSetupDialog(): Promise<void> {
  const sh = sheet(), ps = sh.ps ?? {};
  const sz = select(PAPERS, ps.sz ?? 'A4');
  const or = select([['p', 'Tegak'], ['l', 'Mendatar']] as const, ps.or ?? 'p');
  const fit = select(FITS, ps.fit ?? '');
  const reps: [string, string][] = [['0', 'Tidak ada'], ['1', 'Baris 1']];
  for (let n = 2; n <= 10; n++) reps.push([String(n), `Baris 1–${n}`]);
  const rep = select(reps, String(ps.rep ?? 0));
  const labels: Record<MKey, string> = { mt: 'Atas (cm)', mb: 'Bawah (cm)', ml: 'Kiri (cm)', mr: 'Kanan (cm)' };
  const mins = {} as Record<MKey, HTMLInputElement>;
  for (const k of Object.keys(MARGIN_DEF) as MKey[]) {
    mins[k] = h('input', { type: 'text', inputmode: 'decimal', value: cmText(ps[k] ?? MARGIN_DEF[k]) }) as HTMLInputElement;
  }
  const grid = h('input', { type: 'checkbox', checked: !!ps.grid }) as HTMLInputElement;
  const ctr = h('input', { type: 'checkbox', checked: !!ps.ctr }) as HTMLInputElement;
  const res = await dialog({
    title: 'Pengaturan halaman', ok: 'Simpan',
    body: [
      field('Ukuran kertas', sz), field('Orientasi', or), field('Skala', fit), field('Baris judul yang diulang di tiap halaman', rep),
      h('fieldset', { class: 'fmargins' }, h('legend', null, 'Margin (cm)'), ...(Object.keys(MARGIN_DEF) as MKey[]).map((k) => field(labels[k], mins[k]))),
      h('label', { class: 'chk' }, grid, 'Cetak garis kisi'), h('label', { class: 'chk' }, ctr, 'Tengahkan di halaman'),
    ],
  });
  if (!res || res.r !== 'ok') return;
  step('meta');
  const nu: PageSetup = { sz: sz.value as PageSetup['sz'], or: or.value as PageSetup['or'], fit: fit.value as PageSetup['fit'] };
  if (+rep.value) nu.rep = +rep.value;
  for (const k of Object.keys(MARGIN_DEF) as MKey[]) nu[k] = readMargin(mins[k].value, ps[k] ?? MARGIN_DEF[k]);
  if (grid.checked) nu.grid = 1;
  if (ctr.checked) nu.ctr = 1;
  sh.ps = nu;
  persistSoon();
  toast('Pengaturan halaman disimpan');
}
