// Composition root: the tools register with the core, then the start-up sequence runs.
// Core never imports a tool; this file is where they meet.
import { registerDoc } from './doc';
import { registerSheet } from './sheet';
import { registerDeck } from './deck';
import { registerNotes } from './notes';
import { start } from './core/start';
import { installUpdates } from './core/updates';

registerDoc();
// Stored workbooks and decks are read (and workbooks cleaned) by their data hooks before any editor exists.
registerSheet();
registerDeck();
registerNotes();
installUpdates();
start().catch((e) => console.error(e));
