// What each tool gives the print step. Core never imports a tool: the document and the sheet
// register a paginator with their layout, the deck a direct print.
import type { App } from '../state';
import type { PvConf, Preset } from './conf';
import type { Paper } from './print';

export interface Paginator {
  /** The tool's paper list in menu order: key and shown name. */
  papers: readonly (readonly [string, string])[];
  presets: readonly Preset[];
  /** Sheets show the scale choice and the two check boxes. */
  scaling?: boolean;
  /** The layout in use, from the item in front (pending edits committed first). */
  conf(): PvConf;
  /** Stores a changed layout into the item (the caller persists). */
  store(c: PvConf): void;
  /** The page elements of the item in front. */
  pages(c: PvConf): Promise<HTMLElement[]>;
  /** The same pages in order, a few at a time, for a long item: the preview shows the first early. */
  slices?(c: PvConf): AsyncIterable<HTMLElement[]>;
  /** Extra buttons of the side panel (the document's header and footer dialog); `changed` redraws. */
  extra?(changed: () => void): HTMLElement[];
}

export interface DirectPrint {
  /** The page elements and their paper; printed without a preview. */
  pages(): Promise<{ pages: HTMLElement[]; paper: Paper }>;
  /** Shown when the print dialog is about to open. */
  note?: string;
}

export const PRINTERS: { [A in App]?: Paginator | DirectPrint } = {};

/** Registers a tool's print step; a second registration for the same tool is refused. */
export function registerPrinter(app: App, p: Paginator | DirectPrint): void {
  if (PRINTERS[app]) throw new Error(`printer already registered: ${app}`);
  PRINTERS[app] = p;
}

export const isPaginator = (p: Paginator | DirectPrint | undefined): p is Paginator => !!p && 'conf' in p;

/** A paginator's pages as slices: one slice of all pages when it has no slices of its own. */
export async function* pageSlices(p: Paginator, c: PvConf): AsyncGenerator<HTMLElement[]> {
  if (p.slices) yield* p.slices(c);
  else yield await p.pages(c);
}
