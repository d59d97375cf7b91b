// The fill handle's rules: number series, series from built-in lists (months, days, quarters,
// ordinals) and numbered texts, else copies with formulas moved. Pure: gives the records to write.
import { numStr, lit } from './engine/values';
import { shiftF } from './engine/refs';
import type { Cell, Quad, Sheet, Style } from './engine/model';

export type Lang = 'id' | 'en' | 'ms';

/** Built-in lists in table order, each with its language. */
export const FILL_LISTS: readonly (readonly [Lang, readonly string[]])[] = [
  ['id', 'Januari Februari Maret April Mei Juni Juli Agustus September Oktober November Desember'.split(' ')],
  ['ms', 'Januari Februari Mac April Mei Jun Julai Ogos September Oktober November Disember'.split(' ')],
  ['en', 'January February March April May June July August September October November December'.split(' ')],
  ['id', 'Jan Feb Mar Apr Mei Jun Jul Agu Sep Okt Nov Des'.split(' ')],
  ['id', 'Jan Feb Mar Apr Mei Jun Jul Ags Sep Okt Nov Des'.split(' ')],
  ['ms', 'Jan Feb Mac Apr Mei Jun Jul Ogo Sep Okt Nov Dis'.split(' ')],
  ['en', 'Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec'.split(' ')],
  ['id', 'Senin Selasa Rabu Kamis Jumat Sabtu Minggu'.split(' ')],
  ['id', "Senin Selasa Rabu Kamis Jum'at Sabtu Minggu".split(' ')],
  ['ms', 'Isnin Selasa Rabu Khamis Jumaat Sabtu Ahad'.split(' ')],
  ['en', 'Monday Tuesday Wednesday Thursday Friday Saturday Sunday'.split(' ')],
  ['id', 'Sen Sel Rab Kam Jum Sab Min'.split(' ')],
  ['ms', 'Isn Sel Rab Kha Jum Sab Ahd'.split(' ')],
  ['en', 'Mon Tue Wed Thu Fri Sat Sun'.split(' ')],
  ['id', ['Triwulan I', 'Triwulan II', 'Triwulan III', 'Triwulan IV']],
  ['id', ['Semester Ganjil', 'Semester Genap']],
  ['en', 'Q1 Q2 Q3 Q4'.split(' ')],
  ['id', 'Pertama Kedua Ketiga Keempat Kelima Keenam Ketujuh Kedelapan Kesembilan Kesepuluh'.split(' ')],
  ['ms', 'Pertama Kedua Ketiga Keempat Kelima Keenam Ketujuh Kelapan Kesembilan Kesepuluh'.split(' ')],
  ['en', 'First Second Third Fourth Fifth Sixth Seventh Eighth Ninth Tenth'.split(' ')],
];

const EPS = 1e-9;
const mod = (a: number, n: number) => ((a % n) + n) % n;
const isFormula = (v: string) => v.length > 1 && v[0] === '=';
const styleCopy = (c: Cell | undefined): Style | undefined => (c?.s ? JSON.parse(JSON.stringify(c.s)) as Style : undefined);
const withStyle = (v: string, from: Cell | undefined): Cell => { const s = styleCopy(from); return s ? { v, s } : { v }; };

/** The k-th target (from 1) of a line: its text, or null when the line is no series. */
type Series = (k: number) => string;

/** Number series: two or more plain numeric sources with a constant step. */
function numberSeries(src: (Cell | undefined)[], fwd: boolean): Series | null {
  if (src.length < 2) return null;
  const xs: number[] = [];
  for (const c of src) {
    if (!c || isFormula(c.v)) return null;
    const x = lit(c.v);
    if (typeof x !== 'number') return null;
    xs.push(x);
  }
  const step = xs[1] - xs[0];
  for (let i = 2; i < xs.length; i++) if (Math.abs(xs[i] - xs[i - 1] - step) > EPS) return null;
  const first = xs[0], last = xs[xs.length - 1];
  return (k) => numStr(fwd ? last + step * k : first - step * k);
}

/** The letter case of `model` applied to a list item. */
function caseLike(model: string, item: string): string {
  if (model.length > 1 && model === model.toUpperCase() && model !== model.toLowerCase()) return item.toUpperCase();
  if (model === model.toLowerCase() && model !== model.toUpperCase()) return item.toLowerCase();
  return item;
}

