// Files made by an independent program (LibreOffice saved our written workbook again as XLSX, XLS and ODS; see
// test/fixtures/sheet/make-fixtures.mjs): each opens with its values and formulas, and XLSX and XLS with their
// formatting, as far as each format carries it.
import { describe, it, expect, vi } from 'vitest';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { importSheetFile, type Imported } from '../../../src/sheet/io/import';
import { ReadError } from '../../../src/sheet/io/book';
import { cellAt, shown } from './xlsx-kit';

const FIX = path.join(__dirname, '../../fixtures/sheet');
const load = (name: string): Promise<Imported> => importSheetFile(name, new Uint8Array(readFileSync(path.join(FIX, name))));

// What every format keeps: values, formulas (in the sheet's dialect, computed by the engine) and dates.
const VALUES: [sheet: number, ref: string, shows: string, raw?: string][] = [
  [0, 'A1', 'Laporan Kas RT 03'],
  [0, 'A3', '01/01/2026', '46023'],
  [0, 'B4', 'Beli lampu jalan'],
  [0, 'D11', '00123'],
  [0, 'A11', '', '46054'],
  [1, 'B1', '', "='Data Kas'!C7"],
  [1, 'B2', 'besar', "=IFS('Data Kas'!C7>1000000,\"besar\",TRUE,\"kecil\")"],
  [1, 'B3', 'Iuran warga, Beli lampu jalan', "=TEXTJOIN(\", \",TRUE,'Data Kas'!B3:B4)"],
  [1, 'B4', '3', "=COUNTIF('Data Kas'!D3:D6,\"Lunas\")"],
];

// What XLSX and XLS keep besides: formats shown as the sheet shows them, and the cells' styles.
const FORMATTED: [ref: string, shows: string, style: Record<string, unknown>][] = [
  ['A1', 'Laporan Kas RT 03', { b: 1, fs: 14, al: 'center' }],
  ['B2', 'Uraian', { b: 1, c: '#ffffff', bg: '#4472c4', al: 'center', bo: { t: 1, b: 1, l: 1, r: 1 } }],
  ['C4', '-Rp 350.000', { nf: 'rp', bo: { b: 1 } }],
  ['B4', 'Beli lampu jalan', { i: 1 }],
  ['C7', 'Rp 3.275.000', { b: 1, nf: 'rp', bo: { t: 1, b: 3 } }],
  ['C8', '818.750,00', { nf: 'n2' }],
  ['B8', 'Rata-rata', { u: 1 }],
  ['B9', 'Catatan panjang yang dilipat di dalam sel', { st: 1, wr: 1, va: 'top', fs: 12, ff: 'Arial' }],
  ['A11', '1 Februari 2026', { nf: 'dlong' }],
  ['B11', '13:45', { nf: 'time' }],
  ['C11', '12,5%', { nf: 'pct', c: '#c00000' }],
  ['D11', '00123', { nf: 'txt' }],
];

const PS = { sz: 'A4', or: 'l', fit: 'w', rep: 0, grid: 1, ctr: 1, mt: 20, mb: 20, ml: 15, mr: 15 };

