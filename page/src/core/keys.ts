// The one keyboard handler of the page. Each step either acts (and suppresses the default) or
// passes on; the order is the routing order of the shortcuts.
import { dialogOpen } from './ui/dialog';

export type ToolKey = 'doc' | 'sheet' | 'deck';
/** A handler answers true when it acted on the key. */
export type KeyFn = (e: KeyboardEvent) => boolean;

/** What the shortcuts reach; the areas that own each action fill these in. */
export const KEYHOOKS: {
  sticky: () => boolean;
  newWindow?: () => void;
  notes?: KeyFn;
  /** "Buka": the open flow. */
  open?: () => unknown;
  /** "Simpan": resolves true when the file was written and the item is clean. */
  save?: () => Promise<boolean> | unknown;
  /** "Simpan sebagai" in the tool's primary format. */
  saveAs?: () => unknown;
  /** The "Simpan sebagai" button's menu of formats, anchored at the button. */
  saveAsMenu?: (anchor: HTMLElement) => void;
  close?: () => void;
  print?: () => void;
  tool: Partial<Record<ToolKey, KeyFn>>;
} = { sticky: () => false, tool: {} };

/** Where the page is: which screen is in front and which tool. */
export interface KeyPlace { screen: 'home' | 'notes' | 'tool'; app: ToolKey }
let where: () => KeyPlace = () => ({ screen: 'home', app: 'doc' });
export function setKeyPlace(fn: () => KeyPlace): void { where = fn; }

const mod = (e: KeyboardEvent) => e.ctrlKey || e.metaKey;
const is = (e: KeyboardEvent, key: string) => e.key.toLowerCase() === key;

/** Ctrl+O, Ctrl+S and Ctrl+Shift+S belong to the page everywhere: the browser's own open and save
 *  dialogs never appear, even where the page has nothing to open or save. */
const fileKey = (e: KeyboardEvent): boolean => mod(e) && !e.altKey && (is(e, 's') || (is(e, 'o') && !e.shiftKey));

/** Routes one key press; returns true when it was acted upon (or kept from the browser). */
export function routeKey(e: KeyboardEvent): boolean {
  if (KEYHOOKS.sticky()) return false;
  const own = fileKey(e);
  if (dialogOpen()) return own;
  return act(e) || own;
}

function act(e: KeyboardEvent): boolean {
  const c = mod(e);
  const run = (fn?: () => unknown) => { if (!fn) return false; void fn(); return true; };
  if (c && e.shiftKey && !e.altKey && is(e, 'n')) return run(KEYHOOKS.newWindow);
  const p = where();
  if (p.screen === 'notes') return KEYHOOKS.notes?.(e) ?? false;
  if (p.screen === 'home') return c && !e.shiftKey && !e.altKey && is(e, 'o') ? run(KEYHOOKS.open) : false;
  if (c && !e.altKey) {
    if (e.shiftKey && is(e, 's')) return run(KEYHOOKS.saveAs);
    if (!e.shiftKey && is(e, 's')) return run(KEYHOOKS.save);
    if (!e.shiftKey && is(e, 'o')) return run(KEYHOOKS.open);
    if (!e.shiftKey && is(e, 'w')) return run(KEYHOOKS.close);
    if (!e.shiftKey && is(e, 'p')) return run(KEYHOOKS.print);
  }
  return KEYHOOKS.tool[p.app]?.(e) ?? false;
}

let installed = false;
/** Installs the handler on the window (once). */
export function installKeys(): void {
  if (installed) return;
  installed = true;
  window.addEventListener('keydown', (e) => {
    if (e.defaultPrevented || e.isComposing) return;
    if (routeKey(e)) { e.preventDefault(); e.stopPropagation(); }
  });
  // A dialog keeps its keys inside it, so the file keys are taken from the browser on the way in.
  window.addEventListener('keydown', (e) => {
    if (dialogOpen() && !KEYHOOKS.sticky() && fileKey(e)) e.preventDefault();
  }, true);
}
