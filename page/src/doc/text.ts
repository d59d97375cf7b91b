// Text rules of the document editor that need no page: case change, link addresses, counts and number display.

/** Integer with Indonesian digit grouping: 1234567 → "1.234.567". */
export function fmtInt(n: number): string {
  const s = String(Math.trunc(Math.abs(n)));
  return (n < 0 ? '-' : '') + s.replace(/\B(?=(\d{3})+(?!\d))/g, '.');
}

/** Schemes kept as typed; anything else gets "https://" in front. */
const KEEP = /^(https?:|mailto:|tel:|#)/i;
/** Schemes a link may have after normalising; the rest is refused. */
const ALLOWED = new Set(['http:', 'https:', 'mailto:', 'tel:']);

/**
 * A typed link address as stored: "" when empty or refused.
 * Bare names get "https://"; the result is parsed and its scheme checked, so no typed text
 * (control characters, "java\tscript:", entities) can become a script link.
 */
export function normLink(typed: string): string {
  // eslint-disable-next-line no-control-regex
  const t = String(typed).replace(/[\u0000-\u001f\u007f]/g, '').trim();
  if (!t) return '';
  if (t.startsWith('#')) return t;
  const addr = KEEP.test(t) ? t : 'https://' + t;
  let u: URL;
  try { u = new URL(addr); } catch { return ''; }
  if (!ALLOWED.has(u.protocol)) return '';
  // Keep what the user typed (URL would re-encode it) once the parser agrees on the scheme.
  return addr;
}

/** Counts for the status line and the word-count dialog. */
export interface TextCounts { words: number; chars: number; charsSp: number }

/** Words = runs of non-space characters; characters without and with spaces; line breaks separate words but never count. */
export function countText(text: string): TextCounts {
  const t = text;
  let words = 0, chars = 0, breaks = 0, inWord = false;
  for (let i = 0; i < t.length; i++) {
    const c = t.charCodeAt(i);
    if (c === 10 || c === 13) { breaks++; inWord = false; continue; }
    const sp = c === 32 || c === 9 || c === 160 || c === 12 || c === 11 || (c >= 0x2000 && c <= 0x200a) || c === 0x3000 || c === 0x202f || c === 0x205f || c === 0x1680;
    if (sp) inWord = false;
    else {
      chars++;
      if (!inWord) { words++; inWord = true; }
    }
  }
  return { words, chars, charsSp: t.length - breaks };
}

/** Status line's left part: "1.234 kata · 5.678 karakter". */
export function statusText(c: TextCounts): string {
  return `${fmtInt(c.words)} kata · ${fmtInt(c.chars)} karakter`;
}

/** The 69 symbols of the symbol dialog. */
export const SYMBOLS = Array.from('©®™°±×÷≠≈≤≥∞√∑πΩµ½¼¾²³€£¥₹¢§¶†•…–—«»“”‘’→←↑↓↔⇒✓✗☐☑★☆♥☺☎✉✂♪∆∠∴αβγδθλσφ');

const MONTHS = ['Januari', 'Februari', 'Maret', 'April', 'Mei', 'Juni', 'Juli', 'Agustus', 'September', 'Oktober', 'November', 'Desember'];
const DAYS = ['Minggu', 'Senin', 'Selasa', 'Rabu', 'Kamis', 'Jumat', 'Sabtu'];

/** The four date and time forms offered by "Tanggal & waktu…". */
export function dateForms(d: Date): string[] {
  const dm = `${d.getDate()} ${MONTHS[d.getMonth()]} ${d.getFullYear()}`;
  const p2 = (n: number) => String(n).padStart(2, '0');
  return [dm, `${DAYS[d.getDay()]}, ${dm}`, `${d.getDate()}/${d.getMonth() + 1}/${d.getFullYear()}`, `${p2(d.getHours())}.${p2(d.getMinutes())}`];
}

/** A factor with the given decimal sign: 1.15 → "1,15" (Indonesian) or "1.15". */
export const factorText = (f: number, sign: ',' | '.' = ','): string => String(f).replace('.', sign);

/** Line spacing toast: "Spasi baris 1,15" (the point in languages that write it so). */
export const lspText = (f: number, sign: ',' | '.' = ','): string => 'Spasi baris ' + factorText(f, sign);
