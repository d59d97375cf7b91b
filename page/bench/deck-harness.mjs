// Test page for the presentation tool: the real start-up with the tools registered, plus a handle
// (`window.__deck`) on the deck modules. Used by the deck benchmark.
import { mkdtemp, writeFile, rm } from 'node:fs/promises';
import { readFileSync, readdirSync } from 'node:fs';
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
import * as pictures from './src/deck/pictures';
registerDoc();
registerDeck();
window.__deck = { editor, commands, history, pictures, S, stateJSON, sanitizeApp, openItem,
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
  return { browser, cpu: cpuOf(userDir), close: async () => { await browser.close(); await rm(userDir, { recursive: true, force: true }); } };
}

const read = (f) => { try { return readFileSync(f, 'utf8'); } catch { return ''; } };
/** Nanoseconds a thread has run, from the scheduler's own count. */
const ranNs = (pid, tid) => Number(read(`/proc/${pid}/task/${tid}/schedstat`).split(' ')[0]) || 0;

/** CPU time of the browser started with `userDir`, read from /proc: answers a function giving the
 *  nanoseconds run so far by the renderers' main threads (the pages' script, style, layout and paint),
 *  by the renderers' other threads (raster, picture decoding, compositing) and by every process of the
 *  browser together. Zeros where /proc cannot tell. */
function cpuOf(userDir) {
  let pids = null;
  const find = () => {
    const kids = new Map(), cmd = new Map();
    for (const p of readdirSync('/proc').filter((x) => /^\d+$/.test(x))) {
      const st = read(`/proc/${p}/stat`);
      if (!st) continue;
      const ppid = st.slice(st.lastIndexOf(')') + 2).split(' ')[1];
      if (!kids.has(ppid)) kids.set(ppid, []);
      kids.get(ppid).push(p);
      cmd.set(p, read(`/proc/${p}/cmdline`));
    }
    const root = [...cmd].find(([, c]) => c.includes(`--user-data-dir=${userDir}`) && !c.includes('--type='))?.[0];
    const all = [];
    for (let todo = root ? [root] : []; todo.length;) { const p = todo.pop(); all.push(p); todo.push(...(kids.get(p) ?? [])); }
    return all.map((p) => ({ pid: p, renderer: cmd.get(p).includes('--type=renderer') }));
  };
  return () => {
    if (!pids?.length) pids = find();
    let main = 0, other = 0, total = 0;
    for (const { pid, renderer } of pids) {
      for (const tid of (() => { try { return readdirSync(`/proc/${pid}/task`); } catch { return []; } })()) {
        const ns = ranNs(pid, tid);
        total += ns;
        if (renderer) { if (tid === pid) main += ns; else other += ns; }
      }
    }
    return { main, other, total };
  };
}
