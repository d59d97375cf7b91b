// The find and replace bar of the sheet: matching over the stored cells of the current sheet or of
// every sheet in order (their edit text or their displayed text), "Berikutnya", "Ganti" and "Ganti semua".
import { h, toast } from '../core/ui';
import { editTxt, type Cell, type Sheet, type Value, type Workbook } from './engine';
import { SG, book, buildGrid, calc, sheet, sheetChanged, si, step, storeText } from './editor';
import { GR } from './grid';
import { goTo } from './nav';
import { ED, commitEdit, focusGrid } from './editbox';
import { shownText } from './cellstyle';

export interface FindOpts { q: string; mc: boolean; whole: boolean }

/** Where the bar looks: the sheet on screen or every sheet of the workbook. */
export type FindScope = 'sheet' | 'book';

/** A found cell: sheet index, row, column. */
export type Hit = [number, number, number];

/** Whether `text` matches the search: an empty search matches nothing. */
export function matches(text: string, o: FindOpts): boolean {
  if (!o.q) return false;
  const a = o.mc ? text : text.toLowerCase(), b = o.mc ? o.q : o.q.toLowerCase();
  return o.whole ? a === b : a.includes(b);
}

/** The text with every occurrence of the search replaced (literally), or all of it in whole-cell mode. */
export function replaced(text: string, o: FindOpts, rep: string): string {
  if (o.whole) return rep;
  if (!o.q) return text;
  if (o.mc) return text.split(o.q).join(rep);
  const low = text.toLowerCase(), q = o.q.toLowerCase();
  let out = '', at = 0;
  for (let i = low.indexOf(q); i >= 0; i = low.indexOf(q, at)) { out += text.slice(at, i) + rep; at = i + q.length; }
  return out + text.slice(at);
}

/** Cells of one sheet in shown rows and columns with a value whose edit text (or, unless `editOnly`,
 *  displayed text from `val`) matches; by row, then column. */
export function sheetHits(sh: Sheet, val: (r: number, c: number) => Value, o: FindOpts, editOnly = false): [number, number][] {
  const out: [number, number][] = [];
  if (!o.q) return out;
  for (const k in sh.cells) {
    const cell: Cell = sh.cells[k];
    if (cell.v === '') continue;
    const p = k.indexOf(','), r = +k.slice(0, p), c = +k.slice(p + 1);
    if (sh.hr[r] || sh.hc[c]) continue;
    if (matches(editTxt(cell), o) || (!editOnly && matches(shownText(cell, val(r, c), false), o))) out.push([r, c]);
  }
  return out.sort((a, b) => a[0] - b[0] || a[1] - b[1]);
}

/** The hits of sheet `s` only, or of every sheet in the workbook's order. */
export function bookHits(wb: Workbook, val: (s: number, r: number, c: number) => Value, o: FindOpts, scope: FindScope, s: number, editOnly = false): Hit[] {
  const out: Hit[] = [];
  wb.sheets.forEach((sh, i) => {
    if (scope === 'sheet' && i !== s) return;
    for (const [r, c] of sheetHits(sh, (r, c) => val(i, r, c), o, editOnly)) out.push([i, r, c]);
  });
  return out;
}

/** The first hit after the cell `at` in sheet, row, column order, wrapping to the first; null for none. */
export function nextHit(hits: readonly Hit[], at: Hit): Hit | null {
  const after = hits.find(([s, r, c]) => s > at[0] || (s === at[0] && (r > at[1] || (r === at[1] && c > at[2]))));
  return after ?? hits[0] ?? null;
}

/** Candidates of the current sheet (see `sheetHits`). */
export function candidates(o: FindOpts, editOnly = false): [number, number][] {
  const s = si();
  return sheetHits(sheet(), (r, c) => calc().cellVal(s, r, c), o, editOnly);
}

interface Bar { el: HTMLElement; q: HTMLInputElement; rep: HTMLInputElement; mc: HTMLInputElement; whole: HTMLInputElement; scope: HTMLSelectElement; info: HTMLElement }
let bar: Bar | null = null;

const opts = (): FindOpts => ({ q: bar!.q.value, mc: bar!.mc.checked, whole: bar!.whole.checked });

