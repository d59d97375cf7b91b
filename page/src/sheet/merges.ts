// Merged blocks on the grid: finding the block over a cell, keeping a window of rendered rows
// or columns from cutting a block, and growing a selection over the blocks it touches.
import type { Quad } from './engine/model';

/** Selection corners as the user made them: anchor (r1, c1), moving corner (r2, c2). */
export interface Sel { r1: number; c1: number; r2: number; c2: number }

/** Corners sorted so that r1 ≤ r2 and c1 ≤ c2. */
export const norm = (s: Sel): Sel =>
  ({ r1: Math.min(s.r1, s.r2), c1: Math.min(s.c1, s.c2), r2: Math.max(s.r1, s.r2), c2: Math.max(s.c1, s.c2) });

const CHUNK = 5; // rows per bucket: 32

/** The blocks of a sheet by buckets of 32 rows: a cell's block is found among the few of its bucket. */
export class MergeIndex {
  private readonly rowsOf = new Map<number, Quad[]>();
  readonly blocks: readonly Quad[];

  constructor(merges: readonly Quad[]) {
    this.blocks = merges;
    for (const q of merges) {
      for (let b = q[0] >> CHUNK; b <= q[2] >> CHUNK; b++) {
        const list = this.rowsOf.get(b);
        if (list) list.push(q); else this.rowsOf.set(b, [q]);
      }
    }
  }

  get any(): boolean { return this.blocks.length > 0; }

  /** The block covering cell (r, c), or null. */
  at(r: number, c: number): Quad | null {
    const list = this.rowsOf.get(r >> CHUNK);
    if (!list) return null;
    for (const q of list) if (r >= q[0] && r <= q[2] && c >= q[1] && c <= q[3]) return q;
    return null;
  }

  /** Every block with a row in r1..r2 (each once). */
  inRows(r1: number, r2: number): Quad[] {
    if (!this.any) return [];
    if (((r2 >> CHUNK) - (r1 >> CHUNK)) > this.blocks.length) return this.blocks.filter((q) => q[2] >= r1 && q[0] <= r2);
    const seen = new Set<Quad>();
    for (let b = r1 >> CHUNK; b <= r2 >> CHUNK; b++) {
      for (const q of this.rowsOf.get(b) ?? []) if (q[2] >= r1 && q[0] <= r2) seen.add(q);
    }
    return [...seen];
  }
}

/** Widens a span a..b of one axis (0: rows, 1: columns) until no block of `blocks` crosses its
 *  first or last line; blocks that do not reach into the other axis' span `o1..o2` are ignored. */
export function cutSpan(a: number, b: number, blocks: readonly Quad[], axis: 0 | 1, o1 = 0, o2 = Infinity): [number, number] {
  const lo = axis === 0 ? 0 : 1, hi = axis === 0 ? 2 : 3, olo = axis === 0 ? 1 : 0, ohi = axis === 0 ? 3 : 2;
  for (let changed = true, pass = 0; changed && pass < 100; pass++) {
    changed = false;
    for (const q of blocks) {
      if (q[ohi] < o1 || q[olo] > o2) continue;
      if (q[lo] < a && q[hi] >= a) { a = q[lo]; changed = true; }
      if (q[lo] <= b && q[hi] > b) { b = q[hi]; changed = true; }
    }
  }
  return [a, b];
}

/** The count n of leading rows to build so that it never ends inside a block, capped at `rows`. */
export function rowsCut(n: number, blocks: readonly Quad[], rows: number): number {
  for (let changed = true; changed;) {
    changed = false;
    for (const q of blocks) if (q[0] < n && q[2] >= n) { n = q[2] + 1; changed = true; }
  }
  return Math.min(n, rows);
}

/** Snaps the active cell to the top-left of its block and grows the selection over every block it
 *  touches (at most 50 passes); the corners keep the direction the user made them in. */
export function fixSel(sel: Sel, ar: number, ac: number, idx: MergeIndex): { sel: Sel; ar: number; ac: number } {
  if (!idx.any) return { sel, ar, ac };
  const own = idx.at(ar, ac);
  if (own) { ar = own[0]; ac = own[1]; }
  const n = norm(sel);
  for (let pass = 0; pass < 50; pass++) {
    let changed = false;
    for (const q of idx.inRows(n.r1, n.r2)) {
      if (q[3] < n.c1 || q[1] > n.c2) continue;
      if (q[0] < n.r1) { n.r1 = q[0]; changed = true; }
      if (q[1] < n.c1) { n.c1 = q[1]; changed = true; }
      if (q[2] > n.r2) { n.r2 = q[2]; changed = true; }
      if (q[3] > n.c2) { n.c2 = q[3]; changed = true; }
    }
    if (!changed) break;
  }
  const down = sel.r2 >= sel.r1, right = sel.c2 >= sel.c1;
  return {
    sel: { r1: down ? n.r1 : n.r2, r2: down ? n.r2 : n.r1, c1: right ? n.c1 : n.c2, c2: right ? n.c2 : n.c1 },
    ar, ac,
  };
}
