// Opening files: what each place accepts, routing a file by its extension to the tool that opens it
// (or to the project), "Buka" through the shell's dialog or the page's file input, the files the
// shell hands over at launch, dropped files, and the source file a work item is bound to.
import { APPNAME, APPS, CUR, PRIMEXT, RECENT, S, TABS, VIEW, type App } from './state';
import { MULTI, OPENDOC, SHELL, inv } from './inv';
import { TOOLS, type FileOpener } from './tools';
import { fileExt } from './filenames';
import { NOT_PROJECT, isProject, loadProject } from './project';
import { markClean, persistLater } from './persist';
import { claimNow } from './claims';
import { trS } from './i18n';
import { h, userText } from './ui/dom';
import { toast } from './ui/toast';
import { dialog } from './ui/dialog';

export const OPEN_FAILED = 'Berkas tidak bisa dibuka:';
export const UNSUPPORTED = 'Format belum didukung:';
export const PROJECT_OPENED = 'Proyek dibuka';
export const ASK_PROJECT = 'Buka proyek?';
export const ASK_PROJECT_TEXT = 'akan menggantikan semua isi dokumen, lembar kerja, dan presentasi yang sedang terbuka. Simpan dulu jika masih diperlukan.';
export const OPEN_PROJECT = 'Buka proyek';
/** The label of everything the page opens. */
export const ALL_LABEL = 'Berkas Tulima';

/** Where "Buka" was asked for: a tool, or the home screen (everything). */
export type OpenContext = App | 'all';

/** A file to open: its name (display text only) and its bytes. */
export interface FileObj { name: string; bytes: Uint8Array }

/** What opening a file made: the new work item of a tool, and whether it may be bound to the file. */
export interface Taken { app: App; id: string; bind: boolean }

/** An interface text followed by user content (a name, a path, a shell message), which stays as it is. */
export function withName(text: string, name: string): HTMLElement {
  return h('span', null, text, ' ', userText(name));
}

/** The extensions accepted in a context, from the tools' hooks; "all" adds the project file. */
export function acceptOf(ctx: OpenContext): string[] {
  if (ctx !== 'all') return [...(TOOLS[ctx]?.opens?.exts ?? [])];
  return [...APPS.flatMap((a) => TOOLS[a]?.opens?.exts ?? []), 'json'];
}

/** The label of a context's files, untranslated. */
export const acceptLabel = (ctx: OpenContext): string => (ctx === 'all' ? ALL_LABEL : APPNAME[ctx]);

/** The label the shell's open dialog shows: the translated label and the patterns, e.g.
 *  "Dokumen (*.docx *.doc *.html *.htm *.txt *.md)". */
export function dialogLabel(ctx: OpenContext): string {
  return trS(acceptLabel(ctx)) + ' (' + acceptOf(ctx).map((e) => '*.' + e).join(' ') + ')';
}

/** The context of "Buka": the tool in front when it opens files, else everything. */
export function openContext(): OpenContext {
  if (VIEW.home || VIEW.notes) return 'all';
  return TOOLS[S.app]?.opens ? S.app : 'all';
}

/** The tool that opens a file of this name, by its extension. */
export function openerFor(name: string): { app: App; opener: FileOpener } | null {
  const ext = fileExt(name);
  if (!ext) return null;
  for (const a of APPS) {
    const o = TOOLS[a]?.opens;
    if (o && (o.exts.includes(ext) || o.more?.includes(ext))) return { app: a, opener: o };
  }
  return null;
}

/** Opens a file in the tool its extension belongs to, as new work; a project replaces the current
 *  work of each tool after asking. `path` is the shell's path of the file: the work's source when the
 *  tool allows it. Answers the work item made, or null (declined, refused, failed). */
export async function openFileObj(file: FileObj, path?: string): Promise<Taken | null> {
  const { name } = file;
  try {
    if (fileExt(name) === 'json') {
      await openProject(file);
      return null;
    }
    const route = openerFor(name);
    if (!route) {
      toast(withName(UNSUPPORTED, name));
      return null;
    }
    const r = await route.opener.open(name, file.bytes);
    const id = CUR[route.app];
    if (!id) return null;
    if (r.note) toast(r.note, r.ms);
    // Bound before it is marked saved, so "Jangan simpan" goes back to work that keeps its source.
    if (path && r.bind) rememberPath(route.app, id, path);
    markClean(route.app);
    persistLater();
    return { app: route.app, id, bind: r.bind };
  } catch (e) {
    console.error(e);
    toast(withName(OPEN_FAILED, name), 4000);
    return null;
  }
}

