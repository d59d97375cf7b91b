// The deck tool's menu bar (built when a menu opens, so checks and disabled states are live) and the
// stage's context menu. Entries whose flow is not in this page are left out.
import { menu, type Anchor, type BarMenu, type MenuEntry } from '../core/ui';
import { KEYHOOKS } from '../core/keys';
import { newWindow } from '../core/claims';
import { frame } from '../core/layout';
import { DK, curSlide, deck, selEl, undoRedo } from './editor';
import { startShow } from './show';
import { toggleNotes } from './view';
import {
  addLine, addText, alignToSlide, arrange, bold, copySel, cutSel, delEl, delSlide, duplicateEl, dupSlide, painter, pasteEl,
  pickPicture, pictureCmd, resetRotation, rotateBy, setLayout, setLineHeight, tableCmd, toggleHidden, toggleNoFill, toggleShadow, cycleVAlign,
  setTheme,
} from './commands';
import {
  animMenu, animMenuItems, animOrderDialog, footerDialog, layoutMenu, lineSpacingDialog, outlineDialog, shapeMenu, tableDialog,
  transitionDialog, transparencyDialog,
} from './dialogs';
import { newSlideMenu } from './thumbs';
import { THEMES } from './model';
import { backToText } from './textedit';
import { saveAsItems } from '../core/save';

const item = (label: string, fn: () => void, hint?: string, more: Partial<{ on: boolean; dis: boolean }> = {}): MenuEntry => ({ label, fn, hint, ...more });
/** Anchor for a menu opened from a menu entry: the bar's open button. */
const barButton = (): Element => DK.ui?.root.querySelector('.mbar .mb.open') ?? DK.ui?.root.querySelector('.mbar') ?? document.body;

/** Table commands for a selected table. */
export function tableItems(): MenuEntry[] {
  const el = selEl();
  if (el?.t !== 'tbl') return [];
  return [
    item('Sisipkan baris di bawah', () => tableCmd('rowBelow')), item('Sisipkan baris di atas', () => tableCmd('rowAbove')),
    item('Sisipkan kolom di kanan', () => tableCmd('colRight')), item('Sisipkan kolom di kiri', () => tableCmd('colLeft')),
    item('Hapus baris', () => tableCmd('rowDel')), item('Hapus kolom', () => tableCmd('colDel')),
    item('Baris judul', () => tableCmd('hdr'), undefined, { on: el.hdr !== 0 }),
    item('Baris berselang warna', () => tableCmd('band'), undefined, { on: el.band !== 0 }),
  ];
}

function pictureItems(): MenuEntry[] {
  const el = selEl();
  if (el?.t !== 'img') return [];
  return [
    item('Pangkas agar memenuhi bingkai', () => pictureCmd('cover'), undefined, { on: el.fit === 'cover' }),
    item('Regangkan memenuhi bingkai', () => pictureCmd('fill'), undefined, { on: el.fit === 'fill' }),
    item('Balik mendatar', () => pictureCmd('flip'), undefined, { on: !!el.fh }),
    item('Sudut membulat', () => pictureCmd('round'), undefined, { on: !!el.rad }),
    item('Ganti gambar…', () => pickPicture({ k: 'replace', id: el.id })),
  ];
}

function themeMenu(): void {
  menu(barButton(), THEMES.map((t, i) => ({ label: t.name, on: deck().theme === i, fn: () => setTheme(i) })), { left: true, ck: true });
}

