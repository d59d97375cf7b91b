// The page's in-memory state: the three tools, their open items and tabs, and the change marks.

export type App = 'doc' | 'sheet' | 'deck';
/** The tools, always handled in this order. */
export const APPS: readonly App[] = ['doc', 'sheet', 'deck'];
export const isApp = (v: unknown): v is App => v === 'doc' || v === 'sheet' || v === 'deck';

/** Name in the tool header and the window title. */
export const HEADNAME: Record<App, string> = { doc: 'Dokumen', sheet: 'Lembar Kerja', deck: 'Presentasi' };
/** Name in lists and default titles. */
export const APPNAME: Record<App, string> = { doc: 'Dokumen', sheet: 'Lembar kerja', deck: 'Presentasi' };
export const PRIMEXT: Record<App, string> = { doc: 'docx', sheet: 'xlsx', deck: 'pptx' };

export interface DocPageSetup {
  sz?: string; or?: string; mt?: number; mb?: number; ml?: number; mr?: number;
  hdr?: string; ftr?: string; ha?: string; pn?: string; pnf?: string; pn1?: number;
  deco?: { src: string; x: number; y: number; w: number; h: number }[];
}
export interface DocData { title: string; html: string; ps?: DocPageSetup; file?: string }

export interface Cell { v: string; s?: object; n?: string }
/** The part of a sheet core relies on; the sheet tool's model has the rest. */
export interface Sheet {
  name: string;
  cells: Record<string, Cell>;
  imgs?: { src: string; ch?: unknown }[];
}
export interface SheetData { title: string; sheets: Sheet[]; active: number; nogrid?: 1; file?: string }

export interface Element { id: string; t: string; html?: string; cells?: string[][]; [k: string]: unknown }
export interface Slide { bg: string | null; els: Element[]; notes: string; tr?: string; hid?: 1 }
export interface DeckData { title: string; theme: number; cur: number; slides: Slide[]; ft?: Record<string, unknown>; file?: string }

export interface DataOf { doc: DocData; sheet: SheetData; deck: DeckData }
export type AnyData = DocData | SheetData | DeckData;

/** One entry of the work list. `f` is 1 while the content is the same as in a file (written to or
 *  read from one, unchanged since); the list drops such items before work that exists nowhere else. */
export interface Item<A extends App = App> { id: string; app: A; title: string; at: number; data: DataOf[A]; f?: 1 }

/** A background tab: an id of `OPEN` that is not `CUR`. */
export interface TabRecord { data: AnyData; unsaved: boolean; orig: AnyData | null; infile?: boolean; h: unknown; view: unknown }

type PerApp<T> = Record<App, T>;
const perApp = <T>(f: () => T): PerApp<T> => ({ doc: f(), sheet: f(), deck: f() });

/** The tool in front and each tool's loaded data (filled with blank data at start). */
export const S: { app: App } & { [A in App]: DataOf[A] | null } = { app: 'doc', doc: null, sheet: null, deck: null };

/** The list keeps this many items besides the open ones, dropping items kept in a file first… */
export const RECENT_MAX = 25;
/** …and never drops work that exists nowhere else without asking, up to this many items. */
export const UNSAVED_MAX = 200;
/** The work list, newest `at` first. Replaced whole by `setRecent`. */
export let RECENT: Item[] = [];
export function setRecent(list: Item[]): void { RECENT = list; }

export const CUR: PerApp<string | null> = perApp(() => null);
export const OPEN: PerApp<string[]> = perApp(() => []);
export const DIRTY: PerApp<boolean> = perApp(() => false);
export const UNSAVED: PerApp<boolean> = perApp(() => false);
export const ORIG: PerApp<AnyData | null> = perApp(() => null);
/** `ORIG` is the content of a file (saved to or opened from one, or a list item marked `f`). */
export const INFILE: PerApp<boolean> = perApp(() => false);
export const TABS = new Map<string, TabRecord>();

/** Multi-window change marks: ids to send although not open, ids removed, list emptied. */
export const TOUCH = new Set<string>();
export const DROP = new Set<string>();
export const CHANGE = { clear: false };

/** What is in front besides the tools; the home screen shows at start. */
export const VIEW = { home: true, notes: false };

/** Autosave is off for this page's life once stored data could not be read. */
export let persistBlocked = false;
export function blockPersist(): void { persistBlocked = true; }

/** Ids open in this window: each tool's current item and every tab, without repeats. */
export function curIds(): string[] {
  const out = new Set<string>();
  for (const a of APPS) {
    const c = CUR[a];
    if (c) out.add(c);
    for (const id of OPEN[a]) out.add(id);
  }
  return [...out];
}

/** Back to the state before start-up (tests). */
export function resetState(): void {
  S.app = 'doc'; S.doc = null; S.sheet = null; S.deck = null;
  RECENT = [];
  for (const a of APPS) { CUR[a] = null; OPEN[a] = []; DIRTY[a] = false; UNSAVED[a] = false; ORIG[a] = null; INFILE[a] = false; }
  TABS.clear(); TOUCH.clear(); DROP.clear(); CHANGE.clear = false;
  VIEW.home = true; VIEW.notes = false;
  persistBlocked = false;
}