describe('LibreOffice-made workbooks', () => {
  it.each(['fitur-lo.xlsx', 'fitur-lo.xls', 'fitur-lo.ods'])('%s opens with the values and formulas of both sheets', async (file) => {
    const { wb, truncated } = await load(file);
    expect(truncated).toBe(false);
    expect(wb.title).toBe('fitur-lo');
    expect(wb.sheets.map((s) => s.name)).toEqual(['Data Kas', 'Ringkasan']);
    for (const [si, ref, shows, raw] of VALUES) {
      if (raw !== undefined) expect(cellAt(wb, ref, si).v, ref).toBe(raw);
      if (shows) expect(shown(wb, ref, si), ref).toBe(shows);
    }
    expect(Number(shown(wb, 'B1', 1).replace(/\D/g, ''))).toBe(3275000);
  });

  it.each(['fitur-lo.xlsx', 'fitur-lo.xls'])('%s keeps the formatting and the layout', async (file) => {
    const { wb } = await load(file);
    for (const [ref, shows, style] of FORMATTED) {
      expect(shown(wb, ref), ref).toBe(shows);
      // LibreOffice writes every cell's vertical alignment in XLSX; the XLS record has bottom as no value.
      const { va, ...rest } = cellAt(wb, ref).s ?? {};
      expect({ ...rest, ...(va && va !== 'bottom' ? { va } : {}) }, ref).toEqual(style);
    }
    const sh = wb.sheets[0];
    expect(sh.merges).toEqual([[0, 0, 0, 3]]);
    expect(sh.colW).toMatchObject({ 0: 110, 1: 200, 2: 145 });
    expect(sh.rowH).toEqual({ 0: 40 });
    expect(sh.hc).toEqual({ 5: 1 });
    expect(sh.ps).toEqual(PS);
    expect(wb.sheets[1].ps).toMatchObject({ or: 'p', fit: '' });
  });

  it('XLSX keeps the filter, dropdown, note and pictures, and relinks the chart', async () => {
    const { wb } = await load('fitur-lo.xlsx');
    const [data, sum] = wb.sheets;
    expect(data.af).toEqual({ r: 1, c1: 0, c2: 3, crit: {} });
    // The row hidden in the file is shown: the sheet has a filter, and rows a filter hid come back.
    expect(data.hr).toEqual({});
    expect(data.dv).toEqual([{ r: [2, 3, 5, 3], l: ['Lunas', 'Belum lunas'] }]);
    expect(cellAt(wb, 'B3').n).toBe('Catatan kas: iuran bulan Januari');
    expect(data.imgs).toHaveLength(1);
    expect(data.imgs![0]).toMatchObject({ r: 0, c: 4, dx: 4, dy: 3, w: 40, h: 20 });
    expect(data.imgs![0].src).toMatch(/^data:image\/png;base64,iVBOR/);
    expect(sum.imgs![0].ch).toEqual({ R: { si: 0, r1: 1, c1: 1, r2: 5, c2: 2 }, type: 'line', title: 'Arus "kas"', by: 'col', xt: '', yt: '', sn: ['Jumlah'], sig: '' });
  });

  it('XLS keeps the hidden row (its reader reads no filter) and carries no notes or dropdowns', async () => {
    const { wb } = await load('fitur-lo.xls');
    expect(wb.sheets[0].hr).toEqual({ 9: 1 });
    expect(wb.sheets[0].dv).toEqual([]);
    expect(cellAt(wb, 'B3').n).toBeUndefined();
  });

  it('ODS has no formatting beyond the kind of its dates', async () => {
    const { wb } = await load('fitur-lo.ods');
    expect(cellAt(wb, 'B2').s).toBeUndefined();
    expect(cellAt(wb, 'A3').s).toEqual({ nf: 'date' });
    expect(wb.sheets[0].merges).toEqual([]);
  });
});

describe('damaged workbooks', () => {
  /** The file with `n` bytes changed at places a fixed seed picks. */
  function damaged(b: Uint8Array, seed: number, n: number): Uint8Array {
    const out = b.slice();
    let x = seed;
    for (let i = 0; i < n; i++) {
      x = (x * 1103515245 + 12345) % 2147483648;
      out[x % out.length] ^= 1 + (x >> 8) % 255;
    }
    return out;
  }

  it.each(['fitur-lo.xlsx', 'fitur-lo.xls', 'fitur-lo.ods'])('%s cut short or with flipped bytes opens or fails cleanly', async (file) => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    const b = new Uint8Array(readFileSync(path.join(FIX, file)));
    const cases = [b.subarray(0, b.length >> 1), ...Array.from({ length: 24 }, (_, i) => damaged(b, i + 1, 1 + (i % 6)))];
    for (const bad of cases) {
      const r = await importSheetFile(file, bad).then((x) => x.wb, (e) => e);
      if (r instanceof Error) continue;
      expect(r.sheets.length).toBeGreaterThan(0);
    }
    await expect(importSheetFile(file, b.subarray(0, 40))).rejects.toBeInstanceOf(ReadError);
    warn.mockRestore();
  });
});

describe('packages SheetJS reads', () => {
  /** The package with every declared uncompressed size rewritten (central directory and local headers). */
  function lie(b: Uint8Array, size: number): Uint8Array {
    const out = b.slice();
    const dv = new DataView(out.buffer);
    for (let o = 0; o + 4 <= out.length; o++) {
      const sig = dv.getUint32(o, true);
      if (sig === 0x02014b50) dv.setUint32(o + 24, size, true);
      else if (sig === 0x04034b50) dv.setUint32(o + 22, size, true);
    }
    return out;
  }

  it.each(['lie.ods', 'lie.xls'])('are refused as %s when their parts inflate beyond what they declare', async (name) => {
    const b = lie(new Uint8Array(readFileSync(path.join(FIX, 'fitur-lo.ods'))), 10);
    await expect(importSheetFile(name, b)).rejects.toThrow(/lebih besar dari yang tertulis/);
  });
});