/** A project file: read, recognised, confirmed, then loaded. Throws when it is not one. */
async function openProject(file: FileObj): Promise<void> {
  const obj: unknown = JSON.parse(new TextDecoder().decode(file.bytes));
  if (!isProject(obj)) throw new Error(NOT_PROJECT);
  const yes = await dialog({
    title: ASK_PROJECT,
    body: h('p', null, 'Proyek', ' ', userText(file.name, 'b'), ' ', ASK_PROJECT_TEXT),
    ok: OPEN_PROJECT, cancel: 'Batal',
  });
  if (!yes) return;
  const loaded = await loadProject(obj);
  toast(PROJECT_OPENED);
  persistLater();
  // Only the tools the project filled hold the file's content; the others keep their marks.
  for (const a of loaded) markClean(a);
}

/** Records the file a work item came from or was saved to, so "Simpan" writes straight back to it.
 *  Only a file of the tool's own format becomes the source: any other work asks for a place. The
 *  item may be current, a background tab or closed in the list. */
export function rememberPath(app: App, id: string, path: string): void {
  if (!path || fileExt(path) !== PRIMEXT[app]) return;
  const data = id === CUR[app] ? S[app] : TABS.get(id)?.data ?? RECENT.find((x) => x.id === id)?.data;
  if (!data) return;
  data.file = path;
  persistLater();
}

// Checked by its tag, not `instanceof`: a buffer made in another realm is a buffer all the same.
const bytesOf = (v: unknown): Uint8Array | null =>
  ArrayBuffer.isView(v) ? new Uint8Array(v.buffer, v.byteOffset, v.byteLength)
    : Object.prototype.toString.call(v) === '[object ArrayBuffer]' ? new Uint8Array(v as ArrayBuffer) : null;

/** Opens a file the shell granted (picked in its dialog or handed over): reads it, opens it, binds
 *  the work to it. A failure shows its toast and leaves the open work as it was. */
export async function openPath(path: string, name: string): Promise<void> {
  let bytes: Uint8Array | null;
  try {
    bytes = bytesOf(await inv<unknown>('read_open_file', { path }));
    if (!bytes) throw new Error('read_open_file: no bytes');
  } catch (e) {
    console.error(e);
    toast(withName(OPEN_FAILED, name), 4000);
    return;
  }
  const took = await openFileObj({ name, bytes }, path);
  if (!took || CUR[took.app] !== took.id) return;
  claimNow();
  // A second launch with this file brings this window forward.
  inv('bind_path', { path, id: took.id }).catch(() => {});
}

/** Opens the files the shell handed to this window, in order; one that fails does not stop the rest. */
export async function openSystemFiles(files: [path: string, name: string][]): Promise<void> {
  for (const [path, name] of files) await openPath(path, name);
}

let input: HTMLInputElement | null = null;
/** The page's hidden file input (browser mode, or a shell without its dialog). */
function fileInput(): HTMLInputElement {
  if (input?.isConnected) return input;
  input = h('input', { type: 'file', id: 'fileIn', hidden: true, tabindex: '-1', 'aria-hidden': 'true' });
  input.addEventListener('change', () => {
    const f = input?.files?.[0];
    if (f) void openBlob(f);
  });
  document.body.append(input);
  return input;
}

/** Opens a file object of the browser (the file input, a drop). */
export async function openBlob(f: File): Promise<Taken | null> {
  let bytes: Uint8Array;
  try {
    bytes = new Uint8Array(await f.arrayBuffer());
  } catch (e) {
    console.error(e);
    toast(withName(OPEN_FAILED, f.name), 4000);
    return null;
  }
  return openFileObj({ name: f.name, bytes });
}

/** "Buka": the shell's dialog where it offers one for the context, else the file input. */
export async function openNow(): Promise<void> {
  const ctx = openContext();
  if (SHELL && MULTI && (OPENDOC || ctx === 'sheet' || ctx === 'deck')) {
    let pick: unknown;
    try {
      pick = await inv<unknown>('pick_open_file', { kind: ctx, label: dialogLabel(ctx) });
    } catch (e) {
      toast(userText(e instanceof Error ? e.message : String(e)));
      return;
    }
    if (Array.isArray(pick) && typeof pick[0] === 'string' && pick[0] && typeof pick[1] === 'string') await openPath(pick[0], pick[1]);
    return;
  }
  const inp = fileInput();
  inp.accept = acceptOf(ctx).map((e) => '.' + e).join(',');
  // Cleared first, so choosing the same file again still reports a change.
  inp.value = '';
  inp.click();
}

const hasFiles = (e: DragEvent): boolean => !!e.dataTransfer && Array.from(e.dataTransfer.types).includes('Files');

/** Files dropped on the window open one after another (a drop an editor took is left to it). */
export function installDrop(): void {
  window.addEventListener('dragover', (e) => {
    if (!hasFiles(e)) return;
    e.preventDefault();
    e.dataTransfer!.dropEffect = 'copy';
  });
  window.addEventListener('drop', (e) => {
    if (e.defaultPrevented || !hasFiles(e)) return;
    e.preventDefault();
    const files = Array.from(e.dataTransfer!.files);
    void (async () => { for (const f of files) await openBlob(f); })();
  });
}
