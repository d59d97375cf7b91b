// The presentation tool's test page: the real start-up with the tools registered, plus a handle
// (`window.__deck`) on the deck modules (`io`: opening and saving PowerPoint files, until the page's
// open and save flows call them). Built once into a temporary folder and opened from a file.
import { mkdtemp, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { assemblePage } from '../assemble.mjs';

const ENTRY = `
import { start } from './src/core/start';
import { openItem } from './src/core/tabs';
import { applyApp } from './src/core/tools';
import { sanitizeApp } from './src/core/sanitize';
import { persist } from './src/core/persist';
import { S } from './src/core/state';
import { registerDoc } from './src/doc/index';
import { registerDeck } from './src/deck/index';
import * as editor from './src/deck/editor';
import * as commands from './src/deck/commands';
import * as media from './src/deck/media';
import * as show from './src/deck/show';
import * as io from './src/deck/io/index';
registerDoc();
registerDeck();
window.__deck = { editor, commands, media, show, io, S, persist,
  load(data) { applyApp('deck', sanitizeApp('deck', data)); },
  ready: start().then(() => openItem('deck', null)) };
`;

/** Builds the page; answers its file address and a cleanup. */
export async function buildDeckPage(): Promise<{ url: string; dir: string; cleanup: () => Promise<void> }> {
  const { html } = await assemblePage({ entry: { contents: ENTRY, name: 'deck-test-page.ts' }, version: '2.6.0' });
  const dir = await mkdtemp(path.join(tmpdir(), 'tulima-deck-e2e-'));
  await writeFile(path.join(dir, 'index.html'), html);
  return { url: 'file://' + path.join(dir, 'index.html'), dir, cleanup: () => rm(dir, { recursive: true, force: true }) };
}
