// The boot page with a scripted shell bridge: it runs the bundle the shell hands out in
// its own place, reports a bundle that never becomes ready after 20 s and reloads, and
// falls back to the built-in page when there is no bundle, no shell, or an error.
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { launch, URL_BASE, type Session } from './browser';

const BOOT = URL_BASE + 'boot.html';
let s: Session;
let calls: string[];
let answers: Record<string, Array<{ ok: unknown } | { err: string }>>;

// The bridge as the shell injects it: a global with invoke(cmd, args) → promise. The
// built-in page is a stand-in here, so only the boot page's own calls are recorded.
async function withBridge(): Promise<void> {
  await s.page.route('**/index.html', (r) => r.fulfill({ contentType: 'text/html', body: '<p>bawaan</p>' }));
  await s.page.exposeFunction('__stubInvoke', (cmd: string) => {
    calls.push(cmd);
    const a = answers[cmd]?.shift() ?? { ok: null };
    return a;
  });
  await s.page.addInitScript(() => {
    const w = window as unknown as { __stubInvoke(c: string): Promise<{ ok?: unknown; err?: string }> };
    Object.defineProperty(window, '__TULIMA_IPC__', {
      value: Object.freeze({
        invoke: (cmd: string) => w.__stubInvoke(cmd).then((a) => ('err' in a && a.err !== undefined ? Promise.reject(new Error(a.err)) : a.ok)),
      }),
    });
  });
}

const READY_BUNDLE = '<!doctype html><html><body><p id="b">Bundel 2.7.0</p><script>window.__TULIMA_READY = true</script></body></html>';
const STUCK_BUNDLE = '<!doctype html><html><body><p id="b">Bundel macet</p></body></html>';

beforeEach(async () => {
  s = await launch();
  calls = [];
  answers = {};
});
afterEach(async () => { await s.close(); });

describe('boot page', () => {
  it('looks as specified, light and dark', async () => {
    await s.page.route('**/index.html', (r) => r.fulfill({ contentType: 'text/html', body: 'built-in' }));
    await s.page.goto(BOOT, { waitUntil: 'commit' });
    // Its script goes on to the built-in page; that navigation must be over before the content is set.
    await s.page.waitForURL(/\/index\.html$/);
    const html = await (await s.page.request.get(BOOT)).text();
    expect(html).toContain('<html lang="id">');
    expect(html).toContain('<title>Tulima</title>');
    expect(html).toContain('Membuka Tulima…');
    // Styles checked on the page itself with the script kept from running.
    for (const [scheme, bg] of [['light', 'rgb(236, 234, 230)'], ['dark', 'rgb(22, 23, 26)']] as const) {
      await s.page.emulateMedia({ colorScheme: scheme });
      await s.page.setContent(html.replace(/<script>[\s\S]*<\/script>/, ''));
      const st = await s.page.evaluate(() => {
        const b = getComputedStyle(document.body);
        const p = document.querySelector('p')!.getBoundingClientRect();
        return { bg: b.backgroundColor, color: b.color, size: b.fontSize, cx: p.left + p.width / 2, cy: p.top + p.height / 2, w: innerWidth, h: innerHeight };
      });
      expect(st.bg).toBe(bg);
      expect(st.color).toBe('rgb(104, 104, 110)');
      expect(st.size).toBe('15px');
      expect(Math.abs(st.cx - st.w / 2)).toBeLessThan(2);
      expect(Math.abs(st.cy - st.h / 2)).toBeLessThan(2);
    }
  });

  it('without the shell loads the built-in page', async () => {
    await s.page.goto(BOOT);
    await s.page.waitForURL(/\/index\.html$/);
  });

  it('with no bundle, or when bundle_boot fails, loads the built-in page', async () => {
    await withBridge();
    await s.page.goto(BOOT);
    await s.page.waitForURL(/\/index\.html$/);
    expect(calls).toEqual(['bundle_boot']);

    const logged: string[] = [];
    s.page.on('console', (m) => { if (m.type() === 'error') logged.push(m.text()); });
    answers.bundle_boot = [{ err: 'rusak' }];
    await s.page.goto(BOOT);
    await s.page.waitForURL(/\/index\.html$/);
    expect(logged.join(' ')).toContain('rusak');
  });

  it('runs the bundle in place of the boot page; a ready bundle is left alone', async () => {
    await withBridge();
    await s.page.clock.install();
    answers.bundle_boot = [{ ok: READY_BUNDLE }];
    await s.page.goto(BOOT);
    await s.page.locator('#b').waitFor();
    expect(s.page.url()).toBe(BOOT);
    await s.page.clock.runFor(25_000);
    expect(calls).toEqual(['bundle_boot']);
    expect(await s.page.locator('#b').innerText()).toBe('Bundel 2.7.0');
  });

  it('a bundle that is not ready after 20 s is reported and the boot page reloads', async () => {
    await withBridge();
    await s.page.clock.install();
    answers.bundle_boot = [{ ok: STUCK_BUNDLE }, { ok: null }];
    answers.bundle_failed = [{ err: 'diabaikan' }];
    await s.page.goto(BOOT);
    await s.page.locator('#b').waitFor();
    await s.page.clock.runFor(19_000);
    expect(calls).toEqual(['bundle_boot']);
    await s.page.clock.runFor(1_500);
    await s.page.waitForURL(/\/index\.html$/);
    expect(calls).toEqual(['bundle_boot', 'bundle_failed', 'bundle_boot']);
  });
});
