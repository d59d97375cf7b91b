// TERBILANG: the whole part of a number in Indonesian words, as written on receipts
// ("seribu lima ratus", "dua puluh juta tiga ratus ribu").
import { type FnRow } from '../fnapi';
import { def } from './args';

const WORDS = ['', 'satu', 'dua', 'tiga', 'empat', 'lima', 'enam', 'tujuh', 'delapan', 'sembilan', 'sepuluh', 'sebelas'];

/// Scales from the largest down: [size, word]. "se-" forms (seratus, seribu) are handled
/// where the count before the scale word would be one.
const SCALES: readonly [number, string][] = [[1e12, 'triliun'], [1e9, 'miliar'], [1e6, 'juta']];

function spell(v: number): string {
  if (v < 12) return WORDS[v];
  if (v < 20) return spell(v - 10) + ' belas';
  if (v < 100) return spell(Math.floor(v / 10)) + ' puluh ' + spell(v % 10);
  if (v < 200) return 'seratus ' + spell(v - 100);
  if (v < 1000) return spell(Math.floor(v / 100)) + ' ratus ' + spell(v % 100);
  if (v < 2000) return 'seribu ' + spell(v - 1000);
  if (v < 1e6) return spell(Math.floor(v / 1000)) + ' ribu ' + spell(v % 1000);
  for (const [size, word] of SCALES) {
    if (v >= size || size === 1e6) return spell(Math.floor(v / size)) + ' ' + word + ' ' + spell(v % size);
  }
  return '';
}

/// The words for a number: its whole part, "minus " in front for negatives, "nol" for zero.
export function terbilang(x: number): string {
  const n = Math.floor(Math.abs(x));
  const words = spell(n).replace(/ +/g, ' ').trim() || 'nol';
  return x < 0 ? 'minus ' + words : words;
}

export const TERBILANG: readonly FnRow[] = [def('TERBILANG', 'text', ['n'], ([x]) => terbilang(x))];
