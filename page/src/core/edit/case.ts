// Case change with Indonesian case rules, on the separately formatted pieces of a selection, so each
// piece keeps its formatting. Every editor (document, slide text, cell) uses it.

/** Case change modes: the menu label and its name. */
export type CaseMode = 'upper' | 'lower' | 'title' | 'sentence';

export const CASE_MENU: readonly [CaseMode, string][] = [
  ['upper', 'HURUF KAPITAL SEMUA'],
  ['lower', 'huruf kecil semua'],
  ['title', 'Huruf Awal Tiap Kata'],
  ['sentence', 'Huruf awal kalimat'],
];

const LOC = 'id-ID';
const up = (s: string) => s.toLocaleUpperCase(LOC);
const low = (s: string) => s.toLocaleLowerCase(LOC);

/**
 * Changes the case of the selected text given as its separately formatted pieces, in order;
 * returns the new pieces (same count), so each piece keeps its formatting.
 */
export function changeCase(pieces: readonly string[], mode: CaseMode): string[] {
  switch (mode) {
    case 'upper': return pieces.map(up);
    case 'lower': return pieces.map(low);
    case 'title':
      return pieces.map((p) => low(p).replace(/^\p{L}/u, up).replace(/([\s(“"'\-])(\p{L})/gu, (_m, a: string, c: string) => a + up(c)));
    case 'sentence':
      return pieces.map((p) => low(p).replace(/^(\s*)(\S)/u, (_m, a: string, c: string) => a + up(c)).replace(/([.!?]\s+)(\p{L})/gu, (_m, a: string, c: string) => a + up(c)));
  }
}
