// The find and replace bar of the sheet: matching over the stored cells of the current sheet (their
// edit text or their displayed text), "Berikutnya", "Ganti" and "Ganti semua".
import { h, toast } from '../core/ui';
import { editTxt, type Cell } from './engine';
import { SG, calc, sheet, sheetChanged, si, step, storeText } from './editor';
import { GR } from './grid';
import { goTo } from './nav';
import { focusGrid } from './editbox';
import { shownText } from './cellstyle';

export interface FindOpts { q: string; mc: boolean; whole: boolean }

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

/** Candidates: stored cells of the sheet in shown rows and columns with a value whose edit text (or,
 *  unless `editOnly`, displayed text) matches; by row, then column. */
export function candidates(o: FindOpts, editOnly = false): [number, number][] {
  const sh = sheet(), s = si();
  const out: [number, number][] = [];
  for (const k in sh.cells) {
    const cell: Cell = sh.cells[k];
    if (cell.v === '') continue;
    const p = k.indexOf(','), r = +k.slice(0, p), c = +k.slice(p + 1);
    if (sh.hr[r] || sh.hc[c]) continue;
    if (matches(editTxt(cell), o) || (!editOnly && matches(shownText(cell, calc().cellVal(s, r, c), false), o))) out.push([r, c]);
  }
  return out.sort((a, b) => a[0] - b[0] || a[1] - b[1]);
}

interface Bar { el: HTMLElement; q: HTMLInputElement; rep: HTMLInputElement; mc: HTMLInputElement; whole: HTMLInputElement; info: HTMLElement }
let bar: Bar | null = null;

const opts = (): FindOpts => ({ q: bar!.q.value, mc: bar!.mc.checked, whole: bar!.whole.checked });

function next(): void {
  const found = candidates(opts());
  bar!.info.textContent = found.length ? `${found.length} ditemukan` : 'Tidak ditemukan';
  if (!found.length) return;
  const after = found.find(([r, c]) => r > SG.ar || (r === SG.ar && c > SG.ac)) ?? found[0];
  goTo(after[0], after[1]);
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
  const found = candidates(o, true);
  if (!found.length) { bar!.info.textContent = 'Tidak ditemukan'; return; }
  step();
  const sh = sheet();
  for (const [r, c] of found) storeText(r, c, replaced(editTxt(sh.cells[r + ',' + c]), o, bar!.rep.value));
  sheetChanged();
  bar!.info.textContent = `${found.length} diganti`;
  toast(`${found.length} sel diganti`);
}

function build(): Bar {
  const q = h('input', { type: 'search', class: 'notr', placeholder: 'Cari…', 'aria-label': 'Cari…' }) as HTMLInputElement;
  const rep = h('input', { type: 'text', class: 'notr', placeholder: 'Ganti dengan…', 'aria-label': 'Ganti dengan…' }) as HTMLInputElement;
  const mc = h('input', { type: 'checkbox' }) as HTMLInputElement;
  const whole = h('input', { type: 'checkbox' }) as HTMLInputElement;
  const info = h('span', { class: 'finfo', 'aria-live': 'polite' });
  const btn = (label: string, fn: () => void) => h('button', { type: 'button', class: 'btn', onclick: fn }, label);
  const el = h('div', { class: 'gfind', role: 'search' }, q, rep,
    h('label', { title: 'Aa' }, mc, 'Aa'), h('label', null, whole, 'Seluruh isi sel'),
    btn('Berikutnya', next), btn('Ganti', replaceOne), btn('Ganti semua', replaceAll), info,
    h('button', { type: 'button', class: 'tb', ic: 'x', title: 'Tutup', 'aria-label': 'Tutup', onclick: closeFind }));
  const keys = (e: KeyboardEvent) => {
    if (e.key === 'Escape') { e.preventDefault(); e.stopPropagation(); closeFind(); }
    else if (e.key === 'Enter' && e.target === q) { e.preventDefault(); next(); }
  };
  q.addEventListener('keydown', keys);
  rep.addEventListener('keydown', keys);
  return { el, q, rep, mc, whole, info };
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
