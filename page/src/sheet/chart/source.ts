// A chart's data read from the workbook, its signature, and the settings as they are stored.
import { calcFor, FErr, type ChartSettings, type Value, type Workbook } from '../engine';
import { shownText } from '../cellstyle';
import { buildData, readGrid, KEPT_COLS, KEPT_ROWS, NEW_COLS, NEW_ROWS, type ChartData, type GV, type Grid } from './data';
import { chartType } from './svg';

/** A computed value as the guesses see it: numbers stay numbers, everything else is its text. */
function gv(v: Value): GV {
  if (v === null) return '';
  if (typeof v === 'number') return Number.isFinite(v) ? v : '#NUM!';
  if (typeof v === 'string') return v;
  if (typeof v === 'boolean') return v ? 'TRUE' : 'FALSE';
  return v instanceof FErr ? v.t : '';
}

/** The grid of a range of a sheet; `fresh` for a new chart (the smaller limit). */
export function sheetGrid(wb: Workbook, R: ChartSettings['R'], fresh: boolean): Grid | null {
  const sh = wb.sheets[R.si];
  if (!sh) return null;
  const calc = calcFor(wb);
  const read = (r: number, c: number): { v: GV; t: string } => {
    const cell = sh.cells[r + ',' + c];
    if (!cell) return { v: '', t: '' };
    const v = calc.cellVal(R.si, r, c);
    return { v: gv(v), t: shownText(cell, v, false) };
  };
  return readGrid(read, R, sh.rows, sh.cols, fresh ? NEW_ROWS : KEPT_ROWS, fresh ? NEW_COLS : KEPT_COLS);
}

/** The data a chart's settings give now (overrides applied), or null. */
export function dataOf(wb: Workbook, ch: ChartSettings, fresh = false): ChartData | null {
  const g = sheetGrid(wb, ch.R, fresh);
  return g ? buildData(g, ch.by, ch.sn) : null;
}

/** The serialised data: a chart is redrawn when it differs from the one stored. */
export const sigOf = (d: ChartData): string => JSON.stringify(d);

/** Settings as stored: the type checked, texts cut to their limits, the data's signature. */
export function storedSettings(ch: ChartSettings, d: ChartData): ChartSettings {
  const out: ChartSettings = {
    R: { ...ch.R }, type: chartType(ch.type), title: (ch.title ?? '').slice(0, 200), by: d.by,
    xt: (ch.xt ?? '').slice(0, 80), yt: (ch.yt ?? '').slice(0, 80), sig: sigOf(d),
  };
  if (ch.sn?.some((x) => typeof x === 'string' && x)) out.sn = ch.sn.slice(0, 50).map((x) => (typeof x === 'string' && x ? x.slice(0, 80) : null));
  return out;
}

/** A workbook title as a file name: characters files may not hold removed, or "Tanpa judul". */
export function fileTitle(title: string): string {
  return title.replace(/[\\/:*?"<>|]/g, '').trim() || 'Tanpa judul';
}
