// The sheet tool's save formats, in menu order: Excel, then CSV for Indonesian spreadsheet users. PDF goes through
// printing.
import type { SaveFormat } from '../../core/tools';
import { commitTool } from '../../core/tools';
import { S } from '../../core/state';
import { Calc, calcFor, type Value } from '../engine/index';
import type { Workbook } from '../engine/model';
import { csvText } from './csv';
import { XLSX_MIME, buildXlsx } from './write';

/** Failure of building an XLSX, in the words the save flow shows. */
export const XLSX_FAILED = 'Gagal membuat .xlsx';

/** The CSV of the workbook's current sheet: its used area (up to the last row and column with a value), computed
 *  values, ";" between fields. */
export function sheetCsv(wb: Workbook, calc: Calc = new Calc(wb)): string {
  const si = Math.max(0, Math.min(wb.sheets.length - 1, wb.active | 0));
  const sh = wb.sheets[si];
  let lastR = -1, lastC = -1;
  for (const k of Object.keys(sh.cells)) {
    if (sh.cells[k].v === '') continue;
    const p = k.indexOf(',');
    lastR = Math.max(lastR, +k.slice(0, p));
    lastC = Math.max(lastC, +k.slice(p + 1));
  }
  const rows: Value[][] = [];
  for (let r = 0; r <= lastR; r++) {
    const row: Value[] = [];
    for (let c = 0; c <= lastC; c++) row.push(sh.cells[r + ',' + c] ? calc.cellVal(si, r, c) : null);
    rows.push(row);
  }
  return csvText(rows);
}

// The workbook on screen; its evaluator is the editor's (`calcFor`), already up to date.
const current = (): Workbook => {
  commitTool('sheet');
  const wb = S.sheet as Workbook | null;
  if (!wb || !Array.isArray(wb.sheets) || !wb.sheets.length) throw new Error('tidak ada lembar kerja');
  return wb;
};

export const SHEET_FORMATS: readonly SaveFormat[] = [
  {
    ext: 'xlsx', label: 'Excel', mime: XLSX_MIME,
    async build() {
      try {
        const wb = current();
        return await buildXlsx(wb, new Date(), calcFor(wb));
      } catch (e) {
        console.error(e);
        throw new Error(XLSX_FAILED);
      }
    },
  },
  {
    ext: 'csv', label: 'CSV (Excel Indonesia)', mime: 'text/csv',
    async build() { const wb = current(); return sheetCsv(wb, calcFor(wb)); },
  },
];
