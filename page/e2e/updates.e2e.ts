// Update handling of the real page inside a scripted shell bridge, on a fake clock: the settings
// dialog, the schedule, the idle rule before an offer shows, skipping, quiet downloads and the
// "checking" mark after failures.
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { PAGE_URL, launch, type Session } from './browser';

let s: Session;
beforeEach(async () => { s = await launch(); });
afterEach(async () => { await s.close(); });

interface Shell {
  settings: string | null;
  info: Record<string, unknown>;
  /** What update_check answers: a reply object, or {error} to reject with that text. */
  check: Record<string, unknown>;
  download: { error?: string };
}
interface Log { calls: { cmd: string; args: Record<string, unknown> }[]; settings: string | null }

// 14 December 2026, a Monday, 10:00 local time.
const MONDAY_10 = new Date(2026, 11, 14, 10, 0).getTime();
const CONTENT = { version: '2.7.0', notes: 'Grafik baru\nLebih cepat', size: 1572864, critical: false };
const SHELL = { version: '1.0.1', notes: '', critical: false };
const NOTHING = { content: null, shell: null, content_error: null, shell_error: null };

/** A bridge before any page script runs; `window.__shell` can be changed by the test later. */
async function withShell(shell: Partial<Shell>, label = 'main'): Promise<void> {
  const init: Shell = {
    settings: null,
    info: { shell_version: '1.0.0', content_version: '2.6.0', can_rollback: false, just_updated: false, os: 'linux', features: ['multiwin', 'opendoc'] },
    check: NOTHING, download: {}, ...shell,
  };
  await s.page.addInitScript(({ init, label }) => {
    const w = window as unknown as { __shell: Shell; __log: Log };
    w.__shell = init;
    // Kept across a reload of the page (a rollback reloads through the boot page).
    const kept = JSON.parse(sessionStorage.getItem('upd-log') ?? 'null') as Log | null;
    w.__log = kept ?? { calls: [], settings: init.settings };
    addEventListener('pagehide', () => sessionStorage.setItem('upd-log', JSON.stringify(w.__log)));
    const answers: Record<string, (a: Record<string, unknown>) => unknown> = {
      app_info: () => w.__shell.info,
      settings_load: () => w.__log.settings,
      settings_save: (a) => { w.__log.settings = String(a.data); return null; },
      update_check: () => {
        const c = w.__shell.check;
        if (typeof c.error === 'string') throw new Error(c.error);
        return c;
      },
      update_download: () => { if (w.__shell.download.error) throw new Error(w.__shell.download.error); return null; },
      shell_update_install: () => null,
      bundle_rollback: () => null,
      state_load: () => null,
      state_save: () => null,
      state_backup: () => null,
      bundle_ok: () => false,
      claim: () => null,
      take_open_files: () => [],
      keep_running: () => false,
    };
    Object.defineProperty(window, '__TULIMA_IPC__', {
      value: Object.freeze({
        label,
        invoke: async (cmd: string, args?: Record<string, unknown>) => {
          w.__log.calls.push({ cmd, args: args ?? {} });
          const f = answers[cmd];
          if (!f) throw new Error('Perintah tidak dikenal: ' + cmd);
          return f(args ?? {});
        },
        listen: () => () => {},
        window: { setTitle() {}, show() {}, hide() {}, close() {} },
        openUrl() {},
      }),
    });
  }, { init, label });
}

const log = () => s.page.evaluate(() => (window as unknown as { __log: Log }).__log);
const calls = async (cmd: string) => (await log()).calls.filter((c) => c.cmd === cmd);
const stored = async () => JSON.parse((await log()).settings ?? '{}') as Record<string, unknown>;
const setShell = (part: Partial<Shell>) => s.page.evaluate((p) => Object.assign((window as unknown as { __shell: Shell }).__shell, p), part);
const toastText = () => s.page.locator('.toast.show .toast-t').textContent();

/** The page on a fake clock that starts at `time` and is paused once the page has started and
 *  read its update settings; answers the moment it was paused at. */
async function open(time = MONDAY_10): Promise<number> {
  await s.page.clock.install({ time });
  await s.page.goto(PAGE_URL);
  await s.page.waitForFunction(() => window.__TULIMA_READY === true);
  await expect.poll(async () => (await calls('settings_load')).length).toBeGreaterThan(0);
  // The clock runs in real time until paused: on a loaded machine the moment may have passed
  // already, so it is tried again a little further ahead.
  for (let ahead = 50; ; ahead *= 4) {
    const now = await s.page.evaluate(() => Date.now());
    try {
      await s.page.clock.pauseAt(now + ahead);
      return now + ahead;
    } catch (e) {
      if (ahead > 3000) throw e;
    }
  }
}

