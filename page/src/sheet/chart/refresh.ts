// Charts follow their cells: half a second after the last change in the sheet tool, every chart
// whose data differs from the data of its last drawing is drawn again.
import { persistLater } from '../../core/persist';
import { debounce } from '../../core/util';
import type { Picture, Workbook } from '../engine';
import { book, hasBook } from '../editor';
import { renderSheetImgs } from '../pictures';
import { dataOf, sigOf } from './source';
import { drawingOf, pngOf } from './png';

export const REFRESH_MS = 500;

interface Redraw { si: number; old: Picture; svg: string; sig: string }

/** The charts of a workbook whose data changed, with their new drawings. Charts whose range gives
 *  no data keep their last image. */
export function staleCharts(wb: Workbook): Redraw[] {
  const out: Redraw[] = [];
  wb.sheets.forEach((sh, si) => {
    for (const p of sh.imgs ?? []) {
      if (!p.ch) continue;
      const d = dataOf(wb, p.ch);
      if (!d) continue;
      const sig = sigOf(d);
      if (sig !== p.ch.sig) out.push({ si, old: p, svg: drawingOf(p.ch, d), sig });
    }
  });
  return out;
}

/** Draws the stale charts again and stores them; not a user change (no step, the item stays as it was). */
export async function refreshCharts(): Promise<void> {
  if (!hasBook()) return;
  const wb = book();
  const todo = staleCharts(wb);
  if (!todo.length) return;
  const done: [Redraw, string][] = [];
  for (const r of todo) {
    try { done.push([r, await pngOf(r.svg)]); } catch (e) { console.error(e); }
  }
  let changed = false;
  for (const [r, src] of done) {
    const sh = wb.sheets[r.si];
    // Pictures are replaced, never changed: the same record means nothing moved it meanwhile.
    if (!sh?.imgs?.includes(r.old)) continue;
    sh.imgs = sh.imgs.map((p) => (p === r.old ? { ...p, src, ch: { ...p.ch!, sig: r.sig } } : p));
    changed = true;
  }
  if (!changed) return;
  if (hasBook() && book() === wb) renderSheetImgs();
  persistLater();
}

/** Called by every change while the sheet tool is in front. */
export const chartsSoon = debounce(() => { void refreshCharts(); }, REFRESH_MS);
