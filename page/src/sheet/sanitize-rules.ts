// Cleaning rules for workbook data from outside (stored items, project files, imports).
// A table of rules per member in the page core's rule format; the sheet's data hooks carry
// `SHEET_RULES` to the core.
import { COLOR, IDENT, NUM, PICTURE_URL, R, TEXT, clean, isObj, type Obj, type Rule, type Table } from '../core/guards';
import {
  CF_MAX, COLS_DEF, COLS_MAX, COLW_DEF, COLW_MAX, COLW_MIN, DV_MAX, FRZ_C_MAX, FRZ_R_MAX, FS_MAX, FS_MIN, IMGS_MAX,
  MAX_SHEETS, MERGES_MAX, MERGE_CELLS_MAX, NOTE_MAX, ROWH_DEF, ROWH_MAX, ROWH_MIN, ROWS_DEF, ROWS_MAX, SHEET_NAME_MAX,
} from './engine/limits';
import { fitRows, newSheet, type Sheet } from './engine/model';

const DIGITS = /^\d+$/;
const CELL_KEY = /^\d+,\d+$/;
const FONT = /^[A-Za-z0-9_ .-]{1,40}$/;
const NUM_FMTS = ['n0', 'n2', 'rp', 'pct', 'date', 'txt', 'dlong', 'time'] as const;
const CF_TYPES = ['gt', 'lt', 'ge', 'le', 'eq', 'ne', 'bt', 'tx', 'dup', 'uniq', 'top', 'bot', 'avgA', 'avgB', 'blank', 'nblank', 'bar', 'scale'];
const CHART_TYPES = ['bar', 'sbar', 'hbar', 'line', 'area', 'pie', 'radar'] as const;

const round = (v: unknown, def: number, lo: number, hi: number) => Math.min(hi, Math.max(lo, Math.round(NUM(v, def))));
const isQuad = (v: unknown): v is [number, number, number, number] =>
  Array.isArray(v) && v.length === 4 && v.every(x => Number.isInteger(x) && x >= 0) && v[2] >= v[0] && v[3] >= v[1];

/// A map with keys of digits only, each value cleaned by `val` (undefined drops the entry).
function digitMap<T>(v: unknown, val: (x: unknown) => T | undefined): Record<string, T> {
  const out: Record<string, T> = {};
  if (!isObj(v)) return out;
  for (const k of Object.keys(v)) {
    if (!DIGITS.test(k)) continue;
    const x = val(v[k]);
    if (x !== undefined) out[k] = x;
  }
  return out;
}

/// Border sides 1..4; the old `bd` flag means all four thin.
function borders(style: Obj): Obj | undefined {
  const src = isObj(style.bo) ? style.bo : style.bd ? { t: 1, b: 1, l: 1, r: 1 } : {};
  const out: Obj = {};
  for (const side of ['t', 'b', 'l', 'r']) {
    const w = src[side];
    if (w === 1 || w === 2 || w === 3 || w === 4) out[side] = w;
  }
  return Object.keys(out).length ? out : undefined;
}

export const STYLE_RULES: Table = {
  b: R.flag, i: R.flag, u: R.flag, st: R.flag, wr: R.flag,
  c: R.color, bg: R.color,
  al: R.oneOf(['left', 'center', 'right', 'justify']),
  va: R.oneOf(['top', 'middle', 'bottom']),
  nf: R.oneOf(NUM_FMTS),
  fs: v => (v === undefined || v === null || v === '' || v === false ? undefined : Math.min(FS_MAX, Math.max(FS_MIN, NUM(v, 11)))),
  ff: v => (typeof v === 'string' && FONT.test(v) ? v : undefined),
  bo: (_v, _out, src) => borders(src),
};

const cellRule = (v: unknown): Obj => {
  const src = isObj(v) ? v : {};
  const out: Obj = { v: TEXT(src.v, Infinity) };
  if (isObj(src.s)) {
    const s = clean(src.s, STYLE_RULES);
    if (Object.keys(s).length) out.s = s;
  }
  if (typeof src.n === 'string' && src.n !== '') out.n = src.n.slice(0, NOTE_MAX);
  return out;
};

// A chart whose source sheet was deleted keeps -1 (and its last image).
const CHART_RULES: Table = {
  R: v => {
    const o = isObj(v) ? v : {};
    return {
      si: round(o.si, 0, -1, 199), r1: round(o.r1, 0, 0, 99999), c1: round(o.c1, 0, 0, 999),
      r2: round(o.r2, 0, 0, 99999), c2: round(o.c2, 0, 0, 999),
    };
  },
  type: R.oneOf(CHART_TYPES, 'bar'),
  title: R.text(200),
  by: R.oneOf(['row', 'col'], 'col'),
  xt: R.text(80),
  yt: R.text(80),
  sn: v => (Array.isArray(v) ? v.slice(0, 50).map(x => (x === null || x === undefined ? null : TEXT(x, 80))) : undefined),
  sig: () => '',
};

const PICTURE_RULES: Table = {
  id: v => IDENT(v, 40),
  src: v => v as string,
  r: v => round(v, 0, 0, 99999),
  c: v => round(v, 0, 0, 999),
  dx: v => round(v, 0, 0, 5000),
  dy: v => round(v, 0, 0, 5000),
  w: v => round(v, 100, 8, 5000),
  h: v => round(v, 100, 8, 5000),
  ch: v => (isObj(v) && isObj(v.R) ? clean(v, CHART_RULES) : undefined),
};

