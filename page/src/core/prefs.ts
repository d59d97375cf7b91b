// Interface preferences in local storage; a storage failure keeps the value for this page's life only.
const mem = new Map<string, string>();

export function prefGet(key: string): string | null {
  try {
    const v = localStorage.getItem(key);
    if (v != null) return v;
  } catch { /* storage unavailable */ }
  return mem.get(key) ?? null;
}

export function prefSet(key: string, value: string): void {
  mem.set(key, value);
  try { localStorage.setItem(key, value); } catch { /* storage unavailable: kept in memory */ }
}
