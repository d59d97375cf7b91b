// Date and time serial numbers: days since 30 December 1899, the fraction is the time of day.
// There is no fictitious 29 February 1900, so serial 61 is 1 March 1900.

const DAY_MS = 86400000;
/// 30 December 1899, 00:00 UTC, in milliseconds.
export const EPOCH_MS = Date.UTC(1899, 11, 30);
/// Largest serial that still names a calendar date (JS dates reach ±8.64e15 ms).
export const MAX_SERIAL = 2958465; // 31 December 9999

/// Serial of a calendar date; months and days outside their ranges roll over.
/// Years are taken literally (year 5 is year 5, not 1905).
export function dateSerial(y: number, m: number, d: number): number {
  const t = new Date(0);
  t.setUTCFullYear(y, m - 1, d);
  t.setUTCHours(0, 0, 0, 0);
  return Math.round((t.getTime() - EPOCH_MS) / DAY_MS);
}

/// Calendar parts of a serial (rounded to the millisecond, read in universal time),
/// or null when the serial is not a finite number within the calendar's reach.
export interface YMD { y: number; m: number; d: number; wd: number }
export function serialDate(n: number): YMD | null {
  if (!Number.isFinite(n) || Math.abs(n) > 1e8) return null;
  const t = new Date(EPOCH_MS + Math.round(n * DAY_MS));
  if (Number.isNaN(t.getTime())) return null;
  return { y: t.getUTCFullYear(), m: t.getUTCMonth() + 1, d: t.getUTCDate(), wd: t.getUTCDay() };
}

/// Days in a month (m 1..12).
export function daysIn(y: number, m: number): number {
  const t = new Date(0);
  t.setUTCFullYear(y, m, 0);
  return t.getUTCDate();
}

/// Serial of the device's local date and time expressed directly (no time-zone shift).
export function nowSerial(now: Date = new Date()): number {
  const day = dateSerial(now.getFullYear(), now.getMonth() + 1, now.getDate());
  const secs = now.getHours() * 3600 + now.getMinutes() * 60 + now.getSeconds();
  return day + secs / 86400;
}

/// Serial of the device's local date (no fraction).
export function todaySerial(now: Date = new Date()): number {
  return dateSerial(now.getFullYear(), now.getMonth() + 1, now.getDate());
}
