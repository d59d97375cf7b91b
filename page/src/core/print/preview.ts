// The print-preview screen: paper, orientation, margins and (sheets) scaling beside the pages as they
// will print. Every change is stored at once and redrawn 120 ms after the last one; a build that a
// newer redraw or a close overtook is dropped.
import { S, type App } from '../state';
import { persistSoon } from '../persist';
import { h, userText } from '../ui/dom';
import { trTree } from '../i18n';
import { PRINTERS, isPaginator, pageSlices, type Paginator } from './registry';
import { boxCM, boxMM, mmPx, presetOf, type PvConf } from './conf';
import { printOut } from './print';
import { toast } from '../ui/toast';
import { PV_CTX } from './i18n';

export const REDRAW_DELAY = 120;

interface Preview {
  app: App;
  p: Paginator;
  root: HTMLElement;
  area: HTMLElement;
  list: HTMLElement;
  count: HTMLElement;
  timer?: ReturnType<typeof setTimeout>;
  /** Counts redraws; a build finishing under an older number is dropped. */
  gen: number;
}

let PV: Preview | null = null;

export const previewOpen = (): boolean => !!PV && PV.root.isConnected;

/** Closes the preview and cancels pending redraws. */
export function closePreview(): void {
  const pv = PV;
  if (!pv) return;
  PV = null;
  clearTimeout(pv.timer);
  pv.gen++;
  pv.root.remove();
  document.removeEventListener('keydown', onKey, true);
}

function onKey(e: KeyboardEvent): void {
  if (!PV || e.defaultPrevented) return;
  // A dialog opened from the preview (header and footer) takes its own keys.
  if (document.querySelector('.dlg-ov')) return;
  if (e.key === 'Escape') { e.preventDefault(); e.stopPropagation(); closePreview(); }
}

/** Builds the pages of the tool in front with its current layout. */
export async function buildPages(app: App = S.app): Promise<{ pages: HTMLElement[]; conf: PvConf } | null> {
  const p = PRINTERS[app];
  if (!isPaginator(p)) return null;
  const conf = p.conf();
  return { pages: await p.pages(conf), conf };
}

/** Prints the pages of the tool in front, exactly as the preview shows them. */
export async function printPages(app: App = S.app): Promise<void> {
  const built = await buildPages(app);
  if (!built) return;
  const { conf, pages } = built;
  // A hair under the paper height, so rounding never pushes a page's end onto a sheet of its own.
  for (const pg of pages) pg.style.height = `calc(${conf.H}mm - 1px)`;
  printOut(pages, { W: conf.W, H: conf.H });
}

function redrawSoon(): void {
  const pv = PV;
  if (!pv) return;
  clearTimeout(pv.timer);
  pv.timer = setTimeout(() => { void redraw(pv); }, REDRAW_DELAY);
}

async function redraw(pv: Preview): Promise<void> {
  const gen = ++pv.gen;
  const conf = pv.p.conf();
  const wPx = mmPx(conf.W), hPx = mmPx(conf.H);
  const z = Math.min(1, (pv.area.clientWidth - 48) / wPx);
  const box = (pg: HTMLElement) => {
    pg.style.transform = z < 1 ? `scale(${z})` : '';
    return h('div', { class: 'pv-box', style: `width:${wPx * z}px;height:${hPx * z}px` }, pg);
  };
  // Pages arrive a few at a time: the first ones replace the old pages, the rest are appended. Leaving
  // the loop when a newer redraw or a close overtook this one stops the paginator.
  let n = 0;
  try {
    for await (const pages of pageSlices(pv.p, conf)) {
      if (gen !== pv.gen || PV !== pv) return;
      if (n) pv.list.append(...pages.map(box));
      else pv.list.replaceChildren(...pages.map(box));
      n += pages.length;
    }
  } catch (e) { console.error(e); return; }
  if (gen !== pv.gen || PV !== pv) return;
  if (!n) pv.list.replaceChildren();
  pv.count.replaceChildren(h('span', { class: 'notr' }, String(n)), ' ', 'halaman');
  trTree(pv.count);
}

