// Cell formats of an XLSX package: the theme's colours and, from the style part, one sheet style per entry of the
// cell formats (fonts, fills, borders, alignment, the number-format kinds).
import type { BorderW, NumFmt, Style } from '../engine/model';
import { FS_MAX, FS_MIN } from '../engine/limits';
import { PALETTE, THEME_ORDER, tinted } from './colors';
import { BUILTIN_CODES, nfOfCode, nfOfStyle } from './numfmt';
import { kid, kids, type El } from './xml';

/** The style of one cell format: `st` for every cell, `code` the format a number or formula cell takes from its
 *  number-format code, `paint` when it has a fill or borders (worth an empty cell of its own). */
export interface XfStyle { st: Style; code?: NumFmt; paint: boolean }

/** The theme's twelve colours as six hex digits each, in theme-index order. */
export function themeColors(theme: El | null): string[] {
  const scheme = theme ? findFirst(theme, 'clrScheme') : null;
  return THEME_ORDER.map((n) => {
    const first = kid(scheme, n)?.k[0];
    return first?.a.lastClr ?? first?.a.val ?? '000000';
  });
}

function findFirst(el: El, n: string): El | null {
  const stack = [el];
  while (stack.length) {
    const e = stack.pop()!;
    if (e.n === n) return e;
    for (let i = e.k.length - 1; i >= 0; i--) stack.push(e.k[i]);
  }
  return null;
}

/** A colour element as "#rrggbb": its rgb, else its theme colour, else its indexed colour, with the tint applied. */
export function colorOf(el: El | null, theme: readonly string[]): string | undefined {
  if (!el) return undefined;
  const a = el.a;
  let hex: string | undefined;
  if (a.rgb !== undefined) hex = a.rgb.slice(-6);
  else if (a.theme !== undefined) hex = theme[+a.theme];
  else if (a.indexed !== undefined) hex = PALETTE[+a.indexed];
  if (hex === undefined) return undefined;
  const t = Number(a.tint ?? 0);
  return tinted(hex, Number.isFinite(t) ? Math.max(-1, Math.min(1, t)) : 0);
}

const on = (el: El | null): boolean => !!el && el.a.val !== '0' && el.a.val !== 'false';
const FONT_NAME = /^[A-Za-z0-9_ .-]{1,40}$/;

function fontStyle(f: El | null, theme: readonly string[], st: Style): void {
  if (!f) return;
  if (on(kid(f, 'b'))) st.b = 1;
  if (on(kid(f, 'i'))) st.i = 1;
  const u = kid(f, 'u');
  if (u && u.a.val !== 'none') st.u = 1;
  if (on(kid(f, 'strike'))) st.st = 1;
  const sz = Number(kid(f, 'sz')?.a.val ?? 0);
  if (Number.isFinite(sz) && sz !== 0 && sz !== 11) st.fs = Math.max(FS_MIN, Math.min(FS_MAX, sz));
  const name = kid(f, 'name')?.a.val;
  if (name && name !== 'Calibri' && FONT_NAME.test(name)) st.ff = name;
  const c = colorOf(kid(f, 'color'), theme);
  if (c && c !== '#000000') st.c = c;
}

const BORDER_W: Readonly<Record<string, BorderW>> = {
  thin: 1, hair: 1, dotted: 1, dashed: 1, dashDot: 1, dashDotDot: 1,
  medium: 2, mediumDashed: 2, mediumDashDot: 2, mediumDashDotDot: 2, slantDashDot: 2, double: 3, thick: 4,
};
const SIDES: readonly [keyof NonNullable<Style['bo']>, string, string][] = [['l', 'left', 'start'], ['r', 'right', 'end'], ['t', 'top', 'top'], ['b', 'bottom', 'bottom']];

function borderStyle(b: El | null, st: Style): void {
  if (!b) return;
  const bo: NonNullable<Style['bo']> = {};
  for (const [key, a, alt] of SIDES) {
    const w = BORDER_W[(kid(b, a) ?? kid(b, alt))?.a.style ?? ''];
    if (w) bo[key] = w;
  }
  if (Object.keys(bo).length) st.bo = bo;
}

const H_ALIGN: Readonly<Record<string, Style['al']>> = {
  center: 'center', centerContinuous: 'center', right: 'right', left: 'left', justify: 'justify', distributed: 'justify',
};
const V_ALIGN: Readonly<Record<string, Style['va']>> = { top: 'top', center: 'middle', bottom: 'bottom' };

function alignStyle(al: El | null, st: Style): void {
  if (!al) return;
  const h = H_ALIGN[al.a.horizontal ?? ''];
  if (h) st.al = h;
  const v = V_ALIGN[al.a.vertical ?? ''];
  if (v) st.va = v;
  if (al.a.wrapText === '1' || al.a.wrapText === 'true') st.wr = 1;
}

/** One style per entry of the cell formats, in order. */
export function readXfs(styles: El | null, theme: readonly string[]): XfStyle[] {
  if (!styles) return [];
  const codes = new Map<number, string>();
  for (const nf of kids(kid(styles, 'numFmts'), 'numFmt')) codes.set(Number(nf.a.numFmtId), nf.a.formatCode ?? '');
  const fonts = kids(kid(styles, 'fonts'), 'font');
  const fills = kids(kid(styles, 'fills'), 'fill');
  const borders = kids(kid(styles, 'borders'), 'border');
  return kids(kid(styles, 'cellXfs'), 'xf').map((xf) => {
    const st: Style = {};
    fontStyle(fonts[Number(xf.a.fontId ?? 0)] ?? null, theme, st);
    const pf = kid(fills[Number(xf.a.fillId ?? -1)], 'patternFill');
    const pt = pf?.a.patternType;
    if (pf && pt && pt !== 'none' && pt !== 'gray125') {
      const bg = colorOf(kid(pf, 'fgColor'), theme);
      if (bg) st.bg = bg;
    }
    borderStyle(borders[Number(xf.a.borderId ?? -1)] ?? null, st);
    alignStyle(kid(xf, 'alignment'), st);
    const id = Number(xf.a.numFmtId ?? 0);
    const nf = nfOfStyle(id, codes.get(id));
    if (nf) st.nf = nf;
    const code = nf ? undefined : nfOfCode(codes.get(id) ?? BUILTIN_CODES[id]);
    return { st, ...(code ? { code } : {}), paint: !!(st.bg || st.bo) };
  });
}
