// Reminder timing: repetition rules and their next occurrence, completing an occurrence, the
// quick times of the reminder dialog, list groups and the on-screen wording of a time. Calendar
// arithmetic is in the page's local time zone on wall-clock times; stored times are absolute.
// Every function takes `now` so it can be checked at any moment and in any zone.

export type RepKey = 'none' | 'day' | 'wd' | 'week' | 'month' | 'year';

/** The repeat keys in the dialog's order, with their names. */
export const NREP: readonly (readonly [RepKey, string])[] = [
  ['none', 'Sekali'],
  ['day', 'Setiap hari'],
  ['wd', 'Hari kerja (Senin–Jumat)'],
  ['week', 'Setiap minggu'],
  ['month', 'Setiap bulan'],
  ['year', 'Setiap tahun'],
];
export const isRepKey = (v: unknown): v is RepKey => NREP.some(([k]) => k === v);
export const repName = (k: RepKey): string => NREP.find(([x]) => x === k)?.[1] ?? 'Sekali';

export interface Rem { at: number; base: number; rep: RepKey; dom: number; done: boolean }

const DAY = 86400000;

/** The same wall-clock time `days` calendar days later. */
function addDays(d: Date, days: number): Date {
  return new Date(d.getFullYear(), d.getMonth(), d.getDate() + days, d.getHours(), d.getMinutes(), d.getSeconds(), d.getMilliseconds());
}

const daysIn = (year: number, month: number): number => new Date(year, month + 1, 0).getDate();

/** The next occurrence after time `t` under rule `rep`; `dom` is the day of the month that monthly
 *  and yearly repetition aim for (missing or 0: the day of `t`). "none" and unknown rules answer `t`. */
export function nextOcc(t: number, rep: string, dom?: number): number {
  const d = new Date(t);
  if (!Number.isFinite(t)) return t;
  switch (rep) {
    case 'day': return addDays(d, 1).getTime();
    case 'wd': {
      // Mon–Fri: from Friday three steps, from Saturday two; never more than three.
      let x = addDays(d, 1);
      for (let i = 0; i < 3 && (x.getDay() === 0 || x.getDay() === 6); i++) x = addDays(x, 1);
      return x.getTime();
    }
    case 'week': return addDays(d, 7).getTime();
    case 'month':
    case 'year': {
      let year = d.getFullYear() + (rep === 'year' ? 1 : 0);
      let month = d.getMonth() + (rep === 'month' ? 1 : 0);
      if (month > 11) { month -= 12; year++; }
      // The day aimed for is kept and clamped to the month: 31 January → 28/29 February → 31 March.
      const want = dom && dom > 0 ? Math.round(dom) : d.getDate();
      const day = Math.min(want, daysIn(year, month));
      return new Date(year, month, day, d.getHours(), d.getMinutes(), d.getSeconds(), d.getMilliseconds()).getTime();
    }
    default: return t;
  }
}

/** Longest run of occurrences looked through for one answer: a daily rule over five centuries. */
export const MAX_STEPS = 200_000;

/** The first occurrence of the rule later than `now`, starting from `t` (itself when later). Null
 *  when the rule never gets there: it does not repeat, a step does not move on, or the steps run out. */
export function occAfter(t: number, rep: string, dom: number | undefined, now: number): number | null {
  if (!Number.isFinite(t)) return null;
  let cur = t;
  for (let i = 0; cur <= now; i++) {
    if (i >= MAX_STEPS) return null;
    const next = nextOcc(cur, rep, dom);
    if (!(next > cur)) return null;
    cur = next;
  }
  return cur;
}

/** Completes the current occurrence of a reminder: a one-time reminder is done (its snooze
 *  forgotten); a repeating one moves to its first scheduled occurrence after now, skipping those
 *  missed in between. A repetition that can never come again ends as done. */
export function remDone(rem: Rem, now: number): Rem {
  if (rem.rep !== 'none') {
    const next = occAfter(rem.base, rem.rep, rem.dom, now);
    if (next !== null) return { ...rem, at: next, base: next, done: false };
  }
  return { ...rem, at: rem.base, done: true };
}

const pad2 = (n: number): string => String(n).padStart(2, '0');

/** Hour and minute of the local time as HH.MM. */
export const hhmm = (d: Date): string => pad2(d.getHours()) + '.' + pad2(d.getMinutes());

/** Local calendar date as YYYY-MM-DD (the date field's value) and time as HH:MM. */
export const dateField = (d: Date): string => `${d.getFullYear()}-${pad2(d.getMonth() + 1)}-${pad2(d.getDate())}`;
export const timeField = (d: Date): string => `${pad2(d.getHours())}:${pad2(d.getMinutes())}`;

/** A date field's text as a local calendar date [year, month 1–12, day], or null. Never read as
 *  UTC midnight: "2026-03-08" is the 8th wherever the page runs. */
export function parseDateField(s: string): [number, number, number] | null {
  const m = /^(\d{4,6})-(\d{2})-(\d{2})$/.exec(s.trim());
  if (!m) return null;
  const [y, mo, d] = [Number(m[1]), Number(m[2]), Number(m[3])];
  if (mo < 1 || mo > 12 || d < 1 || d > daysIn(y, mo - 1)) return null;
  return [y, mo, d];
}

