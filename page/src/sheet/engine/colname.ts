// Column names without any model dependency (the reference rewriter needs them too).

/// Column name of a 0-based index: 0 → A, 26 → AA, 702 → AAA.
export function COLN_(i: number): string {
  let s = '';
  for (let n = Math.floor(i) + 1; n > 0; n = Math.floor((n - 1) / 26)) s = String.fromCharCode(65 + ((n - 1) % 26)) + s;
  return s;
}
