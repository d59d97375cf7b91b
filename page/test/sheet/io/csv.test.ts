// CSV in (the separator, fields taken as if typed) and out (semicolons, decimal commas, the formula guard).
import { describe, it, expect } from 'vitest';
import { ERR } from '../../../src/sheet/engine/index';
import { newSheet } from '../../../src/sheet/engine/model';
import { csvField, csvSeparator, eachField, guardCsv } from '../../../src/sheet/io/csv';
import { sheetCsv } from '../../../src/sheet/io/formats';
import { importSheetFile } from '../../../src/sheet/io/import';
import { cellAt, shown } from './xlsx-kit';

const csv = (text: string, name = 'data.csv') => importSheetFile(name, new TextEncoder().encode(text));

describe('reading CSV', () => {
  it.each([
    ['Nama;Jumlah;Harga\n', ';'],
    ['a,b;c\n', ','],
    ['a;b,c,d\n1;2;3;4;5', ','],
    ['tanpa pemisah', ','],
  ])('takes the separator of %j as %s', (text, sep) => {
    expect(csvSeparator(text)).toBe(sep);
  });

  it('takes every field as typed: Indonesian amounts, percentages and dates get their formats', async () => {
    const { wb } = await csv('\ufeffNama;Jumlah;Harga;Tanggal\r\nBeras;1.500;12,5%;17/08/2026\r\n"Gula; pasir";2,5;Rp 150.000;\n');
    const sh = wb.sheets[0];
    expect(sh.name).toBe('data');
    expect(wb.title).toBe('data');
    expect(cellAt(wb, 'A1').v).toBe('Nama');
    expect(cellAt(wb, 'B2')).toEqual({ v: '1500', s: { nf: 'n0' } });
    expect(cellAt(wb, 'C2')).toEqual({ v: '12.5%', s: { nf: 'pct' } });
    expect(cellAt(wb, 'D2')).toEqual({ v: '46251', s: { nf: 'date' } });
    expect(shown(wb, 'D2')).toBe('17/08/2026');
    expect(cellAt(wb, 'A3').v).toBe('Gula; pasir');
    expect(cellAt(wb, 'B3')).toEqual({ v: '2.5' });
    expect(cellAt(wb, 'C3')).toEqual({ v: '150000', s: { nf: 'rp' } });
    expect(cellAt(wb, 'D3')).toBeUndefined();
    expect(sh.rows).toBe(1000);
  });

  it('reads quoted fields with separators, doubled quotes and line breaks, and a last line without an end', () => {
    const out: [number, number, string][] = [];
    eachField('a,"b ""x"", c","baris\r\ndua"\n,,z', ',', (r, c, v) => out.push([r, c, v]));
    expect(out).toEqual([[0, 0, 'a'], [0, 1, 'b "x", c'], [0, 2, 'baris\r\ndua'], [1, 0, ''], [1, 1, ''], [1, 2, 'z']]);
  });

  it('decodes a file that is not UTF-8 as Windows-1252', async () => {
    const { wb } = await importSheetFile('lama.csv', Uint8Array.from([0x4e, 0x61, 0x6d, 0x61, 0x3b, 0x80, 0x0a, 0x4a, 0xe9, 0x3b, 0x31]));
    expect(cellAt(wb, 'B1').v).toBe('€');
    expect(cellAt(wb, 'A2').v).toBe('Jé');
  });

  it('opens a file beyond 100 000 rows cut to them and says so', async () => {
    const { wb, truncated } = await csv('x\n'.repeat(100_005));
    expect(truncated).toBe(true);
    expect(wb.sheets[0].rows).toBe(100_000);
    expect(cellAt(wb, 'A100000').v).toBe('x');
  });
});

describe('writing CSV', () => {
  // Text that a spreadsheet program would run as a formula or command gets a leading quote; numbers never change.
  it.each([
    ['=1+2', "'=1+2"],
    ['+62 812', "'+62 812"],
    ['-abc', "'-abc"],
    ['@SUM(A1)', "'@SUM(A1)"],
    ['\tTAB', "'\tTAB"],
    ['\rCR', "\"'\rCR\""],
    ['=HYPERLINK("http://x";"klik")', "\"'=HYPERLINK(\"\"http://x\"\";\"\"klik\"\")\""],
    ['biasa', 'biasa'],
    ['a = b', 'a = b'],
    ['', ''],
  ])('guards the text %j as %j', (text, field) => {
    expect(csvField(text)).toBe(field);
    expect(guardCsv(text).startsWith("'")).toBe(/^[=+\-@\t\r]/.test(text));
  });

  it.each([
    [-5, '-5'],
    [1234.5, '"1234,5"'],
    [0.1 + 0.2, '"0,3"'],
    [true, 'true'],
    [null, ''],
    [ERR.DIV0, '#DIV/0!'],
  ])('writes the value %j as %j', (v, field) => {
    expect(csvField(v)).toBe(field);
  });

  it('writes the used area of the current sheet with computed values', () => {
    const sh = newSheet('Lembar1');
    sh.cells = { '0,0': { v: '1234.5' }, '0,1': { v: 'a;b' }, '1,2': { v: '=A1*2' }, '3,0': { v: '', s: { b: 1 } }, '1,0': { v: '=1/0' } };
    const other = newSheet('Lain');
    other.cells = { '0,0': { v: 'tidak ikut' } };
    expect(sheetCsv({ title: 't', sheets: [other, sh], active: 1 })).toBe('\ufeff"1234,5";"a;b";\r\n#DIV/0!;;2469');
  });
});
