// Commands on the view of the sheet: zoom, show formulas, frozen panes, and the sheet tabs
// (switching and adding sheets).
import { toast, h } from '../core/ui';
import { persistSoon } from '../core/persist';
import { addr, defaultSheet, FRZ_C_MAX, FRZ_R_MAX, MAX_SHEETS } from './engine';
import { SG, book, calc, hasBook, selectCell, sheet, si, step } from './editor';
import { GR, applyFreeze, buildGrid, ensure, refreshCells } from './grid';
import { renderSel } from './sel';
import { ED, commitEdit, focusGrid } from './editbox';

export const ZOOMS = [50, 75, 100, 125, 150, 200];

/** Zoom 0.5 to 2 in steps of 0.1: frozen panes re-derived, the active cell kept in view, a toast. */
export function setZoom(v: number): void {
  const zv = Math.round(Math.max(0.5, Math.min(2, v)) * 10) / 10;
  if (zv === SG.zoom || !GR.ui) return;
  const ui = GR.ui;
  // The view keeps its place in the sheet: the scroll offsets scale with the zoom.
  const fy = ui.wrap.scrollTop / SG.zoom, fx = ui.wrap.scrollLeft / SG.zoom;
  SG.zoom = zv;
  ui.wrap.scrollTop = fy * zv;
  ui.wrap.scrollLeft = fx * zv;
  applyFreeze();
  toast(`Perbesaran ${Math.round(zv * 100)}%`, 1200);
}

/** Ctrl+` and the View menu: formulas shown in their cells, or their results. */
export function toggleFormulas(): void {
  SG.showF = !SG.showF;
  refreshCells();
  renderSel();
  toast(SG.showF ? 'Menampilkan rumus' : 'Menampilkan hasil', 1500);
}

/** Freezes r rows and c columns (0, 0 unfreezes); the grid scrolls to the top-left. No undo step. */
export function freeze(r: number, c: number): void {
  if (!hasBook()) return;
  const sh = sheet();
  r = Math.max(0, Math.min(FRZ_R_MAX, r, sh.rows - 1));
  c = Math.max(0, Math.min(FRZ_C_MAX, c, sh.cols - 1));
  sh.frz = r || c ? { r, c } : null;
  if (GR.ui) { GR.ui.wrap.scrollTop = 0; GR.ui.wrap.scrollLeft = 0; }
  applyFreeze();
  persistSoon();
  toast(sh.frz ? 'Baris/kolom dibekukan. Gulir untuk mencoba.' : 'Bekuan dilepas');
}

/** The View menu's freeze entries, the current one ticked. */
export function freezeItems(): { label: string; fn: () => void; on?: boolean; dis?: boolean }[] {
  const f = hasBook() ? sheet().frz : null;
  const at = addr(SG.ar, SG.ac);
  return [
    { label: 'Bekukan baris atas', fn: () => freeze(1, 0), on: !!f && f.r === 1 && f.c === 0 },
    { label: 'Bekukan kolom pertama', fn: () => freeze(0, 1), on: !!f && f.r === 0 && f.c === 1 },
    { label: 'Bekukan di atas & kiri sel ' + at, fn: () => freeze(SG.ar, SG.ac), on: !!f && !(f.r === 1 && f.c === 0) && !(f.r === 0 && f.c === 1), dis: SG.ar === 0 && SG.ac === 0 },
    { label: 'Lepas bekuan', fn: () => freeze(0, 0), dis: !f },
  ];
}

/** Ends an edit before a tab acts; false when the edit must stay open. */
const ended = (): boolean => !ED.cur || commitEdit();

/** Another sheet comes to the front with A1 selected; the choice is saved (no undo step). */
export function switchSheet(i: number): void {
  if (!hasBook() || i === si() || !book().sheets[i] || !ended()) return;
  book().active = i;
  SG.pic = null;
  selectCell(0, 0);
  if (GR.ui) { GR.ui.wrap.scrollTop = 0; GR.ui.wrap.scrollLeft = 0; }
  buildGrid();
  persistSoon();
  focusGrid();
}

/** "＋": a new sheet under the next default name, appended and shown. One step. */
export function addSheet(): void {
  if (!hasBook() || !ended()) return;
  const wb = book();
  if (wb.sheets.length >= MAX_SHEETS) { toast('Maksimal 100 lembar per buku kerja', 4000); return; }
  step('list');
  calc().addSheet(defaultSheet(wb));
  wb.active = wb.sheets.length - 1;
  selectCell(0, 0);
  if (GR.ui) { GR.ui.wrap.scrollTop = 0; GR.ui.wrap.scrollLeft = 0; }
  buildGrid();
  persistSoon();
  focusGrid();
}

/** The sheet tabs below the grid: one per sheet (names are user content) and "＋". */
export function drawTabs(): void {
  const ui = GR.ui;
  if (!ui || !hasBook()) return;
  const wb = book(), cur = si();
  ui.tabs.replaceChildren(
    ...wb.sheets.map((sh, i) => h('button', { type: 'button', class: 'stab' + (i === cur ? ' cur' : ''), 'data-i': String(i), onclick: () => switchSheet(i) },
      h('span', { class: 'notr' }, sh.name))),
    h('button', { type: 'button', class: 'stab add', title: 'Tambah lembar', 'aria-label': 'Tambah lembar', ic: 'plus', onclick: addSheet }),
  );
  // The current tab in view, scrolling the strip only (never the areas around it).
  const tab = ui.tabs.querySelector<HTMLElement>('.stab.cur');
  if (tab) {
    const l = tab.offsetLeft - ui.tabs.offsetLeft, r = l + tab.offsetWidth;
    if (l < ui.tabs.scrollLeft) ui.tabs.scrollLeft = l;
    else if (r > ui.tabs.scrollLeft + ui.tabs.clientWidth) ui.tabs.scrollLeft = r - ui.tabs.clientWidth;
  }
}

/** Keeps the active cell in view after the window's size changed. */
export function keepActive(): void { ensure(SG.ar, SG.ac); renderSel(); }
