// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import * as st from '../../src/core/state';
import { CHANGE, CUR, DIRTY, DROP, INFILE, OPEN, ORIG, S, TOUCH, UNSAVED, VIEW, curIds, resetState, setRecent, type Item } from '../../src/core/state';
import { setFeatures, setShell } from '../../src/core/inv';
import { provide } from '../../src/core/hooks';
import { HOLD_MAX, PERSIST_DELAY, SLICE_MS, markSaved, NOT_SAVED, SAVED_LOCAL, SAVED_SHELL, SAVE_FAILED, SAVE_FAILED_KEEP, SAVE_FAILED_LOCAL, deltaState, hasUnsavedWork, persist, persistSoon, refreshRecent, resetPersist, stateJSON, stateJSONSliced, syncRecent, whenIdle } from '../../src/core/persist';
import { KEYHOOKS } from '../../src/core/keys';
import { blankOf } from '../../src/core/items';
import { KEY } from '../../src/core/store';
import { MemStorage, fakeBridge, tick } from './fakes';
import { useTools } from './tools';

const doc = (text: string) => ({ title: '', html: text ? `<p>${text}</p>` : '<p><br></p>' });
const item = (id: string, at: number, text = id): Item => ({ id, app: 'doc', title: '', at, data: doc(text) });

let mem: MemStorage;
let status: string[];
let toasts: [string, number | undefined][];

beforeEach(() => {
  useTools();
  resetState();
  resetPersist();
  setShell(null);
  mem = new MemStorage();
  vi.stubGlobal('localStorage', mem);
  status = [];
  toasts = [];
  provide({ status: (t) => status.push(t), toast: (t, ms) => toasts.push([t, ms]) });
  S.doc = blankOf('doc'); S.sheet = blankOf('sheet'); S.deck = blankOf('deck');
});
afterEach(() => { vi.useRealTimers(); vi.unstubAllGlobals(); });

describe('syncRecent', () => {
  it('appends a non-blank current item, skips a blank one', () => {
    CUR.doc = 'd1'; S.doc = doc('Halo');
    CUR.sheet = 's1';  // blank workbook
    syncRecent(1000);
    expect(st.RECENT.map((x) => [x.id, x.app, x.title, x.at])).toEqual([['d1', 'doc', 'Halo', 1000]]);
    expect(st.RECENT[0].data).toBe(S.doc);
  });

  it('an item emptied by the user leaves the list and is dropped; one never changed stays', () => {
    setRecent([item('d1', 10), item('d2', 20)]);
    CUR.doc = 'd1'; S.doc = doc(''); DIRTY.doc = true;
    syncRecent(1000);
    expect(st.RECENT.map((x) => x.id)).toEqual(['d2']);
    expect([...DROP]).toEqual(['d1']);
    expect(DIRTY.doc).toBe(false);
  });

  it('bumps at only when changed, recomputes the title, sorts newest first', () => {
    setRecent([item('a', 30), item('b', 20)]);
    CUR.doc = 'b'; S.doc = doc('baru');
    syncRecent(1000);
    expect(st.RECENT.map((x) => [x.id, x.at, x.title])).toEqual([['a', 30, ''], ['b', 20, 'baru']]);
    DIRTY.doc = true;
    syncRecent(2000);
    expect(st.RECENT.map((x) => [x.id, x.at])).toEqual([['b', 2000], ['a', 30]]);
  });

  it('keeps the 25 newest items kept in a file plus every item open in a tab', () => {
    setRecent(Array.from({ length: 30 }, (_, i) => ({ ...item('i' + i, 1000 - i), f: 1 as const })));
    OPEN.doc = ['i29']; CUR.doc = 'i28'; S.doc = doc('i28');
    syncRecent();
    const ids = st.RECENT.map((x) => x.id);
    expect(ids).toHaveLength(27);
    expect(ids.slice(0, 25)).toEqual(Array.from({ length: 25 }, (_, i) => 'i' + i));
    expect(ids).toContain('i28');
    expect(ids).toContain('i29');
  });

  it('work never written to a file is not dropped: past 200 the page asks, oldest first', () => {
    const asked: Item[][] = [];
    provide({ listFull: (over) => asked.push(over) });
    setRecent(Array.from({ length: 203 }, (_, i) => item('u' + i, 5000 - i)));
    syncRecent();
    expect(st.RECENT).toHaveLength(203);
    expect(asked.map((o) => o.map((x) => x.id))).toEqual([['u202', 'u201', 'u200']]);
  });

  it('the file mark follows the current item: kept while clean, gone with the first change', () => {
    CUR.doc = 'd1'; S.doc = doc('x'); INFILE.doc = true;
    syncRecent();
    expect(st.RECENT[0].f).toBe(1);
    UNSAVED.doc = true;
    syncRecent();
    expect('f' in st.RECENT[0]).toBe(false);
    markSaved('docx');
    syncRecent();
    expect(st.RECENT[0].f).toBe(1);
  });

  it('the full form holds schema, front tool and the list', () => {
    CUR.doc = 'd1'; S.doc = doc('x'); S.app = 'sheet';
    expect(JSON.parse(stateJSON())).toEqual({ schema: 3, app: 'sheet', recent: [{ id: 'd1', app: 'doc', title: 'x', at: expect.any(Number), data: doc('x') }] });
  });
});

