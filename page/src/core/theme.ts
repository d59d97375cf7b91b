// Colour theme: light (default), dark, or following the system.
import { prefGet, prefSet } from './prefs';

export type Theme = 'light' | 'dark' | 'auto';
export const THEME_KEY = 'tlm-theme';

function norm(v: unknown): Theme { return v === 'dark' || v === 'auto' ? v : 'light'; }

/** The stored theme (light when none or unknown). */
export function getTheme(): Theme { return norm(prefGet(THEME_KEY)); }

/** Applies and stores a theme. */
export function applyTheme(v: string): void {
  const t = norm(v);
  prefSet(THEME_KEY, t);
  setAttr(t);
}

function setAttr(t: Theme): void {
  const root = document.documentElement;
  if (t === 'auto') root.removeAttribute('data-theme'); else root.setAttribute('data-theme', t);
  if (fallback) rewriteAll();
}

/** Applies the stored theme; called before the first paint. */
export function initTheme(): void {
  fallback = !supportsPairs();
  setAttr(getTheme());
  if (fallback) {
    if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', rewriteAll, { once: true });
    matchMedia('(prefers-color-scheme: dark)').addEventListener('change', rewriteAll);
    new MutationObserver(rewriteAll).observe(document.documentElement, { attributes: true, attributeFilter: ['data-theme'] });
  }
}

// Engines that cannot pick a member of a light-dark() pair themselves get our style sheets rewritten.
let fallback = false;
function supportsPairs(): boolean {
  try { return typeof CSS !== 'undefined' && CSS.supports('color', 'light-dark(#000, #fff)'); } catch { return false; }
}

/** True when the dark member of each colour pair applies now. */
export function darkNow(): boolean {
  const t = document.documentElement.getAttribute('data-theme');
  if (t === 'dark') return true;
  if (t === 'light') return false;
  return matchMedia('(prefers-color-scheme: dark)').matches;
}

const originals = new WeakMap<HTMLStyleElement, string>();
function rewriteAll(): void {
  const dark = darkNow();
  document.querySelectorAll('style').forEach((st) => {
    let src = originals.get(st);
    if (src == null) {
      src = st.textContent ?? '';
      if (!src.includes('light-dark(')) return;
      originals.set(st, src);
    }
    const out = pickPairs(src, dark);
    if (st.textContent !== out) st.textContent = out;
  });
}

/** Replaces every light-dark(a, b) in CSS text with a or b (nested brackets kept whole). */
export function pickPairs(css: string, dark: boolean): string {
  const key = 'light-dark(';
  let out = '';
  let i = 0;
  for (;;) {
    const j = css.indexOf(key, i);
    if (j < 0) return out + css.slice(i);
    out += css.slice(i, j);
    let k = j + key.length, depth = 1, comma = -1;
    for (; k < css.length && depth > 0; k++) {
      const c = css[k];
      if (c === '(') depth++;
      else if (c === ')') depth--;
      else if (c === ',' && depth === 1 && comma < 0) comma = k;
    }
    if (depth > 0 || comma < 0) return out + css.slice(j); // malformed: leave the rest alone
    const a = css.slice(j + key.length, comma).trim();
    const b = css.slice(comma + 1, k - 1).trim();
    out += pickPairs(dark ? b : a, dark);
    i = k;
  }
}
