// Drawings of a Word 97 file (the OfficeArt records): the picture store, shapes with their properties,
// where shapes are anchored, and pictures (blips) found inside a range of records.
import { u8, u16, u32, i32, slice } from '../../../core/io/bytes';

export interface Shape { id: number; type: number; props: Map<number, number>; complex: Map<number, Uint8Array> }
/** A picture: PNG or JPEG bytes as they are, or a bitmap (DIB) the web view must redraw. */
export interface Blip { mime: 'image/png' | 'image/jpeg' | 'dib'; bytes: Uint8Array }
/** A shape anchored at a character: its box in twips and the frames its position is measured from. */
export interface Anchor { cp: number; spid: number; left: number; top: number; right: number; bottom: number; bx: number; by: number }

const MAX_DEPTH = 16;

interface Rec { ver: number; inst: number; type: number; body: number; end: number }

/** The records in [start, end) of `b`, each cut to the range. */
function records(b: Uint8Array, start: number, end: number): Rec[] {
  const out: Rec[] = [];
  const stop = Math.min(end, b.length);
  for (let p = start; p + 8 <= stop;) {
    const vi = u16(b, p), len = u32(b, p + 4);
    const body = p + 8, e = Math.min(stop, body + len);
    out.push({ ver: vi & 0xf, inst: vi >> 4, type: u16(b, p + 2), body, end: e });
    p = body + len;
  }
  return out;
}

const DOUBLE_UID = new Set([0x46b, 0x6e3, 0x6e1, 0x7a9]);
const BLIP_TYPE: Record<number, Blip['mime']> = { 0xf01d: 'image/jpeg', 0xf02a: 'image/jpeg', 0xf01e: 'image/png', 0xf01f: 'dib' };

/** The first picture inside [start, end) of `b`, looking at most 6 levels deep. `wd` holds delayed pictures. */
export function findBlip(b: Uint8Array, start: number, end: number, wd: Uint8Array, depth = 0): Blip | null {
  if (depth > 6) return null;
  for (const r of records(b, start, end)) {
    const mime = BLIP_TYPE[r.type];
    if (mime) {
      const at = r.body + 16 + (DOUBLE_UID.has(r.inst) ? 16 : 0) + 1;
      if (at < r.end) return { mime, bytes: slice(b, at, r.end - at).slice() };
      continue;
    }
    if (r.type === 0xf007) {
      const hit = fbse(b, r, wd, depth);
      if (hit) return hit;
      continue;
    }
    if (r.ver === 0xf) {
      const hit = findBlip(b, r.body, r.end, wd, depth + 1);
      if (hit) return hit;
    }
  }
  return null;
}

/** A picture store entry: the picture embedded after its name, else the one it points at in the main stream. */
function fbse(b: Uint8Array, r: Rec, wd: Uint8Array, depth: number): Blip | null {
  const embedded = r.body + 36 + u8(b, r.body + 33);
  if (embedded + 8 <= r.end) return findBlip(b, embedded, r.end, wd, depth + 1);
  const size = u32(b, r.body + 20), off = u32(b, r.body + 28);
  if (size > 0 && off < wd.length) return findBlip(wd, off, Math.min(wd.length, off + size), wd, depth + 1);
  return null;
}

/** The drawing data: the picture store and every shape by id. */
export class Art {
  private readonly store: Rec[] = [];
  readonly shapes = new Map<number, Shape>();

  constructor(private readonly t: Uint8Array, at: { fc: number; lcb: number } | null, private readonly wd: Uint8Array) {
    if (!at) return;
    const end = Math.min(t.length, at.fc + at.lcb);
    let p = at.fc;
    if (u16(t, p + 2) === 0xf000) {
      const [dgg] = records(t, p, end);
      this.walk(dgg.body, dgg.end, 0);
      p = dgg.end;
    }
    // Then the drawings, each a one-byte label and a drawing container.
    while (p + 9 <= end && u16(t, p + 3) === 0xf002) {
      const [dg] = records(t, p + 1, end);
      this.walk(dg.body, dg.end, 0);
      p = dg.end;
    }
  }

  private walk(start: number, end: number, depth: number): void {
    if (depth > MAX_DEPTH) return;
    for (const r of records(this.t, start, end)) {
      if (r.type === 0xf001) { for (const e of records(this.t, r.body, r.end)) if (e.type === 0xf007) this.store.push(e); continue; }
      if (r.type === 0xf004) { this.shape(r, depth); continue; }
      if (r.ver === 0xf) this.walk(r.body, r.end, depth + 1);
    }
  }

  private shape(c: Rec, depth: number): void {
    const sh: Shape = { id: 0, type: 0, props: new Map(), complex: new Map() };
    for (const r of records(this.t, c.body, c.end)) {
      if (r.type === 0xf00a) { sh.id = u32(this.t, r.body); sh.type = r.inst; continue; }
      if (r.type === 0xf00b || r.type === 0xf121 || r.type === 0xf122) { this.props(r, sh); continue; }
      if (r.type === 0xf004 || r.ver === 0xf) this.walk(r.body, r.end, depth + 1);
    }
    if (sh.id) this.shapes.set(sh.id, sh);
  }

  /** A property table: the instance counts its 6-byte entries; complex values follow the table in order. */
  private props(r: Rec, sh: Shape): void {
    const n = r.inst;
    if (r.body + 6 * n > r.end) return;
    let data = r.body + 6 * n;
    for (let i = 0; i < n; i++) {
      const id = u16(this.t, r.body + 6 * i), v = u32(this.t, r.body + 6 * i + 2);
      const num = id & 0x3fff;
      if (id & 0x8000) {
        const len = Math.max(0, Math.min(v, r.end - data));
        sh.complex.set(num, slice(this.t, data, len).slice());
        data += len;
      } else sh.props.set(num, v);
    }
  }

  /** Picture number k (from 1) of the store. */
  blip(k: number): Blip | null {
    const r = this.store[k - 1];
    return r ? fbse(this.t, r, this.wd, 0) : null;
  }
}

/** The shape anchors of a story (PlcfSpa). */
export function readAnchors(t: Uint8Array, at: { fc: number; lcb: number } | null): Anchor[] {
  const out: Anchor[] = [];
  if (!at) return out;
  const n = Math.floor((at.lcb - 4) / 30);
  for (let i = 0; i < n; i++) {
    const o = at.fc + 4 * (n + 1) + 26 * i;
    const flags = u16(t, o + 20);
    out.push({
      cp: u32(t, at.fc + 4 * i), spid: i32(t, o), left: i32(t, o + 4), top: i32(t, o + 8), right: i32(t, o + 12), bottom: i32(t, o + 16),
      bx: (flags >> 1) & 3, by: (flags >> 3) & 3,
    });
  }
  return out;
}

/** A DIB with the 14-byte file header a bitmap file has, so the web view can read it. */
export function dibToBmp(dib: Uint8Array): Uint8Array {
  const hdr = u32(dib, 0), bits = u16(dib, 14), used = u32(dib, 32);
  const palette = bits <= 8 ? 4 * (used || 2 ** bits) : 0;
  const out = new Uint8Array(14 + dib.length);
  const dv = new DataView(out.buffer);
  out[0] = 0x42; out[1] = 0x4d;
  dv.setUint32(2, out.length, true);
  dv.setUint32(10, 14 + hdr + palette, true);
  out.set(dib, 14);
  return out;
}