describe('change form', () => {
  it('sends open and touched items, drops and clear; takes the marks and can put them back', () => {
    setRecent([item('a', 5), item('b', 4), item('c', 3), item('t', 2)]);
    CUR.doc = 'a'; OPEN.doc = ['a', 'b']; CUR.sheet = 'a';
    S.doc = doc('a');
    TOUCH.add('t'); DROP.add('gone'); CHANGE.clear = true;
    expect(curIds()).toEqual(['a', 'b']);
    const { text, undo } = deltaState();
    const d = JSON.parse(text);
    expect(d).toMatchObject({ schema: 3, delta: true, cur: ['a', 'b'], drop: ['gone'], clear: true });
    expect(d.recent.map((x: Item) => x.id)).toEqual(['a', 'b', 't']);
    expect([TOUCH.size, DROP.size, CHANGE.clear]).toEqual([0, 0, false]);
    TOUCH.add('new');
    undo();
    expect([...TOUCH].sort()).toEqual(['new', 't']);
    expect([...DROP]).toEqual(['gone']);
    expect(CHANGE.clear).toBe(true);
  });
});

describe('persist', () => {
  it('browser mode writes the full form under "tulima-v1" and says so', async () => {
    CUR.doc = 'd1'; S.doc = doc('x');
    await persist();
    expect(JSON.parse(mem.getItem(KEY)!).recent[0].id).toBe('d1');
    expect(status).toEqual([SAVED_LOCAL]);
  });

  it('does nothing before start-up or when blocked', async () => {
    S.doc = null;
    await persist();
    S.doc = doc('x');
    st.blockPersist();
    await persist();
    expect(mem.m.size).toBe(0);
  });

  it.each<[string, boolean, boolean, string]>([
    ['browser mode, with a save flow', false, true, SAVE_FAILED_LOCAL],
    ['shell mode, with a save flow', true, true, SAVE_FAILED],
    ['no save flow yet: only the open page holds the changes', false, false, SAVE_FAILED_KEEP],
  ])('a failing write shows the status every time and, once, what still works: %s', async (_n, shell, saveAs, text) => {
    if (shell) setShell(fakeBridge({ state_save: () => { throw new Error('Disk penuh'); } }).bridge);
    else mem.failWrites = true;
    const before = KEYHOOKS.saveAs;
    KEYHOOKS.saveAs = saveAs ? () => {} : undefined;
    vi.spyOn(console, 'error').mockImplementation(() => {});
    try {
      await persist();
      await persist();
    } finally { KEYHOOKS.saveAs = before; }
    expect(status).toEqual([NOT_SAVED, NOT_SAVED]);
    expect(toasts).toEqual([[text, 8000]]);
  });

  it('the autosave builds the same text in slices; a write asked for meanwhile finishes it at once from the state then', async () => {
    vi.useFakeTimers();
    // Every item takes longer than a slice.
    let now = 0;
    vi.spyOn(performance, 'now').mockImplementation(() => (now += SLICE_MS));
    setRecent([item('a', 3), item('b', 2), item('c', 1)]);
    CUR.doc = 'd1'; S.doc = doc('x'); S.app = 'doc';
    const whole = stateJSON();
    const sliced = stateJSONSliced();
    await vi.runAllTimersAsync();
    expect(await sliced).toBe(whole);

    const save = vi.spyOn(mem, 'setItem');
    const slow = persist(true);
    await Promise.resolve();
    expect(save).not.toHaveBeenCalled();
    S.doc = doc('baru');
    const now2 = persist();
    expect(now2).toBe(slow);
    // No timer has run: the text was finished at once.
    await slow;
    expect(JSON.parse(String(save.mock.calls[0][1])).recent.find((x: Item) => x.id === 'd1').title).toBe('baru');
  });

  it('after a failed write leaving the page is questioned until a write succeeds', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    mem.failWrites = true;
    await persist();
    expect(hasUnsavedWork()).toBe(true);
    mem.failWrites = false;
    await persist();
    expect(hasUnsavedWork()).toBe(false);
  });

  it('one write at a time: calls during a write share it and cause exactly one more write', async () => {
    const gates: (() => void)[] = [];
    const sent: string[] = [];
    const fb = fakeBridge({ state_save: (a) => { sent.push(String(a.data)); return new Promise<void>((r) => gates.push(r)); } });
    setShell(fb.bridge);
    CUR.doc = 'd1'; S.doc = doc('satu');
    const first = persist();
    await tick();
    S.doc = doc('dua');
    const p2 = persist();
    const p3 = persist();
    expect(p2).toBe(first);
    expect(p3).toBe(first);
    expect(sent).toHaveLength(1);
    S.doc = doc('tiga');
    gates.shift()!();
    await first;
    await tick();
    expect(sent).toHaveLength(2);
    expect(JSON.parse(sent[1]).recent[0].title).toBe('tiga');
    gates.shift()!();
    await whenIdle();
    expect(sent).toHaveLength(2);
    expect(status).toEqual([SAVED_SHELL, SAVED_SHELL]);
  });

  it('multi-window: a failed write is followed by one that still carries the dropped ids', async () => {
    let fail = true;
    const sent: { drop: string[]; recent: Item[] }[] = [];
    const fb = fakeBridge({ state_save: (a) => { sent.push(JSON.parse(String(a.data))); if (fail) throw new Error('Disk penuh'); } });
    setShell(fb.bridge);
    setFeatures(['multiwin']);
    DROP.add('x1'); TOUCH.add('t1');
    setRecent([item('t1', 1)]);
    await persist();
    expect(DROP.has('x1')).toBe(true);
    fail = false;
    await persist();
    expect(sent.map((s) => s.drop)).toEqual([['x1'], ['x1']]);
    expect(sent[1].recent.map((x) => x.id)).toEqual(['t1']);
    expect(DROP.size + TOUCH.size).toBe(0);
  });
});

