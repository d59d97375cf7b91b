// Where a finished chart goes: onto the sheet, over an existing chart, into a slide or the document,
// or out as a PNG file. Each takes the PNG already drawn.
import { toast } from '../../core/ui';
import { persistSoon } from '../../core/persist';
import { UI } from '../../core/hooks';
import { TOOLS } from '../../core/tools';
import { S, type App } from '../../core/state';
import { uid } from '../../core/util';
import { IMGS_MAX, type ChartSettings, type Picture } from '../engine';
import { SG, book, step } from '../editor';
import { renderSheetImgs } from '../pictures';
import type { ChartData } from './data';
import { fileTitle, storedSettings } from './source';
import { pngBlob } from './png';

/** A chart picture's place on a new chart: the range's first row, two columns right of it. */
export const NEW_W = 480, NEW_H = 280;

/** True when the sheet on screen has room for one more picture (else the toast). */
export function roomOnSheet(): boolean {
  const sh = book().sheets[book().active];
  if ((sh?.imgs?.length ?? 0) < IMGS_MAX) return true;
  toast('Maksimal 50 gambar per lembar', 4000);
  return false;
}

/** "Sisipkan ke lembar kerja": one step; the new picture is chosen. */
export function insertOnSheet(ch: ChartSettings, d: ChartData, src: string): void {
  if (!roomOnSheet()) return;
  const wb = book(), sh = wb.sheets[wb.active];
  const p: Picture = {
    id: 'g' + uid(), src, r: ch.R.r1, c: Math.min(Math.max(ch.R.c1, ch.R.c2) + 2, sh.cols - 1), dx: 4, dy: 2,
    w: NEW_W, h: NEW_H, ch: storedSettings(ch, d),
  };
  step('meta');
  sh.imgs = [...(sh.imgs ?? []), p];
  SG.pic = p.id;
  renderSheetImgs();
  persistSoon();
  toast('Grafik disisipkan. Seret untuk memindah, tarik sudut untuk mengubah ukuran, klik dua kali untuk mengubah.', 4500);
}

/** "Perbarui grafik": one step; image and settings replaced, place and size kept. */
export function updateOnSheet(id: string, ch: ChartSettings, d: ChartData, src: string): void {
  const wb = book();
  const at = wb.sheets.findIndex((s) => s.imgs?.some((p) => p.id === id));
  if (at < 0) return;
  const sh = wb.sheets[at];
  step('meta', at);
  sh.imgs = sh.imgs!.map((p) => (p.id === id ? { ...p, src, ch: storedSettings(ch, d) } : p));
  renderSheetImgs();
  persistSoon();
}

/** True when the tool can take a chart (its editor is in this page). */
export const canTake = (app: App): boolean => !!TOOLS[app]?.addChart;

/** "Sisipkan ke slide" and "Sisipkan ke dokumen": the tool comes to the front and takes the picture. */
export function insertInto(app: 'deck' | 'doc', title: string, src: string): void {
  const take = TOOLS[app]?.addChart;
  if (!take) return;
  UI.showApp(app);
  if (!take({ src, title })) return;
  if (app === 'deck') toast('Grafik ditambahkan sebagai slide ' + ((S.deck?.cur ?? 0) + 1));
  else toast('Grafik ditambahkan di akhir dokumen');
}

/** "Unduh PNG": through the shared save function, named after the workbook. */
export async function downloadPNG(src: string): Promise<void> {
  const save = UI.saveFile;
  if (!save) return;
  await save(fileTitle(book().title ?? '') + '-grafik.png', pngBlob(src), 'image/png');
}
