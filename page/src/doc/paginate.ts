import type { PageSetup } from './paper';

// Splitting a laid-out document into pages. Works on measured extents only (pixels from the top of
// the laid-out document), so the rule is tested without a layout engine.

/** One top-level block: its extent (top minus its top margin, bottom plus its bottom margin). */
export interface PBlock {
  t: number; b: number;
  /** A page break: closes the page and is not placed. */
  pb?: boolean;
  /** Rows of a table or items of a list, header rows left out: placed one by one when the block is
   *  taller than a page and has more than one. */
  parts?: { t: number; b: number }[];
  /** Total height of the header rows repeated at the top of every piece but the first. */
  head?: number;
  /** The line boxes of a paragraph, asked for only when it does not fit where it falls: it then
   *  breaks between lines, keeping two lines at either end of a break where it can. */
  lines?: () => { t: number; b: number }[];
}

/** Lines kept together at the foot and at the head of a broken paragraph (orphans and widows). */
export const KEEP_LINES = 2;

/** What a page holds: a whole block, or parts (rows, items or lines) `from`..`to` (exclusive) of a split one. */
export interface Placed { i: number; from?: number; to?: number }

/** The pages, each a list of placements; always at least one page. */
export function paginate(blocks: readonly PBlock[], contentH: number): Placed[][] {
  const pages: Placed[][] = [];
  let P: Placed[] = [];
  let t0 = 0;
  const close = () => { pages.push(P); P = []; };
  // Places an extent, starting a new page when it does not fit on the current one; true when the
  // extent opens a page. `reserve` is height kept free at the top of a new page (repeated header rows).
  const place = (t: number, b: number, reserve = 0): boolean => {
    if (!P.length) { t0 = t - reserve; return true; }
    if (b - t0 <= contentH) return false;
    close();
    t0 = t - reserve;
    return true;
  };
  // A paragraph broken between lines; a line's extent reaches down to the next line's top.
  const flow = (blk: PBlock, i: number, L: { t: number; b: number }[]) => {
    const n = L.length;
    if (n < 2) { place(blk.t, blk.b); P.push({ i }); return; }
    for (let from = 0; from < n;) {
      const top = from === 0 ? blk.t : L[from].t;
      if (!P.length) t0 = top;
      // The lines that fit below what the page holds; the last one's bottom margin may run past the foot.
      let k = from;
      while (k < n && L[k].b - t0 <= contentH) k++;
      if (k === n) { P.push(from === 0 ? { i } : { i, from, to: n }); return; }
      let cut = Math.min(k, n - KEEP_LINES);
      if (cut - from < Math.min(KEEP_LINES, n - from - 1) || cut <= from) {
        // Too few lines for this page: the paragraph goes on (or moves whole) to the next one, unless
        // the page is empty, where it takes what fits (always one line at least).
        if (P.length) { close(); continue; }
        cut = Math.max(from + 1, k);
      }
      P.push({ i, from, to: cut });
      close();
      from = cut;
    }
  };
  blocks.forEach((blk, i) => {
    if (blk.pb) { close(); return; }
    const parts = blk.parts;
    if (parts && parts.length > 1 && blk.b - blk.t > contentH) {
      const head = blk.head || 0;
      let cur: Placed | null = null;
      parts.forEach((p, k) => {
        // The first part carries the top of the block (caption, header rows, margin); the last its bottom.
        const t = k === 0 ? blk.t : p.t, b = k === parts.length - 1 ? blk.b : p.b;
        const newPage = place(t, b, cur ? head : 0);
        if (!cur || newPage) { cur = { i, from: k, to: k + 1 }; P.push(cur); } else cur.to = k + 1;
      });
      return;
    }
    if (blk.lines && (P.length ? blk.b - t0 : blk.b - blk.t) > contentH) { flow(blk, i, blk.lines()); return; }
    place(blk.t, blk.b);
    P.push({ i });
  });
  if (P.length || !pages.length) close();
  return pages;
}

/** The page-number text of page n of total, by the number form. */
export function pageNumber(pnf: PageSetup['pnf'], n: number, total: number): string {
  return pnf === 'h' ? 'Halaman ' + n : pnf === 'hn' ? `Halaman ${n} dari ${total}` : String(n);
}