export function deckMenus(): BarMenu[] {
  return [
    { label: 'Berkas', items: () => [
      item('Presentasi baru', () => frame().newBtn.click()),
      item('Jendela baru', () => void newWindow(), 'Ctrl+Shift+N'),
      KEYHOOKS.open && item('Buka…', () => void KEYHOOKS.open?.(), 'Ctrl+O'),
      KEYHOOKS.close && item('Tutup', () => KEYHOOKS.close?.(), 'Ctrl+W'),
      '-',
      KEYHOOKS.save && item('Simpan', () => void KEYHOOKS.save?.(), 'Ctrl+S'),
      ...saveAsItems('deck'),
      KEYHOOKS.print && item('Cetak', () => KEYHOOKS.print?.(), 'Ctrl+P'),
      '-',
      item('Kembali ke Beranda', () => frame().home.click()),
    ] },
    { label: 'Edit', items: () => {
      const none = !selEl();
      return [
        item('Urungkan', () => (DK.tx ? (backToText(), document.execCommand('undo')) : undoRedo(true)), 'Ctrl+Z'),
        item('Ulangi', () => (DK.tx ? (backToText(), document.execCommand('redo')) : undoRedo(false)), 'Ctrl+Y'),
        '-',
        item('Potong objek', cutSel, 'Ctrl+X', { dis: none }),
        item('Salin objek', copySel, 'Ctrl+C', { dis: none }),
        item('Tempel objek', pasteEl, 'Ctrl+V', { dis: !DK.clip }),
        item('Gandakan objek', duplicateEl, 'Ctrl+D', { dis: none }),
        item('Hapus objek', delEl, 'Del', { dis: none }),
      ];
    } },
    { label: 'Tampilan', items: () => [
      item('Tayangkan dari awal', () => startShow(0, false), 'F5'),
      item('Tayangkan dari slide ini', () => startShow(deck().cur, false), 'Shift+F5'),
      item('Tayangkan dengan tampilan penyaji', () => startShow(deck().cur, true)),
      '-',
      item('Catatan pembicara', toggleNotes, undefined, { on: DK.notesShown }),
    ] },
    { label: 'Sisipkan', items: () => [
      item('Slide baru…', () => newSlideMenu(barButton()), 'Ctrl+M'),
      item('Gandakan slide', dupSlide),
      '-',
      item('Kotak teks', addText),
      item('Gambar…', () => pickPicture()),
      item('Bentuk…', () => shapeMenu(barButton())),
      item('Garis', () => addLine('line')),
      item('Panah', () => addLine('arrow')),
      item('Tabel…', () => void tableDialog()),
      '-',
      item('Nomor slide & catatan kaki…', () => void footerDialog()),
    ] },
    { label: 'Format', items: () => {
      const el = selEl(), none = !el, line = el?.t === 'line', textish = el?.t === 'text' || el?.t === 'shape';
      return [
        item('Tebal', bold, 'Ctrl+B', { dis: none || !textish }),
        item('Bayangan', toggleShadow, undefined, { dis: none, on: !!el?.sh }),
        item('Garis tepi…', () => void outlineDialog(), undefined, { dis: none }),
        item('Tanpa isian', toggleNoFill, undefined, { dis: el?.t !== 'shape', on: !!el?.nf }),
        item('Transparansi…', () => void transparencyDialog(), undefined, { dis: none }),
        '-',
        item('Teks rata atas / tengah / bawah', cycleVAlign, undefined, { dis: !textish }),
        item('Spasi baris…', () => void lineSpacingDialog(setLineHeight), undefined, { dis: !textish }),
        '-',
        item('Putar 90° ke kanan', () => rotateBy(90), undefined, { dis: none || line }),
        item('Putar 90° ke kiri', () => rotateBy(270), undefined, { dis: none || line }),
        item('Kembalikan putaran', resetRotation, undefined, { dis: none || !el?.rot }),
        '-',
        item('Rata kiri slide', () => alignToSlide('left'), undefined, { dis: none }),
        item('Tengah slide (mendatar)', () => alignToSlide('center'), undefined, { dis: none }),
        item('Rata kanan slide', () => alignToSlide('right'), undefined, { dis: none }),
        item('Rata atas slide', () => alignToSlide('top'), undefined, { dis: none }),
        item('Tengah slide (tegak)', () => alignToSlide('middle'), undefined, { dis: none }),
        item('Rata bawah slide', () => alignToSlide('bottom'), undefined, { dis: none }),
        '-',
        item('Bawa ke depan', () => arrange(true), undefined, { dis: none }),
        item('Kirim ke belakang', () => arrange(false), undefined, { dis: none }),
        item('Kuas format', painter, undefined, { dis: none && !DK.painter, on: !!DK.painter }),
        ...(el?.t === 'img' ? ['-' as const, ...pictureItems()] : []),
        ...(el?.t === 'tbl' ? ['-' as const, ...tableItems()] : []),
      ];
    } },
    { label: 'Slide', items: () => [
      item('Slide baru…', () => newSlideMenu(barButton()), 'Ctrl+M'),
      item('Gandakan slide', dupSlide),
      item('Hapus slide', delSlide),
      item('Sembunyikan slide', toggleHidden, undefined, { on: !!curSlide().hid }),
      '-',
      item('Ubah tata letak…', () => layoutMenu(barButton(), setLayout)),
      item('Transisi…', () => void transitionDialog()),
      item('Animasi objek…', () => animMenu(barButton()), undefined, { dis: !selEl() }),
      item('Urutan animasi…', () => void animOrderDialog()),
      '-',
      item('Warna latar…', () => (DK.ui?.root.querySelector<HTMLElement>('[data-k="bgc"]')?.nextElementSibling as HTMLElement | null)?.click()),
      item('Gambar latar…', () => pickPicture({ k: 'bg' })),
      item('Tema…', themeMenu),
    ] },
  ];
}

/** The stage's context menu: element commands with a selection, slide commands without. */
export function stageMenuItems(point: Anchor): MenuEntry[] {
  const el = selEl();
  const at = (): Anchor => point;
  if (!el) {
    return [
      item('Tempel', pasteEl, 'Ctrl+V', { dis: !DK.clip }),
      item('Tata letak slide…', () => layoutMenu(at(), setLayout)),
      item('Transisi…', () => void transitionDialog()),
    ];
  }
  return [
    item('Potong', cutSel, 'Ctrl+X'),
    item('Salin', copySel, 'Ctrl+C'),
    item('Tempel', pasteEl, 'Ctrl+V', { dis: !DK.clip }),
    item('Gandakan', duplicateEl, 'Ctrl+D'),
    '-',
    item('Bawa ke depan', () => arrange(true)),
    item('Kirim ke belakang', () => arrange(false)),
    el.t !== 'line' && item('Putar 90°', () => rotateBy(90)),
    item('Garis tepi…', () => void outlineDialog()),
    item('Animasi…', () => menu(at(), animMenuItems(), { left: true, ck: true })),
    item('Kuas format', painter),
    ...(el.t === 'tbl' ? ['-' as const, ...tableItems()] : []),
    '-',
    item('Hapus', delEl, 'Del'),
  ];
}
