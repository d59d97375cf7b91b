// Composition root: wires the interface kit and the tools into core, then starts the page.
import { start } from './core/start';

start().catch((e) => console.error(e));
