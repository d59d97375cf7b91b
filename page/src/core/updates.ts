// Update scheduling inside the shell: when to look for new pages and shells, whether to ask,
// and how to apply what was found without disturbing work. `Tulima` holds this window's part.
import { LABEL, SHELL, inv } from './inv';
import { UI, provide } from './hooks';
import { persist, whenIdle } from './persist';
import { MOREHOOKS } from './chrome';
import { frame } from './layout';
import { h, userText } from './ui/dom';
import { toast } from './ui/toast';
import { dialog, dialogOpen } from './ui/dialog';
import { decimalSign } from './i18n';
import { UPD_DEFAULT, mergeSettings, settingsOf, storedObject, type UpdSettings } from './updates-settings';
import { due, isBusy } from './updates-schedule';
import { settingsDialog } from './updates-dialog';

/** An offer of `update_check`: content offers also carry `size` in bytes. */
export interface Offer { version: string; notes?: string; critical?: boolean; size?: number }
export interface Pending { kind: 'content' | 'shell'; u: Offer; shown?: boolean }
interface CheckReply { content?: Offer | null; shell?: Offer | null; content_error?: string | null; shell_error?: string | null }
export interface AppInfo { shell_version?: string; content_version?: string; can_rollback?: boolean; just_updated?: boolean }

export const CHECK_FAILED = 'Tidak bisa memeriksa pembaruan: ';
export const UP_TO_DATE = 'Tulima sudah versi terbaru';
export const UPDATED_TO = 'Tulima diperbarui ke versi ';
export const DOWNLOADING_APP = 'Mengunduh pembaruan aplikasi…';
export const UPDATE_FAILED = 'Pembaruan gagal: ';
export const DOWNLOAD_FAILED = 'Unduhan pembaruan gagal: ';
export const FIRST_CHECK_MS = 8000;
export const TICK_MS = 60_000;

export const Tulima = {
  info: null as AppInfo | null,
  settings: { ...UPD_DEFAULT } as UpdSettings,
  pending: null as Pending | null,
  idleAt: 0,
  timer: null as ReturnType<typeof setInterval> | null,
  checking: false,
};

// What this window last read from or wrote to the store: the members it changed since are the
// ones it writes back.
let base: UpdSettings = { ...UPD_DEFAULT };
let saving: Promise<void> = Promise.resolve();
let firstCheck: ReturnType<typeof setTimeout> | null = null;

const errText = (e: unknown): string => (e instanceof Error ? e.message : String(e));

function adopt(stored: Record<string, unknown>): void {
  Tulima.settings = settingsOf(stored);
  base = { ...Tulima.settings };
}

/** Writes the members this window changed over what is stored now, one save at a time; errors are
 *  logged. Afterwards the window holds what the file holds, other windows' changes included. */
export function saveSettings(): Promise<void> {
  saving = saving.then(async () => {
    try {
      const stored = storedObject(await inv<unknown>('settings_load'));
      const out = mergeSettings(stored, base, Tulima.settings);
      await inv('settings_save', { data: JSON.stringify(out) });
      adopt(out);
    } catch (e) {
      console.error(e);
    }
  });
  return saving;
}

/** Stores the pending offer and marks the "⋯" button while there is one. */
export function setPending(p: Pending | null): void {
  Tulima.pending = p;
  frame().more.classList.toggle('upd-dot', !!p);
}

export function busy(now = Date.now()): boolean {
  return isBusy({ idleAt: Tulima.idleAt, dialog: dialogOpen(), presenting: UI.presenting() }, now);
}

/** Shows the pending offer once the user is not busy. */
export function flush(): void {
  const p = Tulima.pending;
  if (p && !p.shown && !busy()) void prompt();
}

/** Saves the work and waits for it: before the page reloads or the shell restarts. */
async function saveWork(): Promise<void> {
  try {
    await UI.flushNotes();
    await persist();
    await whenIdle();
  } catch (e) {
    console.error(e);
  }
}

