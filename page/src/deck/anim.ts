// Entrance animations of a slide's elements: the sequence they play in and the order commands.
import type { AnimKey, DSlide, El } from './model';

/** The animated elements in playing order: by order number, ties in drawing order. */
export function animSeq(s: DSlide): El[] {
  return s.els.filter((e) => e.an).sort((a, b) => a.an!.o - b.an!.o);
}

/** Numbers the sequence 1, 2, 3 … in its current order. */
export function renumber(s: DSlide): void {
  animSeq(s).forEach((e, i) => { e.an!.o = i + 1; });
}

/** Gives an element an animation (keeping its place in the sequence, else last), or removes it. */
export function setAnim(s: DSlide, el: El, key: AnimKey | null): void {
  if (!key) { delete el.an; renumber(s); return; }
  const o = el.an?.o ?? Math.max(0, ...s.els.filter((e) => e.an && e !== el).map((e) => e.an!.o)) + 1;
  el.an = { t: key, o };
}

/** Swaps an element's place with its neighbour in the sequence (dir −1 earlier, +1 later). */
export function moveAnim(s: DSlide, id: string, dir: -1 | 1): boolean {
  const seq = animSeq(s);
  const i = seq.findIndex((e) => e.id === id), j = i + dir;
  if (i < 0 || j < 0 || j >= seq.length) return false;
  const a = seq[i].an!, b = seq[j].an!;
  if (a.o === b.o) a.o += dir * 0.5;
  else [a.o, b.o] = [b.o, a.o];
  renumber(s);
  return true;
}
