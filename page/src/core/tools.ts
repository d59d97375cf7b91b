// The tool registry. Core never imports a tool: each tool registers these hooks at load,
// and the home screen, tabs, persistence and cleaning work through them.
import { APPS, S, type App, type DataOf } from './state';
import type { Table } from './guards';

export interface SaveFormat {
  /** File extension without the dot ("docx", "csv", "json"). */
  ext: string;
  /** Menu label, Indonesian. */
  label: string;
  mime?: string;
  /** Produces the file's bytes (or text) from the tool's current data. */
  build(): Promise<Uint8Array | string | Blob>;
}

/** What the open flow learns from the tool that opened a file. */
export interface Opened {
  /** False when not everything in the file was kept (objects skipped, rows or slides cut, a fallback
   *  reader): the work then never becomes bound to the file, so "Simpan" cannot write the loss over it. */
  bind: boolean;
  /** Told to the user once the work is open ("Dibuka: " and the name, what was left out). */
  note?: string | Node;
  /** How long the note shows (2600 ms when absent). */
  ms?: number;
}

/** How a tool opens files. */
export interface FileOpener {
  /** Extensions it opens (lower case, no dot), in the order the open dialog and file input offer them. */
  exts: readonly string[];
  /** Further extensions opened by name but not offered. */
  more?: readonly string[];
  /** Reads the file and makes it new work of the tool, in front. A bad file throws before anything
   *  changes, so the work already open is never touched. */
  open(name: string, bytes: Uint8Array): Promise<Opened>;
}

export interface MenuEntry { label: string; act?: () => void; key?: string; sep?: boolean; sub?: MenuEntry[] }
export interface MenuDef { label: string; items: MenuEntry[] }

export interface ToolHooks<A extends App = App> {
  app: A;
  /** Fresh data for a new item. */
  blank?(): DataOf[A];
  /** Cleaning rules of the item data, applied to everything from outside (stored items, project
   *  files). Without them stored data passes through untouched while no editor is registered. */
  rules?: Table;
  /** True when the data holds nothing worth keeping (a title alone does not count). Runs on
   *  cleaned data only. */
  isBlank?(data: DataOf[A]): boolean;
  /** A title taken from the content, or empty (the typed title and the fallback are core's). */
  title?(data: DataOf[A]): string;
  /** The tool's sample work for "Lihat contoh". */
  sample?(): DataOf[A];
  /** Makes the data the tool's loaded data and redraws the tool (absent: no editor yet). */
  apply?(data: DataOf[A]): void;
  /** Copies the editor's live content into the loaded data without ending an edit (autosave). */
  sync?(): void;
  /** Ends pending edits (a cell or slide text being edited) and copies them into the loaded data. */
  commit?(): void;
  /** The title taken from the live content of the current item, without copying it into the data
   *  first (the same text `title` gives once it is copied); cheap enough to run while typing. */
  liveTitle?(): string;
  /** Puts the cursor into the work area of new, blank work. */
  focus?(): void;
  /** Redraws the tool from its loaded data. */
  render?(): void;
  /** Called by every content change while the tool is in front (sheet charts refresh). */
  changed?(): void;
  /** The window was resized (150 ms after the last resize event). */
  resize?(): void;
  /** Takes a chart made in the spreadsheet into the current item (the deck as a slide of its own,
   *  the document at its end); called with the tool in front. False when refused. */
  addChart?(c: { src: string; title: string }): boolean;
  /** Save formats; the first is the primary format. */
  formats?: readonly SaveFormat[];
  /** The files the tool opens (absent: its extensions are not offered). */
  opens?: FileOpener;
  menus?(): MenuDef[];
}

/** The data half of a tool's hooks: what core needs to keep, clean and name its items. */
export type ToolData<A extends App> = Pick<ToolHooks<A>, 'rules' | 'blank' | 'isBlank' | 'title' | 'sample'>;

export const TOOLS: { [A in App]?: ToolHooks<A> } = {};

export function registerTool<A extends App>(hooks: ToolHooks<A>): void {
  if (TOOLS[hooks.app]) throw new Error(`tool already registered: ${hooks.app}`);
  (TOOLS as Record<App, ToolHooks<A>>)[hooks.app] = hooks;
}

/** Copies a tool's pending edits into its data; a failing tool is logged and skipped. */
export function commitTool(app: App): void {
  try { TOOLS[app]?.commit?.(); } catch (e) { console.error(e); }
}

/** Ends every tool's pending edits. */
export function commitTools(): void {
  for (const a of APPS) commitTool(a);
}

/** Copies one editor's live content into its loaded data (before that data is read). */
export function syncTool(app: App): void {
  try { TOOLS[app]?.sync?.(); } catch (e) { console.error(e); }
}

/** Copies every editor's live content into its loaded data (before the data is read). */
export function syncTools(): void {
  for (const a of APPS) syncTool(a);
}

/** True when the tool has an editor in this page. */
export const hasEditor = (app: App): boolean => !!TOOLS[app]?.apply;

/** Makes the data the tool's loaded data and lets the tool redraw. */
export function applyApp<A extends App>(app: A, data: DataOf[A]): void {
  (S as Record<App, unknown>)[app] = data;
  try { TOOLS[app]?.apply?.(data); } catch (e) { console.error(e); }
}

/** For tests: forget every registration. */
export function clearTools(): void {
  for (const k of Object.keys(TOOLS)) delete (TOOLS as Record<string, unknown>)[k];
}
