// Conditional formats as data and their evaluation (pure): the eighteen rule types, the seven looks,
// and the look a cell gets from the rules over it. Range statistics are computed once per rule
// until `forgetStats` (the grid calls it after every paint).
import { lit, str, type CfRule, type Sheet, type Value } from './engine';
import type { CfLook } from './cellstyle';

/** Rule types in menu order: key, name, how many values it takes. */
export const CF_TYPES: readonly { k: string; label: string; vals: 0 | 1 | 2 }[] = [
  { k: 'gt', label: 'Lebih besar dari', vals: 1 },
  { k: 'lt', label: 'Lebih kecil dari', vals: 1 },
  { k: 'ge', label: 'Lebih besar atau sama dengan', vals: 1 },
  { k: 'le', label: 'Lebih kecil atau sama dengan', vals: 1 },
  { k: 'eq', label: 'Sama dengan', vals: 1 },
  { k: 'ne', label: 'Tidak sama dengan', vals: 1 },
  { k: 'bt', label: 'Di antara', vals: 2 },
  { k: 'tx', label: 'Teks berisi', vals: 1 },
  { k: 'dup', label: 'Nilai ganda (duplikat)', vals: 0 },
  { k: 'uniq', label: 'Nilai unik', vals: 0 },
  { k: 'top', label: 'N nilai terbesar', vals: 1 },
  { k: 'bot', label: 'N nilai terkecil', vals: 1 },
  { k: 'avgA', label: 'Di atas rata-rata', vals: 0 },
  { k: 'avgB', label: 'Di bawah rata-rata', vals: 0 },
  { k: 'blank', label: 'Sel kosong', vals: 0 },
  { k: 'nblank', label: 'Sel tidak kosong', vals: 0 },
  { k: 'bar', label: 'Bilah data', vals: 0 },
  { k: 'scale', label: 'Skala warna (merah–kuning–hijau)', vals: 0 },
];

/** Preset looks of the dialog's "Tampilan" list. */
export const CF_LOOKS: readonly { label: string; st: NonNullable<CfRule['st']> }[] = [
  { label: 'Isian merah muda, teks merah tua', st: { bg: '#ffc7ce', c: '#9c0006' } },
  { label: 'Isian kuning, teks cokelat', st: { bg: '#ffeb9c', c: '#9c5700' } },
  { label: 'Isian hijau, teks hijau tua', st: { bg: '#c6efce', c: '#006100' } },
  { label: 'Isian merah', st: { bg: '#ff8080' } },
  { label: 'Teks merah', st: { c: '#c00000' } },
  { label: 'Teks merah tebal', st: { c: '#c00000', b: 1 } },
  { label: 'Isian biru muda', st: { bg: '#ddebf7' } },
];

export const BAR_COLOR = '#8fb4e3';
const SCALE = ['#f8696b', '#ffeb84', '#63be7b'] as const;
const STAT_ROWS = 20001, STAT_COLS = 201;

/** Figures over a rule's range. */
interface Stats { nums: number[]; mean: number; texts: Map<string, number> }

let stats = new WeakMap<CfRule, Stats>();
/** Forgets the figures (after a paint, so the next one sees the values as they are then). */
export function forgetStats(): void { stats = new WeakMap(); }

const isEmpty = (v: Value): boolean => v === null || v === '';
const lower = (v: Value): string => str(v).toLowerCase();

function statsOf(rule: CfRule, sh: Sheet, val: (r: number, c: number) => Value): Stats {
  const had = stats.get(rule);
  if (had) return had;
  const [r1, c1, r2, c2] = rule.r;
  const nums: number[] = [];
  const texts = new Map<string, number>();
  const re = Math.min(r2, r1 + STAT_ROWS - 1), ce = Math.min(c2, c1 + STAT_COLS - 1);
  for (let r = r1; r <= re; r++) {
    for (let c = c1; c <= ce; c++) {
      if (!sh.cells[r + ',' + c]) continue;
      const v = val(r, c);
      if (isEmpty(v)) continue;
      if (typeof v === 'number') nums.push(v);
      const t = lower(v);
      texts.set(t, (texts.get(t) ?? 0) + 1);
    }
  }
  nums.sort((a, b) => a - b);
  const mean = nums.length ? nums.reduce((a, b) => a + b, 0) / nums.length : 0;
  const st = { nums, mean, texts };
  stats.set(rule, st);
  return st;
}

