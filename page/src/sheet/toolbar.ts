// The sheet toolbar: command buttons, lists and colour pickers by key in groups, left to right. Only
// commands that work are listed.
import { h, menu } from '../core/ui';
import { FONTS, fontCSS } from '../core/edit';
import { SG, hasBook, sheet, undoRedo } from './editor';
import { ED, commitEdit, focusGrid } from './editbox';
import { copyCmd, pasteCmd } from './commands';
import { insertFunction } from './fndialog';
import { pickPicture } from './pictures';
import { chartDialog } from './chart/dialog';
import { SELHOOKS } from './sel';
import { FF_DEFAULT, FONT_SIZES, FS_DEFAULT, NUM_FORMATS } from './formats';
import {
  FMT, activeMerged, applyBorder, autoSum, borderItems, chooseBorder, clearFormat, setAlign, setColor, setFont, setNumFmt, setSize,
  toggleFlag, toggleMerge, togglePainter, type Flag,
} from './fmtcmds';
import { sortSel } from './structcmds';
import { toggleFilter } from './filter';
import type { NumFmt, Style } from './engine';

/** Writes text to the system clipboard where the web view allows it (a toolbar press is no copy event). */
export function toSystemClipboard(text: string): void {
  try { void navigator.clipboard?.writeText(text).catch(() => {}); } catch { /* not offered */ }
}

/** A toolbar command: `keep` commands leave the focus where they put it (dialogs, pickers, an edit);
 *  `on` lights the button; `el` builds a control other than a button (lists, colour pickers). */
export interface Tool {
  k: string; ic?: string; txt?: string; tip: string; run: () => void; keep?: boolean; noCommit?: boolean;
  on?: (st: Style) => boolean;
  el?: () => HTMLElement;
}

/** Colours the colour buttons apply. */
export const COLORS = { fc: '#c62828', bg: '#fff3b0' };

const flag = (k: Flag, ic: string | undefined, txt: string | undefined, tip: string): Tool =>
  ({ k, ic, txt, tip, run: () => toggleFlag(k), on: (st) => !!st[k] });
const align = (al: 'left' | 'center' | 'right', ic: string, tip: string): Tool =>
  ({ k: 'al-' + al, ic, tip, run: () => setAlign(al, true), on: (st) => st.al === al });

export const TOOLBAR: Tool[][] = [
  [
    { k: 'undo', ic: 'undo', tip: 'Urungkan (Ctrl+Z)', run: () => undoRedo(true) },
    { k: 'redo', ic: 'redo', tip: 'Ulangi (Ctrl+Y)', run: () => undoRedo(false) },
  ],
  [
    { k: 'cut', ic: 'cut', tip: 'Potong (Ctrl+X)', run: () => copyCmd(true, toSystemClipboard) },
    { k: 'copy', ic: 'copy', tip: 'Salin (Ctrl+C)', run: () => copyCmd(false, toSystemClipboard) },
    { k: 'paste', ic: 'paste', tip: 'Tempel (Ctrl+V)', run: () => pasteCmd(false) },
  ],
  [
    { k: 'font', tip: 'Jenis huruf', run: () => {}, el: fontList },
    { k: 'size', tip: 'Ukuran huruf', run: () => {}, el: sizeList },
  ],
  [
    flag('b', undefined, 'B', 'Tebal (Ctrl+B)'),
    flag('i', undefined, 'I', 'Miring (Ctrl+I)'),
    flag('u', undefined, 'U', 'Garis bawah (Ctrl+U)'),
    flag('st', undefined, 'S', 'Coret (Ctrl+5)'),
    { k: 'fc', ic: 'text', tip: 'Warna teks', run: () => setColor('c', COLORS.fc), el: () => colorButton('fc', 'Warna teks', 'text') },
    { k: 'bg', ic: 'brush', tip: 'Warna isian', run: () => setColor('bg', COLORS.bg), el: () => colorButton('bg', 'Warna isian', 'brush') },
    { k: 'bdLast', ic: 'border', tip: 'Garis tepi (pilihan terakhir)', run: () => applyBorder(FMT.border) },
    { k: 'bdMenu', txt: '▾', tip: 'Pilihan garis tepi', run: () => {}, keep: true, el: borderMenuButton },
    { k: 'painter', ic: 'brush', tip: 'Kuas format: salin format sel ke sel lain', run: togglePainter, on: () => !!FMT.painter },
    { k: 'clearfmt', ic: 'clear', tip: 'Hapus format', run: clearFormat },
  ],
  [
    align('left', 'al', 'Rata kiri'),
    align('center', 'ac', 'Tengah'),
    align('right', 'ar', 'Rata kanan'),
    flag('wr', 'wrap', undefined, 'Teks turun baris'),
    { k: 'merge', ic: 'merge', tip: 'Gabung & tengahkan', run: toggleMerge, keep: true, on: () => activeMerged() },
  ],
  [
    { k: 'nf', tip: 'Format angka', run: () => {}, el: numList },
    { k: 'sum', txt: 'Σ', tip: 'Jumlah otomatis', run: autoSum },
    { k: 'fx', txt: 'fx', tip: 'Sisipkan fungsi', run: insertFunction, keep: true, noCommit: true },
  ],
  [
    { k: 'sortA', ic: 'sortA', tip: 'Urutkan naik', run: () => sortSel(false) },
    { k: 'sortD', ic: 'sortD', tip: 'Urutkan turun', run: () => sortSel(true) },
    { k: 'filter', ic: 'filter', tip: 'Filter (Ctrl+Shift+L)', run: toggleFilter, on: () => !!sheet().af },
  ],
  [
    { k: 'image', ic: 'image', txt: 'Gambar', tip: 'Gambar', run: pickPicture, keep: true },
    { k: 'chart', ic: 'chart', txt: 'Grafik', tip: 'Grafik', run: () => void chartDialog(), keep: true },
  ],
];

