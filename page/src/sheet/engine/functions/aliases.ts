// Alternative function names: Indonesian names and the newer dotted names. A call of an
// alias runs its target's row, so lazy functions stay lazy (JIKA is IF). The same pairs,
// read the other way, give the canonical names formulas are written with in XLSX files.
// The logical constants BENAR and SALAH are literals of the formula language, not names here.

/// [typed name, function it runs]
export const ALIAS_PAIRS: readonly (readonly [string, string])[] = [
  ['JUMLAH', 'SUM'],
  ['RATARATA', 'AVERAGE'],
  ['RATA.RATA', 'AVERAGE'],
  ['JIKA', 'IF'],
  ['HITUNG', 'COUNT'],
  ['BULAT', 'ROUND'],
  ['HARIINI', 'TODAY'],
  ['RANK.EQ', 'RANK'],
  ['STDEV.S', 'STDEV'],
  ['STDEV.P', 'STDEVP'],
  ['VAR.S', 'VAR'],
  ['VAR.P', 'VARP'],
  ['MODE.SNGL', 'MODE'],
  ['CEILING.MATH', 'CEILING'],
  ['FLOOR.MATH', 'FLOOR'],
];