function listSeries(texts: string[], fwd: boolean, lang: Lang): Series | null {
  const order = [...FILL_LISTS.filter(([l]) => l === lang), ...FILL_LISTS.filter(([l]) => l !== lang)];
  for (const [, list] of order) {
    const n = list.length;
    const idx = texts.map((t) => list.findIndex((it) => it.toLowerCase() === t.toLowerCase()));
    if (idx.some((i) => i < 0)) continue;
    let step = 1;
    if (idx.length > 1) {
      step = mod(idx[1] - idx[0], n) || n;
      if (idx.some((v, i) => i > 0 && mod(v - idx[i - 1], n) !== mod(step, n))) continue;
    }
    const first = idx[0], last = idx[idx.length - 1];
    const model = fwd ? texts[texts.length - 1] : texts[0];
    return (k) => caseLike(model, list[mod(fwd ? last + step * k : first - step * k, n)]);
  }
  return null;
}

const NUMBERED = /^(.*?)(\d+)(\D*)$/s;

function numberedSeries(texts: string[], fwd: boolean): Series | null {
  const parts = texts.map((t) => NUMBERED.exec(t));
  if (parts.some((p) => !p)) return null;
  const [, pre, d0, suf] = parts[0]!;
  if (pre === '' && suf === '') return null;
  if (parts.some((p) => p![1] !== pre || p![3] !== suf)) return null;
  const ns = parts.map((p) => Number(p![2]));
  if (ns.some((x) => !Number.isSafeInteger(x))) return null;
  const step = ns.length > 1 ? ns[1] - ns[0] : 1;
  if (ns.some((x, i) => i > 0 && x - ns[i - 1] !== step)) return null;
  const width = d0.length > 1 && d0[0] === '0' ? d0.length : 0;
  const first = ns[0], last = ns[ns.length - 1];
  return (k) => pre + String(Math.max(0, fwd ? last + step * k : first - step * k)).padStart(width, '0') + suf;
}

function textSeries(src: (Cell | undefined)[], fwd: boolean, lang: Lang): Series | null {
  const texts: string[] = [];
  for (const c of src) {
    const t = c?.v.trim() ?? '';
    if (!c || t === '' || isFormula(c.v) || typeof lit(c.v) !== 'string') return null;
    texts.push(t);
  }
  return listSeries(texts, fwd, lang) ?? numberedSeries(texts, fwd);
}

/**
 * The records a fill writes (key → record, null to remove) from `src` to `tgt`, which extends the
 * source in one direction. Each line (a column of a vertical fill, a row of a horizontal one) is
 * filled on its own, from the source outward.
 */
export function fillCells(sh: Sheet, src: Quad, tgt: Quad, lang: Lang): Map<string, Cell | null> {
  const out = new Map<string, Cell | null>();
  const [sr1, sc1, sr2, sc2] = src, [tr1, tc1, tr2, tc2] = tgt;
  const vertical = tr1 !== sr1 || tr2 !== sr2;
  const fwd = vertical ? tr2 > sr2 : tc2 > sc2;
  const at = (r: number, c: number) => sh.cells[r + ',' + c];
  const [a1, a2] = vertical ? [sc1, sc2] : [sr1, sr2]; // lines
  const [s1, s2] = vertical ? [sr1, sr2] : [sc1, sc2]; // source along the fill
  const count = fwd ? (vertical ? tr2 : tc2) - s2 : s1 - (vertical ? tr1 : tc1);
  const h = s2 - s1 + 1;
  for (let line = a1; line <= a2; line++) {
    const cellAt = (p: number) => (vertical ? at(p, line) : at(line, p));
    const src = Array.from({ length: h }, (_, i) => cellAt(s1 + i));
    const series = numberSeries(src, fwd) ?? textSeries(src, fwd, lang);
    const nearest = fwd ? src[h - 1] : src[0];
    for (let k = 1; k <= count; k++) {
      const p = fwd ? s2 + k : s1 - k;
      const key = vertical ? p + ',' + line : line + ',' + p;
      if (series) { out.set(key, withStyle(series(k), nearest)); continue; }
      const i = fwd ? (k - 1) % h : h - 1 - ((k - 1) % h);
      const from = src[i];
      if (!from) { out.set(key, null); continue; }
      const copy = JSON.parse(JSON.stringify(from)) as Cell;
      if (isFormula(copy.v)) {
        const d = p - (s1 + i);
        copy.v = vertical ? shiftF(copy.v, d, 0) : shiftF(copy.v, 0, d);
      }
      out.set(key, copy);
    }
  }
  return out;
}

/** The fill target while the handle is dragged to (r, c): the source extended in one direction,
 *  tested down, up, right, left; null when the pointer is inside the source. */
export function fillTarget(src: Quad, r: number, c: number): Quad | null {
  const [r1, c1, r2, c2] = src;
  if (r > r2) return [r1, c1, r, c2];
  if (r < r1) return [r, c1, r2, c2];
  if (c > c2) return [r1, c1, r2, c];
  if (c < c1) return [r1, c, r2, c2];
  return null;
}
