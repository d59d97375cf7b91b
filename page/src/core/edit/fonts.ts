// The 30 fonts offered by the editors, each with the fallback stack used when it is not installed,
// and the point sizes the size lists offer.

/** Point sizes offered by the size lists. */
export const SIZES = [8, 9, 10, 11, 12, 14, 16, 18, 20, 24, 28, 32, 36, 48, 60, 72] as const;

/** [name, fallback list] in menu order. */
export const FONTS: readonly (readonly [string, string])[] = [
  ['Calibri', 'Carlito, sans-serif'],
  ['Arial', '"Liberation Sans", Arimo, Helvetica, sans-serif'],
  ['Times New Roman', '"Liberation Serif", Tinos, Times, serif'],
  ['Cambria', 'Caladea, Georgia, serif'],
  ['Verdana', '"DejaVu Sans", sans-serif'],
  ['Tahoma', '"DejaVu Sans", sans-serif'],
  ['Segoe UI', 'Roboto, "Noto Sans", sans-serif'],
  ['Georgia', 'serif'],
  ['Garamond', '"EB Garamond", serif'],
  ['Book Antiqua', '"Palatino Linotype", Palatino, serif'],
  ['Bookman Old Style', 'serif'],
  ['Palatino Linotype', 'Palatino, serif'],
  ['Century Gothic', '"URW Gothic", sans-serif'],
  ['Trebuchet MS', 'sans-serif'],
  ['Franklin Gothic Medium', 'sans-serif'],
  ['Candara', 'sans-serif'],
  ['Corbel', 'sans-serif'],
  ['Constantia', 'serif'],
  ['Comic Sans MS', '"Comic Neue", cursive'],
  ['Arial Narrow', '"Liberation Sans Narrow", sans-serif'],
  ['Arial Black', 'sans-serif'],
  ['Impact', 'sans-serif'],
  ['Courier New', '"Liberation Mono", Cousine, monospace'],
  ['Consolas', '"DejaVu Sans Mono", monospace'],
  ['Lucida Console', 'monospace'],
  ['Noto Sans', 'sans-serif'],
  ['Roboto', 'sans-serif'],
  ['Open Sans', 'sans-serif'],
  ['Ubuntu', 'sans-serif'],
  ['DejaVu Sans', 'sans-serif'],
];

const FALLBACK = new Map(FONTS.map(([n, f]) => [n, f]));

/** CSS font stack for a font name: the quoted name (stripped of characters that could end the declaration), its fallbacks. */
export function fontCSS(name: string): string {
  const clean = String(name).replace(/["\\<>;{}]/g, '');
  return `"${clean}", ${FALLBACK.get(name) ?? 'sans-serif'}`;
}