/** A time field's text as [hour, minute]; empty means 08:00; null when it is not a time. */
export function parseTimeField(s: string): [number, number] | null {
  if (!s.trim()) return [8, 0];
  const m = /^(\d{1,2})[:.](\d{2})/.exec(s.trim());
  if (!m) return null;
  const [h, mi] = [Number(m[1]), Number(m[2])];
  return h < 24 && mi < 60 ? [h, mi] : null;
}

/** The moments of the dialog's quick buttons, all local. */
export function quickTime(key: string, now: number): Date {
  const d = new Date(now);
  const at = (days: number, h: number, m = 0) => new Date(d.getFullYear(), d.getMonth(), d.getDate() + days, h, m, 0, 0);
  switch (key) {
    case '1h': {
      // Minutes rounded up to a multiple of five, then an hour on: 10:07 → 11:10, 10:05 → 11:05.
      const m = Math.ceil(d.getMinutes() / 5) * 5;
      return new Date(d.getFullYear(), d.getMonth(), d.getDate(), d.getHours(), m + 60, 0, 0);
    }
    case 'tm': return at(1, 8);
    case 'mon': return at(((8 - d.getDay()) % 7) || 7, 8);
    case 'ev': { const ev = at(0, 19); return ev.getTime() > now ? ev : at(1, 19); }
    default: return at(0, 8);
  }
}

/** Calendar days from today to the day of `t` (local midnights; a day of 23 or 25 hours counts one). */
export function dayDiff(t: number, now: number): number {
  const a = new Date(t), b = new Date(now);
  return Math.round((new Date(a.getFullYear(), a.getMonth(), a.getDate()).getTime() - new Date(b.getFullYear(), b.getMonth(), b.getDate()).getTime()) / DAY);
}

/** The locale of dates written in the interface language. */
export const DATE_LOCALE: Record<string, string> = { en: 'en-GB', ms: 'ms-MY', id: 'id-ID' };

/** A reminder time on screen: "Hari ini", "Besok" or "Kemarin" and HH.MM (translated at display
 *  time), else the short date in the interface language and HH.MM. `date` tells which it is. */
export function fmtWhenParts(t: number, now: number, lang: string): { text: string; date: boolean } {
  const d = new Date(t);
  const dd = dayDiff(t, now);
  const word = dd === 0 ? 'Hari ini' : dd === 1 ? 'Besok' : dd === -1 ? 'Kemarin' : null;
  if (word) return { text: word + ' ' + hhmm(d), date: false };
  const sameYear = d.getFullYear() === new Date(now).getFullYear();
  let day: string;
  try { day = dayFormat(DATE_LOCALE[lang] ?? 'id-ID', sameYear).format(d); } catch { day = dateField(d); }
  return { text: day + ' ' + hhmm(d), date: true };
}

// A formatter per locale and form: building one costs far more than using it, and a list of
// thousands of notes formats a date on every reminder row.
const FORMATS = new Map<string, Intl.DateTimeFormat>();
function dayFormat(locale: string, sameYear: boolean): Intl.DateTimeFormat {
  const key = locale + (sameYear ? '' : '+y');
  let f = FORMATS.get(key);
  if (!f) {
    f = new Intl.DateTimeFormat(locale, { weekday: 'short', day: 'numeric', month: 'short', ...(sameYear ? {} : { year: 'numeric' }) });
    FORMATS.set(key, f);
  }
  return f;
}
export const fmtWhen = (t: number, now: number, lang: string): string => fmtWhenParts(t, now, lang).text;

export type RemGroup = 'Terlewat' | 'Hari ini' | 'Besok' | 'Minggu ini' | 'Nanti';
export const REM_GROUPS: readonly RemGroup[] = ['Terlewat', 'Hari ini', 'Besok', 'Minggu ini', 'Nanti'];

/** The reminders view's group of a time. */
export function remGroup(t: number, now: number): RemGroup {
  if (t < now) return 'Terlewat';
  const dd = dayDiff(t, now);
  return dd === 0 ? 'Hari ini' : dd === 1 ? 'Besok' : dd < 7 ? 'Minggu ini' : 'Nanti';
}

/** The dialog's "Simpan": the reminder for the typed date, time and rule, or why not. A past time
 *  of a repeating rule moves on to its next occurrence; a past one-time reminder is refused. */
export function remFromFields(date: string, time: string, rep: RepKey, now: number): Rem | 'nodate' | 'past' {
  const ymd = parseDateField(date);
  const hm = parseTimeField(time);
  if (!ymd || !hm) return 'nodate';
  const t0 = new Date(ymd[0], ymd[1] - 1, ymd[2], hm[0], hm[1], 0, 0).getTime();
  if (t0 <= now && rep === 'none') return 'past';
  const t = occAfter(t0, rep, ymd[2], now);
  if (t === null) return 'past';
  return { at: t, base: t, rep, dom: ymd[2], done: false };
}
