// Long reading runs on the page's own thread (the XML parser exists only there), in steps: between
// steps it gives the event loop a turn, so the window keeps answering, and it ends with an error
// when the caller aborts or the time limit passes. No single step is long: every part it parses is
// capped in size before it is read.

/** How long a file may take to read before the reading gives up. */
export const READ_TIME_LIMIT_MS = 30_000;
/** A step longer than this gives the event loop a turn before the next one. */
const SLICE_MS = 40;

/** Thrown when reading was stopped (aborted or out of time). */
export class StopError extends Error {}

export class Stop {
  private readonly end: number;
  private last: number;
  constructor(private readonly signal?: AbortSignal, limitMs = READ_TIME_LIMIT_MS, private readonly now: () => number = () => Date.now()) {
    this.last = now();
    this.end = this.last + limitMs;
  }

  /** Throws when the caller aborted or the time is up. */
  check(): void {
    if (this.signal?.aborted) throw new StopError('dibatalkan');
    if (this.now() > this.end) throw new StopError('berkas terlalu lama dibaca');
  }

  /** Between steps: checks, and yields to the event loop when the current slice is used up. */
  async tick(): Promise<void> {
    this.check();
    if (this.now() - this.last < SLICE_MS) return;
    await new Promise<void>((r) => setTimeout(r, 0));
    this.last = this.now();
    this.check();
  }
}
