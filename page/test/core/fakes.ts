// Test doubles: an in-memory local storage and a scripted shell bridge.
import type { Bridge } from '../../src/core/inv';

export class MemStorage implements Storage {
  m = new Map<string, string>();
  failWrites = false;
  get length() { return this.m.size; }
  clear() { this.m.clear(); }
  getItem(k: string) { return this.m.has(k) ? this.m.get(k)! : null; }
  key(i: number) { return [...this.m.keys()][i] ?? null; }
  removeItem(k: string) { this.m.delete(k); }
  setItem(k: string, v: string) {
    if (this.failWrites) throw new Error('QuotaExceededError');
    this.m.set(k, String(v));
  }
}

export type Handler = (args: Record<string, unknown>) => unknown;

/** A bridge whose commands are a table; every call is recorded. */
export function fakeBridge(handlers: Record<string, Handler>, label = 'main') {
  const calls: { cmd: string; args: Record<string, unknown> }[] = [];
  const listeners = new Map<string, (p: unknown) => void>();
  const win = { shown: 0, hidden: 0, closed: 0, setTitle() {}, show() { this.shown++; }, hide() { this.hidden++; }, close() { this.closed++; } };
  const bridge: Bridge = {
    label,
    window: win,
    async invoke(cmd, args) {
      const a = (args ?? {}) as Record<string, unknown>;
      calls.push({ cmd, args: a });
      const h = handlers[cmd];
      if (!h) throw new Error(`Perintah tidak dikenal: ${cmd}`);
      return h(a);
    },
    listen(ev, fn) { listeners.set(ev, fn); return () => listeners.delete(ev); },
  };
  return { bridge, calls, listeners, win, names: () => calls.map((c) => c.cmd) };
}

export const tick = () => new Promise<void>((r) => setTimeout(r, 0));