/** The mix of two colours #rrggbb at t (0 gives a, 1 gives b). */
export function mix(a: string, b: string, t: number): string {
  const ch = (s: string, i: number) => parseInt(s.slice(1 + 2 * i, 3 + 2 * i), 16);
  let out = '#';
  for (let i = 0; i < 3; i++) out += Math.round(ch(a, i) * (1 - t) + ch(b, i) * t).toString(16).padStart(2, '0');
  return out;
}

/** Whether rule `t` matches value v (n its number) given A, B and the range's figures. */
function test(rule: CfRule, v: Value, get: () => Stats): boolean {
  const n = typeof v === 'number' ? v : null;
  const A = lit(rule.a ?? ''), B = lit(rule.b ?? '');
  const a = rule.a ?? '';
  switch (rule.t) {
    case 'gt': return n !== null && typeof A === 'number' && n > A;
    case 'lt': return n !== null && typeof A === 'number' && n < A;
    case 'ge': return n !== null && typeof A === 'number' && n >= A;
    case 'le': return n !== null && typeof A === 'number' && n <= A;
    case 'eq': return !isEmpty(v) && (typeof A === 'number' ? n === A : lower(v) === a.toLowerCase());
    case 'ne': return !isEmpty(v) && (typeof A === 'number' ? n !== A : lower(v) !== a.toLowerCase());
    case 'bt': return n !== null && typeof A === 'number' && typeof B === 'number' && n >= Math.min(A, B) && n <= Math.max(A, B);
    case 'tx': return !isEmpty(v) && a !== '' && lower(v).includes(a.toLowerCase());
    case 'dup': case 'uniq': {
      if (isEmpty(v)) return false;
      const k = get().texts.get(lower(v)) ?? 0;
      return rule.t === 'dup' ? k > 1 : k === 1;
    }
    case 'top': case 'bot': {
      if (n === null) return false;
      const nums = get().nums;
      if (!nums.length) return false;
      const N = Math.max(1, Math.round(Number(A)) || 10);
      return rule.t === 'top' ? n >= nums[Math.max(0, nums.length - N)] : n <= nums[Math.min(nums.length - 1, N - 1)];
    }
    case 'avgA': case 'avgB': {
      if (n === null) return false;
      const s = get();
      if (!s.nums.length) return false;
      return rule.t === 'avgA' ? n > s.mean : n < s.mean;
    }
    case 'blank': return isEmpty(v);
    case 'nblank': return !isEmpty(v);
  }
  return false;
}

/** The look the rules of sheet `sh` give cell (r, c); null when none applies. `val` reads values. */
export function cfLookAt(sh: Sheet, r: number, c: number, val: (r: number, c: number) => Value): CfLook | null {
  let look: CfLook | null = null;
  let v: Value | undefined;
  for (const rule of sh.cf) {
    const [r1, c1, r2, c2] = rule.r;
    if (r < r1 || r > r2 || c < c1 || c > c2) continue;
    if (v === undefined) v = sh.cells[r + ',' + c] ? val(r, c) : null;
    const get = () => statsOf(rule, sh, val);
    if (rule.t === 'bar' || rule.t === 'scale') {
      if (typeof v !== 'number') continue;
      const { nums } = get();
      if (!nums.length) continue;
      const lo = nums[0], hi = nums[nums.length - 1];
      look ??= {};
      if (rule.t === 'bar') {
        if (look.bar) continue;
        const base = Math.min(0, lo), span = hi - base || 1;
        look.bar = { color: BAR_COLOR, pct: Math.round(Math.max(0, (v - base) / span) * 100) };
      } else if (!look.bg) {
        const mid = nums[Math.floor(nums.length / 2)];
        look.bg = v <= mid ? mix(SCALE[0], SCALE[1], mid === lo ? 1 : (v - lo) / (mid - lo)) : mix(SCALE[1], SCALE[2], hi === mid ? 1 : (v - mid) / (hi - mid));
      }
      continue;
    }
    if (!test(rule, v, get)) continue;
    look ??= {};
    const st = rule.st ?? {};
    if (st.bg && !look.bg) look.bg = st.bg;
    if (st.c && !look.c) look.c = st.c;
    if (st.b && !look.b) look.b = 1;
  }
  return look && (look.bg || look.c || look.b || look.bar) ? look : null;
}

/** Whether a blank-cell rule may paint cell (r, c), which holds no record. */
export function cfPaintsEmpty(sh: Sheet, r: number, c: number): boolean {
  return sh.cf.some((rule) => rule.t === 'blank' && r >= rule.r[0] && r <= rule.r[2] && c >= rule.r[1] && c <= rule.r[3]);
}
