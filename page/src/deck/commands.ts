// The deck's commands: slides, inserting elements, element styling and arrangement, the format
// painter, the element clipboard. Each records one undo step before it changes the deck.
import { S } from '../core/state';
import { h, toast } from '../core/ui';
import { esc, uid } from '../core/util';
import { readPicture } from '../core/edit';
import { DK, curSlide, deck, deckChanged, renderDeck, renderStage, selEl, step } from './editor';
import {
  MAX_ELS, MAX_PICTURE_MB, MAX_SLIDES, MAX_COLS, MAX_ROWS, THEMES, layoutSlide, textBox, shapeBox, animName,
  type AnimKey, type El,
} from './model';
import { SQUARE_SHAPES } from './shapes';
import { aligned, pictureBox, type AlignKey } from './geom';
import { copyEl, copySlide, deleteCol, deleteRow, insertCol, insertRow, moveSlide, relayout, takeStyle, applyStyle, newTable } from './ops';
import { intern } from './media';
import { setAnim } from './anim';
import { endTxEdit, focusedCell, startTxEdit, richText, hasTextSelection, styleSelection } from './textedit';
import { fontCSS } from '../core/edit';
import { NEED_SEL, TOO_BIG_PICTURE, TOO_MANY_COLS, TOO_MANY_ELS, TOO_MANY_ROWS, TOO_MANY_SLIDES } from './limits';

/** The selected element, or a toast and null. */
export function needSel(): El | null {
  const el = selEl();
  if (!el) toast(NEED_SEL);
  return el;
}

/** Changes the selected element after one step; `ok` filters the types it applies to. */
function withSel(fn: (el: El) => void, ok: (el: El) => boolean = () => true): void {
  const el = needSel();
  if (!el || !ok(el)) return;
  step();
  fn(el);
  deckChanged();
}

// ---- slides ----------------------------------------------------------------------------------

function roomForSlide(): boolean {
  if (deck().slides.length < MAX_SLIDES) return true;
  toast(TOO_MANY_SLIDES, 4000);
  return false;
}

/** Shows slide `i` (any text edit ends, the selection clears). */
export function goSlide(i: number): void {
  endTxEdit();
  const d = deck();
  if (i < 0 || i >= d.slides.length) return;
  DK.sel = null;
  d.cur = i;
  renderStage();
  DK.ui?.thumbs.querySelector('.dth.cur')?.classList.remove('cur');
  const th = DK.ui?.thumbs.children[i] as HTMLElement | undefined;
  th?.classList.add('cur');
  th?.scrollIntoView({ block: 'nearest', inline: 'nearest' });
}

/** A chart from the spreadsheet as a slide of its own after the current one: its title above the
 *  picture, which is chosen. One step; false at the slide limit. */
export function addChartSlide(c: { src: string; title: string }): boolean {
  endTxEdit();
  if (!roomForSlide()) return false;
  step();
  const d = deck();
  const pic: El = { id: uid(), t: 'img', m: intern(c.src), x: 166, y: 130, w: 628, h: 366 };
  const title = textBox(60, 30, 840, 84, { fs: 40, b: 1, ph: 'Judul slide', html: esc(c.title) });
  d.slides.splice(d.cur + 1, 0, { bg: null, els: [title, pic], notes: '' });
  d.cur++;
  DK.sel = pic.id;
  deckChanged();
  return true;
}

/** A new slide of a layout after the current one, which it becomes. */
export function addSlide(key: string): void {
  endTxEdit();
  if (!roomForSlide()) return;
  step();
  const d = deck();
  d.slides.splice(d.cur + 1, 0, layoutSlide(key));
  d.cur++;
  DK.sel = null;
  deckChanged();
}

export function dupSlide(): void {
  endTxEdit();
  if (!roomForSlide()) return;
  step();
  const d = deck();
  d.slides.splice(d.cur + 1, 0, copySlide(curSlide()));
  d.cur++;
  DK.sel = null;
  deckChanged();
}

export function delSlide(): void {
  endTxEdit();
  const d = deck();
  if (d.slides.length <= 1) { toast('Presentasi minimal punya satu slide'); return; }
  step();
  d.slides.splice(d.cur, 1);
  d.cur = Math.min(d.cur, d.slides.length - 1);
  DK.sel = null;
  deckChanged();
  toast('Slide dihapus · Ctrl+Z untuk mengembalikan');
}

/** Swaps the current slide with its neighbour; nothing at the ends. */
export function shiftSlide(dir: -1 | 1): void {
  endTxEdit();
  const d = deck(), j = d.cur + dir;
  if (j < 0 || j >= d.slides.length) return;
  step();
  [d.slides[d.cur], d.slides[j]] = [d.slides[j], d.slides[d.cur]];
  d.cur = j;
  deckChanged();
}

