// The presentation tool: for now its data hooks (the editor comes later).
import { registerTool } from '../core/tools';
import { DECK_DATA } from './data';

let registered = false;

/** Registers the deck's data with the core (once). */
export function registerDeck(): void {
  if (registered) return;
  registered = true;
  registerTool({ app: 'deck', ...DECK_DATA });
}
