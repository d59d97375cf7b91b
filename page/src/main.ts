// Composition root: the tools register with the core, then the start-up sequence runs.
// Core never imports a tool; this file is where they meet.
import { registerDoc } from './doc';
import { registerDeck } from './deck';
import { registerRules } from './core/sanitize';
import { SHEET_RULES } from './sheet/engine/sanitize-rules';
import { start } from './core/start';

registerDoc();
registerDeck();
// Stored workbooks are cleaned by their own table even before the grid exists.
registerRules('sheet', SHEET_RULES);
start().catch((e) => console.error(e));
