import { describe, it, expect, afterEach } from 'vitest';
import { IO_ROWS, OPEN_TRUNCATED, openingText } from '../../../src/sheet/io/i18n';
import { SHEET_FORMATS, XLSX_FAILED } from '../../../src/sheet/io/formats';
import { addRows, trS } from '../../../src/core/i18n';
import { useLang } from '../../../src/core/i18n/lookup';

describe('spreadsheet file texts in three languages', () => {
  afterEach(() => useLang('id'));

  it('has every text of the sheet tool\'s files with its English and Malay rows', () => {
    const ids = new Set(IO_ROWS.map(([id]) => id));
    for (const t of [OPEN_TRUNCATED, XLSX_FAILED, 'Dibuka:', 'Berkas tidak bisa dibuka:', 'Membuka', ...SHEET_FORMATS.map((f) => f.label)]) expect(ids.has(t), t).toBe(true);
    for (const [id, en, ms] of IO_ROWS) expect(en && ms, id).toBeTruthy();
  });

  it.each([
    ['en', ['Opened (limited to 100,000 rows × 1,000 columns)', 'CSV (semicolon)', 'Opening data.xlsx … 40%', 'Could not create .xlsx']],
    ['ms', ['Dibuka (dihadkan 100,000 baris × 1,000 lajur)', 'CSV (koma bertitik)', 'Membuka data.xlsx … 40%', 'Gagal mencipta .xlsx']],
  ] as const)('reads in %s', (l, want) => {
    addRows(IO_ROWS);
    useLang(l);
    expect([OPEN_TRUNCATED, 'CSV (Excel Indonesia)', openingText('data.xlsx', 0.4), XLSX_FAILED].map((t) => trS(t))).toEqual(want);
  });
});
