// Workload (f): a chain whose cells also read two whole columns,
//   C1 = B1, Ci = C(i-1) + SUMIF(A:A;Ai;B:B),
// n rows of data on a sheet of `rows` rows. The cells asked are the chain from the top down,
// or its last cell first (which must cost no more).
import { newSheet } from '../../src/sheet/engine/model';
import type { Workload } from './c-functions';

export function build(n: number, rows: number, bottomFirst: boolean): Workload {
  const sh = newSheet('Lembar1');
  sh.rows = rows;
  const cat = (i: number) => 'k' + (i % 37), amt = (i: number) => (i * 7) % 11;
  const sums = new Map<string, number>();
  for (let i = 1; i <= n; i++) {
    sh.cells[`${i - 1},0`] = { v: cat(i) };
    sh.cells[`${i - 1},1`] = { v: String(amt(i)) };
    sums.set(cat(i), (sums.get(cat(i)) ?? 0) + amt(i));
    sh.cells[`${i - 1},2`] = { v: i === 1 ? '=B1' : `=C${i - 1}+SUMIF(A:A;A${i};B:B)` };
  }
  const want = [amt(1)];
  for (let i = 2; i <= n; i++) want.push(want[i - 2] + sums.get(cat(i))!);
  const top: [number, number, number][] = Array.from({ length: n }, (_, i) => [0, i, 2]);
  return {
    name: `(f) chain of ${n} × SUMIF(A:A;…;B:B) on ${rows} rows, ${bottomFirst ? 'last cell first' : 'top down'}`,
    wb: { title: '', sheets: [sh], active: 0 },
    cells: bottomFirst ? [...top].reverse() : top,
    checks: [0, 1, n >> 1, n - 1].map(i => [0, i, 2, want[i]]),
  };
}
