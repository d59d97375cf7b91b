// The status line of the sheet tool: the workbook's size for one cell, the sum, average and count
// of a selected range (two decimals, Indonesian marks; ranges over 200 000 cells are not scanned).
import { fmtGrouped } from './engine/display';
import type { Value } from './engine/types';
import type { Sel } from './merges';

export const STATUS_SCAN_MAX = 200000;

/** "Jumlah: … · Rata-rata: … · Hitung: …" over the normalised range `q`. */
export function rangeStatus(q: Sel, value: (r: number, c: number) => Value): string {
  let sum = 0, nums = 0, count = 0;
  if ((q.r2 - q.r1 + 1) * (q.c2 - q.c1 + 1) <= STATUS_SCAN_MAX) {
    for (let r = q.r1; r <= q.r2; r++) for (let c = q.c1; c <= q.c2; c++) {
      const v = value(r, c);
      if (v === null || v === '') continue;
      count++;
      if (typeof v === 'number') { sum += v; nums++; }
    }
  }
  const avg = nums ? fmtGrouped(sum / nums, 2) : '–';
  return `Jumlah: ${fmtGrouped(sum, 2)} · Rata-rata: ${avg} · Hitung: ${count}`;
}

/** "{n} lembar · {k} sel terisi". */
export const bookStatus = (sheets: number, filled: number): string => `${sheets} lembar · ${filled} sel terisi`;
