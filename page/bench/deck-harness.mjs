// Test page for the presentation tool: the real start-up with the tools registered, plus a handle
// (`window.__deck`) on the deck modules. Used by the deck benchmark.
import { mkdtemp, writeFile, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { chromium } from 'playwright-core';
import { assemblePage } from '../assemble.mjs';


const ENTRY = `
import { start } from './src/core/start';
import { openItem } from './src/core/tabs';
import { sanitizeApp } from './src/core/sanitize';
import { stateJSON } from './src/core/persist';
import { S } from './src/core/state';
import { registerDoc } from './src/doc/index';
import { registerDeck } from './src/deck/index';
import * as editor from './src/deck/editor';
import * as commands from './src/deck/commands';
import * as history from './src/deck/history';
registerDoc();
registerDeck();
window.__deck = { editor, commands, history, S, stateJSON, sanitizeApp, openItem,
  ready: start().then(() => openItem('deck', null)) };
`;

/** Builds the page into a temporary folder; answers its file URL and a cleanup. */
export async function buildHarness() {
  const { html } = await assemblePage({ entry: { contents: ENTRY, name: 'deck-harness.ts' }, version: 'test' });
  const dir = await mkdtemp(path.join(tmpdir(), 'tulima-deck-'));
  const file = path.join(dir, 'index.html');
  await writeFile(file, html);
  return { url: 'file://' + file, cleanup: () => rm(dir, { recursive: true, force: true }) };
}

/** Chromium with the flags that work here. */
export async function launch() {
  const userDir = await mkdtemp(path.join(tmpdir(), 'tulima-chr-'));
  const browser = await chromium.launchPersistentContext(userDir, {
    executablePath: '/usr/bin/chromium', headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run'],
    viewport: { width: 1366, height: 800 },
  });
  return { browser, close: async () => { await browser.close(); await rm(userDir, { recursive: true, force: true }); } };
}
