// @vitest-environment jsdom
// Browser-mode storage: the work state in IndexedDB, the local-storage keys of earlier versions read
// while it holds nothing, and writes that fail without touching what an earlier write stored.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { setShell } from '../../src/core/inv';
import { BACKUP_PREFIX, KEY, LEGACY_KEY, Store, setKV } from '../../src/core/store';
import type { KV } from '../../src/core/idb';
import { MemStorage } from './fakes';

/** An in-memory IndexedDB stand-in; a write that fails leaves the earlier value, as a transaction does. */
class MemKV implements KV {
  m = new Map<string, string>();
  failGet = false;
  failPut = false;
  async get(k: string) { if (this.failGet) throw new Error('UnknownError'); return this.m.get(k) ?? null; }
  async put(k: string, v: string) { if (this.failPut) throw new Error('QuotaExceededError'); this.m.set(k, v); }
}

let kv: MemKV;
let mem: MemStorage;
beforeEach(() => {
  setShell(null);
  kv = new MemKV();
  setKV(kv);
  mem = new MemStorage();
  vi.stubGlobal('localStorage', mem);
});
afterEach(() => { vi.unstubAllGlobals(); setKV(null); });

describe('loading', () => {
  it.each<[string, Record<string, string>, Record<string, string>, string | null]>([
    ['nothing anywhere', {}, {}, null],
    ['IndexedDB first', { [KEY]: 'neu' }, { [KEY]: 'alt', [LEGACY_KEY]: 'lama' }, 'neu'],
    ['the local-storage key while IndexedDB holds nothing', {}, { [KEY]: 'alt', [LEGACY_KEY]: 'lama' }, 'alt'],
    ['the older local-storage key last', {}, { [LEGACY_KEY]: 'lama' }, 'lama'],
  ])('%s', async (_n, idb, local, want) => {
    for (const [k, v] of Object.entries(idb)) kv.m.set(k, v);
    for (const [k, v] of Object.entries(local)) mem.m.set(k, v);
    expect(await Store.loadText()).toBe(want);
  });

  it('a failing IndexedDB read is an error, never a quiet fall back on an older copy', async () => {
    kv.failGet = true;
    mem.m.set(KEY, 'alt');
    await expect(Store.loadText()).rejects.toThrow('UnknownError');
  });

  it('without IndexedDB the local-storage keys are used for reading and writing', async () => {
    setKV(null);
    mem.m.set(LEGACY_KEY, 'lama');
    expect(await Store.loadText()).toBe('lama');
    await Store.save('baru');
    expect(mem.m.get(KEY)).toBe('baru');
  });
});

describe('writing', () => {
  it('a state larger than local storage holds goes to IndexedDB; local storage is left as it was', async () => {
    mem.m.set(KEY, 'alt');
    mem.failWrites = true;
    const big = 'x'.repeat(7_000_000);
    await Store.save(big);
    expect(kv.m.get(KEY)).toBe(big);
    expect(mem.m.get(KEY)).toBe('alt');
  });

  it('a failed write rejects and leaves what an earlier write stored', async () => {
    await Store.save('eins');
    kv.failPut = true;
    await expect(Store.save('zwei')).rejects.toThrow('QuotaExceededError');
    expect(await Store.loadText()).toBe('eins');
  });

  it('backups go beside the state; a backup that cannot be written is skipped', async () => {
    await Store.backup('kopie', 'v2-2026-12-05');
    expect(kv.m.get(BACKUP_PREFIX + 'v2-2026-12-05')).toBe('kopie');
    kv.failPut = true;
    vi.spyOn(console, 'error').mockImplementation(() => {});
    await expect(Store.backup('lagi', 'rusak-1')).resolves.toBeUndefined();
  });
});
