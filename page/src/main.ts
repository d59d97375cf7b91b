// Composition root: the translation rows, the tools, then the start-up sequence.
// Core never imports a tool; this file is where they meet.
import { addRows } from './core/i18n';
import { ROWS as STATE_ROWS } from './core/i18n-rows-state';
import { registerDoc } from './doc';
import { start } from './core/start';

addRows(STATE_ROWS);
registerDoc();
start().catch((e) => console.error(e));
