// Entries of one sheet by position, in columns of 1024-row blocks (a far cell costs one block,
// not a column of holes). The graph keeps values, formula records and readers this way, and the
// cell index the stored records and their keys.

const BITS = 10;
const BLOCK = 1 << BITS;
const MASK = BLOCK - 1;

export class Blocks<T> {
  private cols: ((T | undefined)[] | undefined)[][] = [];
  get(r: number, c: number): T | undefined {
    const col = this.cols[c];
    if (col === undefined) return undefined;
    const b = col[r >> BITS];
    return b === undefined ? undefined : b[r & MASK];
  }
  set(r: number, c: number, v: T | undefined): void {
    if (v === undefined && this.cols[c]?.[r >> BITS] === undefined) return;
    const col = this.cols[c] ?? (this.cols[c] = []);
    const b = col[r >> BITS] ?? (col[r >> BITS] = new Array<T | undefined>(BLOCK).fill(undefined));
    b[r & MASK] = v;
  }
  /// Visits the entries of rows r1..r2 in column c, top to bottom.
  each(c: number, r1: number, r2: number, fn: (v: T) => void): void {
    const col = this.cols[c];
    if (col === undefined) return;
    for (let bi = r1 >> BITS; bi <= r2 >> BITS; bi++) {
      const b = col[bi];
      if (b === undefined) continue;
      const from = Math.max(r1, bi << BITS) & MASK, to = Math.min(r2, (bi << BITS) | MASK) & MASK;
      for (let k = from; k <= to; k++) { const v = b[k]; if (v !== undefined) fn(v); }
    }
  }
  /// Visits every entry row by row, left to right: the order in which a sheet's records are
  /// written, so a map rebuilt from positions keeps its keys in reading order. Only blocks that
  /// exist are walked.
  eachByRow(fn: (r: number, c: number, v: T) => void): void {
    const cols = this.cols;
    let nb = 0;
    for (let c = 0; c < cols.length; c++) { const col = cols[c]; if (col !== undefined && col.length > nb) nb = col.length; }
    const hit: (T | undefined)[][] = [], at: number[] = [];
    for (let bi = 0; bi < nb; bi++) {
      hit.length = 0; at.length = 0;
      for (let c = 0; c < cols.length; c++) { const b = cols[c]?.[bi]; if (b !== undefined) { hit.push(b); at.push(c); } }
      const n = hit.length;
      if (n === 0) continue;
      const r0 = bi << BITS;
      for (let k = 0; k < BLOCK; k++) {
        for (let j = 0; j < n; j++) { const v = hit[j][k]; if (v !== undefined) fn(r0 + k, at[j], v); }
      }
    }
  }
  /// Visits every position whose entry differs between this and `next` (one pass over both,
  /// block by block, with no lookups).
  diff(next: Blocks<T>, fn: (r: number, c: number, was: T | undefined, now: T | undefined) => void): void {
    const a = this.cols, b = next.cols;
    for (let c = 0; c < Math.max(a.length, b.length); c++) {
      const ca = a[c], cb = b[c];
      const nb = Math.max(ca?.length ?? 0, cb?.length ?? 0);
      for (let bi = 0; bi < nb; bi++) {
        const x = ca?.[bi], y = cb?.[bi];
        if (x === y) continue;
        const r0 = bi << BITS;
        if (x === undefined) { for (let k = 0; k < BLOCK; k++) if (y![k] !== undefined) fn(r0 + k, c, undefined, y![k]); continue; }
        if (y === undefined) { for (let k = 0; k < BLOCK; k++) if (x[k] !== undefined) fn(r0 + k, c, x[k], undefined); continue; }
        for (let k = 0; k < BLOCK; k++) { const u = x[k], v = y[k]; if (u !== v) fn(r0 + k, c, u, v); }
      }
    }
  }
  /// A copy whose later writes do not reach this one (blocks copied, entries shared).
  clone(): Blocks<T> {
    const out = new Blocks<T>();
    out.cols = this.cols.map(col => col?.map(b => b?.slice()));
    return out;
  }
  /// The block holding row r of column c (read-only; undefined when none).
  block(r: number, c: number): (T | undefined)[] | undefined {
    const col = this.cols[c];
    return col === undefined ? undefined : col[r >> BITS];
  }
  /// The last row holding an entry in columns c1..c2, or −1.
  lastRow(c1: number, c2: number): number {
    let last = -1;
    for (let c = Math.max(0, c1); c <= c2 && c < this.cols.length; c++) {
      const col = this.cols[c];
      if (col === undefined) continue;
      for (let bi = col.length - 1; bi >= 0 && ((bi << BITS) | MASK) > last; bi--) {
        const b = col[bi];
        if (b === undefined) continue;
        let k = MASK;
        while (k >= 0 && b[k] === undefined) k--;
        if (k >= 0) { last = Math.max(last, (bi << BITS) | k); break; }
      }
    }
    return last;
  }
  /// The last column holding an entry, or −1.
  lastCol(): number {
    for (let c = this.cols.length - 1; c >= 0; c--) if (this.lastRow(c, c) >= 0) return c;
    return -1;
  }
}
