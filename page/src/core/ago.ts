// How long ago a work item changed, as the recent list shows it.

/** Month names by interface language. */
const MONTHS: Record<'id' | 'en' | 'ms', string[]> = {
  id: ['Januari', 'Februari', 'Maret', 'April', 'Mei', 'Juni', 'Juli', 'Agustus', 'September', 'Oktober', 'November', 'Desember'],
  en: ['January', 'February', 'March', 'April', 'May', 'June', 'July', 'August', 'September', 'October', 'November', 'December'],
  ms: ['Januari', 'Februari', 'Mac', 'April', 'Mei', 'Jun', 'Julai', 'Ogos', 'September', 'Oktober', 'November', 'Disember'],
};

/** The long date (5 Desember 2026; 5 December 2026 in English), in local time. */
export function longDate(t: number, lang: 'id' | 'en' | 'ms' = 'id'): string {
  const d = new Date(t);
  return `${d.getDate()} ${(MONTHS[lang] ?? MONTHS.id)[d.getMonth()]} ${d.getFullYear()}`;
}

/** The age of `at`: "baru saja", minutes, hours, "kemarin" or the long date in the interface
 *  language. `date` tells the caller the text is a date, already in that language (the translation
 *  layer must leave it alone). */
export function ago(at: number, now = Date.now(), lang: 'id' | 'en' | 'ms' = 'id'): { text: string; date: boolean } {
  const s = Math.floor((now - at) / 1000);
  if (s < 60) return { text: 'baru saja', date: false };
  if (s < 3600) return { text: Math.floor(s / 60) + ' menit lalu', date: false };
  if (s < 86400) return { text: Math.floor(s / 3600) + ' jam lalu', date: false };
  if (s < 172800) return { text: 'kemarin', date: false };
  return { text: longDate(at, lang), date: true };
}
