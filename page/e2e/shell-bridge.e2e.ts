// The page inside a scripted shell bridge: the start-up order, migration through the shell's
// backup, autosave with state_save, and the close request.
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { PAGE_URL, launch, type Session } from './browser';

let s: Session;
beforeEach(async () => { s = await launch(); });
afterEach(async () => { await s.close(); });

interface Log { calls: { cmd: string; args: Record<string, unknown> }[]; readyAt: number; okAt: number; closed: number }

/** Installs a bridge before any page script runs; `stored` is what state_load answers. */
async function withBridge(stored: string | null, features: string[]): Promise<void> {
  await s.page.addInitScript(({ stored, features }) => {
    const log = { calls: [] as { cmd: string; args: unknown }[], readyAt: -1, okAt: -1, closed: 0 };
    const listeners: Record<string, (p: unknown) => void> = {};
    (window as unknown as { __log: typeof log }).__log = log;
    let ready: unknown;
    Object.defineProperty(window, '__TULIMA_READY', { configurable: true, get: () => ready, set: (v) => { ready = v; log.readyAt = log.calls.length; } });
    const answers: Record<string, (a: Record<string, unknown>) => unknown> = {
      app_info: () => ({ features, version: '1.0.0' }),
      state_load: () => stored,
      state_backup: () => null,
      // A small merge of the change form, as the shell does it.
      state_save: (a) => {
        const d = JSON.parse(String(a.data));
        if (!d.delta) { stored = String(a.data); return null; }
        const cur = stored ? JSON.parse(stored) : { schema: 3, recent: [] };
        const sent = new Set(d.recent.map((x: { id: string }) => x.id));
        const keep = (cur.recent ?? []).filter((x: { id: string }) => !sent.has(x.id) && !d.drop.includes(x.id));
        stored = JSON.stringify({ schema: 3, app: 'doc', recent: d.clear ? d.recent : [...d.recent, ...keep] });
        return null;
      },
      bundle_ok: () => { log.okAt = log.calls.length; return null; },
      claim: () => null,
      take_open_files: () => [],
      keep_running: () => false,
      quit_cancel: () => null,
    };
    Object.defineProperty(window, '__TULIMA_IPC__', {
      value: Object.freeze({
        label: 'main',
        invoke: async (cmd: string, args?: Record<string, unknown>) => {
          log.calls.push({ cmd, args: args ?? {} });
          const f = answers[cmd];
          if (!f) throw new Error('Perintah tidak dikenal: ' + cmd);
          return f(args ?? {});
        },
        listen: (ev: string, fn: (p: unknown) => void) => { listeners[ev] = fn; return () => { delete listeners[ev]; }; },
        window: { setTitle() {}, show() {}, hide() {}, close() { log.closed++; } },
        openUrl() {},
      }),
    });
    (window as unknown as { __fire: (ev: string) => void }).__fire = (ev) => listeners[ev]?.(null);
  }, { stored, features });
}

const log = () => s.page.evaluate(() => (window as unknown as { __log: Log }).__log);

describe('shell mode (scripted bridge)', () => {
  it('starts in order, backs up through the shell before migrating, confirms the boot after the ready flag', async () => {
    const v2 = JSON.stringify({ schema: 2, doc: { title: 'Lama', html: '<p>isi lama</p>' } });
    await withBridge(v2, ['multiwin', 'notes', 'opendoc']);
    await s.page.goto(PAGE_URL);
    await s.page.waitForFunction(() => (window as unknown as { __log: Log }).__log.okAt >= 0);
    const l = await log();
    const cmds = l.calls.map((c) => c.cmd);
    expect(cmds.slice(0, 3)).toEqual(['app_info', 'state_load', 'state_backup']);
    expect(l.calls[2].args).toEqual({ data: v2, tag: expect.stringMatching(/^v2-\d{4}-\d{2}-\d{2}$/) });
    expect(l.readyAt).toBeGreaterThan(2);
    expect(l.okAt).toBeGreaterThanOrEqual(l.readyAt);
    await expect.poll(() => s.page.locator('.rrow').count()).toBe(1);
    expect(s.errors).toEqual([]);
  });

  it('autosaves through state_save in the change form', async () => {
    await withBridge(null, ['multiwin', 'notes', 'opendoc']);
    await s.page.goto(PAGE_URL);
    await s.page.waitForFunction(() => window.__TULIMA_READY === true);
    await s.page.locator('.hq[data-go="doc"]').click();
    await s.page.locator('.dpage').click();
    await s.page.keyboard.type('Notulen');
    await s.page.waitForFunction(() => (window as unknown as { __log: Log }).__log.calls.some((c) => c.cmd === 'state_save' && String(c.args.data).includes('Notulen')), null, { timeout: 5000 });
    const saves = (await log()).calls.filter((c) => c.cmd === 'state_save');
    const last = JSON.parse(String(saves[saves.length - 1].args.data));
    expect(last).toMatchObject({ schema: 3, delta: true, drop: [], clear: false });
    expect(last.recent.map((x: { title: string }) => x.title)).toEqual(['Notulen']);
    expect(last.cur).toContain(last.recent[0].id);
    await expect.poll(() => s.page.getByText('Tersimpan otomatis').count()).toBeGreaterThan(0);
  });

  it('a close request with nothing unsaved writes and closes the window', async () => {
    await withBridge(null, ['multiwin', 'opendoc']);
    await s.page.goto(PAGE_URL);
    await s.page.waitForFunction(() => window.__TULIMA_READY === true);
    await s.page.evaluate(() => (window as unknown as { __fire: (ev: string) => void }).__fire('close-requested'));
    await expect.poll(async () => (await log()).closed).toBe(1);
    const cmds = (await log()).calls.map((c) => c.cmd);
    expect(cmds).not.toContain('quit_cancel');
    expect(cmds.lastIndexOf('state_save')).toBeGreaterThan(cmds.indexOf('bundle_ok'));
  });
});
