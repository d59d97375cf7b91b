// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import * as st from '../../src/core/state';
import { S, UNSAVED, resetState } from '../../src/core/state';
import * as invm from '../../src/core/inv';
import { setShell } from '../../src/core/inv';
import { provide, type DialogSpec } from '../../src/core/hooks';
import { GOT_IT, LOAD_FAILED, LOAD_FAILED_NOTE, SET_ASIDE, backupTag, loadState, start } from '../../src/core/start';
import { onBeforeUnload, onCloseRequested } from '../../src/core/lifecycle';
import { persist, resetPersist } from '../../src/core/persist';
import { NEWER } from '../../src/core/migrate';
import { BACKUP_PREFIX, KEY, LEGACY_KEY } from '../../src/core/store';
import { MemStorage, contractReply, fakeBridge, type Handler } from './fakes';
import { useTools } from './tools';

// The home screen is the interface kit's; here it only has to be called.
vi.mock('../../src/core/home', () => ({ showHome: vi.fn() }));

const TODAY = backupTag(0).slice(3);
const V2 = JSON.stringify({ schema: 2, doc: { title: '', html: '<p>Surat lama</p>' }, sheet: { title: '' } });
const V1 = JSON.stringify({ doc: { title: 'A', html: '<p>x</p>' } });
const V3 = JSON.stringify({ schema: 3, app: 'doc', recent: [{ id: 'k', app: 'doc', title: '', at: 1, data: { title: '', html: '<p>ok</p>' } }] });
const V4 = JSON.stringify({ schema: 4, recent: [] });

let mem: MemStorage;
let dialogs: DialogSpec[];

beforeEach(() => {
  useTools();
  resetState();
  resetPersist();
  setShell(null);
  mem = new MemStorage();
  vi.stubGlobal('localStorage', mem);
  dialogs = [];
  provide({ dialog: (d) => { dialogs.push(d); return Promise.resolve(0); }, status: () => {}, toast: () => {} });
  delete window.__TULIMA_READY;
  vi.spyOn(console, 'error').mockImplementation(() => {});
});
afterEach(() => vi.unstubAllGlobals());

describe('loading the stored state (browser mode)', () => {
  it.each<[string, Record<string, string>, 'null' | 'state' | 'error', string[]]>([
    ['first run', {}, 'null', []],
    ['schema 3', { [KEY]: V3 }, 'state', []],
    ['schema 2 is backed up, then migrated', { [KEY]: V2 }, 'state', [BACKUP_PREFIX + 'v2-' + TODAY]],
    ['legacy key with schema 1', { [LEGACY_KEY]: V1 }, 'state', [BACKUP_PREFIX + 'v1-' + TODAY]],
    ['current key wins over the legacy key', { [KEY]: V3, [LEGACY_KEY]: V1 }, 'state', []],
    ['schema 4 is refused', { [KEY]: V4 }, 'error', []],
    ['not JSON', { [KEY]: '{"schema":3,' }, 'error', []],
  ])('%s', async (_n, stored, kind, backups) => {
    for (const [k, v] of Object.entries(stored)) mem.m.set(k, v);
    const before = new Map(mem.m);
    const r = await loadState();
    expect(r === null ? 'null' : 'state' in r ? 'state' : 'error').toBe(kind);
    const added = [...mem.m.keys()].filter((k) => !before.has(k));
    expect(added).toEqual(backups);
    for (const k of added) expect(mem.m.get(k)).toBe(stored[KEY] ?? stored[LEGACY_KEY]);
    for (const [k, v] of before) expect(mem.m.get(k)).toBe(v);
    if (r && 'state' in r) expect((r.state as { schema: number }).schema).toBe(3);
  });

  it('the backup tag is v, the schema and the UTC date', () => {
    expect(backupTag(2, new Date('2026-12-05T23:30:00-05:00'))).toBe('v2-2026-12-06');
  });
});

