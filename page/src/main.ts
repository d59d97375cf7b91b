// Composition root: the tools register with the core, then the start-up sequence runs.
// Core never imports a tool; this file is where they meet.
import { registerDoc } from './doc';
import { start } from './core/start';

registerDoc();
start().catch((e) => console.error(e));