describe('persistSoon', () => {
  it('two edits 100 ms apart give one write, 700 ms after the second', async () => {
    vi.useFakeTimers();
    const save = vi.spyOn(mem, 'setItem');
    VIEW.home = false; CUR.doc = 'd1'; S.doc = doc('x');
    persistSoon();
    await vi.advanceTimersByTimeAsync(100);
    persistSoon();
    await vi.advanceTimersByTimeAsync(699);
    expect(save).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    expect(save).toHaveBeenCalledTimes(1);
  });

  it('waits while a pointer is held (a drag under way) and writes 700 ms after the release; a lost release holds it back 10 s at most', async () => {
    vi.useFakeTimers();
    const save = vi.spyOn(mem, 'setItem');
    VIEW.home = false; CUR.doc = 'd1'; S.doc = doc('x');
    window.dispatchEvent(new Event('pointerdown'));
    persistSoon();
    await vi.advanceTimersByTimeAsync(3000);
    expect(save).not.toHaveBeenCalled();
    window.dispatchEvent(new Event('pointerup'));
    await vi.advanceTimersByTimeAsync(699);
    expect(save).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    expect(save).toHaveBeenCalledTimes(1);

    // A press that moves the focus blurs an element: the pointer is still held.
    window.dispatchEvent(new Event('pointerdown'));
    const field = document.body.appendChild(document.createElement('input'));
    field.dispatchEvent(new FocusEvent('blur'));
    field.remove();
    persistSoon();
    await vi.advanceTimersByTimeAsync(3000);
    expect(save).toHaveBeenCalledTimes(1);
    await vi.advanceTimersByTimeAsync(HOLD_MAX + PERSIST_DELAY - 3000);
    expect(save).toHaveBeenCalledTimes(1);
    await vi.advanceTimersByTimeAsync(PERSIST_DELAY);
    expect(save).toHaveBeenCalledTimes(2);
    window.dispatchEvent(new Event('pointerup'));
  });

  it('marks the tool in front changed and unsaved, but not from the home screen', () => {
    vi.useFakeTimers();
    S.app = 'sheet';
    persistSoon();
    expect([DIRTY.sheet, UNSAVED.sheet]).toEqual([false, false]);
    VIEW.home = false;
    persistSoon();
    expect([DIRTY.sheet, UNSAVED.sheet, DIRTY.doc]).toEqual([true, true, false]);
  });
});