async function openSettings(): Promise<void> {
  await s.page.locator('#moreBtn').click();
  await s.page.getByRole('menuitem', { name: /Pengaturan pembaruan/ }).click();
  await s.page.locator('.dlg').getByText('Cara memperbarui').waitFor();
}

describe('update settings dialog', () => {
  it('shows the versions and the last check, and saves the choices', async () => {
    const lastCheck = new Date(2026, 11, 12, 9, 5).getTime();
    await withShell({ settings: JSON.stringify({ skip: '2.6.5', last_check: lastCheck }) });
    await open();
    await openSettings();
    const dlg = s.page.locator('.dlg');
    const line = await dlg.locator('.upd-line').textContent();
    expect(line).toContain('Versi isi 2.6.0 · aplikasi 1.0.0 · terakhir dicek: ');
    expect(line).toContain(new Intl.DateTimeFormat('id-ID', { dateStyle: 'medium', timeStyle: 'short' }).format(new Date(lastCheck)));
    // Neither a rollback nor release notes to show.
    expect(await dlg.getByText('Kembali ke versi lalu').count()).toBe(0);
    expect(await dlg.getByText('Yang baru').count()).toBe(0);

    // The day and time fields follow the schedule.
    const when = dlg.locator('select.upd-when');
    expect(await dlg.locator('.upd-time').isVisible()).toBe(false);
    await when.selectOption('daily');
    expect(await dlg.locator('.upd-time').isVisible()).toBe(true);
    expect(await dlg.locator('select.upd-day').isVisible()).toBe(false);
    await when.selectOption('weekly');
    expect(await dlg.locator('select.upd-day').isVisible()).toBe(true);

    await dlg.getByText('Otomatis di latar belakang').click();
    await dlg.locator('select.upd-day').selectOption('3');
    await dlg.locator('.upd-time').fill('07:30');
    await dlg.locator('.upd-beta').check();
    // Meanwhile another window records release notes: saving here must not undo that.
    await s.page.evaluate(() => {
      const w = window as unknown as { __log: Log };
      w.__log.settings = JSON.stringify({ ...JSON.parse(w.__log.settings ?? '{}'), last_notes: 'dari jendela lain' });
    });
    await dlg.getByRole('button', { name: 'Simpan' }).click();
    await expect.poll(toastText).toBe('Pengaturan pembaruan disimpan');
    expect(await stored()).toEqual({
      skip: '', last_check: lastCheck, last_notes: 'dari jendela lain',
      mode: 'auto', when: 'weekly', day: 3, time: '07:30', beta: true,
    });
  });

  it('offers rollback and release notes when there are some, in English too', async () => {
    await s.page.addInitScript(() => localStorage.setItem('tlm-lang', 'en'));
    await withShell({ settings: JSON.stringify({ last_notes: 'Grafik baru' }), info: { shell_version: '1.0.0', content_version: '2.7.0', can_rollback: true } });
    await open();
    await s.page.locator('#moreBtn').click();
    await s.page.getByRole('menuitem', { name: /Update settings/ }).click();
    const dlg = s.page.locator('.dlg');
    await dlg.getByText('How to update').waitFor();
    expect(await dlg.locator('.upd-line').textContent()).toContain('Content version 2.7.0 · app 1.0.0 · last checked: never');
    await dlg.getByRole('button', { name: 'What’s new' }).click();
    await expect.poll(() => s.page.locator('.dlg .upd-notes').textContent()).toBe('Grafik baru');
    await s.page.getByRole('button', { name: 'Close' }).click();
    await s.page.locator('#moreBtn').click();
    await s.page.getByRole('menuitem', { name: /Update settings/ }).click();
    await s.page.locator('.dlg').getByRole('button', { name: 'Back to the previous version' }).click();
    // The page starts again through the boot page, which asks for the bundle to run.
    await expect.poll(async () => (await calls('bundle_boot').catch(() => [])).length).toBe(1);
    await s.page.waitForFunction(() => window.__TULIMA_READY === true);
    expect((await log()).calls.map((c) => c.cmd).filter((c) => c.startsWith('bundle_'))).toEqual(['bundle_ok', 'bundle_rollback', 'bundle_boot', 'bundle_ok']);
  });

  it('"Cek sekarang" checks at once; a failure is said and the next check runs again', async () => {
    await withShell({ check: { error: 'Tidak bisa terhubung ke server. Periksa koneksi internet Anda.' } });
    const t0 = await open();
    await openSettings();
    await s.page.locator('.dlg').getByRole('button', { name: 'Cek sekarang' }).click();
    await expect.poll(toastText).toBe('Tidak bisa memeriksa pembaruan: Tidak bisa terhubung ke server. Periksa koneksi internet Anda.');
    // The content half failed while the shell half answered: still no "up to date".
    await setShell({ check: { ...NOTHING, content_error: 'Server pembaruan menjawab 500' } });
    await openSettings();
    await s.page.locator('.dlg').getByRole('button', { name: 'Cek sekarang' }).click();
    await expect.poll(toastText).toBe('Tidak bisa memeriksa pembaruan: Server pembaruan menjawab 500');
    expect((await stored()).last_check).toBeUndefined();
    await setShell({ check: NOTHING });
    await openSettings();
    await s.page.locator('.dlg').getByRole('button', { name: 'Cek sekarang' }).click();
    await expect.poll(toastText).toBe('Tulima sudah versi terbaru');
    expect(await calls('update_check')).toHaveLength(3);
    expect((await stored()).last_check).toBe(t0);
  });
});

