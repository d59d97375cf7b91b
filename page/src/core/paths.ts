// Paths are the shell's opaque texts: a valid UTF-8 absolute path as itself, anything else as
// "bytes:" and its percent-encoded bytes. The page stores them and sends them back unchanged; it
// never builds, edits or converts one.

/** The text shown after "Tersimpan: ": the file name for a path that is not readable text (an
 *  encoded byte path, a content-provider address), else the path itself. */
export function shownPath(path: string, name: string): string {
  return path.startsWith('bytes:') || path.startsWith('content:') ? name : path;
}
