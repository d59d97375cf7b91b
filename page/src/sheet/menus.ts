// The sheet tool's menu bar (built when a menu opens, so ticks and disabled entries are live) and the
// grid's context menu. Only entries that work are listed; the sheet commands add theirs here.
import { type BarMenu, type MenuEntry } from '../core/ui';
import { KEYHOOKS } from '../core/keys';
import { newWindow } from '../core/claims';
import { TOOLS } from '../core/tools';
import { frame } from '../core/layout';
import { SG, undoRedo } from './editor';
import { clearSel, copyCmd, fillDown, pasteCmd, stamp } from './commands';
import { selectAll } from './nav';
import { insertFunction } from './fndialog';
import { pickPicture } from './pictures';
import { addSheet, freezeItems, setZoom, toggleFormulas, ZOOMS } from './viewcmds';
import { toSystemClipboard } from './toolbar';
import { focusGrid } from './editbox';

/** Host actions the file menu needs; the save flow fills them in where it lives. */
export const SHEETHOST: { saveAs?: (ext: string) => void } = {};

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
    { label: 'Berkas', items: () => {
      const save = SHEETHOST.saveAs ?? KEYHOOKS.saveAs;
      return [
        item('Baru', () => frame().newBtn.click()),
        item('Jendela baru', () => void newWindow(), 'Ctrl+Shift+N'),
        KEYHOOKS.open && item('Buka…', () => void KEYHOOKS.open?.(), 'Ctrl+O'),
        KEYHOOKS.close && item('Tutup', () => KEYHOOKS.close?.(), 'Ctrl+W'),
        '-',
        KEYHOOKS.save && item('Simpan', () => void KEYHOOKS.save?.(), 'Ctrl+S'),
        ...(save ? (TOOLS.sheet?.formats ?? []).map((f) => item('Simpan sebagai ' + f.label, () => (SHEETHOST.saveAs ? SHEETHOST.saveAs(f.ext) : KEYHOOKS.saveAs?.()), '.' + f.ext)) : []),
        KEYHOOKS.print && item('Cetak', () => KEYHOOKS.print?.(), 'Ctrl+P'),
        '-',
        item('Kembali ke Beranda', () => frame().home.click()),
      ];
    } },
    { label: 'Edit', items: () => [
      item('Urungkan', () => undoRedo(true), 'Ctrl+Z'),
      item('Ulangi', () => undoRedo(false), 'Ctrl+Y'),
      '-',
      ...clipItems(),
      item('Hapus isi', clearSel, 'Delete'),
      '-',
      item('Pilih semua', selectAll, 'Ctrl+A'),
      item('Isi ke bawah', fillDown, 'Ctrl+D'),
    ] },
    { label: 'Tampilan', items: () => [
      ...freezeItems().map((f) => item(f.label, f.fn, undefined, { on: f.on, dis: f.dis })),
      '-',
      item('Tampilkan rumus', toggleFormulas, 'Ctrl+`', { on: SG.showF }),
      '-',
      ...ZOOMS.map((z) => item(`Perbesaran ${z}%`, () => setZoom(z / 100), undefined, { on: Math.round(SG.zoom * 100) === z })),
    ] },
    { label: 'Sisipkan', items: () => [
      item('Gambar…', pickPicture),
      item('Lembar baru', addSheet),
      '-',
      item('Fungsi…', insertFunction),
      item('Tanggal hari ini', () => stamp(false), 'Ctrl+;'),
      item('Waktu sekarang', () => stamp(true), 'Ctrl+Shift+;'),
    ] },
  ];
}

/** The grid's context menu (cells and headers). */
export function gridMenuItems(): MenuEntry[] {
  return [...clipItems(), '-', item('Hapus isi', clearSel, 'Delete')];
}
