// Saving to files: "Simpan" straight back to the work's source file, every "Simpan sebagai" entry,
// the project file, and where the bytes go: the shell (its save dialog or the bound file), an
// embedding host's downloads service, or a browser download.
//
// What one save writes and where travels down the calls as arguments, so two saves under way at the
// same moment never take each other's target, and a save marks the work it wrote as it was when its
// file was built, not whatever is in front when the write returns.
import { APPS, CUR, INFILE, ORIG, PRIMEXT, RECENT, S, TABS, TOUCH, VIEW, type AnyData, type App } from './state';
import { SHELL, inv } from './inv';
import { TOOLS, commitTool, commitTools, syncTool, type SaveFormat } from './tools';
import { fileExt, fname } from './filenames';
import { projectJSON, projectName } from './project';
import { markClean, persistLater, redrawTabsSoon } from './persist';
import { rememberPath, withName } from './files';
import { shownPath } from './paths';
import { KEYHOOKS } from './keys';
import { toast } from './ui/toast';
import { menu, type MenuEntry } from './ui/menu';

export const SAVED = 'Tersimpan:';
export const SAVE_FAILED = 'Gagal menyimpan:';
export const DOWNLOADING = 'Mengunduh';
export const BUILD_FAILED = 'Gagal membuat';
/** The shell's refusal of a file without a write grant: the one refusal that asks for a place. */
export const NOT_ALLOWED = 'Berkas tidak diizinkan';
export const PROJECT_LABEL = 'Proyek Tulima (semua)';
export const PDF_LABEL = 'PDF';
export const VIA_PRINT = 'lewat Cetak';

/** What an embedding host's downloads service answers by error code. */
export const HOST_REFUSED: Record<string, string> = {
  declined: 'Penyimpanan dibatalkan',
  rate_limited: 'Tunggu sebentar lalu coba lagi',
  host_unavailable: 'Aplikasi ini tidak bisa menyimpan berkas. Buka di browser atau komputer.',
  rejected_extension: 'Format ini tidak bisa diunduh di sini',
  extension_not_enabled: 'Format ini tidak bisa diunduh di sini',
};

/** An embedding host's downloads service. */
export interface Downloads { save(req: { filename: string; data: Blob }): Promise<unknown> }
let DL: Downloads | null = null;

/** Looks for the embedding host's downloads service (once, at load); any failure leaves none. */
export function detectDownloads(host: unknown = (globalThis as { claude?: unknown }).claude): Promise<void> {
  const use = (host as { use?: unknown } | null | undefined)?.use;
  if (typeof use !== 'function') return Promise.resolve();
  return Promise.resolve()
    .then(() => use.call(host, 'downloads'))
    .then((d: unknown) => { if (d && typeof (d as Downloads).save === 'function') DL = d as Downloads; }, () => {});
}

/** Tests: forget the downloads service. */
export function resetDownloads(): void { DL = null; }

/** One work item as it was when its file was built: its tool, id, content (without the bound path)
 *  and that content's text for comparing. */
export interface Written { app: App; id: string; key: string; data: AnyData }

/** The content that decides whether work is saved: everything but the bound path. */
const contentKey = (d: AnyData): string => JSON.stringify({ ...d, file: undefined });

/** A snapshot of a tool's current work (after its pending edits are copied in), or null. */
export function snapshot(app: App): Written | null {
  syncTool(app);
  const id = CUR[app];
  const data = S[app];
  if (!id || !data) return null;
  const key = contentKey(data);
  return { app, id, key, data: JSON.parse(key) as AnyData };
}

/** The work a file of this name holds when its caller did not say: a project holds every tool's
 *  current work, a picture none, any other file the tool in front's. */
function writtenByName(name: string): Written[] {
  const ext = fileExt(name);
  if (ext === 'png') return [];
  const apps = ext === 'json' ? APPS : VIEW.home || VIEW.notes ? [] : [S.app];
  return apps.map(snapshot).filter((w): w is Written => !!w);
}

/** After a successful write: the work written is saved, and the file becomes its source when
 *  `path` is given. Work changed while the file was being written keeps its unsaved mark; what
 *  "Jangan simpan" goes back to is then the content written. */
export function savedOK(written: readonly Written[], path?: string): void {
  for (const w of written) {
    if (path && fileExt(path) === PRIMEXT[w.app]) {
      rememberPath(w.app, w.id, path);
      w.data.file = path;
    }
    if (w.id === CUR[w.app] && S[w.app]) {
      if (contentKey(S[w.app]!) === w.key) markClean(w.app);
      else { ORIG[w.app] = w.data; INFILE[w.app] = true; }
      continue;
    }
    const tab = TABS.get(w.id);
    if (tab) {
      tab.orig = w.data;
      tab.infile = true;
      if (contentKey(tab.data) === w.key) tab.unsaved = false;
      continue;
    }
    // Closed meanwhile: the list's copy is what it was when it closed.
    const it = RECENT.find((x) => x.id === w.id);
    if (it && contentKey(it.data) === w.key) { it.f = 1; TOUCH.add(it.id); persistLater(); }
  }
  redrawTabsSoon();
}

export interface SaveOpts {
  /** Write straight to this file ("Simpan" of bound work); without it the shell asks where. */
  target?: string;
  /** The work the file holds, snapshot when it was built (absent: by the file's name). */
  written?: readonly Written[];
  /** A place chosen in the dialog becomes the source file of the work written. */
  remember?: boolean;
}

const message = (e: unknown): string => (e instanceof Error ? e.message : String(e));
const failed = (e: unknown): void => toast(withName(SAVE_FAILED, message(e)), 4500);

