// DrawingML colours: the theme's scheme, the four colour kinds, the lightness modifiers and alpha.
import { kid, kids, attr, num } from './xml';

/** Scheme name → six hex digits. */
export type Scheme = Record<string, string>;

const SCHEME_NAMES = ['dk1', 'lt1', 'dk2', 'lt2', 'accent1', 'accent2', 'accent3', 'accent4', 'accent5', 'accent6', 'hlink', 'folHlink'];
const ALIAS: Record<string, string> = { tx1: 'dk1', bg1: 'lt1', tx2: 'dk2', bg2: 'lt2' };
const PRESET: Record<string, string> = { black: '000000', white: 'FFFFFF', red: 'FF0000' };
const HEX6 = /^[0-9a-f]{6}$/i;

/** The colour scheme of a theme's clrScheme element. */
export function readScheme(clrScheme: Element | null): Scheme {
  const out: Scheme = {};
  for (const c of kids(clrScheme)) {
    if (!SCHEME_NAMES.includes(c.localName)) continue;
    const srgb = kid(c, 'srgbClr'), sys = kid(c, 'sysClr');
    const v = srgb ? attr(srgb, 'val') : sys ? attr(sys, 'lastClr') ?? '000000' : null;
    if (v && HEX6.test(v)) out[c.localName] = v;
  }
  return out;
}

/** The base value of a colour element, before modifiers; null for "phClr" and unknown kinds. */
function base(c: Element, scheme: Scheme): string | null {
  switch (c.localName) {
    case 'srgbClr': return attr(c, 'val');
    case 'sysClr': return attr(c, 'lastClr') ?? '000000';
    case 'prstClr': return PRESET[attr(c, 'val') ?? ''] ?? '000000';
    case 'schemeClr': {
      const v = attr(c, 'val') ?? '';
      if (v === 'phClr') return null;
      return scheme[ALIAS[v] ?? v] ?? '000000';
    }
    default: return null;
  }
}

const COLOR_KINDS = new Set(['srgbClr', 'sysClr', 'prstClr', 'schemeClr']);

/** The colour element inside `holder` (a solidFill, a gradient stop, a reference). */
export const colorEl = (holder: Element | null): Element | null =>
  holder ? kids(holder).find((c) => COLOR_KINDS.has(c.localName)) ?? null : null;

function toHsl(r: number, g: number, b: number): [number, number, number] {
  const max = Math.max(r, g, b), min = Math.min(r, g, b), l = (max + min) / 2;
  if (max === min) return [0, 0, l];
  const d = max - min;
  const s = l > 0.5 ? d / (2 - max - min) : d / (max + min);
  const h = max === r ? (g - b) / d + (g < b ? 6 : 0) : max === g ? (b - r) / d + 2 : (r - g) / d + 4;
  return [h / 6, s, l];
}

function fromHsl(h: number, s: number, l: number): [number, number, number] {
  if (s === 0) return [l, l, l];
  const q = l < 0.5 ? l * (1 + s) : l + s - l * s, p = 2 * l - q;
  const f = (t: number) => {
    if (t < 0) t += 1;
    if (t > 1) t -= 1;
    if (t < 1 / 6) return p + (q - p) * 6 * t;
    if (t < 1 / 2) return q;
    if (t < 2 / 3) return p + (q - p) * (2 / 3 - t) * 6;
    return p;
  };
  return [f(h + 1 / 3), f(h), f(h - 1 / 3)];
}

/** The colour of a colour element as "#rrggbb", lightness modifiers applied; null when it has none. */
export function colorOf(c: Element | null, scheme: Scheme): string | null {
  if (!c) return null;
  const v = base(c, scheme);
  if (!v || !HEX6.test(v)) return null;
  let [r, g, b] = [0, 2, 4].map((i) => parseInt(v.slice(i, i + 2), 16) / 255);
  const mods = kids(c).filter((m) => ['lumMod', 'lumOff', 'tint', 'shade'].includes(m.localName));
  if (mods.length) {
    const hsl = toHsl(r, g, b);
    let L = hsl[2];
    for (const m of mods) {
      const x = num(m, 'val', 100000) / 100000;
      if (m.localName === 'lumMod') L *= x;
      else if (m.localName === 'lumOff') L += x;
      else if (m.localName === 'tint') L += (1 - L) * (1 - x);
      else L *= x;
    }
    [r, g, b] = fromHsl(hsl[0], hsl[1], Math.min(1, Math.max(0, L)));
  }
  return '#' + [r, g, b].map((x) => Math.round(x * 255).toString(16).padStart(2, '0')).join('');
}

/** Alpha of a colour element, 0–1 (1 when it has none). */
export function alphaOf(c: Element | null): number {
  const a = kid(c, 'alpha');
  return a ? Math.min(1, Math.max(0, num(a, 'val', 100000) / 100000)) : 1;
}

/** The colour held by `holder` (solidFill, a reference, a stop). */
export const colorIn = (holder: Element | null, scheme: Scheme): string | null => colorOf(colorEl(holder), scheme);