describe('schedule', () => {
  it('"open" checks once, 8 seconds after the start, on the stored channel', async () => {
    await withShell({ settings: JSON.stringify({ beta: true }) });
    await open();
    await s.page.clock.runFor(5000);
    expect(await calls('update_check')).toHaveLength(0);
    await s.page.clock.runFor(3000);
    await expect.poll(async () => (await calls('update_check')).map((c) => c.args)).toEqual([{ beta: true }]);
    await s.page.clock.runFor(5 * 60_000);
    expect(await calls('update_check')).toHaveLength(1);
  });

  it('only the window "main" schedules', async () => {
    await withShell({}, 'w1');
    await open();
    await s.page.clock.runFor(10 * 60_000);
    expect(await calls('update_check')).toHaveLength(0);
  });

  it('"daily" at 12:00 checks at the first minute tick after noon, once', async () => {
    const yesterday = new Date(2026, 11, 13, 13, 0).getTime();
    await withShell({ settings: JSON.stringify({ when: 'daily', time: '12:00', last_check: yesterday }) });
    await open(new Date(2026, 11, 14, 11, 57, 30).getTime());
    await s.page.clock.runFor(2 * 60_000);  // 11:59:31
    expect(await calls('update_check')).toHaveLength(0);
    await s.page.clock.runFor(60_000);  // the tick after 12:00
    await expect.poll(async () => (await calls('update_check')).length).toBe(1);
    await s.page.clock.runFor(30 * 60_000);
    expect(await calls('update_check')).toHaveLength(1);
  });
});