/** Shows the preview over everything; a preview already open is replaced. */
export function openPreview(app: App = S.app): void {
  const p = PRINTERS[app];
  if (!isPaginator(p)) return;
  closePreview();
  const c = p.conf();
  const opt = (v: string, label: string, on: boolean, notr = false) => h('option', { value: v, selected: on, class: notr ? 'notr' : undefined }, label);
  const paper = h('select', { class: 'pv-sz' }, p.papers.map(([k, label]) => opt(k, label, k === c.sz, true)));
  const orient = h('select', { class: 'pv-or' }, opt('p', 'Tegak', c.or === 'p'), opt('l', 'Mendatar', c.or === 'l'));
  const preset = h('select', { class: 'pv-mp' }, p.presets.map((x) => opt(x.name, x.name, false)), opt('', 'Kustom', false));
  preset.value = presetOf(p.presets, c);
  const box = (cls: string, mm: number) => h('input', { type: 'number', class: cls, step: '0.1', min: '0', max: '8', value: boxCM(mm) });
  const mt = box('pv-mt', c.mt), mb = box('pv-mb', c.mb), ml = box('pv-ml', c.ml), mr = box('pv-mr', c.mr);
  const fit = h('select', { class: 'pv-fit' }, opt('', 'Ukuran asli (100%)', !c.fit), opt('w', 'Muatkan semua kolom dalam 1 halaman', c.fit === 'w'), opt('p', 'Muatkan seluruh lembar dalam 1 halaman', c.fit === 'p'));
  const grid = h('input', { type: 'checkbox', class: 'pv-grid', checked: c.grid === 1 });
  const ctr = h('input', { type: 'checkbox', class: 'pv-ctr', checked: c.ctr === 1 });
  const count = h('div', { class: 'pv-count', 'aria-live': 'polite' });
  const list = h('div', { class: 'pv-pages' });
  const area = h('div', { class: 'pv-area' }, list);

  const store = () => {
    const cur = p.conf();
    const next: PvConf = { ...cur, sz: paper.value, or: orient.value === 'l' ? 'l' : 'p', mt: boxMM(mt.value), mb: boxMM(mb.value), ml: boxMM(ml.value), mr: boxMM(mr.value) };
    if (p.scaling) Object.assign(next, { fit: fit.value as PvConf['fit'], grid: grid.checked ? 1 : 0, ctr: ctr.checked ? 1 : 0 });
    p.store(next);
    persistSoon();
    redrawSoon();
  };
  preset.addEventListener('change', () => {
    const pr = p.presets.find((x) => x.name === preset.value);
    if (pr) [mt, mb, ml, mr].forEach((b, i) => { b.value = boxCM(pr.m[i]); });
    store();
  });
  for (const b of [mt, mb, ml, mr]) b.addEventListener('input', () => { preset.value = ''; store(); });
  for (const el of [paper, orient, fit, grid, ctr]) el.addEventListener('change', store);

  const printBtn = h('button', { class: 'btn pri pv-print', onclick: () => { void printPages(app); } }, 'Cetak');
  const side = h('div', { class: 'pv-side' },
    h('h2', null, 'Pratinjau cetak'),
    printBtn,
    h('label', null, 'Ukuran kertas', paper),
    h('label', null, 'Orientasi', orient),
    h('label', null, 'Margin', preset),
    h('div', { class: 'pv-m' }, h('label', null, 'Atas (cm)', mt), h('label', null, 'Bawah (cm)', mb), h('label', null, 'Kiri (cm)', ml), h('label', null, 'Kanan (cm)', mr)),
    p.scaling ? [h('label', null, 'Skala', fit), h('label', { class: 'chk' }, grid, 'Cetak garis kisi'), h('label', { class: 'chk' }, ctr, 'Tengahkan di halaman')] : null,
    p.extra ? p.extra(() => redrawSoon()) : null,
    count,
    h('div', { class: 'pv-gap' }),
    h('button', { class: 'btn pv-close', onclick: closePreview }, 'Tutup'),
  );
  const root = h('div', { class: 'pv', role: 'region', 'aria-label': 'Pratinjau cetak', 'data-trc': PV_CTX }, side, area);
  document.body.append(root);
  trTree(root);
  PV = { app, p, root, area, list, count, gen: 0 };
  document.addEventListener('keydown', onKey, true);
  printBtn.focus();
  void redraw(PV);
}

/** Ctrl+P, "Cetak / PDF", the print buttons and the "PDF" entries: decks print at once, documents and
 *  sheets open the preview; inside the preview it prints. */
export function doPrint(): void {
  if (previewOpen() && PV) { void printPages(PV.app); return; }
  const app = S.app;
  const p = PRINTERS[app];
  if (!p) return;
  if (isPaginator(p)) openPreview(app);
  else void printDirect(app);
}

async function printDirect(app: App): Promise<void> {
  const p = PRINTERS[app];
  if (!p || isPaginator(p)) return;
  const { pages, paper } = await p.pages();
  // This note stays Indonesian in every language.
  if (p.note) toast(userText(p.note), 4000);
  printOut(pages, paper);
}
