// Window close, page unload and focus: the moments the page must save or bring in other windows' work.
import { APPS, TABS, UNSAVED, VIEW } from './state';
import { MULTI, SHELL, inv, listen } from './inv';
import { UI } from './hooks';
import { hasUnsavedWork, persist, persistLater, refreshRecent, whenIdle } from './persist';
import { showHome } from './home';

let closing = false;

/** The shell asks this window to close (title-bar button, Alt+F4, quit). */
export async function onCloseRequested(): Promise<void> {
  if (closing || !SHELL) return;
  closing = true;
  const win = SHELL.window;
  try {
    const unsaved = APPS.some((a) => UNSAVED[a]) || [...TABS.values()].some((t) => t.unsaved);
    if (unsaved) await Promise.resolve(win?.show()).catch(() => {});
    let ok = false;
    try { ok = await UI.confirmClose(); } catch (e) { console.error(e); }
    if (!ok) {
      inv('quit_cancel').catch(() => {});
      return;
    }
    try {
      await UI.flushNotes();
      await persist();
      await whenIdle();
    } catch (e) {
      console.error(e);
    }
    if (UI.notesAvailable()) {
      const keep = await inv<unknown>('keep_running').then((r) => r === true, () => false);
      if (keep) {
        if (VIEW.notes) showHome();
        await Promise.resolve(win?.hide()).catch(() => {});
        return;
      }
    }
    await Promise.resolve(win?.close()).catch(() => {});
  } finally {
    closing = false;
  }
}

/** Page unload: write now; in browser mode ask before leaving work not saved to a file. */
export function onBeforeUnload(e: BeforeUnloadEvent): void {
  persistLater.cancel();
  void persist();
  if (!SHELL && hasUnsavedWork()) {
    e.preventDefault();
    e.returnValue = '';
  }
}

function onFocus(): void {
  if (MULTI && (VIEW.home || VIEW.notes)) void refreshRecent();
}

/** Installs close, unload and focus handling for an editor window. */
export function installLifecycle(): void {
  window.addEventListener('beforeunload', onBeforeUnload);
  if (SHELL) {
    listen('close-requested', () => { void onCloseRequested(); });
    window.addEventListener('focus', onFocus);
  }
}
