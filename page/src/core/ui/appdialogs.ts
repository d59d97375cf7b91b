// The dialogs of the "Lainnya" menu: appearance, keyboard shortcuts and about.
import { h, userText } from './dom';
import { dialog } from './dialog';
import { applyTheme, getTheme, type Theme } from '../theme';
import { KEYHOOKS } from '../keys';
import { MULTI } from '../inv';
import { hasEditor } from '../tools';
import { APPS, HEADNAME, type App } from '../state';

const THEMES: Array<[Theme, string, string]> = [
  ['light', 'Terang', '#f5f4f1'],
  ['dark', 'Gelap', '#222327'],
  ['auto', 'Ikut sistem', 'linear-gradient(90deg, #f5f4f1 50%, #222327 50%)'],
];

/** "Tampilan aplikasi": a choice applies and is stored at once. */
export function themeDialog(): Promise<unknown> {
  const row = h('div', { class: 'themes', role: 'radiogroup' });
  const draw = (focus = false) => {
    const cur = getTheme();
    row.replaceChildren(...THEMES.map(([v, label, sw]) => h('button', {
      class: 'th' + (v === cur ? ' on' : ''), type: 'button', role: 'radio', 'aria-checked': String(v === cur), 'data-theme-v': v,
      onclick: () => { applyTheme(v); draw(true); },
    }, h('span', { class: 'sw', style: 'background:' + sw }), label)));
    // The clicked button was redrawn away: the keyboard stays in the dialog (Escape still closes it).
    if (focus) row.querySelector<HTMLElement>('.th.on')?.focus();
  };
  draw();
  return dialog({ title: 'Tampilan aplikasi', body: row, ok: null, cancel: 'Tutup' });
}

// Keys column: kbd for key names, plain strings for words (translated).
type K = string | { k: string };
const k = (s: string): { k: string } => ({ k: s });
/** One line of the shortcuts table; `when` leaves out what this page does not have. */
export interface ShortcutRow { keys: K[]; text: K[]; when?: () => boolean }
const row = (keys: K[], text: K[], when?: () => boolean): ShortcutRow => ({ keys, text, when });

/** Keys of the whole window. */
const GENERAL: ShortcutRow[] = [
  row([k('Ctrl+S')], ['Simpan (menimpa berkas yang sedang dibuka)'], () => !!KEYHOOKS.save),
  row([k('Ctrl+Shift+S')], ['Simpan sebagai (docx/xlsx/pptx)'], () => !!(KEYHOOKS.saveAs || KEYHOOKS.saveAsMenu)),
  row([k('Ctrl+O')], ['Buka berkas'], () => !!KEYHOOKS.open),
  row([k('Ctrl+W')], ['Tutup berkas']),
  row([k('Ctrl+Shift+N')], ['Jendela baru (buka beberapa berkas sekaligus)'], () => MULTI),
  row([k('Ctrl+P')], ['Cetak / PDF'], () => !!KEYHOOKS.print),
  row([k('Ctrl+Z / Y')], ['Urungkan / ulangi']),
  row([k('Ctrl+B I U')], ['Tebal, miring, garis bawah']),
];

/** Each tool's own keys, shown under its name while its editor is in the page. A tool that brings
 *  its editor replaces its list with `setShortcuts`. */
const BY_TOOL: Record<App, ShortcutRow[]> = {
  doc: [
    row([k('Ctrl+F / H')], ['Cari & ganti']),
    row([k('Ctrl+E L R J')], ['Rata tengah, kiri, kanan, kiri-kanan']),
    row([k('Ctrl+1 5 2')], ['Spasi baris 1; 1,5; 2']),
    row([k('Ctrl+Enter')], ['Pemisah halaman']),
    row([k('Ctrl+K')], ['Sisipkan tautan']),
    row([k('Ctrl+] / [')], ['Perbesar / perkecil huruf']),
    row([k('Tab / Shift+Tab')], ['Naikkan / turunkan tingkat butir daftar; pindah sel tabel']),
    row(['Klik sel, ', k('Shift'), '+klik sel lain'], ['Pilih beberapa sel tabel (untuk digabung/diwarnai)']),
  ],
  sheet: [
    row([k('Ctrl+F / H')], ['Cari / ganti']),
    row([k('Ctrl+Shift+L')], ['Filter']),
    row([k('Ctrl+`')], ['Tampilkan rumus']),
    row([k('Alt+↓')], ['Buka daftar pilihan sel']),
    row([k('Ctrl'), '+roda tetikus'], ['Perbesaran']),
    row([k('F2'), ' / ketik'], ['Edit sel']),
    row([k('Enter'), ' ', k('Tab'), ' panah'], ['Pindah sel; tahan ', k('Shift'), ' untuk memilih']),
    row([k('Ctrl+D')], ['Isi ke bawah']),
    row(['Kotak kecil di sudut pilihan'], ['Seret untuk mengisi atau melanjutkan deret angka']),
  ],
  deck: [
    row([k('F5 / Shift+F5')], ['Tayangkan dari awal / dari slide ini']),
    row([k('Ctrl+M')], ['Slide baru']),
    row(['Saat tayangan: ', k('V D E B W')], ['Tampilan penyaji, pena, hapus coretan, layar hitam, layar putih']),
    row(['Saat tayangan: angka + ', k('Enter')], ['Lompat ke slide']),
    row([k('Delete'), ', panah'], ['Hapus / geser objek slide (', k('Shift'), ' = 10px)']),
    row([k('Ctrl+C/V/D')], ['Salin, tempel, gandakan objek slide']),
  ],
};

/** A tool's own lines of the shortcuts table (replacing the ones kept here for it). */
export function setShortcuts(app: App, rows: ShortcutRow[]): void { BY_TOOL[app] = rows; }

/** The table as it stands: the window's keys that exist, then a heading and the keys of each tool
 *  whose editor is in the page. */
export function shortcutTable(): Array<ShortcutRow | string> {
  const out: Array<ShortcutRow | string> = GENERAL.filter((r) => !r.when || r.when());
  for (const a of APPS) {
    if (!hasEditor(a)) continue;
    const rows = BY_TOOL[a].filter((r) => !r.when || r.when());
    if (rows.length) out.push(HEADNAME[a], ...rows);
  }
  return out;
}

// Each word part is its own text node so it is looked up whole, not as the tail of a longer text.
const cell = (parts: K[]) => h('td', null, parts.map((p) => typeof p === 'string' ? h('span', null, p) : h('kbd', { class: 'notr' }, p.k)));

/** "Pintasan keyboard": the shortcut table. */
export function keysDialog(): Promise<unknown> {
  const table = h('table', { class: 'keys' }, h('tbody', null, shortcutTable().map((r) =>
    typeof r === 'string' ? h('tr', null, h('th', { colspan: '2' }, r)) : h('tr', null, cell(r.keys), cell(r.text)))));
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
