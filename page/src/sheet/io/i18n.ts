// Interface texts of spreadsheet import and export: [Indonesian, English, Malay].
export const IO_ROWS: readonly (readonly [string, string, string])[] = [
  ['Excel', 'Excel', 'Excel'],
  ['CSV (Excel Indonesia)', 'CSV (semicolon)', 'CSV (koma bertitik)'],
  ['Gagal membuat .xlsx', 'Could not create .xlsx', 'Gagal mencipta .xlsx'],
  ['Dibuka:', 'Opened:', 'Dibuka:'],
  ['Dibuka (dibatasi 100.000 baris × 1.000 kolom)', 'Opened (limited to 100,000 rows × 1,000 columns)', 'Dibuka (dihadkan 100,000 baris × 1,000 lajur)'],
  ['Berkas tidak bisa dibuka:', 'File could not be opened:', 'Fail tidak dapat dibuka:'],
  ['Membuka', 'Opening', 'Membuka'],
];

/** Shown after an open that cut a sheet to what a workbook holds. */
export const OPEN_TRUNCATED = 'Dibuka (dibatasi 100.000 baris × 1.000 kolom)';

/** The progress line of a long open: "Membuka data.xlsx … 40%". */
export const openingText = (name: string, done: number): string => `Membuka ${name} … ${Math.round(done * 100)}%`;
