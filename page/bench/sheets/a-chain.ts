// Workload (a): a chain A1 = 1, A2 = A1+1, … of n cells; the last cell is asked for, so the
// evaluator must resolve n nested cells without overflowing the stack.
import { newSheet } from '../../src/sheet/engine/model';
import type { Edit, Workload } from './c-functions';

export function build(n: number): Workload {
  const sh = newSheet('Lembar1');
  sh.rows = n;
  sh.cells['0,0'] = { v: '1' };
  for (let r = 1; r < n; r++) sh.cells[r + ',0'] = { v: '=A' + r + '+1' };
  return {
    name: `(a) chain of ${n} cells, last cell asked`,
    wb: { title: '', sheets: [sh], active: 0 },
    cells: [[0, n - 1, 0]],
    checks: [[0, n - 1, 0, n], [0, n >> 1, 0, (n >> 1) + 1]],
    // A new start value changes every cell of the chain.
    edit: (k: number): Edit => ({ at: [0, 0, 0], v: String(k + 2), checks: [[0, n - 1, 0, n + k + 1], [0, n >> 1, 0, (n >> 1) + k + 2]] }),
  };
}
