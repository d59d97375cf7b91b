// Texts of the preview and the print step. Words that mean something else elsewhere ("Tegak" is
// "Portrait" in the page-setup dialog) are bound to the preview's context.
import { ctx, type Row } from '../i18n';

export const PV_CTX = 'pv';
const pv = (t: string) => ctx(PV_CTX, t);

export const ROWS: readonly Row[] = [
  ['Pratinjau cetak', 'Print preview', 'Pratonton cetakan'],
  ['Cetak', 'Print', 'Cetak'],
  ['Ukuran kertas', 'Paper size', 'Saiz kertas'],
  ['Orientasi', 'Orientation', 'Orientasi'],
  [pv('Tegak'), 'Vertical', 'Menegak'],
  [pv('Mendatar'), 'Horizontal', 'Mendatar'],
  [pv('Margin'), 'Margins', 'Margin'],
  ['Kustom', 'Custom', 'Tersuai'],
  ['Atas (cm)', 'Top (cm)', 'Atas (cm)'],
  ['Bawah (cm)', 'Bottom (cm)', 'Bawah (cm)'],
  ['Kiri (cm)', 'Left (cm)', 'Kiri (cm)'],
  ['Kanan (cm)', 'Right (cm)', 'Kanan (cm)'],
  ['Skala', 'Scale', 'Skala'],
  ['Ukuran asli (100%)', 'Original size (100%)', 'Saiz asal (100%)'],
  ['Muatkan semua kolom dalam 1 halaman', 'Fit all columns on one page', 'Muatkan semua lajur dalam 1 halaman'],
  ['Muatkan seluruh lembar dalam 1 halaman', 'Fit sheet on one page', 'Muatkan seluruh helaian dalam 1 halaman'],
  ['Cetak garis kisi', 'Print gridlines', 'Cetak garis grid'],
  ['Tengahkan di halaman', 'Center on page', 'Tengahkan pada halaman'],
  [pv('halaman'), 'pages', 'halaman'],
  [pv('Normal'), 'Normal', 'Biasa'],
  [pv('Sempit'), 'Narrow', 'Sempit'],
  [pv('Lebar'), 'Wide', 'Lebar'],
  [pv('Surat dinas'), 'Official letter', 'Surat rasmi'],
  [pv('Skripsi'), 'Thesis', 'Tesis'],
  ['Tutup', 'Close', 'Tutup'],
  ['Simpan sebagai PDF', 'Save as PDF', 'Simpan sebagai PDF'],
  ['lewat Cetak', 'via Print', 'melalui Cetak'],
  ['Cetak tidak tersedia di tampilan ini. Buka berkas HTML-nya langsung di browser.',
    'Printing is not available in this view. Open the HTML file directly in a browser.',
    'Cetakan tidak tersedia dalam paparan ini. Buka fail HTML terus dalam pelayar.'],
];
