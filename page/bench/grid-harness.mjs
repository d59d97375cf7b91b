// Test page for the grid: the real start-up with the tools registered, a handle (`window.__grid`) on
// the sheet modules, and the benchmark workbook's generator. Used by the grid benchmark.
import { mkdtemp, writeFile, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { chromium } from 'playwright-core';
import { assemblePage } from '../assemble.mjs';

const ENTRY = `
import { start } from './src/core/start';
import { openItem } from './src/core/tabs';
import { S, blockPersist } from './src/core/state';
import { applyApp } from './src/core/tools';
import { SHEET_DATA } from './src/sheet/data';
import { registerDoc } from './src/doc/index';
import { registerSheet } from './src/sheet/index';
import { registerDeck } from './src/deck/index';
import * as editor from './src/sheet/editor';
import * as grid from './src/sheet/grid';
import * as nav from './src/sheet/nav';
import * as commands from './src/sheet/commands';
import * as editbox from './src/sheet/editbox';
import { build } from './bench/sheets/h-grid-book';
registerDoc();
registerSheet();
registerDeck();
window.__grid = { editor, grid, nav, commands, editbox, build, S, openItem, applyApp, sample: SHEET_DATA.sample, blockSave: blockPersist, ready: start() };
`;

/** Builds the page into a temporary folder; answers its file URL and a cleanup. */
export async function buildHarness() {
  const { html } = await assemblePage({ entry: { contents: ENTRY, name: 'grid-harness.ts' }, version: 'test' });
  const dir = await mkdtemp(path.join(tmpdir(), 'tulima-grid-'));
  const file = path.join(dir, 'index.html');
  await writeFile(file, html);
  return { url: 'file://' + file, cleanup: () => rm(dir, { recursive: true, force: true }) };
}

/** Chromium with the flags that work here, measuring the heap exactly. */
export async function launch() {
  const userDir = await mkdtemp(path.join(tmpdir(), 'tulima-chr-'));
  const browser = await chromium.launchPersistentContext(userDir, {
    executablePath: '/usr/bin/chromium', headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update', '--disable-sync',
      '--no-first-run', '--enable-precise-memory-info', '--js-flags=--expose-gc'],
    viewport: { width: 1366, height: 800 },
  });
  return { browser, close: async () => { await browser.close(); await rm(userDir, { recursive: true, force: true }); } };
}