/** One check. `auto`: started by the schedule; `manual`: "Cek sekarang". */
export async function check({ auto = false, manual = false } = {}): Promise<void> {
  if (Tulima.checking) return;
  Tulima.checking = true;
  try {
    let r: CheckReply;
    try {
      r = (await inv<CheckReply>('update_check', { beta: Tulima.settings.beta })) ?? {};
    } catch (e) {
      if (manual) toast(CHECK_FAILED + errText(e), 4500);
      return;
    }
    // A check that could not read the content manifest is no check: it is not recorded, and
    // "up to date" is not said.
    const failed = r.content_error || null;
    if (!failed) {
      Tulima.settings.last_check = Date.now();
      void saveSettings();
    }
    const wanted = (o: Offer | null | undefined): Offer | null =>
      o && typeof o.version === 'string' && (o.critical === true || o.version !== Tulima.settings.skip) ? o : null;
    const content = wanted(r.content);
    const shell = wanted(r.shell);
    if (!content && !shell) {
      if (failed) {
        if (manual) toast(CHECK_FAILED + failed, 4500);
        return;
      }
      if (manual) toast(UP_TO_DATE);
      setPending(null);
      return;
    }
    const critical = content?.critical === true || shell?.critical === true;
    const mode = Tulima.settings.mode;
    if (mode === 'manual' && auto && !critical) return;
    if (mode === 'auto' && auto && content && content.critical !== true) {
      // The bundle becomes active at the next start; a shell offer waits for an idle moment.
      await download(content, true);
      if (shell) setPending({ kind: 'shell', u: shell });
      return;
    }
    const next: Pending = content ? { kind: 'content', u: content } : { kind: 'shell', u: shell! };
    // An unrecorded check stays due and runs again each minute: the same offer it brings back
    // keeps its place, so "Nanti" is not asked again every minute.
    const same = failed && Tulima.pending?.kind === next.kind && Tulima.pending.u.version === next.u.version;
    if (!same) setPending(next);
    if (manual) await prompt();
    else flush();
  } finally {
    Tulima.checking = false;
  }
}

const mb = (bytes: number): string => (bytes / 1048576).toFixed(1).replace('.', decimalSign()) + ' MB';

/** The offer dialog: "Perbarui", "Nanti" and, unless critical, "Lewati versi ini". */
export async function prompt(): Promise<void> {
  const p = Tulima.pending;
  if (!p) return;
  p.shown = true;
  const u = p.u;
  const critical = u.critical === true;
  const notes = typeof u.notes === 'string' && u.notes ? u.notes : '';
  const size = typeof u.size === 'number' && u.size > 0 ? u.size : 0;
  const body = [
    notes ? h('p', { class: 'upd-notes notr' }, notes) : h('p', null, 'Perbaikan dan peningkatan.'),
    p.kind === 'shell'
      ? h('p', null, 'Pembaruan aplikasi', ' ', size ? userText('(' + mb(size) + ')') : null, size ? ' ' : null,
        '— Tulima akan ditutup sebentar lalu dibuka lagi. Pekerjaan disimpan dulu.')
      : h('p', null, 'Ukuran', ' ', size ? userText(mb(size)) : 'kecil', '. ', 'Pekerjaan Anda tidak terganggu.'),
  ];
  const r = await dialog({
    title: h('span', null, critical ? 'Pembaruan penting: ' : 'Versi baru tersedia: ', userText(u.version)),
    body, ok: 'Perbarui', cancel: 'Nanti', extra: critical ? null : { label: 'Lewati versi ini' },
  });
  if (!r) return;  // "Nanti": stays pending, not shown again until a later check replaces it
  if (r.r === 'extra') {
    Tulima.settings.skip = u.version;
    void saveSettings();
    setPending(null);
    return;
  }
  if (p.kind === 'shell') {
    toast(DOWNLOADING_APP, 6000);
    await saveWork();
    try {
      await inv('shell_update_install', { beta: Tulima.settings.beta });
    } catch (e) {
      toast(UPDATE_FAILED + errText(e), 5000);
    }
    return;
  }
  if (!(await download(u, false))) return;
  const ready = await dialog({
    title: 'Pembaruan siap',
    body: h('p', null, 'Versi baru akan dipakai saat Tulima dimuat ulang. Pekerjaan Anda disimpan dulu.'),
    ok: 'Muat ulang sekarang', cancel: 'Saat dibuka berikutnya',
  });
  if (ready?.r === 'ok') await reload();
}

