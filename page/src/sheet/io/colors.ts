// Colours of spreadsheet files: the default indexed palette shared by both formats, theme colours and tints.

/** The 64-entry default palette of indexed colours (the same in SpreadsheetML and in XLS files). */
export const PALETTE: readonly string[] = (
  '000000 FFFFFF FF0000 00FF00 0000FF FFFF00 FF00FF 00FFFF 000000 FFFFFF FF0000 00FF00 0000FF FFFF00 FF00FF 00FFFF '
  + '800000 008000 000080 808000 800080 008080 C0C0C0 808080 9999FF 993366 FFFFCC CCFFFF 660066 FF8080 0066CC CCCCFF '
  + '000080 FF00FF FFFF00 00FFFF 800080 800000 008080 0000FF 00CCFF CCFFFF CCFFCC FFFF99 99CCFF FF99CC CC99FF FFCC99 '
  + '3366FF 33CCCC 99CC00 FFCC00 FF9900 FF6600 666699 969696 003366 339966 003300 333300 993300 993366 333399 333333'
).split(' ');

const HEX6 = /^[0-9a-f]{6}$/i;

/** "#rrggbb" in lower case from six hex digits with a tint applied, or undefined when they are not six hex digits. */
export function tinted(hex: string, tint: number): string | undefined {
  if (!HEX6.test(hex)) return undefined;
  let out = '#';
  for (let i = 0; i < 6; i += 2) {
    let v = parseInt(hex.slice(i, i + 2), 16);
    if (tint) v = tint < 0 ? v * (1 + tint) : v + (255 - v) * tint;
    out += Math.max(0, Math.min(255, Math.round(v))).toString(16).padStart(2, '0');
  }
  return out;
}

/** The theme's colour scheme in the order theme indexes use: lt1, dk1, lt2, dk2, accent1–6, hlink, folHlink. */
export const THEME_ORDER = ['lt1', 'dk1', 'lt2', 'dk2', 'accent1', 'accent2', 'accent3', 'accent4', 'accent5', 'accent6', 'hlink', 'folHlink'];

/** A colour written by the XLSX writer: "FF" and six upper-case digits; 3- and 4-digit colours expanded. */
export function argb(c: string): string {
  let h = c.replace('#', '');
  if (h.length === 3 || h.length === 4) h = h.slice(0, 3).split('').map((d) => d + d).join('');
  return 'FF' + h.slice(0, 6).toUpperCase();
}
