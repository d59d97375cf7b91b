// Translating one text: exact rows, " · " parts, a number prefix, then the longest prefix key.
import { mapOf, keysFrom, onRows, ctx, type Lang } from './table';

let LANG: Lang = 'id';
const cache = new Map<string, string>();
onRows(() => cache.clear());

/** The interface language now in use. */
export function lang(): Lang { return LANG; }
/** The decimal sign of the interface language: the comma in Indonesian, the point in English and Malay. */
export function decimalSign(): ',' | '.' { return LANG === 'id' ? ',' : '.'; }

/** Sets the language used by `trS` (no page work; see `setLang`). */
export function useLang(l: Lang): void { if (l !== LANG) { LANG = l; cache.clear(); } }

const LATIN = /\p{Script=Latin}/u;
const EDGES = /^(\s*)([\s\S]*?)(\s*)$/;
const NUMPRE = /^([\d.,%×+-]+)(\s+)([\s\S]+)$/;
const AFTER_KEY = /[\s:(…“"]/;
const KEY_END = /[\s:(…]$/;

/** Translates a text into the current language; texts without a row stay as they are. With a context
 *  (`data-trc`), a row for that context wins. */
export function trS(text: string, context?: string | null): string {
  if (LANG === 'id' || !text) return text;
  if (context) {
    const m = EDGES.exec(text)!;
    const hit = mapOf(LANG)!.get(ctx(context, m[2]));
    if (hit !== undefined) return m[1] + hit + m[3];
  }
  const hit = cache.get(text);
  if (hit !== undefined) return hit;
  let out = text;
  const m = EDGES.exec(text)!;
  if (LATIN.test(m[2])) {
    const t = tr1(m[2], 0, mapOf(LANG)!);
    if (t != null) out = m[1] + t + m[3];
  }
  if (cache.size > 20000) cache.clear();
  cache.set(text, out);
  return out;
}

/** One lookup at a nesting depth; null when nothing is known for the text. */
export function tr1(text: string, depth: number, map: Map<string, string>): string | null {
  const exact = map.get(text);
  if (exact !== undefined) return exact;
  if (depth > 2) return null;
  if (text.includes(' · ')) {
    let changed = false;
    const parts = text.split(' · ').map((p) => {
      const t = tr1(p, depth + 1, map);
      if (t == null) return p;
      changed = true;
      return t;
    });
    return changed ? parts.join(' · ') : null;
  }
  const n = NUMPRE.exec(text);
  if (n) {
    const rest = tr1(n[3], depth + 1, map);
    return rest == null ? null : n[1] + n[2] + rest;
  }
  for (const key of keysFrom(text[0])) {
    if (key.length >= text.length || !text.startsWith(key)) continue;
    if (!AFTER_KEY.test(text[key.length]) && !KEY_END.test(key)) continue;
    const m = EDGES.exec(text.slice(key.length))!;
    const rest = m[2] ? tr1(m[2], depth + 1, map) ?? m[2] : '';
    return map.get(key)! + m[1] + rest + m[3];
  }
  return null;
}
