// Editing a cell: the edit box over the active cell in type mode (arrows confirm and move) or edit
// mode (arrows move the caret), the formula bar beside it, references put into a formula by
// clicking and dragging over cells, and coloured outlines round the ranges a formula names.
import { toast } from '../core/ui';
import { fontCSS } from '../core/edit';
import { addr, editTxt, mapRefs, sheetIdx, type Cell } from './engine';
import { SG, book, hasBook, sheet, sheetChanged, si, step, storeText } from './editor';
import { GR, ensure, rectOf } from './grid';
import { renderSel, showBar, SELHOOKS } from './sel';
import { moveA } from './nav';

export type Mode = 'type' | 'edit';

/** An edit in progress; `ins` while references are being put in by dragging over cells. */
interface Edit { s: number; r: number; c: number; mode: Mode; ins: { base: string; from: [number, number] } | null }

export const ED = {
  cur: null as Edit | null,
  /** Cell the formula bar writes to, recorded when it takes the focus. */
  bar: null as { s: number; r: number; c: number } | null,
  /** A dialog working for the edit is open (the insert-function dialog): losing the focus does not end it. */
  hold: false,
};

export const editing = (): boolean => !!ED.cur;

const REF_COLORS = ['#1a73e8', '#d93025', '#8e24aa', '#188038', '#e37400', '#00838f'];
/** A formula ending with one of these takes a reference from a click on a cell. */
const OPEN_END = /[=(,;+\-*/^&<>:]$/;

/** Gives the grid the keyboard focus without scrolling. */
export function focusGrid(): void {
  GR.ui?.wrap.focus({ preventScroll: true });
}

function box(): HTMLTextAreaElement { return GR.ui!.edit; }

/** Height and width follow the content: at least the cell, at most the grid's width less 20. */
function fit(): void {
  const e = ED.cur, ui = GR.ui;
  if (!e || !ui) return;
  const rc = rectOf(e.r, e.c, e.r, e.c);
  if (!rc) return;
  const b = box();
  b.style.left = rc.x + 'px';
  b.style.top = rc.y + 'px';
  // The widest line, measured unwrapped; then the box wraps within its width.
  b.style.whiteSpace = 'pre';
  b.style.width = '0px';
  const contentW = b.scrollWidth;
  b.style.whiteSpace = '';
  b.style.width = Math.min(Math.max(rc.w + 2, contentW + 12, 140), Math.max(300, ui.wrap.clientWidth - 20)) + 'px';
  b.style.height = '0px';
  b.style.height = Math.max(rc.h + 1, b.scrollHeight + 4) + 'px';
}

/** Cell look carried into the box: font, size, weight, style, colour and fill. */
function dress(cell: Cell | undefined): void {
  const st = cell?.s, b = box(), k = SG.zoom;
  b.style.fontFamily = st?.ff ? fontCSS(st.ff) : '';
  b.style.fontSize = (st?.fs ?? 11) * k + 'pt';
  b.style.fontWeight = st?.b ? '700' : '';
  b.style.fontStyle = st?.i ? 'italic' : '';
  b.style.color = st?.c ?? '';
  b.style.background = st?.bg && st.bg !== 'transparent' ? st.bg : '';
}

/** Starts editing the active cell: in type mode its content replaced by `first`, in edit mode (`replace`
 *  false) with its edit text; the caret at the end. */
export function startEdit(replace: boolean, first = ''): void {
  const ui = GR.ui;
  if (!ui || !hasBook() || ED.cur) return;
  SG.marquee = null;
  const r = SG.ar, c = SG.ac;
  ensure(r, c);
  const cell = sheet().cells[r + ',' + c];
  ED.cur = { s: si(), r, c, mode: replace ? 'type' : 'edit', ins: null };
  const b = box();
  b.value = replace ? first : editTxt(cell);
  dress(cell);
  b.hidden = false;
  fit();
  b.focus({ preventScroll: true });
  b.setSelectionRange(b.value.length, b.value.length);
  ui.fbar.value = b.value;
  renderSel();
}

/** Closes the box without storing. */
export function cancelEdit(): void {
  if (!ED.cur) return;
  ED.cur = null;
  box().hidden = true;
  GR.ui!.refs.replaceChildren();
  focusGrid();
  renderSel();
}

/** The dropdown list of a cell (validation), if any. */
export function listAt(r: number, c: number): string[] | null {
  for (const d of sheet().dv ?? []) {
    const [r1, c1, r2, c2] = d.r;
    if (r >= r1 && r <= r2 && c >= c1 && c <= c2) return d.l;
  }
  return null;
}

/** Closes parentheses a typed formula left open, outside text literals. */
export function closeParens(f: string): string {
  if (!(f.length > 1 && f[0] === '=')) return f;
  let depth = 0, inStr = false;
  for (let i = 1; i < f.length; i++) {
    const ch = f[i];
    if (ch === '"') inStr = !inStr;
    else if (!inStr && ch === '(') depth++;
    else if (!inStr && ch === ')') depth = Math.max(0, depth - 1);
  }
  return inStr || depth <= 0 || depth > 64 ? f : f + ')'.repeat(depth);
}

/** Stores the box's text (`commitEdit`) and moves by (dr, dc). False when a dropdown list refuses the
 *  text (the box stays open). */
export function commitEdit(dr = 0, dc = 0): boolean {
  const e = ED.cur;
  if (!e) return true;
  const b = box();
  let text = b.value;
  const list = e.s === si() ? listAt(e.r, e.c) : null;
  if (list && text.trim() !== '' && !list.some((it) => it.trim().toLowerCase() === text.trim().toLowerCase())) {
    toast('Isi harus salah satu dari daftar pilihan: ' + list.slice(0, 6).join(', ') + (list.length > 6 ? ', …' : ''), 3500);
    b.focus();
    return false;
  }
  ED.cur = null;
  b.hidden = true;
  GR.ui!.refs.replaceChildren();
  text = closeParens(text);
  if (hasBook() && book().sheets[e.s]) {
    const sh = book().sheets[e.s];
    const cell = sh.cells[e.r + ',' + e.c];
    const extra = text.includes('\n') && !cell?.s?.wr ? { wr: 1 as const } : undefined;
    const same = cell ? text === cell.v || text === editTxt(cell) : text === '';
    if (!same || extra) {
      step('cells', e.s);
      storeText(e.r, e.c, text, extra, e.s);
      sheetChanged();
    }
  }
  if (dr || dc) moveA(dr, dc);
  else renderSel();
  focusGrid();
  return true;
}

/** Keys in the edit box. */
export function boxKey(ev: KeyboardEvent): void {
  const e = ED.cur;
  if (!e) return;
  const b = box();
  const k = ev.key;
  const done = () => { ev.preventDefault(); ev.stopPropagation(); };
  if (k === 'Enter' && ev.altKey) {
    done();
    b.setRangeText('\n', b.selectionStart, b.selectionEnd, 'end');
    onBoxInput();
    return;
  }
  if (k === 'F2') {
    done();
    e.mode = e.mode === 'type' ? 'edit' : 'type';
    toast(e.mode === 'edit' ? 'Mode sunting: panah menggeser kursor di dalam sel' : 'Mode ketik: panah menyimpan dan pindah sel', 1800);
    return;
  }
  if (k === 'Escape') { done(); cancelEdit(); return; }
  if (k === 'Enter' && !ev.ctrlKey && !ev.metaKey) { done(); commitEdit(ev.shiftKey ? -1 : 1, 0); return; }
  if (k === 'Tab') { done(); commitEdit(0, ev.shiftKey ? -1 : 1); return; }
  const arrows: Record<string, [number, number]> = { ArrowUp: [-1, 0], ArrowDown: [1, 0], ArrowLeft: [0, -1], ArrowRight: [0, 1] };
  const a = arrows[k];
  if (a && e.mode === 'type' && !ev.shiftKey && !ev.ctrlKey && !ev.metaKey && !ev.altKey && !b.value.startsWith('=')) {
    done();
    commitEdit(a[0], a[1]);
    return;
  }
  // Everything else is the text field's own; the page's shortcuts stay out of it.
  if (!ev.ctrlKey && !ev.metaKey) ev.stopPropagation();
}

/** Typing in the box: size, the formula bar, the outlines. */
export function onBoxInput(): void {
  if (!ED.cur) return;
  fit();
  GR.ui!.fbar.value = box().value;
  drawRefs();
}

/** The box lost the focus: the edit is stored on the next tick unless the focus went to the formula bar. */
export function onBoxBlur(): void {
  setTimeout(() => {
    if (!ED.cur || ED.cur.ins || ED.hold) return;
    const a = document.activeElement;
    if (a === box() || a === GR.ui?.fbar) return;
    commitEdit();
  }, 0);
}

// ---- references by pointer -------------------------------------------------------------------

/** True when a press on a cell should put its address into the formula being typed. */
export function takesRef(): boolean {
  const e = ED.cur;
  if (!e || e.s !== si()) return false;
  const v = box().value;
  return v.startsWith('=') && OPEN_END.test(v);
}

/** Starts putting the reference of cell (r, c) at the end of the formula. */
export function refDown(r: number, c: number): void {
  const e = ED.cur!;
  e.ins = { base: box().value, from: [r, c] };
  refMove(r, c);
}

/** While dragging: the reference becomes the range from the pressed cell to (r, c). */
export function refMove(r: number, c: number): void {
  const e = ED.cur;
  if (!e?.ins) return;
  const [r0, c0] = e.ins.from;
  const a = addr(Math.min(r0, r), Math.min(c0, c)), b = addr(Math.max(r0, r), Math.max(c0, c));
  const b0 = box();
  b0.value = e.ins.base + (a === b ? a : a + ':' + b);
  b0.setSelectionRange(b0.value.length, b0.value.length);
  onBoxInput();
}

export function refUp(): void {
  const e = ED.cur;
  if (!e) return;
  e.ins = null;
  box().focus({ preventScroll: true });
}

/** Coloured outlines round the ranges of the current sheet that the formula being typed names. */
export function drawRefs(): void {
  const ui = GR.ui;
  if (!ui) return;
  const e = ED.cur;
  const v = e ? box().value : '';
  if (!e || !v.startsWith('=') || e.s !== si()) { ui.refs.replaceChildren(); return; }
  const found: [number, number, number, number][] = [];
  const here = sheet().name;
  mapRefs(v.slice(1), (ref) => {
    const same = ref.sh === null || sheetIdx(ref.sh, book()) === si() || ref.sh.toUpperCase() === here.toUpperCase();
    if (same && !ref.end && found.length < 30) {
      const o = ref.start && ref.other ? ref.other : ref;
      found.push([Math.min(ref.r, o.r), Math.min(ref.c, o.c), Math.max(ref.r, o.r), Math.max(ref.c, o.c)]);
    }
    return { r: ref.r, c: ref.c };
  });
  ui.refs.replaceChildren(...found.map((q, i) => {
    const rc = rectOf(q[0], q[1], q[2], q[3]);
    const d = document.createElement('div');
    d.className = 'gref';
    if (rc) d.style.cssText = `left:${rc.x - 1}px;top:${rc.y - 1}px;width:${rc.w + 1}px;height:${rc.h + 1}px;border-color:${REF_COLORS[i % REF_COLORS.length]}`;
    return d;
  }));
}

SELHOOKS.push(() => { if (ED.cur) { fit(); drawRefs(); } });

// ---- the formula bar --------------------------------------------------------------------------

export function barFocus(): void {
  ED.bar = { s: si(), r: SG.ar, c: SG.ac };
}

export function barInput(): void {
  if (!ED.cur) return;
  box().value = GR.ui!.fbar.value;
  fit();
  drawRefs();
}

/** Stores the bar's text in its target cell unless it equals the target's edit text (with or without line breaks). */
function barStore(): void {
  const t = ED.bar, ui = GR.ui;
  if (!t || !ui || !hasBook() || !book().sheets[t.s]) return;
  const sh = book().sheets[t.s];
  const cur = editTxt(sh.cells[t.r + ',' + t.c]);
  const text = closeParens(ui.fbar.value);
  if (text === cur || text.replace(/\n/g, '') === cur.replace(/\n/g, '')) return;
  step('cells', t.s);
  storeText(t.r, t.c, text, text.includes('\n') ? { wr: 1 } : undefined, t.s);
  sheetChanged();
}

export function barKey(ev: KeyboardEvent): void {
  const ui = GR.ui!;
  if (ev.key === 'Enter' && ev.altKey) {
    ev.preventDefault();
    ui.fbar.setRangeText('\n', ui.fbar.selectionStart, ui.fbar.selectionEnd, 'end');
    barInput();
    return;
  }
  if (ev.key === 'Enter') {
    ev.preventDefault();
    ev.stopPropagation();
    if (ED.cur) { box().value = ui.fbar.value; ED.bar = null; commitEdit(1, 0); return; }
    barStore();
    ED.bar = null;
    moveA(1, 0);
    focusGrid();
    return;
  }
  if (ev.key === 'Escape') {
    ev.preventDefault();
    ev.stopPropagation();
    ED.bar = null;
    if (ED.cur) cancelEdit();
    else { showBar(); focusGrid(); }
    return;
  }
  if (!ev.ctrlKey && !ev.metaKey) ev.stopPropagation();
}

export function barBlur(): void {
  if (ED.cur) return;
  if (ED.bar) { barStore(); ED.bar = null; }
  showBar();
}
