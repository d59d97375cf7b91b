// Builds the core test page once, serves it on 127.0.0.1 and opens pages in headless Chromium.
import { assemblePage } from '../assemble.mjs';
import http from 'node:http';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium, type Browser, type BrowserContext, type Page } from 'playwright-core';
import { readIdb } from './idb';

export { readIdb };

const here = path.dirname(fileURLToPath(import.meta.url));
let html: Promise<string> | null = null;

function buildPage(): Promise<string> {
  html ??= assemblePage({ entry: path.join(here, 'fixtures/core-page.ts'), version: '2.6.0', target: ['chrome110'] }).then((p) => p.html);
  return html;
}

export interface Harness { url: string; browser: Browser; close(): Promise<void> }

export async function startHarness(): Promise<Harness> {
  const body = await buildPage();
  const server = http.createServer((req, res) => {
    if (req.url === '/' || req.url?.startsWith('/?')) res.writeHead(200, { 'content-type': 'text/html; charset=utf-8' }).end(body);
    else res.writeHead(404).end();
  });
  await new Promise<void>((r) => server.listen(0, '127.0.0.1', r));
  const port = (server.address() as { port: number }).port;
  const browser = await chromium.launch({
    executablePath: '/usr/bin/chromium',
    args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run'],
  });
  return {
    url: `http://127.0.0.1:${port}/`,
    browser,
    async close() { await browser.close(); await new Promise((r) => server.close(r)); },
  };
}

/** A fresh context (own storage) with the page loaded and ready; `seed` fills local storage first. */
export async function openPage(hs: Harness, opts: { seed?: Record<string, string>; scheme?: 'light' | 'dark'; ctx?: BrowserContext } = {}): Promise<{ page: Page; ctx: BrowserContext; errors: string[] }> {
  const ctx = opts.ctx ?? await hs.browser.newContext({ viewport: { width: 1280, height: 800 }, colorScheme: opts.scheme ?? 'light' });
  const page = await ctx.newPage();
  const errors: string[] = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  if (opts.seed) {
    await page.addInitScript((seed) => {
      if (sessionStorage.getItem('__seeded')) return;
      sessionStorage.setItem('__seeded', '1');
      for (const [k, v] of Object.entries(seed)) localStorage.setItem(k, v);
    }, opts.seed);
  }
  await page.goto(hs.url);
  await page.waitForFunction(() => (window as unknown as { __TULIMA_READY?: boolean }).__TULIMA_READY === true, null, { timeout: 10000 })
    .catch((e) => { throw new Error('page not ready: ' + errors.join(' | ') + ' ' + e.message); });
  return { page, ctx, errors };
}

/** A stored work state holding the given items (newest first). */
export function stateWith(items: Array<{ id: string; app: 'doc' | 'sheet' | 'deck'; at: number; data: unknown }>): string {
  return JSON.stringify({ schema: 3, app: 'doc', recent: items.map((x) => ({ ...x, title: '' })) });
}

export const docData = (title: string, text: string) => ({ title, html: `<p>${text}</p>` });

/** The stored work list (browser mode keeps it in IndexedDB). */
export async function storedList(page: Page): Promise<Array<{ id: string; title: string; f?: number; data: { html: string } }>> {
  return JSON.parse((await readIdb(page))['tulima-v1'] ?? '{"recent":[]}').recent;
}
