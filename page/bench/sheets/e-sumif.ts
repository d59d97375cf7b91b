// Workload (e): n rows of (category, amount) and m cells =SUMIF($A$1:$A$n;Dk;$B$1:$B$n), one
// per category; changing one amount changes the range every one of them reads.
import { newSheet } from '../../src/sheet/engine/model';
import type { Edit, Workload } from './c-functions';

export function build(n: number, m: number): Workload {
  const sh = newSheet('Lembar1');
  sh.rows = n;
  const cat = (i: number) => 'K' + (i % m), amt = (i: number) => (i * 37) % 1000;
  const sums = new Array<number>(m).fill(0);
  for (let i = 0; i < n; i++) {
    sh.cells[i + ',0'] = { v: cat(i) };
    sh.cells[i + ',1'] = { v: String(amt(i)) };
    sums[i % m] += amt(i);
  }
  const cells: [number, number, number][] = [];
  for (let k = 0; k < m; k++) {
    sh.cells[k + ',3'] = { v: cat(k) };
    sh.cells[k + ',4'] = { v: `=SUMIF($A$1:$A$${n};D${k + 1};$B$1:$B$${n})` };
    cells.push([0, k, 4]);
  }
  return {
    name: `(e) ${m} × SUMIF over ${n} rows`,
    wb: { title: '', sheets: [sh], active: 0 },
    cells,
    checks: [0, 1, m >> 1, m - 1].map(k => [0, k, 4, sums[k]]),
    // Row i's amount is set to 5000 + k; edits use different rows.
    edit: (k: number): Edit => {
      const i = (k * 7919 + 11) % n;
      sums[i % m] += 5000 + k - amt(i);
      return { at: [0, i, 1], v: String(5000 + k), checks: [[0, i % m, 4, sums[i % m]], [0, (i + 1) % m, 4, sums[(i + 1) % m]]] };
    },
  };
}
