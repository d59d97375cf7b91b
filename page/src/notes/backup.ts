// Backing up every note as one JSON file, and taking such a file back in: new notes are added,
// newer copies replace older ones (the note's sticky window stays where it is), the rest is kept.
import { SHELL, inv } from '../core/inv';
import { isObj } from '../core/guards';
import { shownPath } from '../core/paths';
import { toast, userText, h } from '../core/ui';
import { NOTES, nFlush, notePut, setNotes } from './store';
import { noteSan, type Note } from './model';

export const UNREADABLE = 'Berkas cadangan tidak bisa dibaca';
export const NO_NOTES = 'Tidak ada catatan di berkas ini';
/** Backup files past this are refused before they are read (5000 notes of 8 MiB each is the store's own limit). */
export const BACKUP_MAX_BYTES = 256 * 1024 * 1024;

const pad2 = (n: number): string => String(n).padStart(2, '0');

/** "catatan-tulima-YYYYMMDD.json" for the local date of `now`. */
export function backupName(now: number): string {
  const d = new Date(now);
  return `catatan-tulima-${d.getFullYear()}${pad2(d.getMonth() + 1)}${pad2(d.getDate())}.json`;
}

/** The backup file's text: every note without its sticky-window state. */
export function backupText(notes: readonly Note[], now: number): string {
  return JSON.stringify({ tulima: 'catatan', v: 1, at: now, notes: notes.map((n) => ({ ...n, st: null })) });
}

/** Saves a text file: in the shell through the save dialog, in a browser as a download. */
export async function nSaveText(name: string, text: string): Promise<void> {
  if (!SHELL) {
    const url = URL.createObjectURL(new Blob([text], { type: 'application/json' }));
    const a = h('a', { href: url, download: name });
    document.body.append(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(url), 1500);
    return;
  }
  try {
    const path = await inv<string | null>('save_file', new Blob([text], { type: 'application/json' }), { headers: { 'x-filename': encodeURIComponent(name) } });
    if (typeof path === 'string') toast(h('span', null, 'Tersimpan: ', userText(shownPath(path, name))), 3500);
  } catch (e) {
    toast(e instanceof Error ? e.message : String(e), 4000);
  }
}

/** "Ekspor semua catatan…". */
export async function nBackup(now = Date.now()): Promise<void> {
  await nFlush();
  await nSaveText(backupName(now), backupText(NOTES, now));
}

/** What an import did. */
export interface ImportCount { added: number; updated: number }

/** Takes the notes of a backup's text in; null when the text is no backup (a toast says why). The
 *  counts are of notes the store accepted: one it refuses (its limits) is shown by `notePut` and not
 *  counted. */
export async function importBackup(text: string, now = Date.now()): Promise<ImportCount | null> {
  let v: unknown;
  try { v = JSON.parse(text); } catch { v = null; }
  if (!isObj(v) || !Array.isArray(v.notes)) { toast(UNREADABLE, 4000); return null; }
  const incoming: Note[] = [];
  for (const x of v.notes) {
    const n = noteSan(x, now);
    if (n) incoming.push(n);
  }
  if (!incoming.length) { toast(NO_NOTES, 4000); return null; }
  const count: ImportCount = { added: 0, updated: 0 };
  for (const n of incoming) {
    n.st = null;
    const i = NOTES.findIndex((x) => x.id === n.id);
    const old = i < 0 ? null : NOTES[i];
    if (old && !(n.upd > old.upd)) continue;
    if (old) n.st = old.st;
    setNotes(old ? NOTES.map((x) => (x === old ? n : x)) : [...NOTES, n]);
    if (await notePut(n)) {
      if (old) count.updated++; else count.added++;
    } else {
      // Refused by the store: the page shows what the store holds.
      setNotes(old ? NOTES.map((x) => (x === n ? old : x)) : NOTES.filter((x) => x !== n));
    }
  }
  toast(count.added + ' catatan ditambahkan, ' + count.updated + ' diperbarui', 3500);
  return count;
}

/** The import file input's file. */
export async function nImport(file: File): Promise<ImportCount | null> {
  if (file.size > BACKUP_MAX_BYTES) { toast(UNREADABLE, 4000); return null; }
  let text: string;
  try { text = await file.text(); } catch { toast(UNREADABLE, 4000); return null; }
  return importBackup(text);
}
