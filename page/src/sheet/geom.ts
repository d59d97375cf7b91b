// Sizes and offsets along one axis of the grid (rows or columns) at 100 % zoom: what a window
// of rendered rows needs to size its spacers, to find the rows under a scroll position and to
// measure ranges that are not rendered. Hidden rows and columns have size 0.

export class Axis {
  private readonly sz: Float64Array;
  private readonly off: Float64Array;
  private stale = true;

  constructor(readonly n: number, def: number) {
    this.sz = new Float64Array(n).fill(def);
    this.off = new Float64Array(n + 1);
  }

  size(i: number): number { return i >= 0 && i < this.n ? this.sz[i] : 0; }

  set(i: number, v: number): void {
    if (i < 0 || i >= this.n || this.sz[i] === v) return;
    this.sz[i] = v;
    this.stale = true;
  }

  private sums(): Float64Array {
    if (this.stale) {
      const o = this.off, s = this.sz;
      o[0] = 0;
      for (let i = 0; i < this.n; i++) o[i + 1] = o[i] + s[i];
      this.stale = false;
    }
    return this.off;
  }

  /** Offset of item i's leading edge (i may be n: the total). */
  start(i: number): number { return this.sums()[Math.max(0, Math.min(this.n, i))]; }
  end(i: number): number { return this.start(i + 1); }
  total(): number { return this.sums()[this.n]; }

  /** The item under offset y: the last one starting at or before y, so hidden items before a
   *  shown one are passed over; 0 before the start, the last one past the end. */
  at(y: number): number {
    const o = this.sums();
    let lo = 0, hi = this.n - 1;
    if (hi < 0) return 0;
    while (lo < hi) {
      const mid = (lo + hi + 1) >> 1;
      if (o[mid] <= y) lo = mid; else hi = mid - 1;
    }
    return lo;
  }
}
