// List definitions (PlfLst with their levels) and list overrides (PlfLfo) of a Word 97 file.
import { u8, u16, i16, i32, u32 } from '../../../core/io/bytes';

export interface DocLevel { fmt: string; text: string; start: number }
export interface DocList { id: number; levels: DocLevel[] }
/** An override: the list it uses and the levels it starts again (level → start number). */
export interface DocLfo { list: number; starts: Map<number, number> }

// 255 shows no number at all (the outline numbering of headings), as "none" does in DOCX.
const NFC: Record<number, string> = { 0: 'decimal', 1: 'upperRoman', 2: 'lowerRoman', 3: 'upperLetter', 4: 'lowerLetter', 23: 'bullet', 255: 'none' };

/** The lists by id. Level data follows the list headers in the table stream. */
export function readLists(t: Uint8Array, at: { fc: number; lcb: number } | null): Map<number, DocList> {
  const out = new Map<number, DocList>();
  if (!at) return out;
  const count = i16(t, at.fc);
  if (count <= 0 || 2 + count * 28 > at.lcb) return out;
  const heads: { id: number; simple: boolean }[] = [];
  for (let i = 0; i < count; i++) {
    const o = at.fc + 2 + 28 * i;
    heads.push({ id: i32(t, o), simple: (u8(t, o + 26) & 1) === 1 });
  }
  let p = at.fc + 2 + 28 * count;
  for (const h of heads) {
    const levels: DocLevel[] = [];
    for (let l = 0; l < (h.simple ? 1 : 9); l++) {
      if (p + 28 > t.length) return out;
      const start = i32(t, p), nfc = u8(t, p + 4), cbChpx = u8(t, p + 24), cbPapx = u8(t, p + 25);
      p += 28 + cbPapx + cbChpx;
      const n = u16(t, p);
      if (p + 2 + 2 * n > t.length) return out;
      let text = '';
      for (let k = 0; k < n; k++) text += String.fromCharCode(u16(t, p + 2 + 2 * k));
      p += 2 + 2 * n;
      levels.push({ fmt: NFC[nfc] ?? 'decimal', text, start: start > 0 ? start : 1 });
    }
    out.set(h.id, { id: h.id, levels });
  }
  return out;
}

/** The overrides, 1-based as paragraphs name them (index 0 unused). */
export function readLfos(t: Uint8Array, at: { fc: number; lcb: number } | null): DocLfo[] {
  const out: DocLfo[] = [{ list: 0, starts: new Map() }];
  if (!at) return out;
  const count = u32(t, at.fc);
  if (4 + count * 16 > at.lcb) return out;
  const nlvl: number[] = [];
  for (let i = 0; i < count; i++) {
    const o = at.fc + 4 + 16 * i;
    out.push({ list: i32(t, o), starts: new Map() });
    nlvl.push(u8(t, o + 12));
  }
  // Then, per override in the same order, a character position and its level overrides.
  let p = at.fc + 4 + 16 * count;
  for (let i = 0; i < count && p < t.length; i++) {
    p += 4;
    for (let k = 0; k < nlvl[i] && p + 8 <= t.length; k++) {
      const start = i32(t, p), flags = u32(t, p + 4);
      p += 8;
      if (flags & 0x10) out[i + 1].starts.set(flags & 0xf, start);
      if (flags & 0x20) {
        // A whole level follows: its fixed part, property lists and text.
        const cbChpx = u8(t, p + 24), cbPapx = u8(t, p + 25);
        p += 28 + cbPapx + cbChpx;
        p += 2 + 2 * u16(t, p);
      }
    }
  }
  return out;
}
