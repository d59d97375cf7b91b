// The document toolbar: groups of controls as data, their state after every selection change.

import { h, menu } from '../core/ui';
import { ED, ex, onToolbarState, setZoom, pageRange, restoreSel, updDocTb } from './editor';
import { runAct, COLORS } from './actions';
import { setFontSize, sizeAtCursor, blockAtCursor, fontAtCursor } from './commands';
import { FONTS, fontCSS, SIZES } from '../core/edit';
import { painterOn } from './painter';
import { cellAtCursor, TBL, CELLCOLOR, tblMenuItems, setCellPicker } from './tableui';
import { openFind } from './findbar';

/** A toolbar button: icon or text, tooltip, action name; `st` names the command whose state marks it. */
interface Btn { ic?: string; txt?: string; tip: string; act: string; st?: string }

const G_HISTORY: Btn[] = [
  { ic: 'undo', tip: 'Urungkan (Ctrl+Z)', act: 'undo' },
  { ic: 'redo', tip: 'Ulangi (Ctrl+Y)', act: 'redo' },
];
const G_CHAR: Btn[] = [
  { txt: 'B', tip: 'Tebal (Ctrl+B)', act: 'bold', st: 'bold' },
  { txt: 'I', tip: 'Miring (Ctrl+I)', act: 'italic', st: 'italic' },
  { txt: 'U', tip: 'Garis bawah (Ctrl+U)', act: 'underline', st: 'underline' },
  { txt: 'S', tip: 'Coret', act: 'strikeThrough', st: 'strikeThrough' },
  { txt: 'x₂', tip: 'Subskrip', act: 'subscript', st: 'subscript' },
  { txt: 'x²', tip: 'Superskrip', act: 'superscript', st: 'superscript' },
];
const G_ALIGN: Btn[] = [
  { ic: 'al', tip: 'Rata kiri', act: 'justifyLeft', st: 'justifyLeft' },
  { ic: 'ac', tip: 'Tengah', act: 'justifyCenter', st: 'justifyCenter' },
  { ic: 'ar', tip: 'Rata kanan', act: 'justifyRight', st: 'justifyRight' },
  { ic: 'aj', tip: 'Rata kiri-kanan', act: 'justifyFull', st: 'justifyFull' },
];
const G_LIST: Btn[] = [
  { ic: 'ul', tip: 'Daftar berpoin', act: 'insertUnorderedList', st: 'insertUnorderedList' },
  { ic: 'ol', tip: 'Daftar bernomor', act: 'insertOrderedList', st: 'insertOrderedList' },
  { ic: 'outdent', tip: 'Kurangi indentasi', act: 'outdent' },
  { ic: 'indent', tip: 'Tambah indentasi', act: 'indent' },
];
const G_INSERT: Btn[] = [
  { ic: 'link', tip: 'Tautan', act: 'link' },
  { ic: 'image', tip: 'Gambar', act: 'image' },
  { ic: 'table', tip: 'Tabel', act: 'table' },
  { ic: 'hr', tip: 'Garis horizontal', act: 'insertHorizontalRule' },
  { ic: 'pb', tip: 'Pemisah halaman', act: 'pb' },
];
const G_TABLE: Btn[] = [
  { ic: 'rowAdd', tip: 'Tambah baris di bawah', act: 'rowAdd' },
  { ic: 'colAdd', tip: 'Tambah kolom di kanan', act: 'colAdd' },
  { ic: 'rowDel', tip: 'Hapus baris', act: 'rowDel' },
  { ic: 'colDel', tip: 'Hapus kolom', act: 'colDel' },
  { ic: 'merge', tip: 'Gabung sel (pilih beberapa sel dengan Shift+klik)', act: 'merge' },
];

export const STYLES: [string, string][] = [['p', 'Paragraf'], ['h1', 'Judul 1'], ['h2', 'Judul 2'], ['h3', 'Judul 3'], ['blockquote', 'Kutipan'], ['pre', 'Kode']];
export const ZOOMS = [0.5, 0.75, 1, 1.25, 1.5, 2];

const stated: [HTMLElement, string][] = [];
const keepFocus = <T extends HTMLElement>(el: T): T => { el.addEventListener('mousedown', (e) => { if (!(e.target as Element).closest('select,input')) e.preventDefault(); }); return el; };

function button(b: Btn): HTMLButtonElement {
  const el = h('button', { type: 'button', class: 'tb' + (b.txt ? ' tx tx-' + b.act : ''), title: b.tip, ic: b.ic, 'data-act': b.act }, b.txt || null);
  el.addEventListener('click', () => { runAct(b.act); updDocTb(); });
  if (b.st) stated.push([el, b.st]);
  return keepFocus(el);
}
const group = (cls: string, ...kids: (HTMLElement | null)[]) => h('div', { class: 'tg ' + cls }, ...kids);

