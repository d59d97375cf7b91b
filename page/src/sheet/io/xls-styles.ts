// The formatting of an XLS (BIFF8) workbook, read from the record stream of its "Workbook" stream: fonts, the
// palette, number formats and cell formats from the globals, then per worksheet the styles of its cells, widths,
// heights, hidden rows and columns, merges, frozen panes and the page setup. Values come from SheetJS.
import { CFB } from 'xlsx';
import type { BorderW, PageSetup, Style } from '../engine/model';
import { FRZ_C_MAX, FRZ_R_MAX, FS_MAX, FS_MIN, MERGES_MAX } from '../engine/limits';
import { u8, u16, u32 } from '../../core/io/bytes';
import { emptyLayout, type Layout } from './book';
import { PALETTE } from './colors';
import { nfOfStyle } from './numfmt';
import { COLSET_MAX, READ_COLS, READ_ROWS } from './limits';
import { PAPER, defaultWidthPx } from './xlsx-sheet';

/** One worksheet's formatting: styles by cell key "r,c", and its layout. */
export interface XlsSheet { name: string; styles: Map<string, Style>; layout: Layout }

const EOF = 0x000a, BOF = 0x0809;

interface Font { size: number; italic: boolean; strike: boolean; color: number; bold: boolean; under: boolean; name: string }

/** A BIFF8 string: `n` characters at `o`, 16-bit when `wide`, else 8-bit. */
function biffText(b: Uint8Array, o: number, n: number, wide: boolean): string {
  let s = '';
  for (let i = 0; i < n; i++) s += String.fromCharCode(wide ? u16(b, o + 2 * i) : u8(b, o + i));
  return s;
}

const f64 = (b: Uint8Array, o: number): number => (o + 8 <= b.length ? new DataView(b.buffer, b.byteOffset + o, 8).getFloat64(0, true) : NaN);

/** Calls `rec` for each record from `from` to the EOF that closes the substream started there. */
function records(b: Uint8Array, from: number, rec: (type: number, body: Uint8Array) => void): void {
  let depth = 0;
  for (let o = from; o + 4 <= b.length;) {
    const type = u16(b, o), len = u16(b, o + 2);
    const body = b.subarray(o + 4, Math.min(b.length, o + 4 + len));
    o += 4 + len;
    if (type === BOF) depth++;
    rec(type, body);
    if (type === EOF && --depth <= 0) return;
  }
}

const LINE: Readonly<Record<number, BorderW>> = { 1: 1, 3: 1, 4: 1, 7: 1, 9: 1, 11: 1, 2: 2, 8: 2, 10: 2, 12: 2, 13: 2, 6: 3, 5: 4 };
const HALIGN: Readonly<Record<number, Style['al']>> = { 1: 'left', 2: 'center', 3: 'right', 5: 'justify', 6: 'center', 7: 'justify' };
const FONT_NAME = /^[A-Za-z0-9_ .-]{1,40}$/;

class Globals {
  fonts: Font[] = [];
  formats = new Map<number, string>();
  xfs: Uint8Array[] = [];
  palette = [...PALETTE];
  sheets: { pos: number; type: number; name: string }[] = [];
  private cache: (Style | null)[] = [];

  color(i: number): string | undefined {
    if (i === 64 || i === 0x7fff) return undefined;
    if (i === 65) return '#ffffff';
    const hex = this.palette[i];
    return hex ? '#' + hex.toLowerCase() : undefined;
  }

