// The deck's undo history: snapshots of the deck as text, without its media table (pictures are
// found again through their ids) and without the title and bound file, which are not slide edits.
import type { Deck } from './model';
import { syncMedia } from './media';

export const HISTORY_MAX = 80;
const OUTSIDE = new Set(['media', 'title', 'file']);

export interface History { undo: string[]; redo: string[] }
export const newHistory = (): History => ({ undo: [], redo: [] });

export function snapshot(d: Deck): string {
  // A shallow copy without those members: no replacer runs over every value of the tree.
  return JSON.stringify({ ...d, media: undefined, title: undefined, file: undefined });
}

/** Puts a snapshot back into the deck object itself (others hold it), keeping title and file. */
function restore(d: Deck, text: string): void {
  const keep: Record<string, unknown> = {};
  for (const k of OUTSIDE) if (k in d) keep[k] = (d as unknown as Record<string, unknown>)[k];
  for (const k of Object.keys(d)) delete (d as unknown as Record<string, unknown>)[k];
  Object.assign(d, JSON.parse(text), keep);
  syncMedia(d);
}

/** Records the deck before a change; the redo stack empties. */
export function record(h: History, d: Deck): void {
  h.undo.push(snapshot(d));
  if (h.undo.length > HISTORY_MAX) h.undo.splice(0, h.undo.length - HISTORY_MAX);
  h.redo.length = 0;
}

/** Undo (`back`) or redo; false when that stack is empty. */
export function travel(h: History, d: Deck, back: boolean): boolean {
  const from = back ? h.undo : h.redo, to = back ? h.redo : h.undo;
  const text = from.pop();
  if (text === undefined) return false;
  to.push(snapshot(d));
  restore(d, text);
  return true;
}
