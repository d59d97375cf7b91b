// Workload (d): a table of n rows (code, price) and n exact lookups into it, half with
// VLOOKUP(...;FALSE) and half with INDEX/MATCH(...;0), in a shuffled order of keys. The
// change is one price (only the lookup returning it reads it), or with `keys` one code
// written in other letter case (every lookup searches the codes, so all of them are
// computed again; their values stay).
import { newSheet } from '../../src/sheet/engine/model';
import type { Edit, Workload } from './c-functions';

export function build(n: number, keys = false): Workload {
  const sh = newSheet('Lembar1');
  sh.rows = n;
  const cells: [number, number, number][] = [];
  const price = (i: number) => 500 + ((i * 37) % 1000);
  for (let i = 0; i < n; i++) {
    sh.cells[i + ',0'] = { v: 'B' + i };
    sh.cells[i + ',1'] = { v: String(price(i)) };
  }
  const key = (r: number) => (r * 7919) % n;
  for (let r = 0; r < n; r++) {
    sh.cells[r + ',3'] = { v: 'B' + key(r) };
    sh.cells[r + ',4'] = {
      v: r % 2 ? `=VLOOKUP(D${r + 1};$A$1:$B$${n};2;FALSE)` : `=INDEX($B$1:$B$${n};MATCH(D${r + 1};$A$1:$A$${n};0))`,
    };
    cells.push([0, r, 4]);
  }
  return {
    name: `(d) ${n} exact lookups over ${n} rows` + (keys ? ', a code changed' : ''),
    wb: { title: '', sheets: [sh], active: 0 },
    cells,
    checks: [0, 1, n >> 1, n - 1].map(r => [0, r, 4, price(key(r))] as [number, number, number, number]),
    // One price in the table: every lookup reads the table, the one asking for it changes.
    edit: (k: number): Edit => {
      const r = (k * 131) % n, item = key(r), v = 5000 + k;
      if (keys) return { at: [0, item, 0], v: 'b' + item, checks: [[0, r, 4, price(item)], [0, (r + 1) % n, 4, price(key((r + 1) % n))]] };
      return { at: [0, item, 1], v: String(v), checks: [[0, r, 4, v], [0, (r + 1) % n, 4, price(key((r + 1) % n))]] };
    },
  };
}
