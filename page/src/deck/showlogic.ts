// The slideshow's stepping rules over the deck: which slide comes next, what a press forward or back
// does on a slide with animations, jumps. No DOM here.
import { animSeq } from './anim';
import type { Deck } from './model';

export interface ShowPos { i: number; step: number }
export type Step =
  | { k: 'reveal'; at: number }
  | { k: 'unreveal'; at: number }
  | { k: 'go'; i: number; step: number; d: 1 | -1 }
  | { k: 'end' }
  | { k: 'none' };

const hidden = (d: Deck, i: number) => !!d.slides[i]?.hid;

/** The next slide in direction `dir` from `i` that is not hidden, or −1. */
export function nextShown(d: Deck, i: number, dir: 1 | -1): number {
  for (let j = i + dir; j >= 0 && j < d.slides.length; j += dir) if (!hidden(d, j)) return j;
  return -1;
}

/** Where a show asked to start at `i` starts: `i`, else the next shown slide, else the previous; −1 when all are hidden. */
export function startAt(d: Deck, i: number): number {
  const k = Math.min(Math.max(0, i), d.slides.length - 1);
  if (!hidden(d, k)) return k;
  const after = nextShown(d, k, 1);
  return after >= 0 ? after : nextShown(d, k, -1);
}

export const animCount = (d: Deck, i: number): number => (d.slides[i] ? animSeq(d.slides[i]).length : 0);

/** One press forward (+1) or back (−1). */
export function stepShow(d: Deck, p: ShowPos, dir: 1 | -1): Step {
  const n = animCount(d, p.i);
  if (dir > 0 && p.step < n) return { k: 'reveal', at: p.step };
  if (dir < 0 && p.step > 0) return { k: 'unreveal', at: p.step - 1 };
  const j = nextShown(d, p.i, dir);
  if (j < 0) return dir > 0 ? { k: 'end' } : { k: 'none' };
  return { k: 'go', i: j, step: dir > 0 ? 0 : animCount(d, j), d: dir };
}

/** The slide index for a typed slide number, clamped to the deck (hidden slides included). */
export const jumpTo = (d: Deck, n: number): number => Math.min(d.slides.length, Math.max(1, Math.round(n) || 1)) - 1;
