// @vitest-environment jsdom
// Reminders ringing in the page: which notes ring, the overlay and its answers, the sound's
// limits, the shell's events and a browser's own five-second check.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { setShell } from '../../src/core/inv';
import { useLang } from '../../src/core/i18n/lookup';
import { LOCAL_KEY, NOTES, notesReady, resetNotes } from '../../src/notes/store';
import { noteSan, type Note } from '../../src/notes/model';
import { RING, alarmClick, alarmsBoot, nTick, resetAlarms, ringNote } from '../../src/notes/alarm';
import { soundRunning } from '../../src/notes/sound';
import { MemStorage, contractReply, fakeBridge, tick, type Handler } from '../core/fakes';

const MIN = 60000;
const NOW = new Date(2026, 2, 10, 10, 0, 0).getTime();
const rem = (at: number, v: Record<string, unknown> = {}) => ({ at, base: at, rep: 'none', dom: 0, done: false, ...v });
const note = (id: string, v: Record<string, unknown> = {}): Note =>
  noteSan({ id, title: 'Judul ' + id, html: '<p>isi ' + id + '</p>', rem: rem(NOW), ...v }, NOW)!;

const overlay = () => document.querySelector<HTMLElement>('.nalarm');
const shown = () => overlay()?.dataset.id ?? null;
const press = async (a: string) => { overlay()!.querySelector<HTMLButtonElement>(`[data-a="${a}"]`)!.click(); await tick(); };
const toastText = () => document.querySelector('.toast .toast-t')?.textContent ?? '';

/** Oscillators started, counted through a stand-in for the Web Audio API. */
let started = 0;
class FakeAudio {
  state = 'running';
  currentTime = 0;
  destination = {};
  createOscillator() { return { type: '', frequency: { value: 0 }, connect: (g: unknown) => g, start: () => { started++; }, stop: () => {} }; }
  createGain() { return { gain: { setValueAtTime() {}, exponentialRampToValueAtTime() {} }, connect: (d: unknown) => d }; }
  resume() { return Promise.resolve(); }
}

/** A browser page whose stored notes are `notes`. */
async function browserWith(notes: Note[]): Promise<void> {
  localStorage.setItem(LOCAL_KEY, JSON.stringify({ notes, cfg: {} }));
  await notesReady();
}

function shell(notes: Note[], handlers: Record<string, Handler> = {}, label = 'main') {
  const app = contractReply('app_info') as { features: string[] };
  const f = fakeBridge({
    app_info: () => app, notes_load: () => ({ notes, cfg: { lang: 'id', snd: 'bel', tray: true, vol: 70 }, now: NOW }), note_put: () => null, note_del: () => null,
    notes_cfg: () => null, alarms_pending: () => ({ ringing: [], missed: [] }), alarm_stop: () => null, ...handlers,
  }, label);
  setShell(f.bridge);
  return f;
}

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['Date', 'setInterval', 'clearInterval'] });
  vi.setSystemTime(NOW);
  resetNotes();
  resetAlarms();
  setShell(null);
  useLang('id');
  vi.stubGlobal('localStorage', new MemStorage());
  vi.stubGlobal('AudioContext', FakeAudio);
  started = 0;
  document.body.replaceChildren();
  vi.spyOn(console, 'error').mockImplementation(() => {});
});
afterEach(() => { resetAlarms(); vi.useRealTimers(); vi.unstubAllGlobals(); vi.restoreAllMocks(); });

describe('ringing a note', () => {
  it('rings only a known note with a reminder outside the trash, once', async () => {
    await browserWith([note('a'), note('trash', { del: NOW - MIN }), note('plain', { rem: null })]);
    for (const id of ['a', 'a', 'trash', 'plain', 'unknown']) await ringNote(id, false);
    expect(RING.map((r) => r.id)).toEqual(['a']);
    expect(RING[0]).toEqual({ id: 'a', missed: false, at: NOW });
  });

  it('does nothing in a sticky window', async () => {
    shell([note('a')], {}, 'sticky-a');
    await ringNote('a', false);
    expect(RING).toEqual([]);
    expect(overlay()).toBeNull();
  });

  it('shows the first of two, counts the other, and shows the second once the first is answered', async () => {
    await browserWith([note('a'), note('b')]);
    await ringNote('a', false);
    await ringNote('b', false);
    expect(shown()).toBe('a');
    expect(overlay()!.querySelector('.nal-h')!.textContent).toBe('Saatnya!');
    expect(overlay()!.querySelector('.nal-t')!.textContent).toBe('Judul a');
    expect(overlay()!.querySelector('.nal-x')!.textContent).toBe('isi a');
    expect(overlay()!.querySelector('.nal-more')!.textContent).toBe('+1 pengingat lain');
    await press('done');
    expect(shown()).toBe('b');
    expect(overlay()!.querySelector('.nal-more')).toBeNull();
    await press('done');
    expect(overlay()).toBeNull();
  });

  it('words a missed reminder and a note without title', async () => {
    const long = 'x'.repeat(70);
    await browserWith([note('a', { title: '', html: `<p>${long}</p>`, rem: rem(NOW, { rep: 'day' }) })]);
    await ringNote('a', true);
    expect(overlay()!.querySelector('.nal-h')!.textContent).toBe('Pengingat terlewat');
    expect(overlay()!.querySelector('.nal-bell.swing')).toBeNull();
    expect(overlay()!.querySelector('.nal-t')!.textContent).toBe('x'.repeat(60));
    expect(overlay()!.querySelector('.nal-x')!.textContent).toBe('x'.repeat(10));
    expect(overlay()!.querySelector('.nal-w')!.textContent).toBe('Hari ini 10.00 · Setiap hari');
  });
});

