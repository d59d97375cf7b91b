// How long ago a work item changed, as the recent list shows it.

const MONTHS = ['Januari', 'Februari', 'Maret', 'April', 'Mei', 'Juni', 'Juli', 'Agustus', 'September', 'Oktober', 'November', 'Desember'];

/** The Indonesian long date (5 Desember 2026), in local time, whatever the interface language. */
export function longDate(t: number): string {
  const d = new Date(t);
  return `${d.getDate()} ${MONTHS[d.getMonth()]} ${d.getFullYear()}`;
}

/** The age of `at`: "baru saja", minutes, hours, "kemarin" or the long date. `date` tells the caller
 *  the text is a date (which must stay untranslated). */
export function ago(at: number, now = Date.now()): { text: string; date: boolean } {
  const s = Math.floor((now - at) / 1000);
  if (s < 60) return { text: 'baru saja', date: false };
  if (s < 3600) return { text: Math.floor(s / 60) + ' menit lalu', date: false };
  if (s < 86400) return { text: Math.floor(s / 3600) + ' jam lalu', date: false };
  if (s < 172800) return { text: 'kemarin', date: false };
  return { text: longDate(at), date: true };
}
