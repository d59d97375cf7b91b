// Character, paragraph and section properties, and the sprms of each that the reader honours.
import { u8, u16, i16, u32, i32, slice } from '../../../core/io/bytes';
import { eachSprm } from './sprm';

/** Character format. Sizes in points; colours "#rrggbb" or ''. */
export interface Chp {
  b: boolean; i: boolean; s: boolean; u: boolean; caps: boolean; vanish: boolean;
  sz: number; color: string; font: string; hl: string; bg: string; va: '' | 'sup' | 'sub';
  spec: boolean; data: boolean; ole2: boolean; picLoc: number; sym: number;
}

export const CHP0: Readonly<Chp> = Object.freeze({
  b: false, i: false, s: false, u: false, caps: false, vanish: false, sz: 10, color: '', font: '', hl: '', bg: '', va: '',
  spec: false, data: false, ole2: false, picLoc: -1, sym: -1,
});

/** Paragraph properties. Lengths in twips; `line` is automatic spacing, -1 for an exact or least height. */
export interface Pap {
  jc: number; left: number; first: number; before: number; after: number | null; line: number | null;
  inTable: boolean; ttp: boolean; itap: number; innerTtp: boolean; innerCell: boolean;
  ilvl: number; ilfo: number; pbb: boolean;
  /** The row's table definition and shadings (operand bytes), on row-end paragraphs. */
  tdef: Uint8Array | null; tshd: Uint8Array | null;
}

export const PAP0: Readonly<Pap> = Object.freeze({
  jc: 0, left: 0, first: 0, before: 0, after: null, line: null, inTable: false, ttp: false, itap: 0, innerTtp: false, innerCell: false,
  ilvl: 0, ilfo: 0, pbb: false, tdef: null, tshd: null,
});

/** Word's 16 colour indices (0 = automatic). */
export const ICO = ['', '#000000', '#0000ff', '#00ffff', '#00ff00', '#ff00ff', '#ff0000', '#ffff00', '#ffffff', '#000080', '#008080', '#008000', '#800080', '#800000', '#808000', '#808080', '#c0c0c0'];

/** A colour reference (red in the low byte; automatic when the high byte is 0xFF) as "#rrggbb", or ''. */
export function colorRef(v: number): string {
  if ((v >>> 24) === 0xff) return '';
  const r = v & 255, g = (v >>> 8) & 255, b = (v >>> 16) & 255;
  return '#' + [r, g, b].map((x) => x.toString(16).padStart(2, '0')).join('');
}

const toggle = (v: number, style: boolean): boolean => (v === 0x81 ? !style : v === 0x80 ? style : v !== 0);

/** Applies character sprms over `chp`; toggles are read against the style's format `style`. */
export function applyChp(chp: Chp, style: Readonly<Chp>, b: Uint8Array, start: number, end: number, fonts: readonly string[]): void {
  eachSprm(b, start, end, (code, at, size) => {
    switch (code) {
      case 0x0835: chp.b = toggle(u8(b, at), style.b); break;
      case 0x0836: chp.i = toggle(u8(b, at), style.i); break;
      case 0x0837: chp.s = (u8(b, at) & 1) === 1; break;
      case 0x2a3e: chp.u = u8(b, at) > 0; break;
      case 0x083c: chp.vanish = (u8(b, at) & 1) === 1; break;
      case 0x083b: chp.caps = (u8(b, at) & 1) === 1; break;
      case 0x4a43: { const v = u16(b, at); if (v > 0) chp.sz = v / 2; break; }
      case 0x2a42: chp.color = ICO[u8(b, at)] ?? ''; break;
      case 0x6870: chp.color = u8(b, at + 3) === 0xff ? '' : colorRef(u32(b, at) & 0xffffff); break;
      case 0x2a0c: chp.hl = ICO[u8(b, at)] ?? ''; break;
      case 0xca71: if (size >= 10) chp.bg = colorRef(u32(b, at + 4)); break;
      case 0x4a4f: { const f = fonts[u16(b, at)]; if (f !== undefined) chp.font = f; break; }
      case 0x2a48: { const v = u8(b, at); chp.va = v === 1 ? 'sup' : v === 2 ? 'sub' : ''; break; }
      case 0x6a03: chp.picLoc = u32(b, at); break;
      case 0x0855: chp.spec = (u8(b, at) & 1) === 1; break;
      case 0x0806: chp.data = (u8(b, at) & 1) === 1; break;
      case 0x080a: chp.ole2 = (u8(b, at) & 1) === 1; break;
      case 0x6a09: chp.sym = u16(b, at + 2); break;
    }
  });
}

/** Applies paragraph sprms over `pap`. */
export function applyPap(pap: Pap, b: Uint8Array, start: number, end: number): void {
  eachSprm(b, start, end, (code, at, size) => {
    switch (code) {
      case 0x2403: case 0x2461: pap.jc = u8(b, at); break;
      case 0x840f: case 0x845e: pap.left = i16(b, at); break;
      case 0x8411: case 0x8460: pap.first = i16(b, at); break;
      case 0xa413: pap.before = u16(b, at); break;
      case 0xa414: pap.after = u16(b, at); break;
      case 0x6412: pap.line = u16(b, at + 2) ? i16(b, at) : -1; break;
      case 0x2416: pap.inTable = u8(b, at) !== 0; break;
      case 0x2417: pap.ttp = u8(b, at) !== 0; break;
      case 0x6649: pap.itap = Math.max(0, i32(b, at)); break;
      case 0x244c: pap.innerTtp = u8(b, at) !== 0; break;
      case 0x244b: pap.innerCell = u8(b, at) !== 0; break;
      case 0x260a: pap.ilvl = u8(b, at); break;
      case 0x460b: pap.ilfo = u16(b, at); break;
      case 0x2407: pap.pbb = u8(b, at) !== 0; break;
      case 0xd608: pap.tdef = slice(b, at, size).slice(); break;
      case 0xd612: pap.tshd = slice(b, at, size).slice(); break;
    }
  });
}

/** The first section's page: size, margins, header and footer distances in twips, cover flag, orientation. */
export interface Sep { w: number; h: number; left: number; right: number; top: number; bottom: number; hdr: number; ftr: number; titlePg: boolean; landscape: boolean }

export function readSep(b: Uint8Array, start: number, end: number): Sep {
  const s: Sep = { w: 12240, h: 15840, left: 1800, right: 1800, top: 1440, bottom: 1440, hdr: 720, ftr: 720, titlePg: false, landscape: false };
  eachSprm(b, start, end, (code, at) => {
    switch (code) {
      case 0xb01f: s.w = u16(b, at); break;
      case 0xb020: s.h = u16(b, at); break;
      case 0xb021: s.left = u16(b, at); break;
      case 0xb022: s.right = u16(b, at); break;
      case 0x9023: s.top = Math.abs(i16(b, at)); break;
      case 0x9024: s.bottom = Math.abs(i16(b, at)); break;
      case 0xb017: s.hdr = u16(b, at); break;
      case 0xb018: s.ftr = u16(b, at); break;
      case 0x300a: s.titlePg = u8(b, at) !== 0; break;
      case 0x301d: s.landscape = u8(b, at) === 2; break;
    }
  });
  return s;
}
