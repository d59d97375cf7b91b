// Several windows: which window has which item open, and new windows.
import { curIds } from './state';
import { MULTI, inv } from './inv';
import { UI } from './hooks';

export const NEW_WINDOW_FAILED = 'Jendela baru gagal dibuka: ';
export const NEW_WINDOW_UNAVAILABLE = 'Jendela baru hanya tersedia di aplikasi desktop terbaru';
export const HELD_ELSEWHERE = 'Pekerjaan ini sedang terbuka di jendela lain. Tutup dulu di sana.';

/** Tells the shell which items this window has open; re-sent whenever that set changes. */
export function claimNow(): void {
  if (!MULTI) return;
  inv('claim', { ids: curIds() }).catch(() => {});
}

/** The label of another window that has the item open, or null (errors count as null). */
export async function claimOwner(id: string): Promise<string | null> {
  if (!MULTI) return null;
  try {
    const r = await inv<unknown>('claim_owner', { id });
    return typeof r === 'string' && r ? r : null;
  } catch {
    return null;
  }
}

/** Brings another window to the front. */
export function focusWindow(label: string): Promise<void> {
  return inv('focus_window', { label }).then(() => undefined, (e) => { console.error(e); });
}

export async function newWindow(): Promise<void> {
  if (!MULTI) {
    UI.toast(NEW_WINDOW_UNAVAILABLE);
    return;
  }
  try {
    await inv('new_window');
  } catch (e) {
    UI.toast(NEW_WINDOW_FAILED + (e instanceof Error ? e.message : String(e)), 4500);
  }
}
