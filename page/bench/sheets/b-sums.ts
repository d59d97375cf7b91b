// Workload (b): n cells =SUM(Ar:Jr) over n rows of ten numbers each (every range distinct).
import { COLN, newSheet } from '../../src/sheet/engine/model';
import type { Edit, Workload } from './c-functions';

export function build(n: number): Workload {
  const sh = newSheet('Lembar1');
  sh.rows = n;
  const cells: [number, number, number][] = [];
  for (let r = 0; r < n; r++) {
    for (let c = 0; c < 10; c++) sh.cells[r + ',' + c] = { v: String((r % 97) + c) };
    sh.cells[r + ',10'] = { v: '=SUM(A' + (r + 1) + ':' + COLN(9) + (r + 1) + ')' };
    cells.push([0, r, 10]);
  }
  const want = (r: number) => 10 * (r % 97) + 45;
  return {
    name: `(b) ${n} × =SUM(range of 10)`,
    wb: { title: '', sheets: [sh], active: 0 },
    cells,
    checks: [0, 1, n >> 1, n - 1].map(r => [0, r, 10, want(r)] as [number, number, number, number]),
    // One input of one row: only that row's sum changes.
    edit: (k: number): Edit => {
      const r = (k * 7717) % n;
      return { at: [0, r, 3], v: String(1000 + k), checks: [[0, r, 10, want(r) - ((r % 97) + 3) + 1000 + k], [0, (r + 1) % n, 10, want((r + 1) % n)]] };
    },
  };
}
