// Workload (c): a function-heavy sheet. N transaction rows on "Data" (product code, category,
// amount, date) and a 1000-row "Produk" table; every data row carries four formulas:
//   E  =VLOOKUP(A;Produk!$A$1:$C$1000;3;FALSE)      exact lookup into a fixed table
//   F  =SUMIFS($C$1:$C$N;$B$1:$B$N;B;$A$1:$A$N;A)   two equality conditions over N rows
//   G  =COUNTIF($B$1:$B$N;B)                         one equality condition over N rows
//   H  =TEXT(D;"dd/mm/yyyy")&" "&LEFT(B;3)          text and date formatting
// The expected values of a sample of cells are computed directly from the generated data.
import { newSheet, type Workbook } from '../../src/sheet/engine/model';

const CATS = ['Makan', 'Minum', 'Transport', 'Lain'];
const PRODUCTS = 1000;

/// A cell check: sheet, row, column and the value it must have.
export type Check = [number, number, number, number | string];

/// One input change: the cell written, its new text, and checks of the values after it.
export interface Edit { at: [number, number, number]; v: string; checks: Check[] }

export interface Workload {
  name: string;
  wb: Workbook;
  /// Formula cells to compute: [sheet, row, column].
  cells: [number, number, number][];
  /// Cells whose values are checked before a time counts.
  checks: Check[];
  /// The k-th input change (k from 0; each applies to the workbook as the earlier ones left it).
  edit?: (k: number) => Edit;
}

export function build(n: number): Workload {
  const data = newSheet('Data');
  const prod = newSheet('Produk');
  data.rows = n;
  prod.rows = PRODUCTS;
  for (let p = 0; p < PRODUCTS; p++) {
    prod.cells[p + ',0'] = { v: 'K' + p };
    prod.cells[p + ',1'] = { v: 'Produk ' + p };
    prod.cells[p + ',2'] = { v: String(1000 + p * 7) };
  }
  const code = (r: number) => (r * 7919) % PRODUCTS;
  const cat = (r: number) => CATS[r % CATS.length];
  const amount = (r: number) => (r % 997) * 100;
  const day = (r: number) => 46023 + (r % 365);
  const cells: [number, number, number][] = [];
  for (let r = 0; r < n; r++) {
    const row = r + 1;
    data.cells[r + ',0'] = { v: 'K' + code(r) };
    data.cells[r + ',1'] = { v: cat(r) };
    data.cells[r + ',2'] = { v: String(amount(r)) };
    data.cells[r + ',3'] = { v: String(day(r)) };
    data.cells[r + ',4'] = { v: `=VLOOKUP(A${row};Produk!$A$1:$C$${PRODUCTS};3;FALSE)` };
    data.cells[r + ',5'] = { v: `=SUMIFS($C$1:$C$${n};$B$1:$B$${n};B${row};$A$1:$A$${n};A${row})` };
    data.cells[r + ',6'] = { v: `=COUNTIF($B$1:$B$${n};B${row})` };
    data.cells[r + ',7'] = { v: `=TEXT(D${row};"dd/mm/yyyy")&" "&LEFT(B${row};3)` };
    for (let c = 4; c < 8; c++) cells.push([0, r, c]);
  }
  // Expected values straight from the generator.
  const sums = new Map<string, number>(), counts = new Map<string, number>();
  for (let r = 0; r < n; r++) {
    const k = cat(r) + '|' + code(r);
    sums.set(k, (sums.get(k) ?? 0) + amount(r));
    counts.set(cat(r), (counts.get(cat(r)) ?? 0) + 1);
  }
  const checks: Workload['checks'] = [];
  for (const r of [0, 1, 2, 3, Math.floor(n / 2), n - 1]) {
    const d = new Date(Date.UTC(1899, 11, 30) + day(r) * 86400000);
    const dd = String(d.getUTCDate()).padStart(2, '0'), mm = String(d.getUTCMonth() + 1).padStart(2, '0');
    checks.push([0, r, 4, 1000 + code(r) * 7]);
    checks.push([0, r, 5, sums.get(cat(r) + '|' + code(r))!]);
    checks.push([0, r, 6, counts.get(cat(r))!]);
    checks.push([0, r, 7, `${dd}/${mm}/${d.getUTCFullYear()} ${cat(r).slice(0, 3)}`]);
  }
  // Changing one product's price changes every lookup of it and nothing else.
  const edit = (k: number): Edit => {
    const p = code(k), price = 5 + k;
    return { at: [1, p, 2], v: String(price), checks: [[0, k, 4, price], [0, k + 1, 4, 1000 + code(k + 1) * 7]] };
  };
  return { name: `(c) functions: ${n} rows × VLOOKUP, SUMIFS, COUNTIF, TEXT`, wb: { title: '', sheets: [data, prod], active: 0 }, cells, checks, edit };
}