describe('answers', () => {
  it('a snooze moves the reminder on and tells until when; the shell hears alarm_stop', async () => {
    const f = shell([note('a')]);
    await ringNote('a', false);
    await press('s5');
    const put = f.calls.find((c) => c.cmd === 'note_put')!.args.note as Note;
    expect(put.rem).toMatchObject({ at: NOW + 5 * MIN, base: NOW, done: false });
    expect(put.upd).toBe(NOW);
    expect(toastText()).toBe('Ditunda sampai 10.05');
    expect(f.calls.filter((c) => c.cmd === 'alarm_stop').map((c) => c.args)).toEqual([{ id: 'a' }]);
  });

  it.each([
    ['s10', 10], ['s30', 30], ['s60', 60],
  ])('%s snoozes %i minutes', async (a, minutes) => {
    await browserWith([note('a')]);
    await ringNote('a', false);
    await press(a);
    expect(NOTES[0].rem).toMatchObject({ at: NOW + minutes * MIN, done: false });
  });

  it('done completes a one-time reminder and moves a repeating one to its next time', async () => {
    await browserWith([note('once'), note('daily', { rem: rem(NOW, { rep: 'day' }) })]);
    await ringNote('once', false);
    await ringNote('daily', false);
    await press('done');
    await press('done');
    expect(NOTES.find((n) => n.id === 'once')!.rem).toMatchObject({ done: true });
    expect(NOTES.find((n) => n.id === 'daily')!.rem).toMatchObject({ done: false, at: NOW + 24 * 60 * MIN });
  });

  it('another window\'s answer takes the alarm away here too', async () => {
    const f = shell([note('a'), note('b')]);
    await notesReady();
    await alarmsBoot();
    f.listeners.get('alarm')!({ to: 'main', id: 'a' });
    f.listeners.get('alarm')!({ to: 'main', id: 'b' });
    await tick();
    f.listeners.get('alarm-stop')!({ id: 'a' });
    expect(RING.map((r) => r.id)).toEqual(['b']);
    f.listeners.get('alarm-stop')!({ id: 'b' });
    expect(overlay()).toBeNull();
    expect(soundRunning()).toBe(false);
  });
});

describe('the sound', () => {
  it('plays for a reminder that rings now, never for a missed one, and ends after three minutes', async () => {
    await browserWith([note('a'), note('m')]);
    await ringNote('m', true);
    expect(soundRunning()).toBe(false);
    await ringNote('a', false);
    expect(soundRunning()).toBe(true);
    const first = started;
    expect(first).toBe(3);  // "bel" has three tones
    vi.advanceTimersByTime(2400);
    expect(started).toBe(first + 3);
    vi.advanceTimersByTime(3 * 60000);
    expect(soundRunning()).toBe(false);
    expect(shown()).toBe('m');  // the overlay stays
  });

  it('stops when only missed reminders are left', async () => {
    await browserWith([note('a'), note('m')]);
    await ringNote('a', false);
    await ringNote('m', true);
    await press('done');
    expect(soundRunning()).toBe(false);
    expect(shown()).toBe('m');
  });
});

describe('in the shell', () => {
  it('rings what is ringing, then what was missed; an alarm for another window is not ours', async () => {
    const f = shell([note('r'), note('m'), note('x')], { alarms_pending: () => ({ ringing: ['r'], missed: ['m'] }) });
    await notesReady();
    await alarmsBoot();
    await tick();
    expect(RING).toEqual([{ id: 'r', missed: false, at: NOW }, { id: 'm', missed: true, at: NOW }]);
    f.listeners.get('alarm')!({ to: 'w2', id: 'x' });
    await tick();
    expect(RING.map((r) => r.id)).toEqual(['r', 'm']);
  });

  it('takes the reminders missed before a start in the background when they are handed over', async () => {
    const f = shell([note('m1'), note('m2')]);
    await notesReady();
    await alarmsBoot();
    f.listeners.get('alarms-missed')!({ to: 'w1', missed: ['m1'] });
    f.listeners.get('alarms-missed')!({ to: 'main', missed: ['m1', 'm2', 7] });
    await tick();
    expect(RING.map((r) => [r.id, r.missed])).toEqual([['m1', true], ['m2', true]]);
    expect(soundRunning()).toBe(false);
  });
});

describe('a browser\'s own check', () => {
  it('rings each reminder once per time; one due before the page loaded is missed', async () => {
    await browserWith([
      note('old', { rem: rem(NOW - 2 * MIN) }), note('recent', { rem: rem(NOW - 30000) }),
      note('soon', { rem: rem(NOW + 10000) }), note('done', { rem: rem(NOW, { done: true }) }),
    ]);
    await alarmsBoot();
    await tick();
    expect(RING.map((r) => [r.id, r.missed])).toEqual([['old', true], ['recent', false]]);
    vi.advanceTimersByTime(10000);
    await tick();
    expect(RING.map((r) => r.id)).toEqual(['old', 'recent', 'soon']);
    await press('done');
    nTick();
    await tick();
    expect(RING.map((r) => r.id)).toEqual(['recent', 'soon']);
  });
});
