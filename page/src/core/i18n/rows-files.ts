// Texts of opening and saving files.
import type { Row } from './table';

export const ROWS: readonly Row[] = [
  ['Tersimpan:', 'Saved:', 'Disimpan:'],
  ['Gagal menyimpan:', 'Save failed:', 'Gagal menyimpan:'],
  ['Mengunduh', 'Downloading', 'Memuat turun'],
  ['Berkas tidak bisa dibuka:', 'File could not be opened:', 'Fail tidak dapat dibuka:'],
  ['Format belum didukung:', 'Format not supported yet:', 'Format belum disokong:'],
  ['Penyimpanan dibatalkan', 'Save cancelled', 'Simpanan dibatalkan'],
  ['Tunggu sebentar lalu coba lagi', 'Wait a moment and try again', 'Tunggu sebentar kemudian cuba lagi'],
  ['Aplikasi ini tidak bisa menyimpan berkas. Buka di browser atau komputer.',
    'This app cannot save files here. Open it in a browser or on a computer.',
    'Aplikasi ini tidak dapat menyimpan fail. Buka dalam pelayar atau komputer.'],
  ['Format ini tidak bisa diunduh di sini', 'This format cannot be downloaded here', 'Format ini tidak dapat dimuat turun di sini'],
  // "Gagal membuat .docx" and the like: the extension follows.
  ['Gagal membuat', 'Could not create', 'Gagal mencipta'],
  ['Buka proyek?', 'Open project?', 'Buka projek?'],
  ['Buka proyek', 'Open project', 'Buka projek'],
  ['Proyek', 'Project', 'Projek'],
  ['akan menggantikan semua isi dokumen, lembar kerja, dan presentasi yang sedang terbuka. Simpan dulu jika masih diperlukan.',
    'will replace everything in the open document, spreadsheet and presentation. Save first if you still need it.',
    'akan menggantikan semua kandungan dokumen, hamparan dan persembahan yang sedang dibuka. Simpan dahulu jika masih diperlukan.'],
  ['Berkas Tulima', 'Tulima files', 'Fail Tulima'],
  ['lewat Cetak', 'via Print', 'melalui Cetak'],
];
