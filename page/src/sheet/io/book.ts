// The worker's side of a read: cells go out in chunks as the readers find them, within the bounds of the model, and
// each sheet ends with its layout (what the style readers found, fitted to the sheet that was made).
import type { Style } from '../engine/model';
import { COLS_DEF, COLS_MAX, COLW_DEF, ROWS_DEF, ROWS_MAX } from '../engine/limits';
import { CHUNK_CELLS, READ_CELLS, READ_COLS, READ_ROWS } from './limits';
import type { Layout, Reply, SheetOut } from './proto';

export type { Layout };

/** A file that is not a readable workbook; the message is for the console, the user sees the file name. */
export class ReadError extends Error {
  override name = 'ReadError';
}

export type Post = (msg: Reply, transfer?: Transferable[]) => void;

/** The workbook's styles, each numbered once in order of first use. */
export class StyleTable {
  private readonly ids = new Map<string, number>();
  private fresh: Style[] = [];

  /** The number of a style (-1 for none or an empty one). */
  id(st: Style | null | undefined): number {
    if (!st) return -1;
    const key = JSON.stringify(st);
    if (key === '{}') return -1;
    let n = this.ids.get(key);
    if (n === undefined) {
      n = this.ids.size;
      this.ids.set(key, n);
      this.fresh.push(st);
    }
    return n;
  }

  /** The styles numbered since the last call. */
  take(): Style[] {
    const f = this.fresh;
    this.fresh = [];
    return f;
  }
}

/** Everything a read sends, and its bounds over the whole workbook. */
export class BookSink {
  readonly styles = new StyleTable();
  readonly notes: string[] = [];
  truncated = false;
  cells = 0;
  private lastProgress = 0;

  constructor(readonly post: Post) {}

  sheet(si: number): SheetSink {
    return new SheetSink(this, si);
  }

  /** Reports how far the read is (0 to 1), at most every 100 ms. */
  progress(p: number): void {
    const now = Date.now();
    if (now - this.lastProgress < 100) return;
    this.lastProgress = now;
    this.post({ p: Math.max(0, Math.min(1, p)) });
  }
}

/** The cells of one sheet on their way out. */
export class SheetSink {
  /** Last row and column that received a cell (-1: none). */
  lastR = -1;
  lastC = -1;
  private r = new Int32Array(CHUNK_CELLS);
  private c = new Int32Array(CHUNK_CELLS);
  private s = new Int32Array(CHUNK_CELLS);
  private v: string[] = [];
  private n = 0;

  constructor(private readonly book: BookSink, readonly si: number) {}

  /** Whether a cell at (r, c) would be kept; a position beyond the model marks the read truncated. */
  fits(r: number, c: number): boolean {
    if (r < 0 || c < 0) return false;
    if (r >= READ_ROWS || c >= READ_COLS || this.book.cells >= READ_CELLS) { this.book.truncated = true; return false; }
    return true;
  }

  /** Adds a cell; false when it lies beyond the bounds (and was not kept). */
  put(r: number, c: number, v: string, style: number): boolean {
    if (!this.fits(r, c)) return false;
    const i = this.n++;
    this.r[i] = r; this.c[i] = c; this.s[i] = style; this.v.push(v);
    this.book.cells++;
    if (r > this.lastR) this.lastR = r;
    if (c > this.lastC) this.lastC = c;
    if (this.n === CHUNK_CELLS) this.flush();
    return true;
  }

  /** Sends the cells gathered so far. */
  flush(): void {
    if (!this.n && !this.v.length) return;
    const n = this.n;
    const chunk = { si: this.si, r: this.r.slice(0, n), c: this.c.slice(0, n), s: this.s.slice(0, n), v: this.v, ns: this.book.styles.take() };
    this.book.post({ chunk }, [chunk.r.buffer, chunk.c.buffer, chunk.s.buffer]);
    this.n = 0;
    this.v = [];
  }
}

export const emptyLayout = (): Layout => ({
  merges: [], rowH: {}, colW: {}, frz: null, hr: {}, hc: {}, af: null, dv: [], ps: null, notes: [], imgs: [],
});

/** The sheet made from what was read: its size from the last cell, widths by the style reader when there is one
 *  (else `valueW`, the widths the values reader found), and only what lies inside the sheet. */
export function finishSheet(sink: SheetSink, name: string, lay: Layout | null, valueW: Record<number, number> = {}): SheetOut {
  sink.flush();
  const rows = Math.min(ROWS_MAX, Math.max(ROWS_DEF, sink.lastR + 21));
  const cols = Math.min(COLS_MAX, Math.max(COLS_DEF, sink.lastC + 3));
  const out: SheetOut = {
    name, rows, cols, colW: {}, rowH: {}, merges: [], frz: null, hr: {}, hc: {}, af: null, dv: [], ps: null, imgs: [], notes: [],
  };
  if (!lay) {
    for (const [c, w] of Object.entries(valueW)) if (+c < cols) out.colW[+c] = w;
    return out;
  }
  for (let c = 0; c < cols; c++) {
    const w = lay.colW[c] ?? (lay.dcw !== undefined && Math.abs(lay.dcw - COLW_DEF) > 1 ? lay.dcw : undefined);
    if (w !== undefined && w !== COLW_DEF) out.colW[c] = w;
  }
  out.merges = lay.merges.filter((m) => m[2] < rows && m[3] < cols && (m[0] !== m[2] || m[1] !== m[3]));
  for (const [r, h] of Object.entries(lay.rowH)) if (+r < rows) out.rowH[+r] = h;
  for (const r of Object.keys(lay.hr)) if (+r < rows) out.hr[+r] = 1;
  for (const c of Object.keys(lay.hc)) if (+c < cols) out.hc[+c] = 1;
  out.frz = lay.frz;
  out.af = lay.af && lay.af.r < rows && lay.af.c2 < cols ? lay.af : null;
  out.dv = lay.dv.filter((d) => d.r[0] < rows && d.r[1] < cols);
  out.ps = lay.ps;
  out.imgs = lay.imgs;
  out.notes = lay.notes.filter(([r, c]) => r < rows && c < cols);
  return out;
}
