// The document text through the piece table (8-bit and Unicode pieces), and the character and paragraph
// property pages that say which properties each stretch of the text has.
import { u8, u16, u32, decode1252 } from '../../../core/io/bytes';
import { DocError, DOC_ERR } from './fib';

interface Piece { cp: number; end: number; fc: number; wide: boolean }

export class Pieces {
  private readonly p: Piece[] = [];
  /** Characters the pieces hold. */
  readonly length: number;

  constructor(private readonly wd: Uint8Array, t: Uint8Array, fc: number, lcb: number) {
    const end = Math.min(t.length, fc + lcb);
    let pos = fc;
    // Property modifiers (Prc) come first; then the piece table itself (Pcdt) must follow.
    for (let guard = 0; pos < end && u8(t, pos) === 1 && guard < lcb; guard++) pos += 3 + u16(t, pos + 1);
    if (pos >= end || u8(t, pos) !== 2) throw new DocError(DOC_ERR.noPieces);
    const size = u32(t, pos + 1);
    const at = pos + 5;
    if (size < 16 || at + size > t.length) throw new DocError(DOC_ERR.noPieces);
    const n = Math.floor((size - 4) / 12);
    const cps = at, pcds = at + 4 * (n + 1);
    // Pieces follow each other without gaps; together they hold no more characters than the stream has
    // bytes, so a hostile table cannot make the text larger than the file.
    let total = 0;
    for (let i = 0; i < n && total < wd.length; i++) {
      const a = u32(t, cps + 4 * i), b = u32(t, cps + 4 * i + 4);
      if (a !== total || b <= a) break;
      const v = u32(t, pcds + 8 * i + 2);
      const wide = !(v & 0x40000000);
      const off = wide ? v : (v & 0x3fffffff) / 2;
      const room = Math.max(0, Math.floor((wd.length - off) / (wide ? 2 : 1)));
      const len = Math.min(b - a, room, wd.length - total);
      if (len <= 0) break;
      this.p.push({ cp: a, end: a + len, fc: off, wide });
      total = a + len;
    }
    if (!this.p.length) throw new DocError(DOC_ERR.noPieces);
    this.length = total;
  }

  private find(cp: number): Piece | null {
    let lo = 0, hi = this.p.length - 1;
    while (lo <= hi) {
      const m = (lo + hi) >> 1, q = this.p[m];
      if (cp < q.cp) hi = m - 1; else if (cp >= q.end) lo = m + 1; else return q;
    }
    return null;
  }

  /** The text of characters [a, b), within the pieces (one string character per document character). */
  text(a: number, b: number): string {
    const parts: string[] = [];
    for (const q of this.p) {
      if (q.end <= a || q.cp >= b) continue;
      const s = Math.max(a, q.cp), e = Math.min(b, q.end);
      const off = q.fc + (s - q.cp) * (q.wide ? 2 : 1);
      if (q.wide) {
        let t = '';
        for (let i = 0; i < e - s; i += 4096) {
          const k = Math.min(4096, e - s - i);
          const codes = new Array<number>(k);
          for (let j = 0; j < k; j++) codes[j] = u16(this.wd, off + 2 * (i + j));
          t += String.fromCharCode.apply(null, codes);
        }
        parts.push(t);
      } else parts.push(decode1252(this.wd.subarray(off, off + (e - s))));
    }
    return parts.join('');
  }

  /** The stream position of a character, and how many following characters share its piece. */
  fc(cp: number): { fc: number; wide: boolean; left: number } | null {
    const q = this.find(cp);
    return q ? { fc: q.fc + (cp - q.cp) * (q.wide ? 2 : 1), wide: q.wide, left: q.end - cp } : null;
  }
}

/** One run of a property page: stream positions [start, end) and where its property list lies. */
export interface Run { start: number; end: number; page: number; at: number; size: number; istd: number }

/** All runs of the character (`pap` false) or paragraph property pages, sorted by start. */
export function readRuns(wd: Uint8Array, t: Uint8Array, bte: { fc: number; lcb: number } | null, pap: boolean): Run[] {
  const out: Run[] = [];
  if (!bte) return out;
  const n = Math.floor((bte.lcb - 4) / 8);
  for (let i = 0; i < n; i++) {
    const pn = u32(t, bte.fc + 4 * (n + 1) + 4 * i) & 0x3fffff;
    const base = pn * 512;
    if (base + 512 > wd.length) continue;
    const crun = u8(wd, base + 511);
    // The positions and the per-run bytes must fit the page before anything is read.
    if (4 * (crun + 1) + crun * (pap ? 13 : 1) > 511) continue;
    for (let k = 0; k < crun; k++) {
      const start = u32(wd, base + 4 * k), end = u32(wd, base + 4 * k + 4);
      if (end <= start) continue;
      const r: Run = { start, end, page: base, at: 0, size: 0, istd: 0 };
      if (pap) {
        const off = u8(wd, base + 4 * (crun + 1) + 13 * k) * 2;
        if (off) {
          const cb = u8(wd, base + off);
          let at: number, size: number;
          if (cb) { at = base + off + 1; size = 2 * cb - 1; } else { at = base + off + 2; size = 2 * u8(wd, base + off + 1); }
          size = Math.max(0, Math.min(size, base + 512 - at));
          r.istd = u16(wd, at);
          r.at = at + 2; r.size = Math.max(0, size - 2);
        }
      } else {
        const off = u8(wd, base + 4 * (crun + 1) + k) * 2;
        if (off) {
          const cb = u8(wd, base + off);
          r.at = base + off + 1; r.size = Math.max(0, Math.min(cb, base + 512 - r.at));
        }
      }
      out.push(r);
    }
  }
  out.sort((a, b) => a.start - b.start);
  return out;
}

/** The run covering a stream position, by halving search. */
export function runAt(runs: Run[], fc: number): Run | null {
  let lo = 0, hi = runs.length - 1, best = -1;
  while (lo <= hi) {
    const m = (lo + hi) >> 1;
    if (runs[m].start <= fc) { best = m; lo = m + 1; } else hi = m - 1;
  }
  return best >= 0 && fc < runs[best].end ? runs[best] : null;
}
