// Sheet names from a file, made fit for the workbook: the characters a name may not hold removed, cut to 31
// characters, a default name for an empty one, and no two alike without regard to case.
import { SHEET_NAME_MAX } from '../engine/limits';

/** The names the workbook's sheets take, in order. */
export function sheetNames(names: readonly string[]): string[] {
  const seen = new Set<string>();
  return names.map((raw, i) => {
    let n = String(raw).replace(/[[\]:*?/\\]/g, '').slice(0, SHEET_NAME_MAX) || 'Lembar' + (i + 1);
    if (seen.has(n.toUpperCase())) n = n.slice(0, SHEET_NAME_MAX - 3) + '_' + i;
    for (let k = 2; seen.has(n.toUpperCase()); k++) n = n.slice(0, SHEET_NAME_MAX - 3 - String(k).length) + '_' + i + k;
    seen.add(n.toUpperCase());
    return n;
  });
}
