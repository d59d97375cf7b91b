// How a laid-out sheet table is cut into pages: the scale, the repeated rows and the column and row
// groups. Works on measured sizes only (pixels), so it is tested without a layout engine.

/** Measured table: column edges (n + 1 values from 0) and each row's top and bottom. */
export interface TableSize { colEdges: number[]; rowTop: number[]; rowBot: number[]; width: number; height: number }

export interface SheetPlan {
  k: number;
  /** Repeated rows at the top of every page and their height. */
  rep: number; hH: number;
  /** Column groups and row groups as [from, to) indices. */
  cols: [number, number][];
  rows: [number, number][];
}

/** The scale of the fit rule; only "whole sheet on one page" needs the table's height. */
export function scaleOf(width: number, height: number, cw: number, ch: number, fit: '' | 'w' | 'p' | undefined): number {
  return fit === 'w' ? Math.min(1, cw / width) : fit === 'p' ? Math.min(1, cw / width, ch / height) : 1;
}

/** Column groups that fit the content width at scale `k`. */
export function colGroups(colEdges: number[], k: number, cw: number): [number, number][] {
  const cols: [number, number][] = [];
  const nc = colEdges.length - 1;
  for (let a = 0; a < nc;) {
    let b = a + 1;
    while (b < nc && (colEdges[b + 1] - colEdges[a]) * k <= cw + 0.5) b++;
    cols.push([a, b]);
    a = b;
  }
  if (!cols.length) cols.push([0, Math.max(0, nc)]);
  return cols;
}

/** Row groups from row `from` over the first `n` measured rows, each within `room` px at scale `k`.
 *  Unless `done`, the last group stays open (a later row may still fit): `next` is where it starts. */
export function rowGroups(rowTop: number[], rowBot: number[], from: number, n: number, k: number, room: number, done: boolean): { rows: [number, number][]; next: number } {
  const rows: [number, number][] = [];
  let a = from;
  while (a < n) {
    let b = a + 1;
    while (b < n && (rowBot[b] - rowTop[a]) * k <= room) b++;
    if (b === n && !done) break;
    rows.push([a, b]);
    a = b;
  }
  return { rows, next: a };
}

/** Repeated rows (kept short of the last row) and their height. */
export function repOf(rowBot: number[], n: number, repSetting: number): { rep: number; hH: number } {
  const rep = Math.max(0, Math.min(repSetting | 0, n - 1));
  return { rep, hH: rep > 0 ? rowBot[rep - 1] : 0 };
}

/** The room left for body rows on a page of content height `ch`, half a pixel of rounding included. */
export const roomOf = (ch: number, hH: number, k: number): number => ch - hH * k + 0.5;

/** Cuts the table for a content box of cw × ch px with the fit rule and the repeated-row setting. */
export function planSheet(t: TableSize, cw: number, ch: number, fit: '' | 'w' | 'p' | undefined, repSetting: number): SheetPlan {
  const k = scaleOf(t.width, t.height, cw, ch, fit);
  const n = t.rowTop.length;
  const { rep, hH } = repOf(t.rowBot, n, repSetting);
  const { rows } = rowGroups(t.rowTop, t.rowBot, rep, n, k, roomOf(ch, hH, k), true);
  if (!rows.length) rows.push([0, n]);
  return { k, rep, hH, cols: colGroups(t.colEdges, k, cw), rows };
}
