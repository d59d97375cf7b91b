// The deck toolbar: command buttons by key, the font, size and theme lists, the colour pickers, and
// their state after every stage drawing.
import { h, menu } from '../core/ui';
import { FONTS, fontCSS } from '../core/edit';
import { DK, curSlide, deck, onStageDrawn, selEl, undoRedo } from './editor';
import { FONT_SIZES, THEMES } from './model';
import {
  addText, alignText, arrange, bold, delEl, delSlide, disarm, dupSlide, fillColor, fontFamily, fontSize, outlineColor, painter, pickPicture,
  rotateBy, setBackground, setTheme, shiftSlide, textCmd, textColor, addLine,
} from './commands';
import { animMenu, shapeMenu, tableDialog } from './dialogs';
import { newSlideMenu } from './thumbs';
import { startShow } from './show';
import { backToText } from './textedit';

/** Toolbar commands by key. */
export const TOOLBAR: Record<string, (b: HTMLElement) => void> = {
  undo: () => (DK.tx ? (backToText(), document.execCommand('undo')) : undoRedo(true)),
  redo: () => (DK.tx ? (backToText(), document.execCommand('redo')) : undoRedo(false)),
  newSlide: (b) => newSlideMenu(b),
  dupSlide, delSlide,
  upSlide: () => shiftSlide(-1),
  downSlide: () => shiftSlide(1),
  addText,
  addImg: () => pickPicture(),
  shapes: (b) => shapeMenu(b),
  addLine: (b) => menu(b, [
    { label: 'Garis', fn: () => addLine('line') }, { label: 'Panah', fn: () => addLine('arrow') }, { label: 'Panah dua arah', fn: () => addLine('arrow2') },
  ], { left: true }),
  addTbl: () => void tableDialog(),
  b: bold,
  i: () => textCmd('italic'),
  u: () => textCmd('underline'),
  ul: () => textCmd('insertUnorderedList'),
  ol: () => textCmd('insertOrderedList'),
  alL: () => alignText('left'), alC: () => alignText('center'), alR: () => alignText('right'), alJ: () => alignText('justify'),
  front: () => arrange(true),
  back: () => arrange(false),
  rotR: () => rotateBy(90),
  painter,
  anim: (b) => animMenu(b),
  delEl,
  play: () => startShow(deck().cur, false),
};

interface Btn { k: string; ic?: string; txt?: string; tip: string }
const G: Btn[][] = [
  [{ k: 'undo', ic: 'undo', tip: 'Urungkan (Ctrl+Z)' }, { k: 'redo', ic: 'redo', tip: 'Ulangi (Ctrl+Y)' }],
  [{ k: 'newSlide', ic: 'plus', txt: 'Slide', tip: 'Slide baru (Ctrl+M)' }, { k: 'dupSlide', ic: 'copy', tip: 'Gandakan slide' },
    { k: 'upSlide', ic: 'up', tip: 'Pindah ke atas' }, { k: 'downSlide', ic: 'down', tip: 'Pindah ke bawah' }, { k: 'delSlide', ic: 'trash', tip: 'Hapus slide' }],
  [{ k: 'addText', ic: 'text', tip: 'Kotak teks' }, { k: 'addImg', ic: 'image', tip: 'Gambar' }, { k: 'shapes', ic: 'shapes', tip: 'Bentuk' },
    { k: 'addLine', ic: 'line', tip: 'Garis' }, { k: 'addTbl', ic: 'table', tip: 'Tabel' }],
];
const G_TEXT: Btn[] = [{ k: 'b', txt: 'B', tip: 'Tebal (Ctrl+B)' }, { k: 'i', txt: 'I', tip: 'Miring' }, { k: 'u', txt: 'U', tip: 'Garis bawah' }];
const G_LIST: Btn[] = [{ k: 'ul', ic: 'ul', tip: 'Daftar berpoin' }, { k: 'ol', ic: 'ol', tip: 'Daftar bernomor' }];
const G_ALIGN: Btn[] = [{ k: 'alL', ic: 'al', tip: 'Rata kiri' }, { k: 'alC', ic: 'ac', tip: 'Rata tengah' }, { k: 'alR', ic: 'ar', tip: 'Rata kanan' }, { k: 'alJ', ic: 'aj', tip: 'Rata kiri-kanan' }];
const G_ARRANGE: Btn[] = [{ k: 'front', ic: 'front', tip: 'Bawa ke depan' }, { k: 'back', ic: 'back', tip: 'Kirim ke belakang' }, { k: 'rotR', ic: 'rot', tip: 'Putar 90° ke kanan' },
  { k: 'painter', ic: 'brush', tip: 'Kuas format' }, { k: 'anim', ic: 'anim', tip: 'Animasi' }, { k: 'delEl', ic: 'trash', tip: 'Hapus objek (Del)' }];

/** Presses keep the focus where it is (text being edited keeps its selection). */
const keepFocus = <T extends HTMLElement>(el: T): T => { el.addEventListener('mousedown', (e) => { if (!(e.target as Element).closest('select,input')) e.preventDefault(); }); return el; };

function run(k: string, b: HTMLElement): void {
  if (k !== 'painter') disarm();
  TOOLBAR[k](b);
}

