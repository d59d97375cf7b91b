// The alarm sounds, synthesised with the Web Audio API (no recordings to ship), and the repeating
// alarm that stops on its own after three minutes.

type Wave = 'sine' | 'square';
/** One tone: frequency Hz, start s, length s, wave, weight (its share of the volume). */
type Tone = readonly [number, number, number, Wave, number];

export interface Sound { name: string; tones: readonly Tone[] }

/** The sounds by key; an unknown key plays "bel". */
export const NSND: Record<string, Sound> = {
  bel: { name: 'Bel', tones: [[1046.5, 0, 1.4, 'sine', 0.5], [1318.5, 0.3, 1.6, 'sine', 0.42], [2093, 0, 0.35, 'sine', 0.07]] },
  klasik: { name: 'Klasik', tones: [0, 0.17, 0.34, 0.51].map((s): Tone => [880, s, 0.11, 'square', 0.16]) },
  lembut: { name: 'Lembut', tones: [[523.25, 0, 0.9, 'sine', 0.45], [659.25, 0.22, 0.9, 'sine', 0.45], [783.99, 0.44, 1.3, 'sine', 0.45]] },
};
export const soundOf = (key: unknown): Sound => (typeof key === 'string' && Object.hasOwn(NSND, key) ? NSND[key] : NSND.bel);

/** The `vol` setting (0–100) as a gain of 0–1; missing or 0 means 70. */
export function volumeOf(vol: unknown): number {
  const v = typeof vol === 'number' && Number.isFinite(vol) && vol !== 0 ? vol : 70;
  return Math.min(1, Math.max(0, v / 100));
}

let AC: AudioContext | null = null;
function audio(): AudioContext | null {
  if (!AC) {
    const Ctor = (globalThis as { AudioContext?: typeof AudioContext }).AudioContext;
    if (!Ctor) return null;
    try { AC = new Ctor(); } catch (e) { console.error(e); return null; }
  }
  // A context made before any user gesture starts suspended.
  if (AC.state === 'suspended') void AC.resume().catch(() => {});
  return AC;
}

/** Plays the sound `key` once at `volume` (0–1). */
export function tone(key: unknown, volume: number): void {
  const ac = audio();
  if (!ac) return;
  const t0 = ac.currentTime + 0.03;
  for (const [freq, start, len, wave, weight] of soundOf(key).tones) {
    const osc = ac.createOscillator();
    const gain = ac.createGain();
    osc.type = wave;
    osc.frequency.value = freq;
    const a = t0 + start, end = a + len;
    gain.gain.setValueAtTime(0.0001, a);
    gain.gain.exponentialRampToValueAtTime(Math.max(0.0002, volume * weight), a + 0.015);
    gain.gain.exponentialRampToValueAtTime(0.0001, end);
    osc.connect(gain).connect(ac.destination);
    osc.start(a);
    osc.stop(end + 0.05);
  }
}

export const SOUND_REPEAT_MS = 2400;
export const SOUND_LIMIT_MS = 180000;

let timer: ReturnType<typeof setInterval> | undefined;
/** When the repetition ends (`SNDEND`). */
let until = 0;

/** Starts (play now, then every 2.4 s for at most three minutes) or stops the alarm sound.
 *  `more` is asked before each repetition: false stops it (nothing left that should ring). */
export function alarmSound(on: boolean, play: () => void = () => {}, more: () => boolean = () => true): void {
  clearInterval(timer);
  timer = undefined;
  if (!on) return;
  play();
  until = Date.now() + SOUND_LIMIT_MS;
  timer = setInterval(() => {
    if (Date.now() > until || !more()) { alarmSound(false); return; }
    play();
  }, SOUND_REPEAT_MS);
}

/** True while the alarm sound repeats. */
export const soundRunning = (): boolean => timer !== undefined;