/** Writes one file. `data` is a blob or what a blob is made of (then typed `mime`). Answers true when
 *  written; false (or nothing) when not: cancelled, refused, failed. */
export async function saveFile(name: string, data: Blob | BlobPart, mime = 'application/octet-stream', opts: SaveOpts = {}): Promise<boolean | undefined> {
  const blob = data instanceof Blob ? data : new Blob([data], { type: mime });
  const written = opts.written ?? writtenByName(name);
  if (SHELL) return saveInShell(name, blob, written, opts);
  if (DL) {
    try {
      await DL.save({ filename: name, data: blob });
      toast(withName(SAVED, name));
      savedOK(written);
      return true;
    } catch (e) {
      const code = (e as { code?: unknown })?.code;
      const text = typeof code === 'string' ? HOST_REFUSED[code] : undefined;
      if (text) { toast(text, 4500); return undefined; }
      console.error(e);
    }
  }
  download(name, blob);
  toast(withName(DOWNLOADING, name));
  savedOK(written);
  return true;
}

async function saveInShell(name: string, blob: Blob, written: readonly Written[], opts: SaveOpts): Promise<boolean> {
  // The bridge takes raw bytes; a typed array crosses every transport unchanged.
  const body = new Uint8Array(await blob.arrayBuffer());
  const target = opts.target;
  if (target && fileExt(target) === fileExt(name)) {
    try {
      const p = await inv<unknown>('save_to', body, { headers: { 'x-path': encodeURIComponent(target) } });
      toast(withName(SAVED, shownPath(typeof p === 'string' && p ? p : target, name)), 2500);
      savedOK(written);
      return true;
    } catch (e) {
      // The file's write grant is gone (its folder moved, the grant list lost): the user chooses
      // the place again, with the same name, instead of every "Simpan" failing from now on.
      if (message(e) !== NOT_ALLOWED) { failed(e); return false; }
    }
  }
  let p: unknown;
  try {
    p = await inv<unknown>('save_file', body, { headers: { 'x-filename': encodeURIComponent(name) } });
  } catch (e) {
    failed(e);
    return false;
  }
  if (typeof p !== 'string' || !p) return false;
  toast(withName(SAVED, shownPath(p, name)), 3500);
  savedOK(written, opts.remember ? p : undefined);
  return true;
}

/** The browser download: a temporary link to the blob, clicked; both go after 5 s. */
function download(name: string, blob: Blob): void {
  const url = URL.createObjectURL(blob);
  const a = document.createElement('a');
  a.href = url;
  a.download = name;
  a.hidden = true;
  document.body.append(a);
  a.click();
  setTimeout(() => { URL.revokeObjectURL(url); a.remove(); }, 5000);
}

/** Saves a tool's current work in one of its formats. `target` only for "Simpan" of bound work. */
export async function saveFormat(app: App, fmt: SaveFormat, target?: string): Promise<boolean> {
  commitTool(app);
  const w = snapshot(app);
  let data: Uint8Array | string | Blob;
  try {
    data = await fmt.build();
  } catch (e) {
    console.error(e);
    toast(BUILD_FAILED + ' .' + fmt.ext, 4500);
    return false;
  }
  const ok = await saveFile(fname(app, fmt.ext), data as BlobPart, fmt.mime, { target, written: w ? [w] : [], remember: fmt.ext === PRIMEXT[app] });
  return ok === true;
}

/** "Simpan": the primary format, straight to the source file when the work has one (in the shell). */
export function saveNow(app: App = S.app): Promise<boolean> {
  const fmt = TOOLS[app]?.formats?.[0];
  if (VIEW.home || VIEW.notes || !fmt) return Promise.resolve(false);
  const file = S[app]?.file;
  const target = SHELL && typeof file === 'string' && fileExt(file) === PRIMEXT[app] ? file : undefined;
  return saveFormat(app, fmt, target);
}

/** "Simpan sebagai" in a format (the primary one by default): always where the user chooses. */
export function saveAs(app: App = S.app, ext?: string): Promise<boolean> {
  const list = TOOLS[app]?.formats ?? [];
  const fmt = ext ? list.find((f) => f.ext === ext) : list[0];
  if (VIEW.home || VIEW.notes || !fmt) return Promise.resolve(false);
  return saveFormat(app, fmt);
}

/** "Proyek Tulima (semua)": the current work of all three tools in one file. */
export async function saveProject(): Promise<boolean> {
  commitTools();
  const written = APPS.map(snapshot).filter((w): w is Written => !!w);
  const ok = await saveFile(projectName(), projectJSON(), 'application/json', { written });
  return ok === true;
}

/** One "Simpan sebagai" entry per format of the tool, and PDF when printing is there. */
export function saveAsItems(app: App, prefix = 'Simpan sebagai '): MenuEntry[] {
  const items: MenuEntry[] = (TOOLS[app]?.formats ?? []).map((f) => ({ label: prefix + f.label, hint: '.' + f.ext, fn: () => void saveAs(app, f.ext) }));
  if (KEYHOOKS.print) items.push({ label: prefix + PDF_LABEL, hint: VIA_PRINT, fn: () => KEYHOOKS.print?.() });
  return items;
}

/** The "Simpan sebagai" button's menu: the tool's formats, then the project file. */
export function saveAsMenu(anchor: HTMLElement): void {
  if (VIEW.home || VIEW.notes) return;
  menu(anchor, [...saveAsItems(S.app, ''), '-', { label: PROJECT_LABEL, hint: '.json', fn: () => void saveProject() }]);
}

/** Whether the tool in front has anything to save to (its buttons show only then). */
export const canSave = (app: App): boolean => !!TOOLS[app]?.formats?.length;
