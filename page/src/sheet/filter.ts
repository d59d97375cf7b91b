// The autofilter: turning it on over the selection or the current region, the rows it hides, the ▾
// buttons of its header row, and the value dialog of a column (with its sort buttons).
import { dialog, h, toast } from '../core/ui';
import { addr, cmpv, COLN, lit, type AutoFilter, type Sheet } from './engine';
import { SG, book, buildGrid, calc, hasBook, nsel, sheet, si, step } from './editor';
import { GR, GRIDHOOKS, rectOf, tdIf } from './grid';
import { SELHOOKS } from './sel';
import { ED, commitEdit, focusGrid } from './editbox';
import { shownText } from './cellstyle';
import { sortSel } from './structcmds';

const REGION_PASSES = 500;
type Q = { r1: number; c1: number; r2: number; c2: number };

/** The current region around (r, c): the rectangle grows by a row or column on each side whose
 *  neighbouring row or column (corners included) holds a value, until nothing changes. */
export function currentRegion(sh: Sheet, r: number, c: number): Q {
  const has = (rr: number, cc: number) => rr >= 0 && cc >= 0 && (sh.cells[rr + ',' + cc]?.v ?? '') !== '';
  const q = { r1: r, c1: c, r2: r, c2: c };
  for (let pass = 0; pass < REGION_PASSES; pass++) {
    let grew = false;
    const rowHas = (rr: number) => { for (let cc = q.c1 - 1; cc <= q.c2 + 1; cc++) if (has(rr, cc)) return true; return false; };
    const colHas = (cc: number) => { for (let rr = q.r1 - 1; rr <= q.r2 + 1; rr++) if (has(rr, cc)) return true; return false; };
    if (q.r1 > 0 && rowHas(q.r1 - 1)) { q.r1--; grew = true; }
    if (q.r2 < sh.rows - 1 && rowHas(q.r2 + 1)) { q.r2++; grew = true; }
    if (q.c1 > 0 && colHas(q.c1 - 1)) { q.c1--; grew = true; }
    if (q.c2 < sh.cols - 1 && colHas(q.c2 + 1)) { q.c2++; grew = true; }
    if (!grew) break;
  }
  return q;
}

/** The selection, or for one cell the region around it. */
export function tableRange(): Q {
  const q = nsel();
  return q.r1 === q.r2 && q.c1 === q.c2 ? currentRegion(sheet(), SG.ar, SG.ac) : q;
}

/** The last row of the filter table: the last row with a value in one of the filter's columns. */
export function filterEnd(sh: Sheet, af: AutoFilter): number {
  // The evaluator knows where values stand: no need to read a million keys.
  const s = hasBook() ? book().sheets.indexOf(sh) : -1;
  if (s >= 0) return Math.max(af.r, calc().lastValueRow(s, af.c1, af.c2));
  let last = af.r;
  for (const k in sh.cells) {
    const p = k.indexOf(','), r = +k.slice(0, p), c = +k.slice(p + 1);
    if (r > last && c >= af.c1 && c <= af.c2 && sh.cells[k].v !== '') last = r;
  }
  return last;
}

/** Text a cell of sheet index s shows (the filter compares these). */
function shownAt(sh: Sheet, s: number, r: number, c: number): string {
  const cell = sh.cells[r + ',' + c];
  return cell && cell.v !== '' ? shownText(cell, calc().cellVal(s, r, c), false) : '';
}

/** Rows of the filter table that show, in a column with criteria, a text outside its allowed list. */
export function hiddenByFilter(sh: Sheet, s: number): Set<number> {
  const out = new Set<number>();
  const af = sh.af;
  if (!af?.crit) return out;
  const cols = Object.entries(af.crit).map(([c, l]) => [+c, new Set(l)] as const).filter(([c]) => c >= af.c1 && c <= af.c2);
  if (!cols.length) return out;
  const end = filterEnd(sh, af);
  for (let r = af.r + 1; r <= end; r++) {
    for (const [c, ok] of cols) if (!ok.has(shownAt(sh, s, r, c))) { out.add(r); break; }
  }
  return out;
}

GRIDHOOKS.filterHidden = (sh) => {
  const s = book().sheets.indexOf(sh);
  return s < 0 || !sh.af ? new Set() : hiddenByFilter(sh, s);
};

const done = (): boolean => !ED.cur || commitEdit();

/** Toolbar filter button, Ctrl+Shift+L and Data menu "Filter": on over the table, or off. */
export function toggleFilter(): void {
  if (!hasBook() || !done()) return;
  const sh = sheet();
  if (sh.af) {
    step('meta');
    sh.af = null;
    buildGrid();
    toast('Filter dimatikan');
    return;
  }
  const q = tableRange();
  if (q.r1 === q.r2 && !sh.cells[q.r1 + ',' + q.c1]) { toast('Pilih tabel (dengan baris judul) dulu', 3500); return; }
  setFilter(q);
  toast('Filter aktif: klik tombol ▾ di baris judul', 3500);
}

/** The autofilter over a range with no criteria (one step). */
export function setFilter(q: Q): void {
  step('meta');
  sheet().af = { r: q.r1, c1: q.c1, c2: q.c2, crit: {} };
  buildGrid();
}

/** "Hapus semua filter": every column's criteria go. */
export function clearFilters(): void {
  const sh = sheet();
  if (!sh.af?.crit || !Object.keys(sh.af.crit).length) return;
  step('meta');
  sh.af = { ...sh.af, crit: {} };
  buildGrid();
  toast('Semua baris ditampilkan', 2000);
}

