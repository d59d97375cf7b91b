// Test doubles: an in-memory local storage and a shell bridge that answers from the contract
// between the halves (contract/commands.json), so a fake can never reply in a shape the shell
// does not give.
import { afterEach, expect } from 'vitest';
import CONTRACT from '../../../contract/commands.json';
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

interface Example { about?: string; args?: unknown; reply?: unknown; error?: string; bytes?: string }
interface Command { mode: string; args: Record<string, string>; examples: Example[] }
const COMMANDS = (CONTRACT as unknown as { commands: Record<string, Command> }).commands;

/** The contract's example reply of a command (the one described by `about`, else the first with a
 *  reply), with @DIR@ replaced by `dir`. */
export function contractReply(cmd: string, about?: string, dir = '/tmp/tulima'): unknown {
  const ex = COMMANDS[cmd]?.examples.find((e) => 'reply' in e && (about === undefined || e.about === about));
  if (!ex) throw new Error(`the contract has no reply for ${cmd}${about ? ` (${about})` : ''}`);
  return JSON.parse(JSON.stringify(ex.reply ?? null).replaceAll('@DIR@', dir));
}

const isObj = (v: unknown): v is Record<string, unknown> => !!v && typeof v === 'object' && !Array.isArray(v);

/** True when `v` has the shape of the example: same kinds, objects with the same members, every
 *  list entry shaped like some entry of the example's list (an empty example list, an empty list). */
export function fitsExample(v: unknown, ex: unknown): boolean {
  if (ex === null) return v === null;
  if (Array.isArray(ex)) return Array.isArray(v) && (ex.length ? v.every((x) => ex.some((e) => fitsExample(x, e))) : !v.length);
  if (isObj(ex)) {
    if (!isObj(v)) return false;
    const keys = Object.keys(ex).sort().join();
    return Object.keys(v).sort().join() === keys && Object.keys(ex).every((k) => fitsExample(v[k], ex[k]));
  }
  return typeof v === typeof ex;
}

/** Why a reply does not fit the command's examples, or null when it fits. A command whose
 *  examples hold no value but null does not restrict other values yet. */
export function replyMisfit(cmd: string, reply: unknown): string | null {
  const c = COMMANDS[cmd];
  if (!c) return null;
  const values = c.examples.filter((e) => 'reply' in e).map((e) => e.reply ?? null);
  if (reply === null || reply === undefined) return values.length && !values.includes(null) ? `${cmd} never answers null` : null;
  const shaped = values.filter((x) => x !== null);
  if (!shaped.length || shaped.some((x) => fitsExample(reply, x))) return null;
  return `reply of ${cmd} ${JSON.stringify(reply)} has none of the contract's shapes ${JSON.stringify(shaped)}`;
}

const ARG_KINDS: Record<string, (v: unknown) => boolean> = {
  text: (v) => typeof v === 'string',
  'text list': (v) => Array.isArray(v) && v.every((x) => typeof x === 'string'),
  number: (v) => typeof v === 'number',
  boolean: (v) => typeof v === 'boolean',
  object: isObj,
};

/** A raw body: bytes the bridge sends unchanged. */
const isRaw = (v: unknown): boolean => v instanceof ArrayBuffer || ArrayBuffer.isView(v) || (typeof Blob !== 'undefined' && v instanceof Blob);

/** Why a request does not fit the command's arguments (or its request headers), or null. */
export function argsMisfit(cmd: string, args: unknown, headers?: Record<string, string>): string | null {
  const c = COMMANDS[cmd];
  if (!c) return null;
  for (const k of Object.keys(headers ?? {})) if (!(k in c.args)) return `${cmd} takes no header ${k}`;
  if (isRaw(args)) return 'body' in c.args ? null : `${cmd} takes no raw body`;
  if (args === undefined || !isObj(args)) return null;
  for (const [k, v] of Object.entries(args)) {
    const kind = c.args[k];
    if (kind === undefined) return `${cmd} takes no argument ${k}`;
    const test = ARG_KINDS[kind.replace(/^optional\s+|\?$/g, '')];
    if (test && !test(v)) return `argument ${k} of ${cmd} is not ${kind}: ${JSON.stringify(v)}`;
  }
  return null;
}

/** A bridge whose commands answer from the handlers, else from the contract's examples; every call
 *  is recorded, and a request or reply the contract does not allow fails the call (and is kept in
 *  `misfits`, so a test cannot pass by swallowing the error). */
const made: string[][] = [];
afterEach(() => {
  const all = made.splice(0).flat();
  expect(all, 'requests and replies outside the contract between the halves').toEqual([]);
});

export function fakeBridge(handlers: Record<string, Handler>, label = 'main') {
  const calls: { cmd: string; args: Record<string, unknown>; headers?: Record<string, string> }[] = [];
  const misfits: string[] = [];
  made.push(misfits);
  const listeners = new Map<string, (p: unknown) => void>();
  const win = { shown: 0, hidden: 0, closed: 0, setTitle() {}, show() { this.shown++; }, hide() { this.hidden++; }, close() { this.closed++; } };
  const bridge: Bridge = {
    label,
    window: win,
    async invoke(cmd, args, opts) {
      const a = (args ?? {}) as Record<string, unknown>;
      calls.push({ cmd, args: a, headers: opts?.headers });
      const bad = argsMisfit(cmd, args, opts?.headers);
      if (bad) { misfits.push(bad); throw new Error(bad); }
      const h = handlers[cmd];
      if (!h) {
        if (COMMANDS[cmd]) return contractReply(cmd);
        throw new Error(`Perintah tidak dikenal: ${cmd}`);
      }
      const r = await h(a);
      const wrong = replyMisfit(cmd, r);
      if (wrong) { misfits.push(wrong); throw new Error(wrong); }
      return r;
    },
    listen(ev, fn) { listeners.set(ev, fn); return () => listeners.delete(ev); },
  };
  return { bridge, calls, listeners, win, misfits, names: () => calls.map((c) => c.cmd) };
}

export const tick = () => new Promise<void>((r) => setTimeout(r, 0));
