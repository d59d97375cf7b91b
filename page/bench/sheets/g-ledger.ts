// Workload (g): a ledger of n rows (date, category, description, amount) with a column of
// category totals =SUMIF($B:$B;Bi;$D:$D) and one of counts =COUNTIF($B:$B;Bi); a screen
// is `h` rows by 20 columns from row `top`. Repainting the screen reads those cells.
import { newSheet } from '../../src/sheet/engine/model';
import type { Edit, Workload } from './c-functions';

const CATS = ['Makan', 'Minum', 'Transport', 'Listrik', 'Air', 'Sewa', 'Gaji', 'Pulsa', 'Kesehatan', 'Sekolah',
  'Zakat', 'Arisan', 'Bensin', 'Parkir', 'Pajak', 'Cicilan', 'Hiburan', 'Pakaian', 'Dapur', 'Lain'];

export function build(n: number, top: number, h: number): Workload {
  const sh = newSheet('Kas');
  sh.rows = n;
  const cat = (i: number) => CATS[(i * 7) % CATS.length], amt = (i: number) => 1000 * (1 + (i * 31) % 500);
  const totals = new Map<string, number>(), counts = new Map<string, number>();
  for (let i = 0; i < n; i++) {
    const row = i + 1;
    sh.cells[i + ',0'] = { v: String(46023 + (i % 365)), s: { nf: 'date' } };
    sh.cells[i + ',1'] = { v: cat(i) };
    sh.cells[i + ',2'] = { v: 'Belanja ' + i };
    sh.cells[i + ',3'] = { v: String(amt(i)), s: { nf: 'rp' } };
    sh.cells[i + ',4'] = { v: `=SUMIF($B:$B;B${row};$D:$D)`, s: { nf: 'rp' } };
    sh.cells[i + ',5'] = { v: `=COUNTIF($B:$B;B${row})` };
    totals.set(cat(i), (totals.get(cat(i)) ?? 0) + amt(i));
    counts.set(cat(i), (counts.get(cat(i)) ?? 0) + 1);
  }
  const cells: [number, number, number][] = [];
  for (let r = top; r < top + h; r++) for (let c = 0; c < 20; c++) cells.push([0, r, c]);
  return {
    name: `(g) ledger of ${n} rows with SUMIF and COUNTIF columns, a screen of ${h} × 20 cells`,
    wb: { title: '', sheets: [sh], active: 0 },
    cells,
    checks: [top, top + 1, top + h - 1].flatMap(r => [[0, r, 4, totals.get(cat(r))!], [0, r, 5, counts.get(cat(r))!]] as [number, number, number, number][]),
    // One amount far above the screen; the totals on screen of its category change.
    edit: (k: number): Edit => {
      const i = 10 + 97 * k;
      totals.set(cat(i), totals.get(cat(i))! - amt(i) + 777 + k);
      const same = top + [...Array(CATS.length).keys()].find(d => cat(top + d) === cat(i))!;
      return { at: [0, i, 3], v: String(777 + k), checks: [[0, same, 4, totals.get(cat(i))!], [0, top, 4, totals.get(cat(top))!]] };
    },
  };
}
