// The messages between a slideshow and its presenter window (the shell's second window on another
// monitor), and what the presenter window shows after each. No DOM here.
//
// The presenter window asks with "hello" once its page is up; the show answers with the deck and
// where it is, then sends every move. Keys pressed in the presenter window go back to the show,
// which alone steps. "gone" comes from the shell when the presenter window was closed.
import type { Deck } from './model';

export type LinkMsg =
  | { k: 'hello' }
  | { k: 'deck'; deck: Deck; i: number; step: number; t0: number }
  | { k: 'pos'; i: number; step: number }
  | { k: 'key'; key: string }
  | { k: 'end' }
  | { k: 'gone' };

/** What the presenter window shows: the deck, the slide and step of the show, its start time. */
export interface RemoteView { d: Deck; i: number; step: number; t0: number; ended: boolean }

const isInt = (v: unknown): v is number => typeof v === 'number' && Number.isInteger(v) && v >= 0;
const isObj = (v: unknown): v is Record<string, unknown> => !!v && typeof v === 'object' && !Array.isArray(v);

export const encodeMsg = (m: LinkMsg): string => JSON.stringify(m);

/** A message as the shell delivers it (a JSON text), or null when it is not one of ours. */
export function decodeMsg(payload: unknown): LinkMsg | null {
  let v: unknown;
  try { v = typeof payload === 'string' ? JSON.parse(payload) : payload; } catch { return null; }
  if (!isObj(v)) return null;
  switch (v.k) {
    case 'hello': case 'end': case 'gone': return { k: v.k };
    case 'pos': return isInt(v.i) && isInt(v.step) ? { k: 'pos', i: v.i, step: v.step } : null;
    case 'key': return typeof v.key === 'string' && v.key.length <= 20 ? { k: 'key', key: v.key } : null;
    case 'deck': {
      const d = v.deck;
      if (!isObj(d) || !Array.isArray(d.slides) || !d.slides.length || !isInt(v.i) || !isInt(v.step) || typeof v.t0 !== 'number') return null;
      return { k: 'deck', deck: d as unknown as Deck, i: v.i, step: v.step, t0: v.t0 };
    }
  }
  return null;
}

/** The presenter window's view after message `m` (a move before the deck has come changes nothing). */
export function applyMsg(view: RemoteView | null, m: LinkMsg): RemoteView | null {
  const clamp = (d: Deck, i: number) => Math.min(i, d.slides.length - 1);
  switch (m.k) {
    case 'deck': return { d: m.deck, i: clamp(m.deck, m.i), step: m.step, t0: m.t0, ended: false };
    case 'pos': return view && !view.ended ? { ...view, i: clamp(view.d, m.i), step: m.step } : view;
    case 'end': return view ? { ...view, ended: true } : view;
    default: return view;
  }
}

/** The key name the show acts on: lower case, the same in either window. */
export const keyName = (key: string): string => key.toLowerCase();

/** Elapsed time as "m:ss". */
export function elapsed(t0: number, now: number): string {
  const t = Math.max(0, Math.floor((now - t0) / 1000));
  return `${Math.floor(t / 60)}:${String(t % 60).padStart(2, '0')}`;
}
