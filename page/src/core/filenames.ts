// File names: the extension of a name or path, and the names the page proposes when saving.
// Paths stay the shell's opaque texts: only their extension is read here, nothing is built.
import { S, type App } from './state';

/** The name proposed for work without a title. */
export const UNTITLED_FILE = 'Tanpa judul';

/** The lower-cased text after the last ".", when it is letters and digits only; else empty. */
export function fileExt(path: string): string {
  const i = path.lastIndexOf('.');
  const e = i < 0 ? '' : path.slice(i + 1);
  return /^[A-Za-z0-9]+$/.test(e) ? e.toLowerCase() : '';
}

// The nine characters that no file system of ours takes in a name.
const NOT_IN_NAMES = /[\\/:*?"<>|]/g;

/** A title made fit for a file name: those characters removed, spaces around trimmed. */
export function cleanName(title: unknown): string {
  return String(title ?? '').replace(NOT_IN_NAMES, '').trim();
}

/** The proposed file name of a tool's current work: its title, else "Tanpa judul", and the extension. */
export function fname(app: App, ext: string): string {
  return (cleanName(S[app]?.title) || UNTITLED_FILE) + '.' + ext;
}
