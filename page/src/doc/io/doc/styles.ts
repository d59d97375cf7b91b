// The style sheet and the font table of a Word 97 file.
import { u8, u16, slice } from '../../../core/io/bytes';
import { applyChp, applyPap, CHP0, PAP0, type Chp, type Pap } from './props';

/** Font names by index. */
export function readFonts(t: Uint8Array, fc: number, lcb: number): string[] {
  const end = Math.min(t.length, fc + lcb);
  const count = u16(t, fc);
  const out: string[] = [];
  // Each entry takes at least one byte, so the count can never exceed the structure's size.
  if (count > lcb) return out;
  for (let i = 0, p = fc + 4; i < count && p < end; i++) {
    const size = u8(t, p) + 1;
    const e = Math.min(end, p + size);
    let name = '';
    for (let q = p + 40; q + 1 < e; q += 2) {
      const c = u16(t, q);
      if (!c) break;
      name += String.fromCharCode(c);
    }
    out.push(name);
    p += size;
  }
  return out;
}

/** One style as stored: its kind, base and raw property lists. */
interface Std { sti: number; kind: number; base: number; papx: Uint8Array | null; chpx: Uint8Array | null }

/** A style with its properties in effect (the chain from the root base style down applied). */
export interface Style { sti: number; pap: Pap; chp: Chp }

export class StyleSheet {
  private readonly stds: (Std | null)[] = [];
  private readonly done = new Map<number, Style>();
  defaultFont = '';

  constructor(t: Uint8Array | null, at: { fc: number; lcb: number } | null, private readonly fonts: readonly string[]) {
    if (!t || !at) return;
    const { fc, lcb } = at;
    const end = Math.min(t.length, fc + lcb);
    const cbStshi = u16(t, fc);
    const stshi = fc + 2;
    const cstd = u16(t, stshi);
    const baseSize = u16(t, stshi + 2) || 10;
    this.defaultFont = fonts[u16(t, stshi + 12)] ?? '';
    // Each entry has at least its two size bytes.
    if (cstd * 2 > lcb) return;
    let p = stshi + cbStshi;
    for (let i = 0; i < cstd && p + 2 <= end; i++) {
      const cb = u16(t, p);
      const s = p + 2, e = Math.min(end, s + cb);
      p = s + cb;
      if (!cb || e - s < 6) { this.stds.push(null); continue; }
      const w1 = u16(t, s + 2);
      const kind = w1 & 0xf, base = w1 >> 4, cupx = u16(t, s + 4) & 0xf;
      // Name: a length, UTF-16 text and a terminator; the property lists follow at even offsets.
      const nameAt = s + baseSize;
      let q = nameAt + 2 + 2 * u16(t, nameAt) + 2;
      const upx: Uint8Array[] = [];
      for (let k = 0; k < cupx && q + 2 <= e; k++) {
        if ((q - s) & 1) q++;
        const n = u16(t, q);
        upx.push(slice(t, q + 2, Math.min(n, e - q - 2)));
        q += 2 + n;
      }
      this.stds.push({
        sti: u16(t, s) & 0xfff, kind, base,
        papx: kind === 1 ? upx[0] ?? null : null,
        chpx: kind === 1 ? upx[1] ?? null : kind === 2 ? upx[0] ?? null : null,
      });
    }
  }

  /** The style at an index, its properties resolved (an unknown index gives the defaults). */
  get(istd: number): Style {
    const hit = this.done.get(istd);
    if (hit) return hit;
    const chain: Std[] = [];
    for (let i = istd, n = 0; n < 12; n++) {
      const s = this.stds[i];
      if (!s) break;
      chain.unshift(s);
      if (s.base === 0xfff || s.base === i) break;
      i = s.base;
    }
    const pap: Pap = { ...PAP0 };
    const chp: Chp = { ...CHP0, font: this.defaultFont };
    for (const s of chain) {
      // Paragraph lists start with the style index.
      if (s.papx) applyPap(pap, s.papx, 2, s.papx.length);
      if (s.chpx) { const base = { ...chp }; applyChp(chp, base, s.chpx, 0, s.chpx.length, this.fonts); }
    }
    const st: Style = { sti: this.stds[istd]?.sti ?? (istd === 0 ? 0 : 0xffe), pap, chp };
    this.done.set(istd, st);
    return st;
  }
}