  style(xf: number): Style | null {
    if (xf in this.cache) return this.cache[xf];
    const x = this.xfs[xf];
    let st: Style | null = null;
    if (x) {
      st = {};
      const fi = u16(x, 0);
      const f = this.fonts[fi >= 4 ? fi - 1 : fi];
      if (f) {
        if (f.bold) st.b = 1;
        if (f.italic) st.i = 1;
        if (f.under) st.u = 1;
        if (f.strike) st.st = 1;
        if (f.size && f.size !== 11) st.fs = Math.max(FS_MIN, Math.min(FS_MAX, f.size));
        if (f.name && f.name !== 'Calibri' && FONT_NAME.test(f.name)) st.ff = f.name;
        const c = this.color(f.color);
        if (c && c !== '#000000') st.c = c;
      }
      const al = u8(x, 6);
      const h = HALIGN[al & 7];
      if (h) st.al = h;
      if (al & 8) st.wr = 1;
      const v = (al >> 4) & 7;
      if (v === 0) st.va = 'top'; else if (v === 1) st.va = 'middle';
      const lines = u32(x, 10);
      const bo: NonNullable<Style['bo']> = {};
      const sides: [keyof typeof bo, number][] = [['l', lines & 15], ['r', (lines >> 4) & 15], ['t', (lines >> 8) & 15], ['b', (lines >> 12) & 15]];
      for (const [k, w] of sides) if (LINE[w]) bo[k] = LINE[w];
      if (Object.keys(bo).length) st.bo = bo;
      const pattern = (u32(x, 14) >>> 26) & 63;
      if (pattern) {
        const cols = u16(x, 18);
        const fg = this.color(cols & 0x7f), bg = this.color((cols >> 7) & 0x7f);
        const fill = fg ?? (pattern > 1 ? bg : undefined);
        if (fill) st.bg = fill;
      }
      const id = u16(x, 2);
      const nf = nfOfStyle(id, this.formats.get(id));
      if (nf) st.nf = nf;
      if (!Object.keys(st).length) st = null;
    }
    this.cache[xf] = st;
    return st;
  }
}

function readGlobals(b: Uint8Array): Globals {
  const g = new Globals();
  records(b, 0, (type, r) => {
    switch (type) {
      case 0x0031: if (r.length >= 16) {
        const flags = u16(r, 2), n = u8(r, 14);
        g.fonts.push({
          size: u16(r, 0) / 20, italic: !!(flags & 2), strike: !!(flags & 8), color: u16(r, 4), bold: u16(r, 6) >= 700,
          under: u8(r, 10) !== 0, name: biffText(r, 16, n, !!(u8(r, 15) & 1)),
        });
      } break;
      case 0x041e: if (r.length >= 5) g.formats.set(u16(r, 0), biffText(r, 5, u16(r, 2), !!(u8(r, 4) & 1))); break;
      case 0x00e0: if (r.length >= 20) g.xfs.push(r); break;
      case 0x0092: {
        const n = u16(r, 0);
        for (let i = 0; i < n && 8 + i < 64 && 2 + 4 * i + 3 <= r.length; i++) {
          g.palette[8 + i] = [0, 1, 2].map((k) => u8(r, 2 + 4 * i + k).toString(16).padStart(2, '0')).join('').toUpperCase();
        }
        break;
      }
      case 0x0085: if (r.length >= 8) g.sheets.push({ pos: u32(r, 0), type: u8(r, 5), name: biffText(r, 8, u8(r, 6), !!(u8(r, 7) & 1)) }); break;
    }
  });
  return g;
}