/** Drag and drop in the thumbnail list: slide `from` goes before the target's position. */
export function dropSlide(from: number, to: number): void {
  const d = deck();
  if (from === to || from + 1 === to) { goSlide(from); return; }
  endTxEdit();
  step();
  d.cur = moveSlide(d.slides, from, to);
  DK.sel = null;
  deckChanged();
}

export function toggleHidden(): void {
  endTxEdit();
  step();
  const s = curSlide();
  if (s.hid) delete s.hid; else s.hid = 1;
  deckChanged();
  toast(s.hid ? 'Slide disembunyikan saat tayangan' : 'Slide ditampilkan lagi');
}

export function setLayout(key: string): void {
  endTxEdit();
  const s = curSlide();
  const els = relayout(s, key);
  if (els.length > MAX_ELS) { toast(TOO_MANY_ELS, 4000); return; }
  step();
  s.els = els;
  DK.sel = null;
  deckChanged();
}

export function setBackground(color: string): void {
  endTxEdit();
  step();
  curSlide().bg = color;
  deckChanged();
}

/** A theme for the whole deck; every slide's own background goes back to the theme's. */
export function setTheme(i: number): void {
  endTxEdit();
  step();
  const d = deck();
  d.theme = Math.max(0, Math.min(THEMES.length - 1, i));
  for (const s of d.slides) s.bg = null;
  renderDeck();
  deckChanged();
}

// ---- inserting ------------------------------------------------------------------------------

/** Records a step, appends the element to the current slide, selects it and redraws. */
export function addEl(el: El): boolean {
  endTxEdit();
  const s = curSlide();
  if (s.els.length >= MAX_ELS) { toast(TOO_MANY_ELS, 4000); return false; }
  // Pictures arriving with their data (a chart, an import) enter the media table.
  if (el.t === 'img' && typeof el.src === 'string') { el.m = intern(el.src); delete el.src; }
  step();
  s.els.push(el);
  DK.sel = el.id;
  deckChanged();
  return true;
}

export function addText(): void {
  const el = textBox(280, 220, 400, 90, { fs: 28, ph: 'Ketik teks' });
  if (addEl(el)) setTimeout(() => startTxEdit(el.id), 20);
}

export function addShape(key: string): void {
  const [w, h] = SQUARE_SHAPES.has(key) ? [200, 200] : [280, 160];
  addEl(shapeBox(key, Math.round((960 - w) / 2), Math.round((540 - h) / 2), w, h));
}

export function addLine(kind: 'line' | 'arrow' | 'arrow2'): void {
  addEl({ id: uid(), t: 'line', x: 330, y: 270, w: 300, h: 0, lw: 3, ae: kind === 'line' ? 0 : 1, as: kind === 'arrow2' ? 1 : 0 });
}

export function addTable(cols: number, rows: number, hdr: boolean): void {
  addEl(newTable(Math.max(1, Math.min(MAX_COLS, cols)), Math.max(1, Math.min(MAX_ROWS, rows)), hdr));
}

/** Reads a picture file, refusing one over the size limit before reading it. */
async function pictureFrom(f: Blob, failure: string): Promise<{ m: string; w: number; h: number } | null> {
  if (f.size > MAX_PICTURE_MB * 1024 * 1024) { toast(TOO_BIG_PICTURE, 4500); return null; }
  try {
    const p = await readPicture(f);
    return { m: intern(p.src), w: p.w, h: p.h };
  } catch {
    toast(failure, 4000);
    return null;
  }
}

/** Where a picture goes: a new element, the slide's background, or an existing picture's content. */
export type PictureTarget = { k: 'new' } | { k: 'bg' } | { k: 'replace'; id: string };

export async function insertPicture(f: Blob, to: PictureTarget = { k: 'new' }, failure = 'Gambar tidak bisa dibaca'): Promise<void> {
  const slideAt = deck().cur, d = S.deck;
  const p = await pictureFrom(f, failure);
  // The deck or slide may have changed while the picture was read.
  if (!p || S.deck !== d || !S.deck) return;
  if (to.k === 'new') {
    addEl({ id: uid(), t: 'img', m: p.m, ...pictureBox(p.w, p.h) });
    return;
  }
  const s = deck().slides[slideAt];
  if (!s) return;
  if (to.k === 'bg') {
    if (s.els.length >= MAX_ELS) { toast(TOO_MANY_ELS, 4000); return; }
    step();
    s.els.unshift({ id: uid(), t: 'img', m: p.m, x: 0, y: 0, w: 960, h: 540, fit: 'cover' });
  } else {
    const el = s.els.find((e) => e.id === to.id && e.t === 'img');
    if (!el) return;
    step();
    el.m = p.m;
  }
  deckChanged();
}

