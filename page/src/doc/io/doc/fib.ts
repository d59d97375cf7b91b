// The File Information Block of a Word 97–2003 file: identity, flags, the story lengths and the table of
// (offset, size) pairs that locate every other structure in the table stream.
import { u16, i32, u32 } from '../../../core/io/bytes';

/** A file this reader refuses; the message is what the console gets. */
export class DocError extends Error {
  override name = 'DocError';
}

export const DOC_ERR = {
  notDoc: 'bukan dokumen Word 97–2003',
  encrypted: 'Dokumen berkata sandi (terenkripsi) belum bisa dibuka',
  noTable: 'tabel dokumen tidak ada',
  noPieces: 'struktur dokumen tidak dikenali',
} as const;

/** Structures used, by their index in the pair table. */
export const PAIR = {
  stsh: 1, plcfSed: 6, plcfHdd: 11, plcfBteChpx: 12, plcfBtePapx: 13, sttbfFfn: 15, clx: 33,
  plcfSpaMom: 40, plcfSpaHdr: 41, dggInfo: 50, plfLst: 73, plfLfo: 74,
} as const;

export interface Fib {
  table: '0Table' | '1Table';
  ccpText: number;
  ccpFtn: number;
  ccpHdd: number;
  /** Offset and size of structure i in the table stream; null when absent, empty or outside the stream. */
  pair(i: number): { fc: number; lcb: number } | null;
}

export function readFib(wd: Uint8Array, tableLen: () => number): Fib {
  if (wd.length < 68 || u16(wd, 0) !== 0xa5ec) throw new DocError(DOC_ERR.notDoc);
  const flags = u16(wd, 0x0a);
  if (flags & 0x0100) throw new DocError(DOC_ERR.encrypted);
  const csw = u16(wd, 32);
  const lw = 34 + 2 * csw + 2;
  const cslw = u16(wd, lw - 2);
  const pairsAt = lw + 4 * cslw + 2;
  const npairs = u16(wd, pairsAt - 2);
  const ccp = (o: number) => Math.max(0, i32(wd, lw + o));
  return {
    table: flags & 0x0200 ? '1Table' : '0Table',
    ccpText: ccp(12), ccpFtn: ccp(16), ccpHdd: ccp(20),
    pair(i: number) {
      if (i >= npairs) return null;
      const o = pairsAt + 8 * i;
      if (o + 8 > wd.length) return null;
      const fc = u32(wd, o), lcb = u32(wd, o + 4);
      if (!lcb || fc + lcb > tableLen()) return null;
      return { fc, lcb };
    },
  };
}