describe('refreshRecent', () => {
  it('joins other windows\' items with this window\'s own, leaving out dropped ones', async () => {
    const stored = { schema: 3, recent: [item('mine', 999, 'lama'), item('other', 50), item('dropped', 60)] };
    // The write fails, so the drop has not reached the shell's list yet.
    const fb = fakeBridge({ state_save: () => { throw new Error('gagal'); }, state_load: () => JSON.stringify(stored) });
    setShell(fb.bridge);
    setFeatures(['multiwin']);
    vi.spyOn(console, 'error').mockImplementation(() => {});
    CUR.doc = 'mine'; S.doc = doc('baru');
    setRecent([item('mine', 100, 'baru')]);
    DROP.add('dropped');
    const redraw = vi.fn();
    provide({ redrawHome: redraw });
    await refreshRecent();
    expect(st.RECENT.map((x) => [x.id, x.title])).toEqual([['mine', 'baru'], ['other', 'other']]);
    expect(redraw).toHaveBeenCalled();
  });

  it('a stored state of another schema, or an error, leaves the list as it was', async () => {
    const fb = fakeBridge({ state_save: () => null, state_load: () => '{"schema":4,"recent":[]}' });
    setShell(fb.bridge);
    setFeatures(['multiwin']);
    setRecent([item('a', 1)]);
    await refreshRecent();
    expect(st.RECENT.map((x) => x.id)).toEqual(['a']);
    setShell(fakeBridge({ state_save: () => null, state_load: () => '{' }).bridge);
    setFeatures(['multiwin']);
    vi.spyOn(console, 'error').mockImplementation(() => {});
    await refreshRecent();
    expect(st.RECENT.map((x) => x.id)).toEqual(['a']);
  });
});

describe('marks after a save to a file', () => {
  it.each<[string, st.App[]]>([
    ['.json', ['doc', 'sheet', 'deck']],
    ['png', []],
    ['DOCX', ['sheet']],
  ])('%s cleans %j', (ext, cleaned) => {
    S.app = 'sheet';
    for (const a of st.APPS) UNSAVED[a] = true;
    markSaved(ext);
    for (const a of st.APPS) {
      expect(UNSAVED[a], a).toBe(!cleaned.includes(a));
      expect(ORIG[a], a).toEqual(cleaned.includes(a) ? S[a] : null);
    }
    if (cleaned.length) expect(ORIG[cleaned[0]]).not.toBe(S[cleaned[0]]);
  });
});