describe('loading the stored state (shell mode)', () => {
  it('a failing backup is a load error and nothing is migrated', async () => {
    const fb = fakeBridge({ state_load: () => V2, state_backup: () => { throw new Error('Cadangan gagal ditulis'); } });
    setShell(fb.bridge);
    const r = await loadState();
    expect(r && 'error' in r && r.error.message).toBe('Cadangan gagal ditulis');
  });

  it('backs up the text as loaded, tagged, before migrating', async () => {
    const fb = fakeBridge({ state_load: () => V2, state_backup: () => null });
    setShell(fb.bridge);
    await loadState();
    expect(fb.calls.find((c) => c.cmd === 'state_backup')?.args).toEqual({ data: V2, tag: 'v2-' + TODAY });
  });

  it('nothing stored reads as a first run', async () => {
    setShell(fakeBridge({ state_load: () => null }).bridge);
    expect(await loadState()).toBeNull();
  });
});

describe('start-up', () => {
  const shell = (over: Record<string, Handler> = {}, label = 'main') => {
    const fb = fakeBridge({ app_info: () => ({ ...(contractReply('app_info') as object), features: ['multiwin', 'notes', 'opendoc'] }), state_load: () => V3, bundle_ok: () => false, state_save: () => null, ...over }, label);
    setShell(fb.bridge);
    return fb;
  };

  it('browser mode: blank tools, the stored list, the ready flag; no dialog', async () => {
    mem.m.set(KEY, V3);
    await start();
    expect(S.doc).toEqual({ title: '', html: '<p><br></p>' });
    expect(S.sheet?.sheets).toHaveLength(1);
    expect(S.deck?.slides).toHaveLength(1);
    expect(st.RECENT.map((x) => x.id)).toEqual(['k']);
    expect(window.__TULIMA_READY).toBe(true);
    expect(dialogs).toEqual([]);
  });

  it('shell mode: app_info sets the flags, the boot is confirmed after the ready flag', async () => {
    const fb = shell();
    let readyAtOk: boolean | undefined;
    fb.bridge.invoke = ((orig) => (cmd: string, a?: unknown) => { if (cmd === 'bundle_ok') readyAtOk = window.__TULIMA_READY; return orig(cmd, a); })(fb.bridge.invoke);
    await start();
    expect([invm.MULTI, invm.OPENDOC, invm.MOBILE]).toEqual([true, true, false]);
    expect(fb.names().slice(0, 3)).toEqual(['app_info', 'state_load', 'bundle_ok']);
    expect(readyAtOk).toBe(true);
    // Nothing opens files yet, so they stay pending in the shell.
    expect(fb.names()).not.toContain('take_open_files');
  });

  it('multi-window: items migrated from an older form go out with the first write', async () => {
    const fb = shell({ state_load: () => V2, state_backup: () => null });
    await start();
    await persist();
    const sent = JSON.parse(String(fb.calls.find((c) => c.cmd === 'state_save')!.args.data));
    expect(sent.delta).toBe(true);
    expect(sent.recent.map((x: { title: string }) => x.title)).toEqual(['Surat lama']);
    expect(st.TOUCH.size).toBe(0);
  });

  it('files handed over at launch reach the open flow as the shell gives them: [path, name] pairs', async () => {
    const fb = shell();
    const opened: unknown[] = [];
    provide({ openFiles: async (p) => { opened.push(p); } });
    await start();
    provide({ openFiles: null });
    expect(fb.names()).toContain('take_open_files');
    const given = contractReply('take_open_files', 'a file handed over at launch, as [path, name]');
    expect(opened).toEqual([given]);
    expect(opened).toEqual([[['/tmp/tulima/Laporan.docx', 'Laporan.docx']]]);
  });

  it('a path that is not valid UTF-8 arrives as an opaque text and goes to the open flow unchanged', async () => {
    const path = 'bytes:%2Fhome%2Fa%2FLaporan-%FF.docx';
    shell({ take_open_files: () => [[path, 'Laporan-\ufffd.docx'], ['', 'kosong.docx']] });
    const opened: unknown[] = [];
    provide({ openFiles: async (p) => { opened.push(p); } });
    await start();
    provide({ openFiles: null });
    expect(opened).toEqual([[[path, 'Laporan-\ufffd.docx']]]);
  });

  it('take_open_files answers pairs, so a fake answering bare paths is refused', async () => {
    const fb = fakeBridge({ take_open_files: () => ['/a.docx'] });
    await expect(fb.bridge.invoke('take_open_files', {})).rejects.toThrow(/none of the contract's shapes/);
    fb.misfits.length = 0;
  });

  it('blank data follows the stored interface language', async () => {
    mem.m.set('tlm-lang', 'ms');
    await start();
    expect(S.sheet?.sheets[0].name).toBe('Helaian1');
  });

  it('the mobile feature marks the page body', async () => {
    shell({ app_info: () => ({ ...(contractReply('app_info') as object), features: ['mobile'] }) });
    await start();
    expect([invm.MULTI, invm.MOBILE]).toEqual([false, true]);
    expect(document.body.classList.contains('mobile')).toBe(true);
  });

  it('a failing app_info means single-window behaviour', async () => {
    shell({ app_info: () => { throw new Error('x'); } });
    await start();
    expect(invm.MULTI).toBe(false);
    expect(window.__TULIMA_READY).toBe(true);
  });

  it('a sticky-note window runs none of this', async () => {
    const sticky = vi.fn();
    provide({ startSticky: sticky });
    const fb = shell({}, 'sticky-abc_1');
    await start();
    expect(sticky).toHaveBeenCalled();
    expect(fb.calls).toEqual([]);
    expect(S.doc).toBeNull();
  });

  it('a presenter window runs only the presenter view', async () => {
    const presenter = vi.fn();
    provide({ startPresenter: presenter });
    const fb = shell({}, 'presenter-w2');
    await start();
    expect(presenter).toHaveBeenCalled();
    expect(fb.calls).toEqual([]);
    expect(S.doc).toBeNull();
  });

  it('schema 4: the dialog shows, and no write ever happens, edits and unload included', async () => {
    mem.m.set(KEY, V4);
    await start();
    expect(dialogs).toEqual([{ title: LOAD_FAILED, body: NEWER + '\n\n' + LOAD_FAILED_NOTE, buttons: [GOT_IT] }]);
    expect(st.persistBlocked).toBe(true);
    S.doc = { title: '', html: '<p>baru</p>' };
    st.CUR.doc = 'n1';
    st.DIRTY.doc = true;
    await persist();
    onBeforeUnload(new Event('beforeunload') as BeforeUnloadEvent);
    expect(mem.m.get(KEY)).toBe(V4);
    expect(mem.m.size).toBe(1);
  });
});

describe('stored data that cannot all be read', () => {
  let toasts: string[];
  beforeEach(() => { toasts = []; provide({ toast: (t) => { toasts.push(t); } }); });
  const deep = (n: number) => { let v: unknown = '<p>x</p>'; for (let i = 0; i < n; i++) v = [v]; return v; };
  const good = { id: 'ok', app: 'doc', title: '', at: 1, data: { title: '', html: '<p>baik</p>' } };
  const asideKeys = () => [...mem.m.keys()].filter((k) => k.startsWith(BACKUP_PREFIX + 'rusak-'));

  it.each<[string, string]>([
    ['an item whose html is nested 6000 deep', JSON.stringify({ schema: 3, recent: [good, { id: 'bad', app: 'doc', at: 2, data: { title: '', html: deep(6000) } }] })],
    ['a list that is not a list', JSON.stringify({ schema: 3, recent: { ok: good } })],
    ['a state that is not an object', JSON.stringify([good])],
  ])('%s: the page starts, the stored text is kept aside and reported before any write', async (_n, text) => {
    mem.m.set(KEY, text);
    await start();
    expect(window.__TULIMA_READY).toBe(true);
    expect(asideKeys().map((k) => mem.m.get(k))).toEqual([text]);
    expect(toasts).toEqual([SET_ASIDE]);
    // The first autosave may now rewrite the store: the original is safe beside it.
    S.doc = { title: '', html: '<p>baru</p>' }; st.CUR.doc = 'n1'; st.DIRTY.doc = true;
    await persist();
    expect(mem.m.get(KEY)).not.toBe(text);
    expect(asideKeys()).toHaveLength(1);
  });

  it('readable items of a damaged list are kept', async () => {
    mem.m.set(KEY, JSON.stringify({ schema: 3, recent: [good, { id: 'bad', app: 'doc', at: 2, data: { html: deep(6000) } }] }));
    await start();
    expect(st.RECENT.map((x) => x.id)).toEqual(['ok']);
  });

  it('when the copy cannot be kept aside, autosave stays off and the stored text stays', async () => {
    const text = JSON.stringify({ schema: 3, recent: 'x' });
    const fb = fakeBridge({ state_load: () => text, state_backup: () => { throw new Error('Disk penuh'); } });
    setShell(fb.bridge);
    await start();
    expect(st.persistBlocked).toBe(true);
    expect(dialogs.map((d) => d.title)).toEqual([LOAD_FAILED]);
    expect(fb.names()).not.toContain('state_save');
  });

  it('a sound list is not copied', async () => {
    mem.m.set(KEY, V3);
    await start();
    expect(asideKeys()).toEqual([]);
    expect(toasts).toEqual([]);
  });
});

describe('window close', () => {
  const setup = (over: Record<string, Handler> = {}) => {
    const fb = fakeBridge({ state_save: () => null, quit_cancel: () => null, keep_running: () => false, ...over });
    setShell(fb.bridge);
    S.doc = { title: '', html: '<p>x</p>' };
    st.CUR.doc = 'd';
    return fb;
  };

  it('cancelling the question keeps the window and sends quit_cancel', async () => {
    const fb = setup();
    UNSAVED.doc = true;
    provide({ confirmClose: async () => false });
    await onCloseRequested();
    expect(fb.win.shown).toBe(1);
    expect(fb.names()).toEqual(['quit_cancel']);
    expect(fb.win.closed).toBe(0);
  });

  it('confirmed: writes, then closes', async () => {
    const fb = setup();
    provide({ confirmClose: async () => true, notesAvailable: () => false });
    await onCloseRequested();
    expect(fb.names()).toEqual(['state_save']);
    expect(fb.win.closed).toBe(1);
  });

  it('with reminders pending the shell keeps the process: the window hides', async () => {
    const fb = setup({ keep_running: () => true });
    provide({ confirmClose: async () => true, notesAvailable: () => true });
    await onCloseRequested();
    expect(fb.names()).toEqual(['state_save', 'keep_running']);
    expect([fb.win.hidden, fb.win.closed]).toEqual([1, 0]);
  });

  it('a failing write or keep_running does not stop the close', async () => {
    const fb = setup({ state_save: () => { throw new Error('x'); }, keep_running: () => { throw new Error('y'); } });
    provide({ confirmClose: async () => true, notesAvailable: () => true });
    await onCloseRequested();
    expect(fb.win.closed).toBe(1);
  });
});

describe('page unload (browser mode)', () => {
  it('writes at once and asks before leaving work unsaved to a file', () => {
    S.doc = { title: '', html: '<p>x</p>' };
    st.CUR.doc = 'd';
    const e = new Event('beforeunload', { cancelable: true }) as BeforeUnloadEvent;
    onBeforeUnload(e);
    expect(JSON.parse(mem.m.get(KEY)!).recent).toHaveLength(1);
    expect(e.defaultPrevented).toBe(false);
    UNSAVED.doc = true;
    const e2 = new Event('beforeunload', { cancelable: true }) as BeforeUnloadEvent;
    onBeforeUnload(e2);
    expect(e2.defaultPrevented).toBe(true);
  });
});
