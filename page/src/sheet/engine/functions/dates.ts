// Date arithmetic on serials: month steps, DATEDIF, and working days counted in closed form.
// Working days are Monday to Friday minus a holiday set; counting and stepping use the
// weekday arithmetic below plus binary searches in the sorted holidays, never a day-by-day walk.
import { dateSerial, daysIn, serialDate } from '../fnapi';

/// Serial of the calendar date `months` whole months after `s`, with the day number cut to
/// that month's last day (`end` gives the last day itself). Null outside the calendar.
export function addMonths(s: number, months: number, end: boolean): number | null {
  const t = serialDate(s);
  if (!t) return null;
  const idx = t.y * 12 + (t.m - 1) + Math.trunc(months);
  const y = Math.floor(idx / 12), m = idx - y * 12 + 1;
  const last = daysIn(y, m);
  return dateSerial(y, m, end ? last : Math.min(t.d, last));
}

export type DatedifUnit = 'Y' | 'M' | 'D' | 'YM' | 'MD' | 'YD';
export const DATEDIF_UNITS: ReadonlySet<string> = new Set(['Y', 'M', 'D', 'YM', 'MD', 'YD']);

/// DATEDIF for start ≤ end; null when a serial lies outside the calendar.
export function datedif(start: number, end: number, unit: DatedifUnit): number | null {
  const a = serialDate(start), b = serialDate(end);
  if (!a || !b) return null;
  let m = (b.y - a.y) * 12 + b.m - a.m;
  if (b.d < a.d) m -= 1;
  switch (unit) {
    case 'Y': return Math.floor(m / 12);
    case 'M': return m;
    case 'D': return Math.floor(end) - Math.floor(start);
    case 'YM': return ((m % 12) + 12) % 12;
    case 'MD': {
      const d = b.d - a.d;
      if (d >= 0) return d;
      // Days since the start day in the month before the end date, cut to that month's
      // length (31 January → 28 February), so the count never goes negative.
      const pm = b.m === 1 ? 12 : b.m - 1, py = b.m === 1 ? b.y - 1 : b.y;
      const len = daysIn(py, pm);
      return b.d + len - Math.min(a.d, len);
    }
    case 'YD': {
      let diff = end - dateSerial(b.y, a.m, a.d);
      if (diff < 0) diff = end - dateSerial(b.y - 1, a.m, a.d);
      return Math.round(diff);
    }
  }
}

// ---- Working days ---------------------------------------------------------------------

/// Serial 2 (1 January 1900) is a Monday; weekday index 0 = Monday … 6 = Sunday.
const MONDAY = 2;
const mod7 = (n: number) => ((n % 7) + 7) % 7;
const isWeekday = (s: number) => mod7(s - MONDAY) < 5;

/// Number of weekdays among the serials before `x` (counted from serial MONDAY, negative
/// below it); F(b + 1) − F(a) counts the weekdays of [a, b].
function weekdaysBefore(x: number): number {
  const d = x - MONDAY;
  const weeks = Math.floor(d / 7);
  return weeks * 5 + Math.min(d - weeks * 7, 5);
}

/// The weekday with exactly `c` weekdays before it (inverse of `weekdaysBefore`).
function nthWeekday(c: number): number {
  const weeks = Math.floor(c / 5);
  return MONDAY + weeks * 7 + (c - weeks * 5);
}

/// A sorted set of whole-day holidays that fall on weekdays.
export class Holidays {
  private readonly days: number[];
  constructor(serials: Iterable<number>) {
    const set = new Set<number>();
    for (const s of serials) { const d = Math.floor(s); if (isWeekday(d)) set.add(d); }
    this.days = [...set].sort((p, q) => p - q);
  }
  /// Holidays in [a, b].
  count(a: number, b: number): number {
    return b < a ? 0 : this.below(b + 1) - this.below(a);
  }
  private below(x: number): number {
    const xs = this.days;
    let lo = 0, hi = xs.length;
    while (lo < hi) { const m = (lo + hi) >> 1; if (xs[m] < x) lo = m + 1; else hi = m; }
    return lo;
  }
}

/// Working days from the earlier to the later of two whole days, both included; negative
/// when `end` is before `start`.
export function networkdays(start: number, end: number, hol: Holidays): number {
  const a = Math.floor(Math.min(start, end)), b = Math.floor(Math.max(start, end));
  const n = weekdaysBefore(b + 1) - weekdaysBefore(a) - hol.count(a, b);
  return end < start ? -n : n;
}

/// Steps of WORKDAY are capped; past the cap the walk stops where it is.
export const WORKDAY_MAX_STEPS = 100000;

/// The day reached from the whole day `start` after passing `days` working days (whole part;
/// backwards when negative), or the day `WORKDAY_MAX_STEPS` away if that comes first.
export function workday(start: number, days: number, hol: Holidays): number {
  const s = Math.floor(start);
  let need = Math.abs(Math.trunc(days));
  if (need === 0) return s;
  const fwd = days > 0;
  let cur = s;
  // Each round lands on the need-th weekday past `cur`; the holidays passed on the way are
  // still owed, so the next round steps that many further. Ends once a round passes none.
  while (need > 0) {
    const next = fwd
      ? nthWeekday(weekdaysBefore(cur + 1) + need - 1)
      : nthWeekday(weekdaysBefore(cur) - need);
    need = fwd ? hol.count(cur + 1, next) : hol.count(next, cur - 1);
    cur = next;
    if (Math.abs(cur - s) > WORKDAY_MAX_STEPS) break;
  }
  if (Math.abs(cur - s) > WORKDAY_MAX_STEPS) return fwd ? s + WORKDAY_MAX_STEPS : s - WORKDAY_MAX_STEPS;
  return cur;
}