export const hasCriteria = (): boolean => !!sheet().af?.crit && Object.keys(sheet().af!.crit!).length > 0;

/** The distinct shown texts of column c in the filter table: the empty text last, the others by value. */
export function columnValues(sh: Sheet, s: number, af: AutoFilter, c: number): string[] {
  const seen = new Set<string>();
  const end = filterEnd(sh, af);
  for (let r = af.r + 1; r <= end; r++) seen.add(shownAt(sh, s, r, c));
  return [...seen].sort((a, b) => (a === '' ? 1 : b === '' ? -1 : cmpv(lit(a), lit(b)) || (a < b ? -1 : a > b ? 1 : 0)));
}

/** The value dialog of column c. */
export async function filterDialog(c: number): Promise<void> {
  if (!done()) return;
  const sh = sheet(), s = si(), af = sh.af;
  if (!af) return;
  const values = columnValues(sh, s, af, c);
  const allowed = af.crit?.[c] ? new Set(af.crit[c]) : null;
  const head = shownAt(sh, s, af.r, c) || 'kolom ' + COLN(c);
  const boxes = values.map((v) => {
    const cb = h('input', { type: 'checkbox', checked: !allowed || allowed.has(v) }) as HTMLInputElement;
    const row = h('label', { class: 'fval' }, cb, h('span', { class: v === '' ? '' : 'notr' }, v === '' ? '(Kosong)' : v));
    return { v, cb, row };
  });
  const all = h('input', { type: 'checkbox', checked: !allowed || boxes.every((b) => b.cb.checked) }) as HTMLInputElement;
  const shownBoxes = () => boxes.filter((b) => !b.row.hidden);
  all.addEventListener('change', () => { for (const b of shownBoxes()) b.cb.checked = all.checked; });
  const search = h('input', { type: 'search', placeholder: 'Cari nilai…', 'aria-label': 'Cari nilai…' }) as HTMLInputElement;
  search.addEventListener('input', () => {
    const t = search.value.toLowerCase();
    for (const b of boxes) b.row.hidden = !!t && !b.v.toLowerCase().includes(t);
  });
  const table = { r1: af.r, c1: af.c1, r2: filterEnd(sh, af), c2: af.c2 };
  let close: ((r: string | null) => void) | null = null;
  const sortBtn = (label: string, desc: boolean) => h('button', { type: 'button', class: 'btn', onclick: () => { close?.('sort' + (desc ? 'D' : 'A')); } }, label);
  const res = await dialog({
    title: h('span', null, 'Filter: ', h('span', { class: 'notr' }, head)), ok: 'Terapkan',
    extra: allowed ? { label: 'Hapus filter kolom ini' } : null,
    body: [h('div', { class: 'fsort' }, sortBtn('Urutkan A → Z', false), sortBtn('Urutkan Z → A', true)), search,
      h('label', { class: 'fval' }, all, '(Pilih semua)'), h('div', { class: 'fvals' }, ...boxes.map((b) => b.row))],
    onOpen: (_d, cl) => { close = cl; search.focus(); },
  });
  if (!res) return;
  if (res.r === 'sortA' || res.r === 'sortD') {
    // The rows under the header across the filter's columns, by this column.
    sortSel(res.r === 'sortD', { ...table, r1: table.r1 + 1 }, c);
    return;
  }
  const ticked = boxes.filter((b) => b.cb.checked).map((b) => b.v);
  const crit = { ...(af.crit ?? {}) };
  if (res.r === 'extra' || ticked.length === values.length) delete crit[c];
  else crit[c] = ticked;
  step('meta');
  sh.af = { ...af, crit };
  buildGrid();
  const n = hiddenByFilter(sh, s).size;
  toast(n ? `${n} baris disembunyikan oleh filter` : 'Semua baris ditampilkan', 2000);
  focusGrid();
}

// ---- the ▾ buttons of the header row --------------------------------------------------------------

const buttons = new Map<number, HTMLButtonElement>();

function placeButtons(): void {
  const ui = GR.ui;
  if (!ui || !hasBook()) return;
  const af = sheet().af;
  const want = new Set<number>();
  if (af) for (let c = af.c1; c <= af.c2; c++) if (tdIf(af.r, c)) want.add(c);
  for (const [c, b] of buttons) if (!want.has(c)) { b.remove(); buttons.delete(c); }
  if (!af) return;
  for (const c of want) {
    let b = buttons.get(c);
    if (!b) {
      const col = c;
      b = h('button', { type: 'button', class: 'gfb', title: 'Filter', 'aria-label': 'Filter ' + addr(af.r, c) }, '▾') as HTMLButtonElement;
      b.addEventListener('pointerdown', (e) => { e.stopPropagation(); e.preventDefault(); });
      b.addEventListener('click', (e) => { e.stopPropagation(); void filterDialog(col); });
      buttons.set(c, b);
    }
    if (!b.isConnected) ui.layer.appendChild(b);
    const rc = rectOf(af.r, c, af.r, c);
    if (!rc) { b.hidden = true; continue; }
    b.hidden = false;
    b.classList.toggle('on', !!af.crit?.[c]);
    b.style.left = rc.x + rc.w - 18 + 'px';
    b.style.top = rc.y + Math.max(0, (rc.h - 18) / 2) + 'px';
  }
}
GRIDHOOKS.painted.push(placeButtons);
SELHOOKS.push(placeButtons);
