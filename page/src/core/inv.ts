// The one door to the shell. Browser mode is simply the absence of the bridge.

export interface ShellWindow {
  setTitle(text: string): unknown;
  close(): unknown;
  hide(): unknown;
  show(): unknown;
  focus?(): unknown;
  setPosition?(x: number, y: number): unknown;
  setSize?(w: number, h: number): unknown;
  startDragging?(): unknown;
  startResizeDragging?(edge: string): unknown;
  setAlwaysOnTop?(on: boolean): unknown;
}

export interface Bridge {
  invoke(cmd: string, args?: unknown, opts?: { headers?: Record<string, string> }): Promise<unknown>;
  listen(event: string, fn: (payload: unknown) => void): () => void;
  label?: string;
  window?: ShellWindow;
  openUrl?(url: string): unknown;
}

declare global {
  interface Window {
    __TULIMA_IPC__?: Bridge;
    __TULIMA_READY?: boolean;
  }
}

function detect(): Bridge | null {
  const b = (globalThis as { __TULIMA_IPC__?: Bridge }).__TULIMA_IPC__;
  return b && typeof b.invoke === 'function' ? b : null;
}

/** The shell's bridge, or null in browser mode. Detected once at load. */
export let SHELL: Bridge | null = detect();
/** This window's label; "main" when the shell does not say. */
export let LABEL: string = SHELL?.label || 'main';

export let MULTI = false;
export let OPENDOC = false;
export let MOBILE = false;

export const NO_SHELL = 'Hanya tersedia di aplikasi desktop';

/** Calls a shell command. Rejects with the shell's own error text. The arguments go as they are:
 *  a missing body stays missing (the shell refuses it rather than reading it as empty), and a Blob,
 *  ArrayBuffer or typed array is a raw body the bridge sends unchanged. */
export function inv<T = unknown>(cmd: string, args?: unknown, opts?: { headers?: Record<string, string> }): Promise<T> {
  if (!SHELL) return Promise.reject(new Error(NO_SHELL));
  try {
    return SHELL.invoke(cmd, args, opts) as Promise<T>;
  } catch (e) {
    return Promise.reject(e instanceof Error ? e : new Error(String(e)));
  }
}

/** Listens to a shell event; a no-op in browser mode. */
export function listen(event: string, fn: (payload: unknown) => void): () => void {
  return SHELL ? SHELL.listen(event, fn) : () => {};
}

/** Sets the run-mode flags from `app_info`'s feature list. */
export function setFeatures(features: unknown): void {
  const f = Array.isArray(features) ? features : [];
  MULTI = f.includes('multiwin');
  OPENDOC = f.includes('opendoc');
  MOBILE = f.includes('mobile');
}

/** A sticky-note window runs only the sticky-note page. */
export function isStickyLabel(label: string): boolean {
  return /^sticky-[A-Za-z0-9_-]{1,40}$/.test(label);
}

/** A presenter window (a slideshow's second window, on another monitor) runs only the presenter view. */
export function isPresenterLabel(label: string): boolean {
  return /^presenter-(main|w[0-9]+)$/.test(label);
}

/** Tests swap the bridge; the page itself never calls this. */
export function setShell(b: Bridge | null): void {
  SHELL = b;
  LABEL = b?.label || 'main';
  setFeatures([]);
}
