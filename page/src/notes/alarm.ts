// Reminders ringing in the page: the list of ringing notes (`RING`), the full-screen alarm overlay
// with done, snooze and open, the events of the shell's reminder clock, and in a browser the
// page's own five-second check.
import { LABEL, SHELL, inv, listen } from '../core/inv';
import { isObj } from '../core/guards';
import { lang } from '../core/i18n';
import { h, toast } from '../core/ui';
import { NCFG, NOTES, NSTATE, notePut, notesReady } from './store';
import { nPlain, nTitle } from './model';
import { fmtWhenParts, hhmm, remDone, repName } from './rem';
import { alarmSound, soundRunning, tone, volumeOf } from './sound';

export interface RingEntry { id: string; missed: boolean; at: number }
/** The reminders ringing here, in order; the first one is shown. */
export const RING: RingEntry[] = [];

/** What the notes view does after an answer (filled in by the notes area). */
export const ALARMHOOKS = {
  open: (_id: string): void => {},
  changed: (): void => {},
};

export const SNOOZE: Record<string, number> = { s5: 5, s10: 10, s30: 30, s60: 60 };
const BUTTONS: [string, string][] = [['done', 'Selesai'], ['s5', 'Tunda 5 menit'], ['s10', '10 menit'], ['s30', '30 menit'], ['s60', '1 jam'], ['open', 'Buka catatan']];

const anyAudible = (): boolean => RING.some((r) => !r.missed);
const play = (): void => tone(NCFG.snd, volumeOf(NCFG.vol));
const startSound = (): void => alarmSound(true, play, anyAudible);

/** Rings the note `id` (a missed one without sound). */
export async function ringNote(id: string, missed: boolean): Promise<void> {
  await notesReady();
  if (NSTATE.sticky) return;
  const n = NOTES.find((x) => x.id === id);
  if (!n || !n.rem || n.del > 0 || RING.some((r) => r.id === id)) return;
  RING.push({ id, missed, at: n.rem.at });
  alarmRender();
  if (!missed && !soundRunning()) startSound();
}

let box: HTMLElement | null = null;

/** Draws the overlay for the first ringing note, or removes it (and the sound) when none rings. */
export function alarmRender(): void {
  if (!RING.length) {
    box?.remove();
    box = null;
    alarmSound(false);
    return;
  }
  const e = RING[0];
  const n = NOTES.find((x) => x.id === e.id);
  const title = n ? nTitle(n) : '';
  const text = n ? nPlain(n) : '';
  const line = text && text !== title ? (n!.title.trim() ? text : text.slice(60)).slice(0, 300) : '';
  const when = fmtWhenParts(e.at, Date.now(), lang());
  const rep = n?.rem && n.rem.rep !== 'none' ? repName(n.rem.rep) : null;
  const card = h('div', { class: 'nal-card nc-' + (n?.color ?? 'yellow') },
    h('div', { class: 'nal-bell' + (e.missed ? '' : ' swing'), ic: 'bell', 'aria-hidden': 'true' }),
    h('h2', { class: 'nal-h' }, e.missed ? 'Pengingat terlewat' : 'Saatnya!'),
    title ? h('div', { class: 'nal-t notr' }, title) : h('div', { class: 'nal-t' }, 'Catatan'),
    line ? h('p', { class: 'nal-x notr' }, line) : null,
    h('p', { class: 'nal-w' }, h('span', { class: when.date ? 'notr' : '' }, when.text), rep ? ' · ' : null, rep ? h('span', null, rep) : null),
    h('div', { class: 'nal-b' }, ...BUTTONS.map(([a, label]) =>
      h('button', { type: 'button', class: 'btn' + (a === 'done' ? ' primary' : ''), 'data-a': a, onclick: () => { void alarmClick(a); } }, label))),
    RING.length > 1 ? h('p', { class: 'nal-more' }, '+' + (RING.length - 1) + ' pengingat lain') : null);
  const next = h('div', { class: 'nalarm', role: 'alertdialog', 'aria-modal': 'true', 'data-id': e.id }, card);
  if (box?.isConnected) box.replaceWith(next); else document.body.append(next);
  box = next;
  setTimeout(() => (next.querySelector('[data-a="done"]') as HTMLElement | null)?.focus(), 30);
}

/** An answer on the overlay: done, a snooze, or open. */
export async function alarmClick(a: string): Promise<void> {
  const e = RING.shift();
  if (!e) return;
  const n = NOTES.find((x) => x.id === e.id);
  const now = Date.now();
  if (n?.rem) {
    const minutes = SNOOZE[a];
    if (minutes) {
      n.rem = { ...n.rem, at: now + minutes * 60000, done: false };
      toast('Ditunda sampai ' + hhmm(new Date(n.rem.at)), 2200);
    } else {
      n.rem = remDone(n.rem, now);
    }
    n.upd = now;
    void notePut(n);
  }
  if (SHELL) inv('alarm_stop', { id: e.id }).catch(() => {});
  if (!anyAudible()) alarmSound(false);
  alarmRender();
  if (a === 'open') ALARMHOOKS.open(e.id); else ALARMHOOKS.changed();
}

/** Another window answered the alarm of `id`. */
export function alarmStopped(id: string): void {
  const i = RING.findIndex((r) => r.id === id);
  if (i < 0) return;
  RING.splice(i, 1);
  if (!anyAudible()) alarmSound(false);
  alarmRender();
}

// ---- a browser's own check ----------------------------------------------------------------------

/** Reminders already rung in this page ("id@time"), and when the page loaded. */
const NFIRED = new Set<string>();
let NBOOT = Date.now();

/** Rings every due reminder not rung yet; one due more than a minute before the page loaded is missed. */
export function nTick(now = Date.now()): void {
  for (const n of NOTES) {
    if (n.del > 0 || !n.rem || n.rem.done || n.rem.at > now) continue;
    const key = n.id + '@' + n.rem.at;
    if (NFIRED.has(key)) continue;
    NFIRED.add(key);
    void ringNote(n.id, n.rem.at < NBOOT - 60000);
  }
}

const ids = (v: unknown): string[] => (Array.isArray(v) ? v.filter((x): x is string => typeof x === 'string') : []);

let tickTimer: ReturnType<typeof setInterval> | undefined;
/** Starts the alarms in an editor window: the shell's events and what it has pending, or the
 *  browser's check every five seconds. */
export async function alarmsBoot(): Promise<void> {
  if (NSTATE.sticky) return;
  if (!SHELL) {
    NBOOT = Date.now();
    nTick();
    tickTimer ??= setInterval(() => nTick(), 5000);
    return;
  }
  listen('alarm', (p) => { if (isObj(p) && p.to === LABEL && typeof p.id === 'string') void ringNote(p.id, false); });
  listen('alarm-stop', (p) => { if (isObj(p) && typeof p.id === 'string') alarmStopped(p.id); });
  // Reminders missed before a start in the background, handed over once a window is seen.
  listen('alarms-missed', (p) => { if (isObj(p) && p.to === LABEL) for (const id of ids(p.missed)) void ringNote(id, true); });
  try {
    const r = await inv<unknown>('alarms_pending');
    if (!isObj(r)) return;
    for (const id of ids(r.ringing)) void ringNote(id, false);
    for (const id of ids(r.missed)) void ringNote(id, true);
  } catch (e) {
    console.error(e);
  }
}

/** Back to the state before the start (tests). */
export function resetAlarms(): void {
  RING.length = 0;
  box?.remove();
  box = null;
  alarmSound(false);
  NFIRED.clear();
  clearInterval(tickTimer);
  tickTimer = undefined;
  NBOOT = Date.now();
}
