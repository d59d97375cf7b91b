// The sheet tool's menu bar (built when a menu opens, so ticks and disabled entries are live) and the
// grid's context menu. Only entries that work are listed; the sheet commands add theirs here.
import { type BarMenu, type MenuEntry } from '../core/ui';
import { KEYHOOKS } from '../core/keys';
import { newWindow } from '../core/claims';
import { canSave, saveAsItems } from '../core/save';
import { frame } from '../core/layout';
import { SG, book, sheet, undoRedo } from './editor';
import { clearSel, copyCmd, fillDown, pasteCmd, stamp } from './commands';
import { selectAll } from './nav';
import { insertFunction } from './fndialog';
import { pickPicture } from './pictures';
import { chartDialog } from './chart/dialog';
import { addSheet, freezeItems, setZoom, toggleFormulas, toggleGridLines, ZOOMS } from './viewcmds';
import { borderMenu, toSystemClipboard } from './toolbar';
import { focusGrid } from './editbox';
import { NUM_FORMATS } from './formats';
import {
  FMT, activeMerged, autoColWidth, autoRowHeight, autoSum, clearAll, clearFormat, colWidthDialog, growFont, hasNote, hideSel,
  mergeSel, noteDialog, rowHeightDialog, setAlign, setNumFmt, setVAlign, showSel, toggleFlag, toggleMerge, togglePainter, unmergeSel,
} from './fmtcmds';
import { deleteCols, deleteRows, deleteSheetCmd, insertCols, insertRows, sortSel } from './structcmds';
import { openFind } from './findbar';
import { cellsDialog } from './cellcmds';
import { pageSetupDialog } from './pagesetup';
import { cfDialog } from './cfdialog';
import { clearFilters, hasCriteria, toggleFilter } from './filter';
import { dvDialog } from './validation';
import { formatAsTable, removeDuplicates } from './tables';

const item = (label: string, fn: () => void, hint?: string, more: Partial<{ on: boolean; dis: boolean }> = {}): MenuEntry =>
  ({ label, fn: () => { fn(); if (!more.dis) setTimeout(focusAfter, 0); }, hint, ...more });

/** Menu commands end with the keyboard on the grid, unless they opened something that took it. */
function focusAfter(): void {
  const a = document.activeElement;
  if (!a || a === document.body) focusGrid();
}

const cut = (): void => copyCmd(true, toSystemClipboard);
const copy = (): void => copyCmd(false, toSystemClipboard);

/** Cut, copy, paste and clear: the Edit menu and the context menu share them. */
function clipItems(): MenuEntry[] {
  return [
    item('Potong', cut, 'Ctrl+X'),
    item('Salin', copy, 'Ctrl+C'),
    item('Tempel', () => pasteCmd(false), 'Ctrl+V'),
    item('Tempel nilai saja', () => pasteCmd(true)),
  ];
}

