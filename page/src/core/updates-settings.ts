// The update preferences kept in the shell's "settings.json": their defaults, reading them from
// the stored text, and writing back only what this window changed.

export type UpdMode = 'auto' | 'ask' | 'manual';
export type UpdWhen = 'open' | 'hourly' | 'daily' | 'weekly';

export interface UpdSettings {
  mode: UpdMode;
  when: UpdWhen;
  /** "HH:MM", local time, for daily and weekly checks. */
  time: string;
  /** Weekday of weekly checks, Sunday = 0. */
  day: number;
  beta: boolean;
  /** The version the user chose to skip (content and shell offers alike). */
  skip: string;
  /** Milliseconds since the epoch of the last check that reached the content manifest. */
  last_check: number;
  /** Release notes of the last downloaded content bundle. */
  last_notes: string;
}

export const UPD_DEFAULT: Readonly<UpdSettings> = Object.freeze({
  mode: 'ask', when: 'open', time: '12:00', day: 1, beta: false, skip: '', last_check: 0, last_notes: '',
});

const MODES: readonly string[] = ['auto', 'ask', 'manual'];
const WHENS: readonly string[] = ['open', 'hourly', 'daily', 'weekly'];
export const TIME_RE = /^([01]\d|2[0-3]):([0-5]\d)$/;

// Each member with the test its stored value must pass; a value that fails keeps the default.
const VALID: { [K in keyof UpdSettings]: (v: unknown) => boolean } = {
  mode: (v) => typeof v === 'string' && MODES.includes(v),
  when: (v) => typeof v === 'string' && WHENS.includes(v),
  time: (v) => typeof v === 'string' && TIME_RE.test(v),
  day: (v) => Number.isInteger(v) && (v as number) >= 0 && (v as number) <= 6,
  beta: (v) => typeof v === 'boolean',
  skip: (v) => typeof v === 'string',
  last_check: (v) => typeof v === 'number' && Number.isFinite(v) && v >= 0,
  last_notes: (v) => typeof v === 'string',
};
export const SETTING_KEYS = Object.keys(VALID) as (keyof UpdSettings)[];

/** The stored text as an object (anything else counts as empty). */
export function storedObject(text: unknown): Record<string, unknown> {
  if (typeof text !== 'string') return {};
  try {
    const v: unknown = JSON.parse(text);
    return v && typeof v === 'object' && !Array.isArray(v) ? v as Record<string, unknown> : {};
  } catch {
    return {};
  }
}

/** The defaults overlaid with the stored members that are valid. */
export function settingsOf(stored: Record<string, unknown>): UpdSettings {
  const out: UpdSettings = { ...UPD_DEFAULT };
  for (const k of SETTING_KEYS) {
    if (VALID[k](stored[k])) (out as unknown as Record<string, unknown>)[k] = stored[k];
  }
  return out;
}

/** What to store: the file as it is now, with only the members this window changed since it last
 *  read or wrote them (`base`) set to its own values. Another window's change to another member,
 *  and members this page does not know, stay as stored. */
export function mergeSettings(stored: Record<string, unknown>, base: UpdSettings, mine: UpdSettings): Record<string, unknown> {
  const out: Record<string, unknown> = { ...stored };
  for (const k of SETTING_KEYS) {
    if (mine[k] !== base[k]) out[k] = mine[k];
  }
  return out;
}