const scope = (): FindScope => (bar!.scope.value === 'book' ? 'book' : 'sheet');
const hits = (editOnly = false): Hit[] => bookHits(book(), (s, r, c) => calc().cellVal(s, r, c), opts(), scope(), si(), editOnly);

/** A hit on another sheet brings that sheet to the front; the keyboard stays in the bar. */
function show([s, r, c]: Hit): void {
  if (s !== si()) {
    if (ED.cur && !commitEdit()) return;
    const had = document.activeElement as HTMLElement | null;
    book().active = s;
    SG.pic = null;
    buildGrid();
    if (bar && !bar.el.isConnected) GR.ui?.wrap.before(bar.el);
    goTo(r, c);
    had?.focus({ preventScroll: true });
    return;
  }
  goTo(r, c);
}

function next(): void {
  const found = hits();
  bar!.info.textContent = found.length ? `${found.length} ditemukan` : 'Tidak ditemukan';
  const to = nextHit(found, [si(), SG.ar, SG.ac]);
  if (to) show(to);
}

function replaceOne(): void {
  const o = opts(), cell = sheet().cells[SG.ar + ',' + SG.ac];
  if (cell && cell.v !== '' && matches(editTxt(cell), o)) {
    step();
    storeText(SG.ar, SG.ac, replaced(editTxt(cell), o, bar!.rep.value));
    sheetChanged();
  }
  next();
}

function replaceAll(): void {
  const o = opts();
  const found = hits(true);
  if (!found.length) { bar!.info.textContent = 'Tidak ditemukan'; return; }
  // One step for every sheet: each write keeps its cell's record for undo.
  step();
  const wb = book();
  for (const [s, r, c] of found) storeText(r, c, replaced(editTxt(wb.sheets[s].cells[r + ',' + c]), o, bar!.rep.value), undefined, s);
  sheetChanged();
  bar!.info.textContent = `${found.length} diganti`;
  toast(`${found.length} sel diganti`);
}

function build(): Bar {
  const q = h('input', { type: 'search', class: 'notr', placeholder: 'Cari…', 'aria-label': 'Cari…' }) as HTMLInputElement;
  const rep = h('input', { type: 'text', class: 'notr', placeholder: 'Ganti dengan…', 'aria-label': 'Ganti dengan…' }) as HTMLInputElement;
  const mc = h('input', { type: 'checkbox' }) as HTMLInputElement;
  const whole = h('input', { type: 'checkbox' }) as HTMLInputElement;
  const scope = h('select', { class: 'fscope', title: 'Cari di', 'aria-label': 'Cari di' },
    h('option', { value: 'sheet' }, 'Lembar ini'), h('option', { value: 'book' }, 'Semua lembar')) as HTMLSelectElement;
  const info = h('span', { class: 'finfo', 'aria-live': 'polite' });
  const btn = (label: string, fn: () => void) => h('button', { type: 'button', class: 'btn', onclick: fn }, label);
  const el = h('div', { class: 'gfind', role: 'search' }, q, rep,
    h('label', { title: 'Aa' }, mc, 'Aa'), h('label', null, whole, 'Seluruh isi sel'), scope,
    btn('Berikutnya', next), btn('Ganti', replaceOne), btn('Ganti semua', replaceAll), info,
    h('button', { type: 'button', class: 'tb', ic: 'x', title: 'Tutup', 'aria-label': 'Tutup', onclick: closeFind }));
  const keys = (e: KeyboardEvent) => {
    if (e.key === 'Escape') { e.preventDefault(); e.stopPropagation(); closeFind(); }
    else if (e.key === 'Enter' && e.target === q) { e.preventDefault(); next(); }
  };
  q.addEventListener('keydown', keys);
  rep.addEventListener('keydown', keys);
  return { el, q, rep, mc, whole, scope, info };
}

/** Ctrl+F (search text selected) or Ctrl+H (focus in the replace field). */
export function openFind(replace: boolean): void {
  const ui = GR.ui;
  if (!ui) return;
  bar ??= build();
  if (!bar.el.isConnected) ui.wrap.before(bar.el);
  bar.el.hidden = false;
  if (replace) bar.rep.focus();
  else { bar.q.focus(); bar.q.select(); }
}

export function closeFind(): void {
  if (bar) bar.el.hidden = true;
  focusGrid();
}