/** The file chooser for pictures. */
export function pickPicture(to: PictureTarget = { k: 'new' }): void {
  const inp = h('input', { type: 'file', accept: 'image/*' });
  inp.addEventListener('change', () => { const f = inp.files?.[0]; if (f) void insertPicture(f, to); });
  inp.click();
}

// ---- element commands --------------------------------------------------------------------------

export function delEl(): void {
  const el = needSel();
  if (!el) return;
  endTxEdit();
  step();
  const s = curSlide();
  s.els = s.els.filter((e) => e !== el);
  DK.sel = null;
  deckChanged();
}

/** To the front (end of the drawing order) or the back (start). */
export function arrange(front: boolean): void {
  withSel((el) => {
    const s = curSlide();
    s.els = s.els.filter((e) => e !== el);
    if (front) s.els.push(el); else s.els.unshift(el);
  });
}

export function rotateBy(deg: number): void {
  withSel((el) => {
    const r = (((el.rot ?? 0) + deg) % 360 + 360) % 360;
    if (r) el.rot = r; else delete el.rot;
  }, (el) => el.t !== 'line');
}

export const resetRotation = (): void => withSel((el) => { delete el.rot; });
export const toggleShadow = (): void => withSel((el) => { if (el.sh) delete el.sh; else el.sh = 1; });
export const toggleNoFill = (): void => withSel((el) => { if (el.nf) delete el.nf; else el.nf = 1; }, (el) => el.t === 'shape');

export function fillColor(c: string): void {
  withSel((el) => { el.fill = c; delete el.nf; }, (el) => el.t !== 'img' && el.t !== 'line');
}

/** Outline colour from the toolbar: a width is given when none is set (3 for lines, 2 otherwise). */
export function outlineColor(c: string): void {
  withSel((el) => { el.ln = c; if (el.lw === undefined) el.lw = el.t === 'line' ? 3 : 2; });
}

export function alignText(al: string): void {
  withSel((el) => { el.al = el.t === 'tbl' && al === 'justify' ? 'left' : al; }, (el) => el.t !== 'img' && el.t !== 'line');
}

/** Vertical text placement: top → middle → bottom → top, from the current or default value. */
export function cycleVAlign(): void {
  const el = needSel();
  if (!el || (el.t !== 'text' && el.t !== 'shape')) return;
  const order = ['top', 'middle', 'bottom'] as const;
  const now = el.va ?? (el.t === 'shape' ? 'middle' : 'top');
  const va = order[(order.indexOf(now) + 1) % 3];
  step();
  el.va = va;
  deckChanged();
  toast(va === 'top' ? 'Teks rata atas' : va === 'middle' ? 'Teks rata tengah' : 'Teks rata bawah', 1200);
}

export function alignToSlide(where: AlignKey): void {
  withSel((el) => Object.assign(el, aligned(el, where, el.t === 'line')));
}

export function setLineHeight(lh: number): void {
  withSel((el) => { if (lh === 1.25) delete el.lh; else el.lh = lh; }, (el) => el.t === 'text' || el.t === 'shape');
}

/** Picture commands: crop to fill, stretch, flip, round corners. */
export const PICTURE: Record<string, (el: El) => void> = {
  cover: (el) => { if (el.fit === 'cover') delete el.fit; else el.fit = 'cover'; },
  fill: (el) => { if (el.fit === 'fill') delete el.fit; else el.fit = 'fill'; },
  flip: (el) => { if (el.fh) delete el.fh; else el.fh = 1; },
  round: (el) => { if (el.rad) delete el.rad; else el.rad = 24; },
};
export function pictureCmd(k: keyof typeof PICTURE): void {
  withSel(PICTURE[k], (el) => el.t === 'img');
}

/** Arrow-key moves: one step per press that is not an auto-repeat. */
export function nudge(dx: number, dy: number, repeat: boolean): void {
  const el = selEl();
  if (!el) return;
  if (!repeat) step();
  el.x += dx;
  el.y += dy;
  deckChanged();
}

// ---- text ------------------------------------------------------------------------------------

export const NEED_TEXT = 'Ketuk kotak teks dua kali, lalu pilih teksnya';

/** Bold: on the selected text while editing, else the element's whole-box weight. */
export function bold(): void {
  if (DK.tx) { richText('bold'); return; }
  withSel((el) => { el.b = el.b ? 0 : 1; }, (el) => el.t === 'text' || el.t === 'shape');
}

/** Italic, underline and the lists work only on edited text. */
export function textCmd(cmd: 'italic' | 'underline' | 'insertUnorderedList' | 'insertOrderedList'): void {
  if (DK.tx) richText(cmd); else toast(NEED_TEXT);
}