/** Downloads and installs a content bundle; true when it is ready for the next start. */
export async function download(u: Offer, quiet: boolean): Promise<boolean> {
  try {
    await inv('update_download', { version: u.version, beta: Tulima.settings.beta });
  } catch (e) {
    if (!quiet) toast(DOWNLOAD_FAILED + errText(e), 5000);
    return false;
  }
  Tulima.settings.last_notes = typeof u.notes === 'string' ? u.notes : '';
  void saveSettings();
  setPending(null);
  if (quiet) toast(h('span', null, 'Pembaruan', ' ', userText(u.version), ' ', 'siap · aktif saat Tulima dibuka berikutnya'), 4000);
  return true;
}

/** Saves the work, then starts again through the boot page, which picks the newest bundle. */
export async function reload(): Promise<void> {
  await saveWork();
  location.replace('boot.html');
}

/** (Re)starts this window's schedule: one check soon after opening, or the minute timer. */
export function schedule(): void {
  if (Tulima.timer !== null) clearInterval(Tulima.timer);
  if (firstCheck !== null) clearTimeout(firstCheck);
  firstCheck = null;
  if (Tulima.settings.when === 'open') firstCheck = setTimeout(() => { firstCheck = null; void check({ auto: true }); }, FIRST_CHECK_MS);
  Tulima.timer = setInterval(() => {
    if (Tulima.settings.when !== 'open' && due(Tulima.settings, new Date())) void check({ auto: true });
    flush();
  }, TICK_MS);
}

function markActivity(): void { Tulima.idleAt = Date.now(); }

/** After the page's start-up (the ready flag is set and the boot confirmed): every editor window
 *  reads the settings and tracks input; only "main" schedules checks. */
export async function afterInit(): Promise<void> {
  try {
    Tulima.info = (await inv<AppInfo>('app_info')) ?? {};
  } catch (e) {
    console.error(e);
    return;
  }
  try {
    adopt(storedObject(await inv<unknown>('settings_load')));
  } catch (e) {
    console.error(e);
    adopt({});
  }
  for (const ev of ['keydown', 'pointerdown', 'wheel']) window.addEventListener(ev, markActivity, { capture: true, passive: true });
  MOREHOOKS.updates = { open: () => void settingsDialog(), waiting: () => !!Tulima.pending };
  if (Tulima.info.just_updated === true && Tulima.settings.last_notes) {
    const v = String(Tulima.info.content_version ?? '');
    setTimeout(() => toast(UPDATED_TO + v, 4000), 1500);
  }
  if (LABEL === 'main') schedule();
}

/** Connects update handling to the page's start-up (shell mode only). */
export function installUpdates(): void {
  if (!SHELL) return;
  provide({ startUpdates: () => { void afterInit(); } });
}

/** Tests: back to a fresh window. */
export function resetUpdates(): void {
  if (Tulima.timer !== null) clearInterval(Tulima.timer);
  if (firstCheck !== null) clearTimeout(firstCheck);
  Object.assign(Tulima, { info: null, settings: { ...UPD_DEFAULT }, pending: null, idleAt: 0, timer: null, checking: false });
  base = { ...UPD_DEFAULT };
  saving = Promise.resolve();
  firstCheck = null;
}