function readSheet(b: Uint8Array, g: Globals, pos: number, name: string): XlsSheet {
  const styles = new Map<string, Style>();
  const lay = emptyLayout();
  const put = (r: number, c: number, xf: number) => {
    if (r >= READ_ROWS || c >= READ_COLS) return;
    const st = g.style(xf);
    if (st) styles.set(r + ',' + c, st);
  };
  let frozenView = false, pane: [number, number] | null = null, setup: Uint8Array | null = null;
  let fit = false, std: number | null = null, def: number | null = null, grid = false, ctr = false;
  const margins: Record<string, number> = {};
  records(b, pos, (type, r) => {
    switch (type) {
      case 0x0201: case 0x0203: case 0x027e: case 0x00fd: case 0x0006: case 0x0205: case 0x0204: case 0x00d6:
        if (r.length >= 6) put(u16(r, 0), u16(r, 2), u16(r, 4));
        break;
      case 0x00bd: for (let i = 0, n = (r.length - 6) / 6; i < n; i++) put(u16(r, 0), u16(r, 2) + i, u16(r, 4 + 6 * i)); break;
      case 0x00be: for (let i = 0, n = (r.length - 6) / 2; i < n; i++) put(u16(r, 0), u16(r, 2) + i, u16(r, 4 + 2 * i)); break;
      case 0x0208: if (r.length >= 16) {
        const row = u16(r, 0), h = u16(r, 6), flags = u16(r, 12);
        if (row >= READ_ROWS) break;
        if (flags & 0x20) lay.hr[row] = 1;
        else if (flags & 0x40 && !(h & 0x8000)) lay.rowH[row] = Math.min(800, Math.max(8, Math.round(h / 20 * 4 / 3)));
      } break;
      case 0x007d: if (r.length >= 10) {
        const first = u16(r, 0), last = Math.min(u16(r, 2), COLSET_MAX - 1);
        const w = Math.min(2000, Math.max(20, Math.round(u16(r, 4) / 256 * 7 + 5)));
        const hidden = !!(u16(r, 8) & 1);
        for (let c = first; c <= last; c++) { lay.colW[c] = w; if (hidden) lay.hc[c] = 1; }
      } break;
      case 0x0099: std = u16(r, 0); break;
      case 0x0055: def = u16(r, 0); break;
      case 0x00e5: for (let i = 0, n = u16(r, 0); i < n && 2 + 8 * i + 8 <= r.length && lay.merges.length < MERGES_MAX; i++) {
        const o = 2 + 8 * i;
        const r1 = u16(r, o), r2 = u16(r, o + 2), c1 = u16(r, o + 4), c2 = u16(r, o + 6);
        if (r2 >= r1 && c2 >= c1) lay.merges.push([r1, c1, r2, c2]);
      } break;
      case 0x023e: frozenView = !!(u16(r, 0) & 8); break;
      case 0x0041: pane = [u16(r, 0), u16(r, 2)]; break;
      case 0x00a1: if (r.length >= 34) setup = r; break;
      case 0x0081: fit = !!(u16(r, 0) & 0x100); break;
      case 0x0026: margins.ml = f64(r, 0); break;
      case 0x0027: margins.mr = f64(r, 0); break;
      case 0x0028: margins.mt = f64(r, 0); break;
      case 0x0029: margins.mb = f64(r, 0); break;
      case 0x002b: grid = u16(r, 0) === 1; break;
      case 0x0083: ctr = u16(r, 0) === 1; break;
    }
  });
  lay.dcw = std !== null ? Math.round(std / 256 * 7 + 5) : defaultWidthPx(null, def);
  if (frozenView && pane && (pane[0] || pane[1])) lay.frz = { r: Math.min(FRZ_R_MAX, pane[1]), c: Math.min(FRZ_C_MAX, pane[0]) };
  if (setup && !(u16(setup, 10) & 4)) {
    const mm = (k: string, d: number) => (Number.isFinite(margins[k]) ? Math.round(margins[k] * 25.4 * 10) / 10 : d);
    const ps: PageSetup = {
      sz: PAPER[u16(setup, 0)] ?? 'A4', or: u16(setup, 10) & 2 ? 'p' : 'l', fit: fit ? (u16(setup, 8) === 0 ? 'w' : 'p') : '',
      rep: 0, grid: grid ? 1 : 0, ctr: ctr ? 1 : 0, mt: mm('mt', 19), mb: mm('mb', 19), ml: mm('ml', 18), mr: mm('mr', 18),
    };
    lay.ps = ps;
  }
  return { name, styles, layout: lay };
}

/** The formatting of each worksheet of an XLS file, in order; null when the file has no workbook stream. */
export function readXlsStyles(bytes: Uint8Array): XlsSheet[] | null {
  const cfb = CFB.read(bytes, { type: 'array' });
  const entry = CFB.find(cfb, 'Workbook') ?? CFB.find(cfb, 'Book');
  const content = entry?.content as Uint8Array | number[] | undefined;
  if (!content || !content.length) return null;
  const b = content instanceof Uint8Array ? content : Uint8Array.from(content);
  const g = readGlobals(b);
  return g.sheets.filter((s) => s.type === 0 && s.pos < b.length).map((s) => readSheet(b, g, s.pos, s.name));
}
