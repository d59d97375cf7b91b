// Test page for the document editor: the real start-up with the document tool registered, plus a handle
// (`window.__doc`) on the editor's modules. Used by the document benchmark and the document e2e tests.
import { mkdtemp, writeFile, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { chromium } from 'playwright-core';
import { assemblePage } from '../assemble.mjs';

const ENTRY = `
import { start } from './src/core/start';
import { openItem } from './src/core/tabs';
import { S, UNSAVED, DIRTY } from './src/core/state';
import { persist, syncRecent } from './src/core/persist';
import { registerDoc } from './src/doc/index';
import * as editor from './src/doc/editor';
import * as commands from './src/doc/commands';
import * as dialogs from './src/doc/dialogs';
import * as findbar from './src/doc/findbar';
import * as tableui from './src/doc/tableui';
import * as picture from './src/core/edit/picture';
import * as pictures from './src/doc/pictures';
import * as painter from './src/doc/painter';
import { runAct } from './src/doc/actions';
registerDoc();
window.__doc = { editor, commands, dialogs, findbar, tableui, picture, pictures, painter, runAct, S, UNSAVED, DIRTY, persist, syncRecent,
  ready: start().then(() => openItem('doc', null)) };
`;

/** Builds the harness page into a temporary folder; returns its file URL and a cleanup. */
export async function buildHarness() {
  const { html } = await assemblePage({ entry: { contents: ENTRY, name: 'doc-harness.ts' }, version: 'test', target: ['chrome110'] });
  const dir = await mkdtemp(path.join(tmpdir(), 'tulima-doc-'));
  const file = path.join(dir, 'index.html');
  await writeFile(file, html);
  return { url: 'file://' + file, dir, cleanup: () => rm(dir, { recursive: true, force: true }) };
}

/** Chromium with the flags that work here. */
export async function launch() {
  const userDir = await mkdtemp(path.join(tmpdir(), 'tulima-chr-'));
  const browser = await chromium.launchPersistentContext(userDir, {
    executablePath: '/usr/bin/chromium', headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run'],
    viewport: { width: 1280, height: 900 },
  });
  return { browser, close: async () => { await browser.close(); await rm(userDir, { recursive: true, force: true }); } };
}

/** A fresh page showing the document editor with one new document. */
export async function docPage(ctx, url) {
  const page = await ctx.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.goto(url);
  await page.evaluate(() => window.__doc.ready);
  await page.waitForSelector('.dpage');
  return { page, errors };
}