const PS_RULES: Table = {
  sz: R.oneOf(['A4', 'F4', 'A5', 'Letter', 'Legal'], 'A4'),
  or: R.oneOf(['l', 'p'], 'p'),
  fit: R.oneOf(['w', 'p', ''], ''),
  rep: R.int(0, 0, 50),
  grid: R.bit,
  ctr: R.bit,
  mt: R.num(19, 0, 80), mb: R.num(19, 0, 80), ml: R.num(18, 0, 80), mr: R.num(18, 0, 80),
};

/// One sheet: a new sheet filled from the entry; `pos` is its 0-based position.
export function cleanSheet(v: unknown, pos: number): Sheet {
  const src = isObj(v) ? v : {};
  const name = TEXT(src.name, 10000).replace(/[[\]:*?/\\]/g, '').slice(0, SHEET_NAME_MAX) || 'Lembar' + (pos + 1);
  const sh = newSheet(name);
  sh.rows = Math.max(ROWS_DEF, round(src.rows, ROWS_DEF, 1, ROWS_MAX));
  sh.cols = Math.max(COLS_DEF, round(src.cols, COLS_DEF, 1, COLS_MAX));
  sh.colW = digitMap(src.colW, x => round(x, COLW_DEF, COLW_MIN, COLW_MAX));
  if (isObj(src.cells)) {
    for (const k of Object.keys(src.cells)) if (CELL_KEY.test(k)) sh.cells[k] = cellRule(src.cells[k]) as never;
  }
  fitRows(sh);
  sh.hr = digitMap(src.hr, x => (x ? 1 : undefined)) as Record<string, 1>;
  sh.hc = digitMap(src.hc, x => (x ? 1 : undefined)) as Record<string, 1>;
  const af = src.af;
  if (isObj(af) && Number.isInteger(af.r) && Number.isInteger(af.c1) && Number.isInteger(af.c2) && (af.c2 as number) >= (af.c1 as number)) {
    const crit = digitMap(af.crit, x => (Array.isArray(x) ? x.slice(0, 5000).map(t => TEXT(t, 500)) : undefined));
    sh.af = { r: af.r as number, c1: af.c1 as number, c2: af.c2 as number, crit };
  }
  if (Array.isArray(src.cf)) {
    for (const e of src.cf) {
      if (sh.cf.length >= CF_MAX) break;
      if (!isObj(e) || !isQuad(e.r) || !CF_TYPES.includes(e.t as string)) continue;
      const rule: Sheet['cf'][number] = { r: [...e.r], t: e.t as string, a: TEXT(e.a, 200), b: TEXT(e.b, 200) };
      const st = isObj(e.st) ? e.st : {};
      const look: { bg?: string; c?: string; b?: 1 } = {};
      const bg = COLOR(st.bg), c = COLOR(st.c);
      if (bg) look.bg = bg;
      if (c) look.c = c;
      if (st.b) look.b = 1;
      rule.st = look;
      sh.cf.push(rule);
    }
  }
  if (Array.isArray(src.dv)) {
    for (const e of src.dv) {
      if (sh.dv.length >= DV_MAX) break;
      if (!isObj(e) || !isQuad(e.r) || !Array.isArray(e.l)) continue;
      sh.dv.push({ r: [...e.r], l: e.l.slice(0, 500).map(t => TEXT(t, 200)) });
    }
  }
  if (Array.isArray(src.imgs)) {
    const imgs = [];
    for (const e of src.imgs) {
      if (imgs.length >= IMGS_MAX) break;
      if (!isObj(e) || typeof e.src !== 'string' || !PICTURE_URL.basic.test(e.src)) continue;
      imgs.push(clean(e, PICTURE_RULES));
    }
    if (imgs.length) sh.imgs = imgs as never;
  }
  if (isObj(src.ps)) sh.ps = clean(src.ps, PS_RULES);
  sh.rowH = digitMap(src.rowH, x => round(x, ROWH_DEF, ROWH_MIN, ROWH_MAX));
  if (Array.isArray(src.merges)) {
    for (const m of src.merges) {
      if (sh.merges.length >= MERGES_MAX) break;
      if (!isQuad(m) || m[2] >= sh.rows || m[3] >= sh.cols) continue;
      if ((m[2] - m[0] + 1) * (m[3] - m[1] + 1) > MERGE_CELLS_MAX) continue;
      // A one-cell block merges nothing.
      if (m[0] === m[2] && m[1] === m[3]) continue;
      sh.merges.push([m[0], m[1], m[2], m[3]]);
    }
  }
  if (isObj(src.frz)) {
    const r = round(src.frz.r, 0, 0, FRZ_R_MAX), c = round(src.frz.c, 0, 0, FRZ_C_MAX);
    if (r || c) sh.frz = { r, c };
  }
  // The program's own default names keep following the interface language.
  if (src.dn === 1 && /^(lembar|sheet|helaian)\d+$/i.test(sh.name)) sh.dn = 1;
  return sh;
}

const sheetsRule: Rule<Sheet[]> = v => {
  const list = Array.isArray(v) ? v.slice(0, MAX_SHEETS) : [];
  const out = list.map((e, i) => cleanSheet(e, i));
  return out.length ? out : [Object.assign(newSheet('Lembar1'), { dn: 1 as const })];
};

/// The workbook table, member by member in this order.
export const SHEET_RULES: Table = {
  file: R.path,
  title: R.text(200),
  sheets: sheetsRule,
  active: (v, out) => round(v, 0, 0, (out.sheets as Sheet[]).length - 1),
  nogrid: v => (v === 1 ? 1 : undefined),
};
