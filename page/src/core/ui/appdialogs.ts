// The dialogs of the "Lainnya" menu: appearance, keyboard shortcuts and about.
import { h, userText } from './dom';
import { dialog } from './dialog';
import { applyTheme, getTheme, type Theme } from '../theme';

const THEMES: Array<[Theme, string, string]> = [
  ['light', 'Terang', '#f5f4f1'],
  ['dark', 'Gelap', '#222327'],
  ['auto', 'Ikut sistem', 'linear-gradient(90deg, #f5f4f1 50%, #222327 50%)'],
];

/** "Tampilan aplikasi": a choice applies and is stored at once. */
export function themeDialog(): Promise<unknown> {
  const row = h('div', { class: 'themes', role: 'radiogroup' });
  const draw = () => {
    const cur = getTheme();
    row.replaceChildren(...THEMES.map(([v, label, sw]) => h('button', {
      class: 'th' + (v === cur ? ' on' : ''), type: 'button', role: 'radio', 'aria-checked': String(v === cur), 'data-theme-v': v,
      onclick: () => { applyTheme(v); draw(); },
    }, h('span', { class: 'sw', style: 'background:' + sw }), label)));
  };
  draw();
  return dialog({ title: 'Tampilan aplikasi', body: row, ok: null, cancel: 'Tutup' });
}

// Keys column: kbd for key names, plain strings for words (translated).
type K = string | { k: string };
const k = (s: string): { k: string } => ({ k: s });
const SHORTCUTS: Array<[K[], K[]] | string> = [
  [[k('Ctrl+S')], ['Simpan (menimpa berkas yang sedang dibuka)']],
  [[k('Ctrl+Shift+S')], ['Simpan sebagai (docx/xlsx/pptx)']],
  [[k('Ctrl+O')], ['Buka berkas']],
  [[k('Ctrl+W')], ['Tutup berkas']],
  [[k('Ctrl+Shift+N')], ['Jendela baru (buka beberapa berkas sekaligus)']],
  [[k('Ctrl+P')], ['Cetak / PDF']],
  [[k('Ctrl+Z / Y')], ['Urungkan / ulangi']],
  [[k('Ctrl+B I U')], ['Tebal, miring, garis bawah']],
  [[k('Ctrl+F')], ['Cari & ganti (dokumen)']],
  'Dokumen',
  [[k('Ctrl+E L R J')], ['Rata tengah, kiri, kanan, kiri-kanan']],
  [[k('Ctrl+1 5 2')], ['Spasi baris 1; 1,5; 2']],
  [[k('Ctrl+Enter')], ['Pemisah halaman']],
  [[k('Ctrl+K')], ['Sisipkan tautan']],
  [[k('Ctrl+] / [')], ['Perbesar / perkecil huruf']],
  [['Klik sel, ', k('Shift'), '+klik sel lain'], ['Pilih beberapa sel tabel (untuk digabung/diwarnai)']],
  'Lembar Kerja',
  [[k('Ctrl+F / H')], ['Cari / ganti']],
  [[k('Ctrl+Shift+L')], ['Filter']],
  [[k('Ctrl+`')], ['Tampilkan rumus']],
  [[k('Alt+↓')], ['Buka daftar pilihan sel']],
  [[k('Ctrl'), '+roda tetikus'], ['Perbesaran']],
  'Presentasi',
  [[k('F5 / Shift+F5')], ['Tayangkan dari awal / dari slide ini']],
  [[k('Ctrl+M')], ['Slide baru']],
  [['Saat tayangan: ', k('V D E B W')], ['Tampilan penyaji, pena, hapus coretan, layar hitam, layar putih']],
  [['Saat tayangan: angka + ', k('Enter')], ['Lompat ke slide']],
  [[k('F2'), ' / ketik'], ['Edit sel']],
  [[k('Enter'), ' ', k('Tab'), ' panah'], ['Pindah sel; tahan ', k('Shift'), ' untuk memilih']],
  [[k('Ctrl+D')], ['Isi ke bawah']],
  [['Kotak kecil di sudut pilihan'], ['Seret untuk mengisi atau melanjutkan deret angka']],
  [[k('F5')], ['Tayangkan presentasi; panah/klik untuk pindah, ', k('Esc'), ' keluar']],
  [[k('Delete'), ', panah'], ['Hapus / geser objek slide (', k('Shift'), ' = 10px)']],
  [[k('Ctrl+C/V/D')], ['Salin, tempel, gandakan objek slide']],
];

// Each word part is its own text node so it is looked up whole, not as the tail of a longer text.
const cell = (parts: K[]) => h('td', null, parts.map((p) => typeof p === 'string' ? h('span', null, p) : h('kbd', { class: 'notr' }, p.k)));

/** "Pintasan keyboard": the shortcut table. */
export function keysDialog(): Promise<unknown> {
  const table = h('table', { class: 'keys' }, h('tbody', null, SHORTCUTS.map((r) =>
    typeof r === 'string' ? h('tr', null, h('th', { colspan: '2' }, r)) : h('tr', null, cell(r[0]), cell(r[1])))));
  return dialog({ title: 'Pintasan keyboard', body: table, ok: null, cancel: 'Tutup', wide: true });
}

/** "Tentang Tulima"; the versions are given in shell mode. */
export function aboutDialog(versions?: { shell: string; content: string } | null): Promise<unknown> {
  const body = [
    h('p', null, h('b', null, 'Tulima — Aplikasi Office Praktis & Terjangkau.'), ' ', h('span', null, 'Dokumen, Lembar Kerja, dan Presentasi dalam satu aplikasi ringan yang bekerja tanpa internet.')),
    h('p', null, 'Bisa membuka .docx, .html, .txt, .md, .xlsx, .xls, .ods, .csv. Bisa menyimpan ke .docx, .xlsx, .pptx, .csv, .html, .txt, serta PDF lewat Cetak. Pekerjaan tersimpan otomatis di perangkat ini; gunakan “Proyek Tulima (.json)” untuk memindahkan semuanya ke perangkat lain.'),
    versions ? h('p', { class: 'ver' }, h('span', null, 'Versi aplikasi '), userText(versions.shell), h('span', null, ' · isi '), userText(versions.content)) : null,
    h('p', { class: 'muted' }, 'Pustaka sumber terbuka di dalamnya: SheetJS (Apache-2.0), PptxGenJS dan JSZip (MIT), Mammoth (BSD-2).'),
  ];
  return dialog({ title: 'Tentang Tulima', body, ok: null, cancel: 'Tutup' });
}
