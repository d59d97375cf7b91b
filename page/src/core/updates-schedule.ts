// When an automatic update check is due, and when the user counts as busy.
import type { UpdSettings } from './updates-settings';
import { TIME_RE } from './updates-settings';

export const HOUR = 3_600_000;
export const DAY = 24 * HOUR;
/** Input this recent means the user is working. */
export const IDLE_MS = 30_000;

/** Today at the settings' "HH:MM" (local time, seconds 0). */
function todayAt(time: string, now: Date): Date {
  const m = TIME_RE.exec(time) ?? TIME_RE.exec('12:00')!;
  const t = new Date(now);
  t.setHours(Number(m[1]), Number(m[2]), 0, 0);
  return t;
}

/** Moves a local date by whole days (the clock time stays across a daylight-saving change). */
function daysBack(t: Date, days: number): Date {
  const d = new Date(t);
  d.setDate(d.getDate() - days);
  return d;
}

/** Whether the minute timer should check now. "open" (and anything unknown) is never due here. */
export function due(s: Pick<UpdSettings, 'when' | 'time' | 'day' | 'last_check'>, now: Date): boolean {
  switch (s.when) {
    case 'hourly':
      return now.getTime() - s.last_check >= HOUR;
    case 'daily': {
      let t = todayAt(s.time, now);
      if (t > now) t = daysBack(t, 1);
      return s.last_check < t.getTime();
    }
    case 'weekly': {
      let t = todayAt(s.time, now);
      t = daysBack(t, (t.getDay() - s.day + 7) % 7);
      if (t > now) t = daysBack(t, 7);
      return s.last_check < t.getTime();
    }
    default:
      return false;
  }
}

/** What makes the user busy, each asked when it matters. */
export interface BusySigns {
  /** Time of the last key, pointer or wheel input. */
  idleAt: number;
  /** A modal dialog is open. */
  dialog: boolean;
  /** Something full screen owns the window (the slideshow). */
  presenting: boolean;
}

export function isBusy(b: BusySigns, now: number): boolean {
  return now - b.idleAt < IDLE_MS || b.dialog || b.presenting;
}
