// The tool registry. Core never imports a tool: each tool registers these hooks at load,
// and the home screen, tabs and persistence work through them.
import { S, type App, type DataOf } from './state';

export interface SaveFormat {
  /** File extension without the dot ("docx", "csv", "json"). */
  ext: string;
  /** Menu label, Indonesian. */
  label: string;
  mime?: string;
  /** Produces the file's bytes (or text) from the tool's current data. */
  build(): Promise<Uint8Array | string | Blob>;
}

export interface MenuEntry { label: string; act?: () => void; key?: string; sep?: boolean; sub?: MenuEntry[] }
export interface MenuDef { label: string; items: MenuEntry[] }

export interface ToolHooks<A extends App = App> {
  app: A;
  /** Fresh data for a new item; core's own blank data when absent. */
  blank?(): DataOf[A];
  /** Makes the data the tool's loaded data and redraws the tool. */
  apply(data: DataOf[A]): void;
  /** Copies pending edits (editor HTML, a slide text being edited) into the loaded data. */
  commit?(): void;
  /** Redraws the tool from its loaded data. */
  render?(): void;
  /** Called by every content change while the tool is in front (sheet charts refresh). */
  changed?(): void;
  /** The window was resized (150 ms after the last resize event). */
  resize?(): void;
  /** Save formats; the first is the primary format. */
  formats?: readonly SaveFormat[];
  menus?(): MenuDef[];
}

export const TOOLS: { [A in App]?: ToolHooks<A> } = {};

export function registerTool<A extends App>(hooks: ToolHooks<A>): void {
  if (TOOLS[hooks.app]) throw new Error(`tool already registered: ${hooks.app}`);
  (TOOLS as Record<App, ToolHooks<A>>)[hooks.app] = hooks;
}

/** Copies a tool's pending edits into its data; a failing tool is logged and skipped. */
export function commitTool(app: App): void {
  try { TOOLS[app]?.commit?.(); } catch (e) { console.error(e); }
}

/** Makes the data the tool's loaded data and lets the tool redraw. */
export function applyApp<A extends App>(app: A, data: DataOf[A]): void {
  (S as Record<App, unknown>)[app] = data;
  try { TOOLS[app]?.apply(data); } catch (e) { console.error(e); }
}

/** For tests: forget every registration. */
export function clearTools(): void {
  for (const k of Object.keys(TOOLS)) delete (TOOLS as Record<string, unknown>)[k];
}
