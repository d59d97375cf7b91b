// What the work list keeps. Work that exists nowhere else is never dropped without the user's word:
// past the list's size, items kept in a file go first (oldest first); work never written to a file
// stays, up to a generous bound, and what lies beyond that bound is only named, for a question.
import { RECENT_MAX, UNSAVED_MAX, type Item } from './state';

export interface Kept {
  /** The list to keep, newest first. */
  list: Item[];
  /** Work never written to a file past `unsavedMax`, oldest first: still in `list`, to be asked about. */
  over: Item[];
}

/** `list` is newest first; items whose id is in `open` (tabs of this window) are always kept. */
export function keepRule(list: readonly Item[], open: ReadonlySet<string>, max = RECENT_MAX, unsavedMax = UNSAVED_MAX): Kept {
  const others = list.filter((x) => !open.has(x.id));
  let excess = others.length - max;
  const drop = new Set<Item>();
  for (let i = others.length - 1; i >= 0 && excess > 0; i--) {
    if (others[i].f === 1) { drop.add(others[i]); excess--; }
  }
  const unsaved = others.filter((x) => x.f !== 1);
  const over = unsaved.length > unsavedMax ? unsaved.slice(unsavedMax).reverse() : [];
  return { list: drop.size ? list.filter((x) => !drop.has(x)) : [...list], over };
}
