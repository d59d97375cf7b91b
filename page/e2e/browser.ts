// Headless Chromium for the end-to-end tests: the system browser, launched once per test file
// (Playwright gives it a fresh temporary profile); every session is a new context with its own storage.
import { chromium, type Browser, type BrowserContext, type Page } from 'playwright-core';
import { afterAll } from 'vitest';

export const URL_BASE = process.env.TULIMA_E2E_URL ?? 'http://127.0.0.1:8765/';
export const PAGE_URL = URL_BASE + 'index.html';

const ARGS = ['--headless', '--no-sandbox', '--disable-gpu', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', '--no-first-run'];

export interface Session {
  ctx: BrowserContext;
  page: Page;
  /** Uncaught page errors and native dialogs (alert, confirm, the leave-page question) seen so far. */
  errors: string[];
  alerts: string[];
  close(): Promise<void>;
}

let browser: Promise<Browser> | null = null;

/** Closes the file's browser (registered for the end of every file that imports this module). */
export async function shutdown(): Promise<void> {
  const b = browser;
  browser = null;
  if (b) await (await b).close().catch(() => {});
}
afterAll(shutdown);

export async function launch(): Promise<Session> {
  browser ??= chromium.launch({ executablePath: '/usr/bin/chromium', args: ARGS, headless: true });
  const ctx = await (await browser).newContext();
  const page = await ctx.newPage();
  const errors: string[] = [];
  const alerts: string[] = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  // The leave-page question is the page's own (work not saved to a file): record it and leave.
  page.on('dialog', (d) => {
    alerts.push(d.type() === 'beforeunload' ? 'beforeunload' : d.type() + ':' + d.message());
    void (d.type() === 'beforeunload' ? d.accept() : d.dismiss()).catch(() => {});
  });
  return {
    ctx, page, errors, alerts,
    async close() { await ctx.close().catch(() => {}); },
  };
}

/** Opens the page (optionally with local storage prepared first) and waits for the ready flag. */
export async function openPage(s: Session, storage?: Record<string, string>): Promise<void> {
  if (storage) {
    // Same origin first (a small file of dist/), so the storage is the page's own.
    await s.page.goto(URL_BASE + 'VERSION');
    await s.page.evaluate((kv) => { localStorage.clear(); for (const [k, v] of Object.entries(kv)) localStorage.setItem(k, v); }, storage);
  }
  await s.page.goto(PAGE_URL);
  await s.page.waitForFunction(() => window.__TULIMA_READY === true, null, { timeout: 20_000 });
}

export async function readStorage(page: Page): Promise<Record<string, string>> {
  return page.evaluate(() => Object.fromEntries(Object.keys(localStorage).map((k) => [k, localStorage.getItem(k)!])));
}

export { readIdb } from './idb';
