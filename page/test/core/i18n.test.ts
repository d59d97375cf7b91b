// The lookup rules of the translation layer, on the real table plus small fixture rows.
import { describe, expect, it, beforeAll, afterAll } from 'vitest';
import { addRows, I18N, TRKEYS, buildTable, trS, tr1, type Row } from '../../src/core/i18n';
import { useLang } from '../../src/core/i18n/lookup';
import { ctx, mapOf } from '../../src/core/i18n/table';

// Rows other areas bring; added once here so the composed-text rules have keys to work with.
const FIXTURE: Row[] = [
  ['Kolom', 'Columns', 'Lajur'],
  ['kali diganti', 'replaced', 'kali diganti'],
  ['kata', 'words', 'perkataan'],
  ['karakter', 'characters', 'aksara'],
  ['Berkas Tulima', 'Tulima files', 'Fail Tulima'],
  ['Kolom', 'Column', 'Lajur'],
  ['Berkas tidak bisa dibuka: ', 'File could not be opened: ', 'Fail tidak dapat dibuka: '],
  ['Cari…', 'Find…', 'Cari…'],
  ['Paragraf', 'Paragraph', 'Perenggan'],
  [ctx('jumlah', 'Paragraf'), 'Paragraphs', 'Perenggan'],
];

beforeAll(() => { addRows(FIXTURE); useLang('en'); });
afterAll(() => useLang('id'));

describe('trS', () => {
  it.each([
    ['exact row', 'Simpan', 'Save'],
    ['a later row wins for a repeated key', 'Kolom', 'Column'],
    ['white space kept around the core', '  Batal \n', '  Cancel \n'],
    ['no Latin letter: unchanged', '1.234 · 5', '1.234 · 5'],
    ['no row: stays Indonesian', 'besok sore', 'besok sore'],
    ['number prefix', '3 kali diganti', '3 replaced'],
    ['number prefix with signs and percent', '+12,5% kali diganti', '+12,5% replaced'],
    ['number prefix without a known rest', '3 apel', '3 apel'],
    ['parts around " · "', '1.234 kata · 5.678 karakter', '1.234 words · 5.678 characters'],
    ['parts: unknown parts kept', 'Tersimpan · xyz', 'Saved · xyz'],
    ['prefix key before ":"', 'Tersimpan: C:\\Data\\laporan.docx', 'Saved: C:\\Data\\laporan.docx'],
    ['prefix key before " ("', 'Berkas Tulima (*.docx, *.xlsx)', 'Tulima files (*.docx, *.xlsx)'],
    ['prefix key ending in white space', 'Berkas tidak bisa dibuka: surat.doc', 'File could not be opened: surat.doc'],
    ['prefix key ending in "…" is not required to be followed by a break', 'Cari…teks', 'Find…teks'],
    ['prefix key must end at a word break', 'Tersimpannya', 'Tersimpannya'],
    ['a prefix key followed by a quote; the quoted rest has no row of its own', 'Tersimpan “Catatan”', 'Saved “Catatan”'],
    ['minutes age', '5 menit lalu', '5 minutes ago'],
    ['empty text', '', ''],
  ])('%s', (_name, src, want) => {
    expect(trS(src)).toBe(want);
  });

  it('translates into Malay from the same source', () => {
    useLang('ms');
    expect(trS('Lembar Kerja')).toBe('Hamparan');
    expect(trS('mis. Jumlah (Rp)')).toBe('cth. Jumlah (RM)');
    expect(trS('Kolom')).toBe('Lajur');
    useLang('en');
  });

  it('leaves Indonesian untouched', () => {
    useLang('id');
    expect(trS('Simpan')).toBe('Simpan');
    useLang('en');
  });
});

describe('context', () => {
  it('a row for a context wins there; elsewhere, and for texts it lacks, the plain rows apply', () => {
    expect(trS('Paragraf')).toBe('Paragraph');
    expect(trS(' Paragraf ', 'jumlah')).toBe(' Paragraphs ');
    expect(trS('Kolom', 'jumlah')).toBe('Column');
    expect(TRKEYS.some((k) => k.includes('\u0004'))).toBe(false);
  });
});

describe('tr1 nesting', () => {
  it('stops after three levels', () => {
    const map = mapOf('en')!;
    // Each level peels one number prefix; the fourth level is past the limit.
    expect(tr1('1 2 3 kata', 0, map)).toBe('1 2 3 words');
    expect(tr1('1 2 3 4 kata', 0, map)).toBeNull();
  });
});

describe('TRKEYS', () => {
  it('holds keys of 3 or more characters, longest first, ties in table order', () => {
    buildTable();
    expect(TRKEYS).not.toContain('LK');
    for (let i = 1; i < TRKEYS.length; i++) expect(TRKEYS[i - 1].length).toBeGreaterThanOrEqual(TRKEYS[i].length);
    const first = new Map<string, number>();
    I18N.forEach((r, i) => { if (!first.has(r[0])) first.set(r[0], i); });
    for (let i = 1; i < TRKEYS.length; i++) {
      if (TRKEYS[i - 1].length === TRKEYS[i].length) expect(first.get(TRKEYS[i - 1])!).toBeLessThan(first.get(TRKEYS[i])!);
    }
    expect(new Set(TRKEYS).size).toBe(TRKEYS.length);
  });

  it('every row is a triple of texts and the interface rows are present', () => {
    for (const r of I18N) {
      expect(r).toHaveLength(3);
      for (const t of r) expect(typeof t).toBe('string');
    }
    const keys = new Set(I18N.map((r) => r[0]));
    for (const k of ['Tampilan aplikasi', 'Simpan perubahan?', 'Jangan simpan', 'Kosongkan daftar?', 'baru saja', 'jam lalu', 'Lihat contoh']) expect(keys).toContain(k);
  });
});
