// The workbook's data hooks: blank data, the blank test, a title from the content, the sample, and
// its cleaning rules. The engine's model is the one definition of sheets and their default names.
import type { SheetData } from '../core/state';
import type { ToolData } from '../core/tools';
import { isObj } from '../core/guards';
import { UI } from '../core/hooks';
import { blankWb, newSheet } from './engine/model';
import { SHEET_RULES } from './sanitize-rules';

const cellsOf = (sh: unknown): Record<string, unknown> => (isObj(sh) && isObj(sh.cells) ? sh.cells : {});

const usable = (c: unknown): string => {
  const v = isObj(c) && typeof c.v === 'string' ? c.v : '';
  return !v.trim() || v.startsWith('=') ? '' : v;
};

/** Cells of the first rows in row then column order, looked up one by one (about 20 000 of them):
 *  walking all the records of a large sheet costs far more than looking up its top. */
function* topCells(sh: unknown): Generator<unknown> {
  const cells = cellsOf(sh);
  const cols = isObj(sh) && Number.isInteger(sh.cols) ? Math.max(1, Math.min(sh.cols as number, 1000)) : 130;
  for (let r = 0; r * cols < 20000; r++) for (let c = 0; c < cols; c++) yield cells[r + ',' + c];
}

/** Value of the first cell of the first sheet, in row then column order, that is not empty and no formula.
 *  The top rows first (a title is nearly always there); only a workbook whose top is empty has all its
 *  records read. */
function firstText(d: SheetData): string {
  const sh = Array.isArray(d.sheets) ? d.sheets[0] : undefined;
  for (const c of topCells(sh)) { const v = usable(c); if (v) return v.trim(); }
  const cells = cellsOf(sh);
  let best: [number, number, string] | null = null;
  for (const k in cells) {
    const v = usable(cells[k]);
    if (!v) continue;
    const m = /^(\d+),(\d+)$/.exec(k);
    if (!m) continue;
    const r = +m[1], col = +m[2];
    if (!best || r < best[0] || (r === best[0] && col < best[1])) best = [r, col, v];
  }
  return best ? best[2].trim() : '';
}

const hasValue = (c: unknown): boolean => isObj(c) && c.v !== undefined && c.v !== null && c.v !== '';

/** No picture or chart on any sheet and no cell with a value (formatting alone is blank). */
function blankBook(d: SheetData): boolean {
  const sheets = Array.isArray(d.sheets) ? d.sheets : [];
  for (const sh of sheets) {
    if (isObj(sh) && Array.isArray(sh.imgs) && sh.imgs.length) return false;
    for (const c of topCells(sh)) if (hasValue(c)) return false;
  }
  for (const sh of sheets) {
    const cells = cellsOf(sh);
    for (const k in cells) if (hasValue(cells[k])) return false;
  }
  return true;
}

/** The "Lihat contoh" workbook: the budget of the sample plan. */
function sampleSheet(): SheetData {
  const sh = newSheet('Anggaran');
  const c = sh.cells as Record<string, { v: string; s?: Record<string, unknown> }>;
  const put = (ref: string, v: string, s?: Record<string, unknown>) => {
    const m = /^([A-Z])(\d+)$/.exec(ref)!;
    c[`${+m[2] - 1},${m[1].charCodeAt(0) - 65}`] = s ? { v, s } : { v };
  };
  put('A1', 'Anggaran Bakti Sosial RW 05', { b: 1, fs: 16 });
  const head = { b: 1, bg: '#e6f2ea' };
  put('A3', 'Item', head);
  for (const [ref, v] of [['B3', 'Jumlah'], ['C3', 'Satuan'], ['D3', 'Harga satuan'], ['E3', 'Total']]) put(ref, v, { ...head, al: 'center' });
  const lines: Array<[string, number, string, number]> = [
    ['Paket sembako', 60, 'paket', 150000],
    ['Obat dan vitamin', 1, 'paket', 2500000],
    ['Konsumsi relawan', 40, 'kotak', 25000],
    ['Alat kebersihan', 1, 'set', 1200000],
    ['Spanduk dan cetak', 2, 'lembar', 300000],
  ];
  lines.forEach(([item, qty, unit, price], i) => {
    const r = 4 + i;
    put('A' + r, item);
    put('B' + r, String(qty));
    put('C' + r, unit, { al: 'center' });
    put('D' + r, String(price), { nf: 'rp' });
    put('E' + r, `=B${r}*D${r}`, { nf: 'rp' });
  });
  const thin = { t: 1, b: 1, l: 1, r: 1 };
  put('D10', 'Total kebutuhan', { b: 1 });
  put('E10', '=SUM(E4:E8)', { b: 1, nf: 'rp', bo: thin });
  put('D11', 'Dana tersedia');
  put('E11', '21000000', { nf: 'rp' });
  put('D12', 'Sisa dana');
  put('E12', '=E11-E10', { nf: 'rp' });
  put('D13', 'Terpakai');
  put('E13', '=E10/E11', { nf: 'pct' });
  put('D14', 'Status');
  put('E14', '=IF(E12>=0;"Cukup";"Kurang")', { al: 'right' });
  sh.colW = { 0: 190, 1: 80, 2: 80, 3: 130, 4: 150 };
  return { title: 'Anggaran Bakti Sosial', sheets: [sh], active: 0 };
}

export const SHEET_DATA: ToolData<'sheet'> = {
  rules: SHEET_RULES,
  // Named in the interface language of the moment ("Lembar1", "Sheet1", "Helaian1"), and following it.
  blank: () => blankWb(UI.lang()),
  isBlank: blankBook,
  title: firstText,
  sample: sampleSheet,
};
