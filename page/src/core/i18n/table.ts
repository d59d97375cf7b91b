// The translation table: rows [Indonesian, English, Malay] from every area, the two maps built
// from them (a later row wins) and the prefix keys, longest first.

export type Row = readonly [string, string, string];

/** Joins a context to a text: a row keyed `ctx(c, text)` translates `text` only where an element with
 *  `data-trc="c"` holds it (one Indonesian word, two English ones: "Paragraf" the style, "Paragraf"
 *  the count). */
export const ctx = (c: string, text: string): string => c + '\u0004' + text;
export type Lang = 'id' | 'en' | 'ms';

/** Every row in the order it was added. */
export const I18N: Row[] = [];

let EN = new Map<string, string>();
let MS = new Map<string, string>();
/** Prefix keys (at least 3 characters), longest first; equal lengths in table order. */
export let TRKEYS: string[] = [];
// TRKEYS grouped by first character, each group keeping the global order.
let BYFIRST = new Map<string, string[]>();
let built = true;
const listeners: Array<() => void> = [];

/** Adds rows (a tool's own list); they win over earlier rows with the same key. */
export function addRows(rows: readonly Row[]): void {
  for (const r of rows) I18N.push(r);
  built = false;
  for (const f of listeners) f();
}

/** Called whenever rows are added (caches depending on the table reset). */
export function onRows(fn: () => void): void { listeners.push(fn); }

function build(): void {
  EN = new Map();
  MS = new Map();
  for (const [id, en, ms] of I18N) { EN.set(id, en); MS.set(id, ms); }
  const order = new Map<string, number>();
  I18N.forEach((r, i) => { if (!order.has(r[0])) order.set(r[0], i); });
  TRKEYS = [...order.keys()].filter((k) => k.length >= 3 && !k.includes('\u0004')).sort((a, b) => b.length - a.length || order.get(a)! - order.get(b)!);
  BYFIRST = new Map();
  for (const k of TRKEYS) {
    const g = BYFIRST.get(k[0]);
    if (g) g.push(k); else BYFIRST.set(k[0], [k]);
  }
  built = true;
}

/** The map for a language (null for Indonesian). */
export function mapOf(lang: Lang): Map<string, string> | null {
  if (!built) build();
  return lang === 'en' ? EN : lang === 'ms' ? MS : null;
}

/** Prefix keys that start with the given character, longest first. */
export function keysFrom(c: string): readonly string[] {
  if (!built) build();
  return BYFIRST.get(c) ?? [];
}

/** Forces the derived maps and key list to be current (tests read `TRKEYS`). */
export function buildTable(): void { if (!built) build(); }