describe('offers', () => {
  it('waits until the user is idle, then asks; "Lewati versi ini" remembers the version', async () => {
    await withShell({ settings: JSON.stringify({ when: 'hourly' }), check: { ...NOTHING, content: CONTENT } });
    await open();
    // Typing every few seconds keeps the offer back.
    for (let i = 0; i < 8; i++) {
      await s.page.keyboard.press('Shift');
      await s.page.clock.runFor(10_000);
    }
    await expect.poll(async () => (await calls('update_check')).length).toBe(1);
    expect(await s.page.locator('.dlg').count()).toBe(0);
    expect(await s.page.locator('#moreBtn.upd-dot').count()).toBe(1);
    await s.page.clock.runFor(60_000);
    const dlg = s.page.locator('.dlg');
    await dlg.waitFor();
    expect(await dlg.locator('.dlg-t').textContent()).toBe('Versi baru tersedia: 2.7.0');
    expect(await dlg.locator('.upd-notes').textContent()).toBe('Grafik baru\nLebih cepat');
    expect(await dlg.textContent()).toContain('Ukuran 1,5 MB. Pekerjaan Anda tidak terganggu.');
    await dlg.getByRole('button', { name: 'Lewati versi ini' }).click();
    await expect.poll(async () => (await stored()).skip).toBe('2.7.0');
    expect(await s.page.locator('#moreBtn.upd-dot').count()).toBe(0);
    // The next hourly check finds the skipped version and stays quiet.
    await s.page.clock.runFor(61 * 60_000);
    await expect.poll(async () => (await calls('update_check')).length).toBe(2);
    expect(await s.page.locator('.dlg').count()).toBe(0);
  });

  it('a critical version is offered even when skipped, without the skip button', async () => {
    await withShell({ settings: JSON.stringify({ skip: '2.7.0', mode: 'manual' }), check: { ...NOTHING, content: { ...CONTENT, critical: true, size: 0 } } });
    await open();
    await s.page.clock.runFor(8000 + 31_000 + 60_000);
    const dlg = s.page.locator('.dlg');
    await dlg.waitFor();
    expect(await dlg.locator('.dlg-t').textContent()).toBe('Pembaruan penting: 2.7.0');
    expect(await dlg.textContent()).toContain('Ukuran kecil.');
    expect(await dlg.getByRole('button', { name: 'Lewati versi ini' }).count()).toBe(0);
    await dlg.getByRole('button', { name: 'Perbarui' }).click();
    await s.page.getByText('Pembaruan siap').waitFor();
    expect((await calls('update_download')).map((c) => c.args)).toEqual([{ version: '2.7.0', beta: false }]);
    expect(await stored()).toMatchObject({ last_notes: 'Grafik baru\nLebih cepat' });
    await s.page.getByRole('button', { name: 'Saat dibuka berikutnya' }).click();
    expect(await s.page.locator('#moreBtn.upd-dot').count()).toBe(0);
  });

  it('"auto" downloads the bundle quietly and keeps the shell offer for an idle moment', async () => {
    await withShell({ settings: JSON.stringify({ mode: 'auto' }), check: { ...NOTHING, content: CONTENT, shell: SHELL } });
    await open();
    await s.page.clock.runFor(8000);
    await expect.poll(toastText).toBe('Pembaruan 2.7.0 siap · aktif saat Tulima dibuka berikutnya');
    expect(await calls('update_download')).toHaveLength(1);
    expect(await s.page.locator('.dlg').count()).toBe(0);
    await s.page.clock.runFor(60_000);
    const dlg = s.page.locator('.dlg');
    await dlg.waitFor();
    expect(await dlg.locator('.dlg-t').textContent()).toBe('Versi baru tersedia: 1.0.1');
    expect(await dlg.textContent()).toContain('Perbaikan dan peningkatan.');
    expect(await dlg.textContent()).toContain('Pembaruan aplikasi — Tulima akan ditutup sebentar lalu dibuka lagi.');
    await dlg.getByRole('button', { name: 'Perbarui' }).click();
    await expect.poll(async () => (await calls('shell_update_install')).map((c) => c.args)).toEqual([{ beta: false }]);
    const cmds = (await log()).calls.map((c) => c.cmd);
    expect(cmds.lastIndexOf('state_save')).toBeLessThan(cmds.indexOf('shell_update_install'));
  });

  it('while the content half fails, the shell offer put off with "Nanti" is not asked again each minute', async () => {
    await withShell({ settings: JSON.stringify({ when: 'hourly' }), check: { ...NOTHING, shell: SHELL, content_error: 'Server pembaruan menjawab 500' } });
    await open();
    await s.page.clock.runFor(60_000);
    const dlg = s.page.locator('.dlg');
    await dlg.waitFor();
    await dlg.getByRole('button', { name: 'Nanti' }).click();
    // The check is not recorded, so it stays due and runs every minute.
    await s.page.clock.runFor(5 * 60_000);
    await expect.poll(async () => (await calls('update_check')).length).toBeGreaterThanOrEqual(5);
    expect(await s.page.locator('.dlg').count()).toBe(0);
    expect(await s.page.locator('#moreBtn.upd-dot').count()).toBe(1);
    expect((await stored()).last_check).toBeUndefined();
  });

  it('"manual": automatic checks run and are recorded, but only a critical offer is shown', async () => {
    await withShell({ settings: JSON.stringify({ mode: 'manual' }), check: { ...NOTHING, content: CONTENT } });
    const t0 = await open();
    await s.page.clock.runFor(8000 + 2 * 60_000);
    await expect.poll(async () => (await stored()).last_check).toBeGreaterThan(t0);
    expect(await s.page.locator('.dlg').count()).toBe(0);
    expect(await s.page.locator('#moreBtn.upd-dot').count()).toBe(0);
  });
});
