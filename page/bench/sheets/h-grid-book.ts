// Workload (h) for the grid: n rows × 10 columns — dates, Indonesian categories and descriptions,
// amounts, quantities, 20 000 formulas (10 000 reading one rate cell J1, 9 000 row sums, and 1 000
// SUMIF / COUNTIF over whole columns) — with the values the grid must show.
import { newSheet, type Workbook } from '../../src/sheet/engine/model';

const CATS = ['Makan', 'Minum', 'Transport', 'Listrik', 'Air', 'Sewa', 'Gaji', 'Pulsa', 'Kesehatan', 'Sekolah',
  'Zakat', 'Arisan', 'Bensin', 'Parkir', 'Pajak', 'Cicilan', 'Hiburan', 'Pakaian', 'Dapur', 'Lain-lain'];
const NOTES = ['Lunas', 'Belum lunas', 'Dicicil', 'Menunggu kuitansi'];

export const RATE_CELL: [number, number] = [0, 9];
/// Rows whose column F reads the rate cell.
export const RATE_READERS = 10000;

export interface GridBook { wb: Workbook; formulas: number; checks: [number, number, number, number | string][] }

export function build(n: number): GridBook {
  const sh = newSheet('Kas');
  sh.rows = n;
  const cat = (i: number) => CATS[(i * 7) % CATS.length];
  const amt = (i: number) => 1000 * (1 + ((i * 31) % 500));
  const qty = (i: number) => 1 + (i % 12);
  const totals = new Map<string, number>(), counts = new Map<string, number>();
  let formulas = 0;
  const rate = 1.1;
  for (let i = 0; i < n; i++) {
    const row = i + 1;
    const c = sh.cells;
    c[i + ',0'] = { v: String(46023 + (i % 365)), s: { nf: 'date' } };
    c[i + ',1'] = { v: cat(i) };
    c[i + ',2'] = { v: 'Belanja ' + cat(i).toLowerCase() + ' minggu ' + (1 + (i % 52)) };
    c[i + ',3'] = { v: String(amt(i)), s: { nf: 'rp' } };
    c[i + ',4'] = { v: String(qty(i)) };
    if (i < RATE_READERS) { c[i + ',5'] = { v: `=D${row}*$J$1`, s: { nf: 'rp' } }; formulas++; }
    else c[i + ',5'] = { v: String(amt(i) * 2) };
    if (i >= RATE_READERS && i < RATE_READERS + 9000) { c[i + ',6'] = { v: `=D${row}*E${row}` }; formulas++; }
    else c[i + ',6'] = { v: String(qty(i) * 3) };
    if (i < 500) { c[i + ',7'] = { v: `=SUMIF($B:$B;B${row};$D:$D)`, s: { nf: 'rp' } }; formulas++; }
    else if (i < 1000) { c[i + ',7'] = { v: `=COUNTIF($B:$B;B${row})` }; formulas++; }
    else c[i + ',7'] = { v: String(i) };
    c[i + ',8'] = { v: NOTES[i % NOTES.length] };
    c[i + ',9'] = { v: i === 0 ? String(rate) : String((i % 97) / 10) };
    totals.set(cat(i), (totals.get(cat(i)) ?? 0) + amt(i));
    counts.set(cat(i), (counts.get(cat(i)) ?? 0) + 1);
  }
  const checks: GridBook['checks'] = [
    [0, 0, 7, totals.get(cat(0))!], [0, 499, 7, totals.get(cat(499))!], [0, 700, 7, counts.get(cat(700))!],
    [0, 5, 5, amt(5) * rate], [0, RATE_READERS + 5, 6, amt(RATE_READERS + 5) * qty(RATE_READERS + 5)], [0, n - 1, 1, cat(n - 1)],
  ];
  return { wb: { title: 'Kas besar', sheets: [sh], active: 0 }, formulas, checks };
}
