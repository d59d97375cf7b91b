// Numbers of a chart: reading cell values as numbers, the value scale, and the compact axis labels.

/** Reads a cell value as a chart number: numbers as they are, texts in the common written forms
 *  (Indonesian or English grouping, "Rp", a trailing "%"); null when it is no number. */
export function chNum(v: unknown): number | null {
  if (typeof v === 'number') return Number.isFinite(v) ? v : null;
  if (typeof v !== 'string') return null;
  let t = v.trim().replace(/^rp\.?/i, '').replace(/\s+/g, '');
  const pct = t.endsWith('%');
  if (pct) t = t.slice(0, -1);
  let neg = false;
  if (/^[-−]/.test(t)) { neg = true; t = t.slice(1); }
  if (/^\d{1,3}(\.\d{3})+(,\d+)?$/.test(t)) t = t.replace(/\./g, '').replace(',', '.');
  else if (/^\d+,\d+$/.test(t)) t = t.replace(',', '.');
  else if (/^\d{1,3}(,\d{3})+(\.\d+)?$/.test(t)) t = t.replace(/,/g, '');
  if (!/^(\d+\.?\d*|\.\d+)$/.test(t)) return null;
  const n = (neg ? -1 : 1) * parseFloat(t);
  if (!Number.isFinite(n)) return null;
  return pct ? n / 100 : n;
}

/** The round step at or above x: 1, 2, 2.5, 5 or 10 times a power of ten. */
export function niceStep(x: number): number {
  const e = 10 ** Math.floor(Math.log10(x > 0 ? x : 1));
  for (const m of [1, 2, 2.5, 5, 10]) if (m >= x / e) return m * e;
  return 10 * e;
}

export interface Scale { min: number; max: number; step: number }

/** The value axis for a set of values (stacked charts pass their stack sums), 0 always included. */
export function scaleOf(lo: number, hi: number): Scale {
  let min = Math.min(0, lo), max = Math.max(0, hi);
  if (!Number.isFinite(min) || !Number.isFinite(max)) { min = 0; max = 1; }
  if (max === min) max = min + 1;
  const step = niceStep((max - min) / 5);
  return {
    min: Math.floor(min / step + 1e-9) * step,
    max: Math.ceil(max / step - 1e-9) * step,
    step,
  };
}

/** The values at every step from min to max. */
export function ticks(s: Scale): number[] {
  const n = Math.round((s.max - s.min) / s.step);
  const out: number[] = [];
  for (let i = 0; i <= n && i <= 1000; i++) out.push(+(s.min + i * s.step).toPrecision(12));
  return out;
}

const UNITS: readonly [number, string][] = [[1e12, 'T'], [1e9, 'M'], [1e6, 'jt'], [1e3, 'rb']];

/** One decimal at most, with the decimal comma; no "-0". */
function oneDec(v: number): string {
  const r = Math.round(v * 10) / 10;
  return (Object.is(r, -0) ? 0 : r).toString().replace('.', ',');
}

/** The Indonesian compact form of an axis number: "1,5 rb", "2 jt", "0,5", "-300". */
export function compact(v: number): string {
  const a = Math.abs(v), sign = v < 0 ? '-' : '';
  for (let i = 0; i < UNITS.length; i++) {
    const [u, name] = UNITS[i];
    if (a < u) continue;
    const r = Math.round(a / u * 10) / 10;
    // 999 950 is "1 jt", not "1000 rb".
    if (r >= 1000 && i > 0) return sign + oneDec(r / 1000) + ' ' + UNITS[i - 1][1];
    return sign + oneDec(a / u) + ' ' + name;
  }
  const r = Math.round(a * 10) / 10;
  if (r >= 1000) return sign + '1 rb';
  return r === 0 ? '0' : sign + oneDec(a);
}