export function sheetMenus(): BarMenu[] {
  return [
    { label: 'Berkas', items: () => [
      item('Baru', () => frame().newBtn.click()),
      item('Jendela baru', () => void newWindow(), 'Ctrl+Shift+N'),
      KEYHOOKS.open && item('Buka…', () => void KEYHOOKS.open?.(), 'Ctrl+O'),
      KEYHOOKS.close && item('Tutup', () => KEYHOOKS.close?.(), 'Ctrl+W'),
      '-',
      // Until the sheet has a file format there is nothing to save to, so no save entries.
      canSave('sheet') && KEYHOOKS.save && item('Simpan', () => void KEYHOOKS.save?.(), 'Ctrl+S'),
      ...(canSave('sheet') ? saveAsItems('sheet') : []),
      item('Pengaturan halaman…', () => void pageSetupDialog()),
      KEYHOOKS.print && item('Cetak', () => KEYHOOKS.print?.(), 'Ctrl+P'),
      '-',
      item('Kembali ke Beranda', () => frame().home.click()),
    ] },
    { label: 'Edit', items: () => [
      item('Urungkan', () => undoRedo(true), 'Ctrl+Z'),
      item('Ulangi', () => undoRedo(false), 'Ctrl+Y'),
      '-',
      ...clipItems(),
      item('Hapus isi', clearSel, 'Delete'),
      item('Hapus format', clearFormat),
      item('Hapus semua (isi & format)', clearAll),
      '-',
      item('Pilih semua', selectAll, 'Ctrl+A'),
      item('Isi ke bawah', fillDown, 'Ctrl+D'),
      '-',
      item('Cari', () => openFind(false), 'Ctrl+F'),
      item('Ganti', () => openFind(true), 'Ctrl+H'),
    ] },
    { label: 'Tampilan', items: () => [
      ...freezeItems().map((f) => item(f.label, f.fn, undefined, { on: f.on, dis: f.dis })),
      '-',
      item('Garis kisi', toggleGridLines, undefined, { on: !book().nogrid }),
      item('Tampilkan rumus', toggleFormulas, 'Ctrl+`', { on: SG.showF }),
      '-',
      ...ZOOMS.map((z) => item(`Perbesaran ${z}%`, () => setZoom(z / 100), undefined, { on: Math.round(SG.zoom * 100) === z })),
    ] },
    { label: 'Sisipkan', items: () => [
      item('Gambar…', pickPicture),
      item('Grafik…', () => void chartDialog()),
      '-',
      item('Baris di atas', () => insertRows(false)),
      item('Baris di bawah', () => insertRows(true)),
      item('Kolom di kiri', () => insertCols(false)),
      item('Kolom di kanan', () => insertCols(true)),
      item('Sel…', () => void cellsDialog(false)),
      '-',
      item('Lembar baru', addSheet),
      item('Hapus lembar ini…', () => void deleteSheetCmd(), undefined, { dis: book().sheets.length < 2 }),
      '-',
      item('Fungsi…', insertFunction),
      item('Jumlah otomatis', autoSum),
      item('Tanggal hari ini', () => stamp(false), 'Ctrl+;'),
      item('Waktu sekarang', () => stamp(true), 'Ctrl+Shift+;'),
      item(hasNote() ? 'Edit catatan…' : 'Catatan…', () => void noteDialog()),
    ] },
    { label: 'Format', items: formatItems },
    { label: 'Data', items: () => [
      item('Urutkan A → Z (naik)', () => sortSel(false)),
      item('Urutkan Z → A (turun)', () => sortSel(true)),
      '-',
      item('Filter', toggleFilter, 'Ctrl+Shift+L', { on: !!sheet().af }),
      item('Hapus semua filter', clearFilters, undefined, { dis: !hasCriteria() }),
      item('Daftar pilihan (dropdown)…', () => void dvDialog()),
      item('Hapus duplikat…', () => void removeDuplicates()),
      '-',
      item('Hapus baris', deleteRows),
      item('Hapus kolom', deleteCols),
      item('Hapus sel…', () => void cellsDialog(true)),
    ] },
  ];
}