/** A colour button with its picker; the picker paints the swatch and applies at once. */
function colorButton(tip: string, pickTip: string, ic: string, key: 'fc' | 'hc' | 'cell'): HTMLElement {
  const get = () => (key === 'cell' ? CELLCOLOR.v : COLORS[key]);
  const set = (v: string) => { if (key === 'cell') CELLCOLOR.v = v; else COLORS[key] = v; };
  const apply = () => { restoreSel(); if (key === 'cell') TBL.color(get()); else runAct(key); };
  const sw = h('span', { class: 'sw', style: 'background:' + get() });
  const btn = keepFocus(h('button', { type: 'button', class: 'tb', title: tip, ic, 'data-act': key }, sw));
  btn.addEventListener('click', apply);
  const pick = h('input', { type: 'color', class: 'cpick', title: pickTip, value: get(), 'aria-label': pickTip });
  pick.addEventListener('input', () => { set(pick.value); sw.style.background = pick.value; });
  pick.addEventListener('change', () => { set(pick.value); sw.style.background = pick.value; apply(); });
  if (key === 'cell') setCellPicker(() => pick.click());
  return h('span', { class: 'cbtn' }, btn, pick);
}

/** Builds the toolbar into its element. */
export function buildToolbar(el: HTMLElement): void {
  const style = h('select', { class: 'tsel sty', title: 'Gaya paragraf' }, ...STYLES.map(([v, l]) => h('option', { value: v }, l)));
  style.addEventListener('change', () => { ex('formatBlock', '<' + style.value + '>'); });
  // A font or size at the cursor that the lists do not offer (from an opened file) still shows, in an
  // entry of its own that cannot be chosen.
  const fontOther = h('option', { class: 'notr', hidden: true, disabled: true });
  const font = h('select', { class: 'tsel fnt', title: 'Jenis huruf' }, h('option', { value: '' }, 'Huruf'), fontOther,
    ...FONTS.map(([n]) => { const o = h('option', { value: n, class: 'notr' }, n); o.style.fontFamily = fontCSS(n); return o; }));
  font.addEventListener('change', () => { if (font.value) ex('fontName', fontCSS(font.value)); });
  const sizeOther = h('option', { hidden: true, disabled: true });
  const size = h('select', { class: 'tsel siz', title: 'Ukuran huruf' }, h('option', { value: '' }, 'Ukuran'), sizeOther,
    ...SIZES.map((s) => h('option', { value: String(s) }, String(s))));
  size.addEventListener('change', () => { if (size.value) setFontSize(+size.value); });
  const showIn = (sel: HTMLSelectElement, other: HTMLOptionElement, v: string) => {
    const known = v === '' || [...sel.options].some((o) => o !== other && o.value === v);
    other.hidden = known;
    if (!known) { other.value = v; other.textContent = v; }
    sel.value = v;
  };
  const zoom = h('select', { class: 'tsel zm', title: 'Perbesaran' }, ...ZOOMS.map((z) => h('option', { value: String(z), selected: z === 1 }, Math.round(z * 100) + '%')));
  zoom.addEventListener('change', () => { setZoom(+zoom.value); restoreSel(); });
  const lsp = keepFocus(h('button', { type: 'button', class: 'tb', title: 'Spasi baris', ic: 'lsp', 'data-act': 'lsp' }));
  lsp.addEventListener('click', () => runAct('lsp'));
  const more = keepFocus(h('button', { type: 'button', class: 'tb', title: 'Alat tabel lainnya', ic: 'more' }));
  more.addEventListener('click', () => menu(more, tblMenuItems(), { left: true }));
  const painterBtn = button({ ic: 'brush', tip: 'Kuas format: salin format teks ke teks lain', act: 'painter' });
  const tableGroup = group('tgt', ...G_TABLE.map(button), colorButton('Warna sel', 'Pilih warna sel', 'border', 'cell'), more,
    button({ ic: 'trash', tip: 'Hapus tabel', act: 'tblDel' }));
  const findBtn = keepFocus(h('button', { type: 'button', class: 'tb', title: 'Cari & ganti (Ctrl+F)', ic: 'search' }));
  findBtn.addEventListener('click', () => openFind(false));
  el.replaceChildren(
    group('tgh', ...G_HISTORY.map(button)),
    group('tgs', style, font, size),
    group('tgc', ...G_CHAR.map(button), colorButton('Warna teks', 'Pilih warna teks', 'text', 'fc'),
      colorButton('Stabilo', 'Pilih warna stabilo', 'brush', 'hc'), painterBtn, button({ ic: 'clear', tip: 'Hapus format', act: 'removeFormat' })),
    group('tga', ...G_ALIGN.map(button)),
    group('tgl', ...G_LIST.map(button), lsp),
    group('tgi', ...G_INSERT.map(button)),
    tableGroup,
    group('tgv', findBtn, button({ ic: 'print', tip: 'Cetak / PDF', act: 'print' }), zoom),
  );
  onToolbarState(() => {
    const inPage = !!pageRange();
    for (const [b, cmd] of stated) {
      let on = false;
      try { on = inPage && document.queryCommandState(cmd); } catch { /* unsupported command */ }
      b.classList.toggle('on', on);
    }
    painterBtn.classList.toggle('on', painterOn());
    style.value = blockAtCursor();
    const pt = sizeAtCursor();
    showIn(size, sizeOther, pt > 0 ? String(pt) : '');
    showIn(font, fontOther, fontAtCursor());
    tableGroup.hidden = !cellAtCursor();
    const z = ZOOMS.find((x) => Math.abs(x - ED.zoom) < 0.001);
    if (z !== undefined) zoom.value = String(z);
  });
  tableGroup.hidden = true;
}
