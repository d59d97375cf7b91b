// Test page for the presentation tool: the real start-up with the tools registered, plus a handle
// (`window.__deck`) on the deck modules. Used by the deck benchmark.
import { build } from 'esbuild';
import { mkdtemp, writeFile, readFile, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { createHash } from 'node:crypto';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.join(here, '..');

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
  const out = await build({
    stdin: { contents: ENTRY, resolveDir: root, loader: 'ts', sourcefile: 'deck-harness.ts' },
    bundle: true, write: false, format: 'iife', target: ['chrome110'], outdir: 'out', logLevel: 'error',
    loader: { '.css': 'css' }, define: { __TULIMA_VERSION__: '"test"', 'process.env.NODE_ENV': '"production"' },
  });
  let js = '', css = '';
  for (const f of out.outputFiles) { if (f.path.endsWith('.js')) js += f.text; else css += f.text; }
  js = js.replace(/<\/(script)/gi, '<\\/$1');
  const tpl = await readFile(path.join(root, 'src', 'index.html'), 'utf8');
  const hash = `'sha256-${createHash('sha256').update(js).digest('base64')}'`;
  const html = tpl.replace('%SCRIPT_HASH%', hash).replace('<!--STYLE-->', () => `<style>${css}</style>`)
    .replace('<!--SCRIPT-->', () => `<script>${js}</script>`);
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
