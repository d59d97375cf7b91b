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

/** Cuts the table for a content box of cw × ch px with the fit rule and the repeated-row setting. */
export function planSheet(t: TableSize, cw: number, ch: number, fit: '' | 'w' | 'p' | undefined, repSetting: number): SheetPlan {
  const k = fit === 'w' ? Math.min(1, cw / t.width) : fit === 'p' ? Math.min(1, cw / t.width, ch / t.height) : 1;
  const n = t.rowTop.length;
  const rep = Math.max(0, Math.min(repSetting | 0, n - 1));
  const hH = rep > 0 ? t.rowBot[rep - 1] : 0;
  const cols: [number, number][] = [];
  const nc = t.colEdges.length - 1;
  for (let a = 0; a < nc;) {
    let b = a + 1;
    while (b < nc && (t.colEdges[b + 1] - t.colEdges[a]) * k <= cw + 0.5) b++;
    cols.push([a, b]);
    a = b;
  }
  const rows: [number, number][] = [];
  const room = ch - hH * k + 0.5;
  for (let a = rep; a < n;) {
    let b = a + 1;
    while (b < n && (t.rowBot[b] - t.rowTop[a]) * k <= room) b++;
    rows.push([a, b]);
    a = b;
  }
  if (!rows.length) rows.push([0, n]);
  if (!cols.length) cols.push([0, Math.max(0, nc)]);
  return { k, rep, hH, cols, rows };
}
