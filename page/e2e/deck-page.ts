// The presentation tool's test page: the real start-up with the tools registered, plus a handle
// (`window.__deck`) on the deck modules. Built once into a temporary folder and opened from a file.
import { build } from 'esbuild';
import { createHash } from 'node:crypto';
import { mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));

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
registerDoc();
registerDeck();
window.__deck = { editor, commands, media, show, S, persist,
  load(data) { applyApp('deck', sanitizeApp('deck', data)); },
  ready: start().then(() => openItem('deck', null)) };
`;

/** Builds the page; answers its file address and a cleanup. */
export async function buildDeckPage(): Promise<{ url: string; dir: string; cleanup: () => Promise<void> }> {
  const root = path.join(here, '..');
  const out = await build({
    stdin: { contents: ENTRY, resolveDir: root, loader: 'ts', sourcefile: 'deck-test-page.ts' },
    bundle: true, write: false, format: 'iife', target: ['chrome110'], outdir: 'out', logLevel: 'error',
    loader: { '.css': 'css' }, define: { __TULIMA_VERSION__: '"2.6.0"', 'process.env.NODE_ENV': '"production"' },
  });
  let js = '', css = '';
  for (const f of out.outputFiles) if (f.path.endsWith('.js')) js += f.text; else css += f.text;
  js = js.replace(/<\/(script)/gi, '<\\/$1');
  const hash = `'sha256-${createHash('sha256').update(js).digest('base64')}'`;
  const tpl = await readFile(path.join(root, 'src', 'index.html'), 'utf8');
  const html = tpl.replace('%SCRIPT_HASH%', hash).replace('<!--STYLE-->', () => `<style>${css}</style>`)
    .replace('<!--SCRIPT-->', () => `<script>${js}</script>`);
  const dir = await mkdtemp(path.join(tmpdir(), 'tulima-deck-e2e-'));
  await writeFile(path.join(dir, 'index.html'), html);
  return { url: 'file://' + path.join(dir, 'index.html'), dir, cleanup: () => rm(dir, { recursive: true, force: true }) };
}