/** Text colour: the selected text while editing, else the element (a line's stroke). */
export function textColor(c: string): void {
  if (DK.tx && hasTextSelection()) { richText('foreColor', c); return; }
  withSel((el) => { if (el.t === 'line') el.ln = c; else el.c = c; }, (el) => el.t !== 'img');
}

/** Font size: the selected text while editing, else the element's base size. */
export function fontSize(n: number): void {
  const v = Math.max(6, Math.min(300, Math.round(n)));
  if (DK.tx && hasTextSelection()) { styleSelection('fontSize', v + 'px'); return; }
  withSel((el) => { el.fs = Math.min(el.t === 'tbl' ? 200 : 300, v); }, (el) => el.t !== 'img' && el.t !== 'line');
}

/** Font family ("" is the theme font). */
export function fontFamily(name: string): void {
  if (DK.tx && hasTextSelection() && name) { styleSelection('fontFamily', fontCSS(name)); return; }
  withSel((el) => { if (name) el.ff = name; else delete el.ff; }, (el) => el.t !== 'img' && el.t !== 'line');
}

// ---- tables ----------------------------------------------------------------------------------

/** Table structure commands: on the focused cell while the table is edited, else the last row and column. */
export function tableCmd(k: 'rowBelow' | 'rowAbove' | 'colRight' | 'colLeft' | 'rowDel' | 'colDel' | 'hdr' | 'band'): void {
  const el = needSel();
  if (!el || el.t !== 'tbl') return;
  const editing = DK.tx?.id === el.id;
  const at = (editing && focusedCell()) || { r: (el.cells?.length ?? 1) - 1, c: (el.cells?.[0]?.length ?? 1) - 1 };
  if (editing) endTxEdit();
  step();
  const ok = {
    rowBelow: () => insertRow(el, at.r + 1) || (toast(TOO_MANY_ROWS, 4000), false),
    rowAbove: () => insertRow(el, at.r) || (toast(TOO_MANY_ROWS, 4000), false),
    colRight: () => insertCol(el, at.c + 1) || (toast(TOO_MANY_COLS, 4000), false),
    colLeft: () => insertCol(el, at.c) || (toast(TOO_MANY_COLS, 4000), false),
    rowDel: () => deleteRow(el, at.r),
    colDel: () => deleteCol(el, at.c),
    hdr: () => { el.hdr = el.hdr === 0 ? 1 : 0; return true; },
    band: () => { el.band = el.band === 0 ? 1 : 0; return true; },
  }[k]();
  if (!ok) DK.hist.undo.pop();
  deckChanged();
}

// ---- painter, animations ------------------------------------------------------------------------

/** Arms the painter with the selected element's style, or disarms it. */
export function painter(): void {
  if (DK.painter) { disarm(); return; }
  const el = needSel();
  if (!el) return;
  DK.painter = takeStyle(el);
  renderStage();
  toast('Kuas format aktif: klik objek tujuan', 2500);
}

export function disarm(): void {
  if (!DK.painter) return;
  DK.painter = null;
  renderStage();
}

/** Applies the armed painter to an element once. */
export function paintOnto(id: string): void {
  const p = DK.painter;
  const el = curSlide().els.find((e) => e.id === id);
  if (!p || !el) return;
  step();
  applyStyle(el, p);
  DK.painter = null;
  DK.sel = id;
  deckChanged();
  toast('Format diterapkan', 1200);
}

export function animate(key: AnimKey | null): void {
  const el = needSel();
  if (!el) return;
  step();
  setAnim(curSlide(), el, key);
  deckChanged();
  if (key) toast(h('span', null, h('span', null, 'Animasi:'), ' ', h('span', null, animName(key)), ' ', h('span', null, '(muncul saat diklik)')), 1800);
}

// ---- element clipboard ------------------------------------------------------------------------

export function copySel(): void {
  const el = needSel();
  if (!el) return;
  DK.clip = JSON.parse(JSON.stringify(el));
  toast('Objek disalin');
}

export function cutSel(): void {
  const el = needSel();
  if (!el) return;
  DK.clip = JSON.parse(JSON.stringify(el));
  delEl();
}

/** Pastes a copy 20 px further than the last one, so repeated pastes cascade. */
export function pasteEl(): void {
  const c = DK.clip;
  if (!c) return;
  if (curSlide().els.length >= MAX_ELS) { toast(TOO_MANY_ELS, 4000); return; }
  c.x += 20;
  c.y += 20;
  addEl(copyEl(c));
}

export function duplicateEl(): void {
  const el = needSel();
  if (!el) return;
  addEl({ ...copyEl(el), x: el.x + 20, y: el.y + 20 });
}