/** Runs a toolbar command: an edit in progress is stored first (unless the command works inside it),
 *  and the grid takes the focus back afterwards. */
export function runTool(t: Tool): void {
  if (!t.noCommit && ED.cur && !commitEdit()) return;
  t.run();
  if (!t.keep) focusGrid();
}

/** A control keeps the focus where it is when pressed (lists and pickers excepted). */
const keepFocus = <T extends HTMLElement>(el: T): T => {
  el.addEventListener('mousedown', (e) => { if (!(e.target as Element).closest('select,input')) e.preventDefault(); });
  return el;
};

/** Lists and controls that show the active cell's state. */
const SHOWS: ((st: Style) => void)[] = [];

/** A list whose choice runs after the edit is stored; it shows `get` of the active cell's style,
 *  adding a value the list lacks. */
function list(cls: string, tip: string, opts: [string, string][], get: (st: Style) => string, set: (v: string) => void, fontOf?: (v: string) => string): HTMLSelectElement {
  const sel = h('select', { class: 'tsel ' + cls, title: tip, 'aria-label': tip }, ...opts.map(([v, l]) => {
    const o = h('option', { value: v }, l);
    if (fontOf) { o.classList.add('notr'); o.style.fontFamily = fontOf(v); }
    return o;
  })) as HTMLSelectElement;
  sel.addEventListener('change', () => {
    if (ED.cur && !commitEdit()) return;
    set(sel.value);
    focusGrid();
  });
  SHOWS.push((st) => {
    const v = get(st);
    if (![...sel.options].some((o) => o.value === v)) sel.append(h('option', { value: v, class: 'notr' }, v));
    sel.value = v;
  });
  return sel;
}

function fontList(): HTMLElement {
  return list('fnt', 'Jenis huruf', FONTS.map(([n]) => [n, n]), (st) => st.ff ?? FF_DEFAULT, setFont, fontCSS);
}
function sizeList(): HTMLElement {
  return list('siz', 'Ukuran huruf', FONT_SIZES.map((s) => [String(s), String(s)]), (st) => String(st.fs ?? FS_DEFAULT), (v) => setSize(+v));
}
function numList(): HTMLElement {
  return list('nf', 'Format angka', NUM_FORMATS.map(([k, , l]) => [k, l]), (st) => st.nf ?? '', (v) => setNumFmt(v as NumFmt | ''));
}

/** A colour button with its picker: the button applies the swatch's colour, the picker sets and applies. */
function colorButton(key: 'fc' | 'bg', tip: string, ic: string): HTMLElement {
  const apply = () => runTool({ k: key, tip, run: () => setColor(key === 'fc' ? 'c' : 'bg', COLORS[key]) });
  const sw = h('span', { class: 'sw', style: 'background:' + COLORS[key] });
  const btn = keepFocus(h('button', { type: 'button', class: 'tb', title: tip, ic, 'data-k': key }, sw));
  btn.addEventListener('click', apply);
  const pickTip = key === 'fc' ? 'Pilih warna teks' : 'Pilih warna isian';
  const pick = h('input', { type: 'color', class: 'cpick', title: pickTip, 'aria-label': pickTip, value: COLORS[key] }) as HTMLInputElement;
  pick.addEventListener('input', () => { COLORS[key] = pick.value; sw.style.background = pick.value; });
  pick.addEventListener('change', () => { COLORS[key] = pick.value; sw.style.background = pick.value; apply(); });
  return h('span', { class: 'cbtn' }, btn, pick);
}

/** The border kinds as menu entries (the toolbar's ▾ and "Garis tepi…" in the menus). */
export function borderMenu(anchor: HTMLElement | { getBoundingClientRect(): DOMRect }): void {
  if (ED.cur && !commitEdit()) return;
  menu(anchor, borderItems().map((b) => ({ label: b.label, ic: b.ic, on: b.k === FMT.border, fn: () => { chooseBorder(b.k); focusGrid(); } })), { left: true });
}

function borderMenuButton(): HTMLElement {
  const b = keepFocus(h('button', { type: 'button', class: 'tb tx', title: 'Pilihan garis tepi', 'data-k': 'bdMenu' }, '▾'));
  b.addEventListener('click', () => borderMenu(b));
  return b;
}

let stated: [HTMLElement, (st: Style) => boolean][] = [];

/** After every selection change: buttons lit and lists showing the active cell's state. */
function showState(): void {
  if (!hasBook()) return;
  const st = sheet().cells[SG.ar + ',' + SG.ac]?.s ?? {};
  for (const [b, on] of stated) b.classList.toggle('on', on(st));
  for (const f of SHOWS) f(st);
}
SELHOOKS.push(showState);

export function buildToolbar(el: HTMLElement): void {
  stated = [];
  SHOWS.length = 0;
  el.replaceChildren(...TOOLBAR.map((g) => h('div', { class: 'tg' }, ...g.map((t) => {
    if (t.el) return t.el();
    const b = h('button', { type: 'button', class: 'tb' + (t.txt && !t.ic ? ' tx' : ''), title: t.tip, ic: t.ic, 'data-k': t.k },
      t.txt ? h('span', { class: t.k === 'fx' ? 'notr' : '' }, t.txt) : null);
    // A press never takes the focus from the edit box.
    b.addEventListener('mousedown', (e) => e.preventDefault());
    b.addEventListener('click', () => runTool(t));
    if (t.on) stated.push([b, t.on]);
    return b;
  }))));
}