const buttons = new Map<string, HTMLButtonElement>();
function button(b: Btn): HTMLButtonElement {
  const el = keepFocus(h('button', { type: 'button', class: 'tb' + (b.txt && !b.ic ? ' tx tx-' + b.k : ''), title: b.tip, ic: b.ic, 'data-k': b.k }, b.txt ? h('span', null, b.txt) : null));
  el.addEventListener('click', () => run(b.k, el));
  buttons.set(b.k, el);
  return el;
}
const group = (...kids: (HTMLElement | null)[]) => h('div', { class: 'tg' }, ...kids);

/** A colour button with its picker: the button applies the last colour, the picker chooses and applies. */
function colorButton(k: string, tip: string, pickTip: string, ic: string, start: string, apply: (c: string) => void, opens = false): { wrap: HTMLElement; sw: HTMLElement; pick: HTMLInputElement } {
  let cur = start;
  const sw = h('span', { class: 'sw', style: 'background:' + cur });
  const btn = keepFocus(h('button', { type: 'button', class: 'tb', title: tip, ic, 'data-k': k }, sw));
  const pick = h('input', { type: 'color', class: 'cpick', title: pickTip, 'aria-label': pickTip, value: cur }) as HTMLInputElement;
  btn.addEventListener('click', () => { disarm(); if (opens) pick.click(); else apply(cur); });
  pick.addEventListener('input', () => { sw.style.background = pick.value; });
  pick.addEventListener('change', () => { cur = pick.value; sw.style.background = cur; disarm(); apply(cur); });
  return { wrap: h('span', { class: 'cbtn' }, btn, pick), sw, pick };
}

/** Builds the toolbar into its element. */
export function buildToolbar(el: HTMLElement): void {
  const font = h('select', { class: 'tsel dff', title: 'Jenis huruf' }, h('option', { value: '' }, '(Huruf tema)'),
    ...FONTS.map(([n]) => { const o = h('option', { value: n, class: 'notr' }, n); o.style.fontFamily = fontCSS(n); return o; })) as HTMLSelectElement;
  font.addEventListener('change', () => { disarm(); fontFamily(font.value); });
  const size = h('select', { class: 'tsel dfs', title: 'Ukuran huruf' }) as HTMLSelectElement;
  const sizes = (extra?: number) => {
    const list = [...FONT_SIZES];
    if (extra && !list.includes(extra)) { list.push(extra); list.sort((a, b) => a - b); }
    size.replaceChildren(h('option', { value: '' }, ''), ...list.map((s) => h('option', { value: String(s), class: 'notr' }, String(s))));
  };
  sizes();
  size.addEventListener('change', () => { disarm(); if (size.value) fontSize(Number(size.value)); });
  const theme = h('select', { class: 'tsel dtheme', title: 'Tema' }, ...THEMES.map((t, i) => h('option', { value: String(i) }, 'Tema: ' + t.name))) as HTMLSelectElement;
  theme.addEventListener('change', () => { disarm(); setTheme(Number(theme.value)); });
  const fc = colorButton('fc', 'Warna teks', 'Pilih warna teks', 'text', '#c62828', textColor);
  const fill = colorButton('fill', 'Warna isian', 'Pilih warna isian', 'rect', '#2f5ec4', fillColor);
  const ln = colorButton('ln', 'Warna garis tepi', 'Pilih warna garis tepi', 'border', '#1f2328', outlineColor);
  const bg = colorButton('bgc', 'Warna latar slide', 'Pilih warna latar slide', 'deck', '#ffffff', setBackground, true);
  const play = keepFocus(h('button', { type: 'button', class: 'tb dplay', title: 'Tayangkan (Shift+F5)', ic: 'play', 'data-k': 'play' }, h('span', null, 'Tayangkan')));
  play.addEventListener('click', () => run('play', play));
  el.replaceChildren(
    ...G.map((g) => group(...g.map(button))),
    group(font, size),
    group(...G_TEXT.map(button), fc.wrap, ...G_LIST.map(button)),
    group(...G_ALIGN.map(button)),
    group(fill.wrap, ln.wrap, ...G_ARRANGE.map(button)),
    group(bg.wrap, theme),
    group(play),
  );
  onStageDrawn(() => {
    const e = selEl();
    const al = e?.al;
    for (const [k, v] of [['alL', 'left'], ['alC', 'center'], ['alR', 'right'], ['alJ', 'justify']] as const) buttons.get(k)?.classList.toggle('on', !!e && al === v);
    buttons.get('b')?.classList.toggle('on', !!e && !DK.tx && !!e.b);
    buttons.get('painter')?.classList.toggle('on', !!DK.painter);
    DK.ui?.root.classList.toggle('painting', !!DK.painter);
    buttons.get('anim')?.classList.toggle('on', !!e?.an);
    const fs = e && e.t !== 'img' && e.t !== 'line' ? e.fs ?? (e.t === 'tbl' ? 18 : 24) : undefined;
    if (fs && !size.querySelector(`option[value="${fs}"]`)) sizes(fs);
    size.value = fs ? String(fs) : '';
    font.value = e?.ff && FONTS.some(([n]) => n === e.ff) ? e.ff : '';
    theme.value = String(deck().theme);
    const bgc = curSlide().bg || THEMES[deck().theme]?.bg || '#ffffff';
    bg.sw.style.background = bgc;
    if (/^#[0-9a-f]{6}$/i.test(bgc)) bg.pick.value = bgc;
  });
}