/** The Format menu; items that show the active cell's style are ticked. */
function formatItems(): MenuEntry[] {
  const st = sheet().cells[SG.ar + ',' + SG.ac]?.s ?? {};
  return [
    item('Tebal', () => toggleFlag('b'), 'Ctrl+B', { on: !!st.b }),
    item('Miring', () => toggleFlag('i'), 'Ctrl+I', { on: !!st.i }),
    item('Garis bawah', () => toggleFlag('u'), 'Ctrl+U', { on: !!st.u }),
    item('Coret', () => toggleFlag('st'), 'Ctrl+5', { on: !!st.st }),
    item('Perbesar huruf', () => growFont(true)),
    item('Perkecil huruf', () => growFont(false)),
    '-',
    item('Garis tepi…', openBorders),
    item('Gabung & tengahkan', () => void mergeSel(true)),
    item('Gabungkan sel', () => void mergeSel(false)),
    item('Pisahkan sel', unmergeSel, undefined, { dis: !activeMerged() }),
    '-',
    item('Rata kiri', () => setAlign('left', false), undefined, { on: st.al === 'left' }),
    item('Rata tengah', () => setAlign('center', false), undefined, { on: st.al === 'center' }),
    item('Rata kanan', () => setAlign('right', false), undefined, { on: st.al === 'right' }),
    item('Rata atas', () => setVAlign('top'), undefined, { on: st.va === 'top' }),
    item('Rata tengah (vertikal)', () => setVAlign('middle'), undefined, { on: !st.va }),
    item('Rata bawah', () => setVAlign('bottom'), undefined, { on: st.va === 'bottom' }),
    item('Teks turun baris', () => toggleFlag('wr'), undefined, { on: !!st.wr }),
    '-',
    item('Format bersyarat…', () => void cfDialog()),
    item('Format sebagai tabel…', () => void formatAsTable()),
    item('Kuas format', togglePainter, undefined, { on: !!FMT.painter }),
    ...NUM_FORMATS.map(([k, label]) => item('Angka: ' + label, () => setNumFmt(k), undefined, { on: (st.nf ?? '') === k })),
    '-',
    item('Lebar kolom…', () => void colWidthDialog()),
    item('Lebar kolom otomatis', () => autoColWidth()),
    item('Tinggi baris…', () => void rowHeightDialog()),
    item('Sembunyikan baris', () => hideSel(true)),
    item('Tampilkan baris', () => showSel(true)),
    item('Sembunyikan kolom', () => hideSel(false)),
    item('Tampilkan kolom', () => showSel(false)),
    '-',
    item('Hapus format', clearFormat),
  ];
}

/** "Garis tepi…": the border kinds beside the active cell. */
function openBorders(): void {
  const el = document.querySelector<HTMLElement>('.sheettool [data-k="bdMenu"]');
  if (el) borderMenu(el);
}

/** Where the context menu was opened: a cell, a column header or a row header. */
export type MenuAt = 'cell' | 'col' | 'row';

/** The grid's context menu (cells and headers). */
export function gridMenuItems(at: MenuAt = 'cell'): MenuEntry[] {
  return [
    ...clipItems(), '-',
    at !== 'col' && item('Sisipkan baris di atas', () => insertRows(false)),
    at !== 'col' && item('Hapus baris', deleteRows),
    at !== 'row' && item('Sisipkan kolom di kiri', () => insertCols(false)),
    at !== 'row' && item('Hapus kolom', deleteCols),
    at === 'cell' && item('Sisipkan sel…', () => void cellsDialog(false)),
    at === 'cell' && item('Hapus sel…', () => void cellsDialog(true)),
    '-',
    item('Hapus isi', clearSel, 'Delete'),
    item('Hapus format', clearFormat),
    '-',
    activeMerged() ? item('Pisahkan sel', unmergeSel) : item('Gabung & tengahkan', toggleMerge),
    item('Teks turun baris', () => toggleFlag('wr')),
    item('Garis tepi…', openBorders),
    ...(at === 'cell' ? ['-' as const, item(hasNote() ? 'Edit catatan…' : 'Sisipkan catatan…', () => void noteDialog()),
      item('Daftar pilihan (dropdown)…', () => void dvDialog())] : []),
    ...(at === 'col' ? ['-' as const, item('Lebar kolom…', () => void colWidthDialog()), item('Lebar kolom otomatis', () => autoColWidth()),
      item('Sembunyikan kolom', () => hideSel(false)), item('Tampilkan kolom tersembunyi', () => showSel(false))] : []),
    ...(at === 'row' ? ['-' as const, item('Sembunyikan baris', () => hideSel(true)), item('Tampilkan baris tersembunyi', () => showSel(true)),
      item('Tinggi baris…', () => void rowHeightDialog()), item('Tinggi baris otomatis', autoRowHeight)] : []),
  ];
}
