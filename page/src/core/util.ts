// Small helpers every part of the page uses.

const ESC: Record<string, string> = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' };

/** Text made safe to place inside HTML, in content or in a quoted attribute. */
export function esc(s: unknown): string {
  return String(s ?? '').replace(/[&<>"']/g, (c) => ESC[c]);
}

export interface Debounced<A extends unknown[]> {
  (...args: A): void;
  cancel(): void;
  flush(): void;
}

/** Runs `fn` `ms` after the last call; `flush` runs a pending call now. */
export function debounce<A extends unknown[]>(fn: (...args: A) => void, ms: number): Debounced<A> {
  let t: ReturnType<typeof setTimeout> | null = null;
  let last: A | null = null;
  const d = ((...args: A) => {
    last = args;
    if (t !== null) clearTimeout(t);
    t = setTimeout(() => { t = null; const a = last!; last = null; fn(...a); }, ms);
  }) as Debounced<A>;
  d.cancel = () => { if (t !== null) clearTimeout(t); t = null; last = null; };
  d.flush = () => { if (t === null) return; clearTimeout(t); t = null; const a = last!; last = null; fn(...a); };
  return d;
}

/** Deep copy through JSON: item data are plain JSON trees. */
export function clone<T>(v: T): T {
  return v === undefined ? v : JSON.parse(JSON.stringify(v));
}

/** A new id: up to 7 random base-36 characters. */
export function uid(): string {
  let s = '';
  while (!s) s = Math.random().toString(36).slice(2, 9);
  return s;
}

export function clamp(v: number, lo: number, hi: number): number {
  return v < lo ? lo : v > hi ? hi : v;
}

/** Integers from `a` up to but not including `b`. */
export function range(a: number, b?: number): number[] {
  if (b === undefined) { b = a; a = 0; }
  const out: number[] = [];
  for (let i = a; i < b; i++) out.push(i);
  return out;
}
