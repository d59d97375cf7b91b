// The document tool's menu bar (`docMenus`), rebuilt each time a menu opens.

import { toast, type BarMenu, type MenuEntry } from '../core/ui';
import { KEYHOOKS } from '../core/keys';
import { newWindow } from '../core/claims';
import { TOOLS } from '../core/tools';
import { frame } from '../core/layout';
import { ED, ex, setZoom, applyGuides, restoreSel } from './editor';
import { runAct } from './actions';
import { caseChange, lineSpacing, paraSpacing, firstIndent, listStyle, tableOfContents } from './commands';
import { CASE_MENU } from '../core/edit';
import { pageSetupDialog, headerFooterDialog, symbolDialog, dateMenu, wordCountDialog, tableDialog } from './dialogs';
import { openFind } from './findbar';
import { tblMenuItems } from './tableui';
import { ZOOMS } from './toolbar';
import { lspText } from './text';
import { decimalSign } from '../core/i18n';

/** Save formats shown under "Simpan sebagai"; "PDF" goes through printing. */
const PDF: MenuEntry = { label: 'Simpan sebagai PDF', hint: 'lewat Cetak', fn: () => KEYHOOKS.print?.() };

/** Host actions the file menu needs; the open and save flows fill them in where they live. */
export const DOCHOST: { saveAs?: (ext: string) => void } = {};

const LISTS: [string, string][] = [
  ['Penomoran 1. 2. 3.', 'decimal'], ['Penomoran a. b. c.', 'lower-alpha'], ['Penomoran A. B. C.', 'upper-alpha'],
  ['Penomoran i. ii. iii.', 'lower-roman'], ['Penomoran I. II. III.', 'upper-roman'],
  ['Poin • (bulat)', 'disc'], ['Poin ◦ (lingkaran)', 'circle'], ['Poin ▪ (kotak)', 'square'],
];

const item = (label: string, fn: () => void, hint?: string, extra: Partial<{ on: boolean; dis: boolean }> = {}): MenuEntry => ({ label, fn, hint, ...extra });

export function docMenus(): BarMenu[] {
  return [
    { label: 'Berkas', items: () => [
      item('Dokumen baru', () => frame().newBtn.click()),
      item('Jendela baru', () => void newWindow(), 'Ctrl+Shift+N'),
      item('Buka…', () => KEYHOOKS.open?.(), 'Ctrl+O'),
      item('Tutup', () => KEYHOOKS.close?.(), 'Ctrl+W'),
      '-',
      item('Simpan', () => KEYHOOKS.save?.(), 'Ctrl+S'),
      '-',
      ...(TOOLS.doc?.formats || []).map((f) => item('Simpan sebagai ' + f.label, () => (DOCHOST.saveAs ? DOCHOST.saveAs(f.ext) : KEYHOOKS.saveAs?.()), '.' + f.ext)),
      PDF,
      '-',
      item('Pengaturan halaman…', () => void pageSetupDialog()),
      item('Cetak', () => KEYHOOKS.print?.(), 'Ctrl+P'),
      '-',
      item('Kembali ke Beranda', () => frame().home.click()),
    ] },
    { label: 'Edit', items: () => [
      item('Urungkan', () => runAct('undo'), 'Ctrl+Z'),
      item('Ulangi', () => runAct('redo'), 'Ctrl+Y'),
      '-',
      item('Potong', () => ex('cut'), 'Ctrl+X'),
      item('Salin', () => ex('copy'), 'Ctrl+C'),
      item('Tempel', () => toast('Tekan Ctrl+V untuk menempel'), 'Ctrl+V'),
      item('Pilih semua', () => ex('selectAll'), 'Ctrl+A'),
      '-',
      item('Cari & ganti', () => openFind(false), 'Ctrl+F / Ctrl+H'),
    ] },
    { label: 'Tampilan', items: () => [
      ...ZOOMS.map((z) => item('Perbesaran ' + Math.round(z * 100) + '%', () => { setZoom(z); restoreSel(); }, undefined, { on: Math.abs(ED.zoom - z) < 0.001 })),
      '-',
      item('Batas halaman (perkiraan)', () => { ED.pageEnds = !ED.pageEnds; applyGuides(); restoreSel(); }, undefined, { on: ED.pageEnds }),
      item('Garis bantu tabel tanpa garis', () => { ED.tableGuides = !ED.tableGuides; applyGuides(); restoreSel(); }, undefined, { on: ED.tableGuides }),
    ] },
    { label: 'Sisipkan', items: () => [
      item('Gambar…', () => runAct('image')),
      item('Tabel…', () => void tableDialog()),
      item('Tautan…', () => runAct('link'), 'Ctrl+K'),
      '-',
      item('Pemisah halaman', () => runAct('pb'), 'Ctrl+Enter'),
      item('Garis horizontal', () => ex('insertHorizontalRule')),
      '-',
      item('Header, footer & nomor halaman…', () => void headerFooterDialog()),
      item('Daftar isi', tableOfContents),
      item('Simbol…', () => void symbolDialog()),
      item('Tanggal & waktu…', () => {
        // Its menu opens under the "Sisipkan" button, the fourth of the bar.
        const b = ED.page?.closest('.tool')?.querySelectorAll<HTMLElement>('.mbar .mb')[3];
        dateMenu(b || ED.page!);
      }),
    ] },
    { label: 'Format', items: () => [
      item('Tebal', () => ex('bold'), 'Ctrl+B'),
      item('Miring', () => ex('italic'), 'Ctrl+I'),
      item('Garis bawah', () => ex('underline'), 'Ctrl+U'),
      item('Coret', () => ex('strikeThrough')),
      item('Subskrip', () => ex('subscript')),
      item('Superskrip', () => ex('superscript')),
      '-',
      ...CASE_MENU.map(([m, l]) => item(l, () => caseChange(m))),
      '-',
      ...[1, 1.15, 1.5, 2].map((f) => item(lspText(f, decimalSign()), () => lineSpacing(f))),
      item('Tanpa jarak antar paragraf', () => paraSpacing(true)),
      item('Jarak antar paragraf normal', () => paraSpacing(false)),
      item('Inden baris pertama (1,27 cm)', firstIndent),
      '-',
      ...LISTS.map(([l, t]) => item(l, () => listStyle(t))),
      '-',
      item('Kuas format', () => runAct('painter')),
      item('Hapus format', () => runAct('removeFormat')),
    ] },
    { label: 'Tabel', items: () => [item('Sisipkan tabel…', () => void tableDialog()), '-', ...tblMenuItems()] },
    { label: 'Alat', items: () => [
      item('Hitung kata', () => void wordCountDialog()),
      item('Cari & ganti', () => openFind(true), 'Ctrl+H'),
      item('Perbarui daftar isi', tableOfContents, undefined, { dis: !ED.page?.querySelector('.toc') }),
    ] },
  ];
}
