// A shape's text body as the deck's rich text: paragraphs, lists, runs with their bold, italic,
// underline, size, colour and font; the box's size, alignment, anchor, wrapping and line height.
import { esc } from '../../core/util';
import { fontCSS } from '../../core/edit';
import { fontPx, r2 } from './geo';
import { colorIn } from './color';
import { all, at, attr, kid, kids, num, on } from './xml';
import { isTitleKey, level1, level1Size, masterStyle, type PhKey, type TreeCtx } from './readctx';

export interface TextOut {
  html: string;
  fs: number;
  al: 'left' | 'center' | 'right' | 'justify';
  va?: 'top' | 'middle' | 'bottom';
  nw?: 1;
  lh?: number;
  /** Colour of the first run that sets one. */
  c?: string;
  /** A typeface every run names. */
  font?: string;
}

interface Run { text: string; br?: boolean; b?: boolean; i?: boolean; u?: boolean; sz: number; color?: string; font?: string }
interface Para { runs: Run[]; al?: string; list?: 'ul' | 'ol' }

const ALIGN: Record<string, TextOut['al']> = { ctr: 'center', r: 'right', just: 'justify', l: 'left' };
const ANCHOR: Record<string, TextOut['va']> = { ctr: 'middle', b: 'bottom', t: 'top' };

/** Where a text body's defaults come from, nearest first: its own list style, the layout's and the
 *  master's placeholder, the master's text style. */
interface Sources { lists: (Element | null)[]; bodies: Element[] }

function sources(ctx: TreeCtx, body: Element, key: PhKey | null, phs: Element[]): Sources {
  const bodies = [body, ...phs.map((p) => kid(p, 'txBody')).filter((b): b is Element => !!b)];
  return { lists: [...bodies.map((b) => kid(b, 'lstStyle')), masterStyle(ctx, key)], bodies };
}

function readRun(r: Element, ctx: TreeCtx, base: number): Run | null {
  const t = kid(r, 't');
  const text = t?.textContent ?? '';
  if (!text) return null;
  const pr = kid(r, 'rPr');
  const u = attr(pr, 'u');
  // A typeface name goes into a style: nothing in it may end the name or the declaration.
  const latin = attr(kid(pr, 'latin'), 'typeface')?.replace(/["'\\<>;{}]/g, '').slice(0, 60) || null;
  return {
    text,
    b: on(attr(pr, 'b')), i: on(attr(pr, 'i')), u: !!u && u !== 'none',
    sz: num(pr, 'sz', base),
    color: colorIn(kid(pr, 'solidFill'), ctx.theme.scheme) ?? undefined,
    font: latin && !latin.startsWith('+') ? latin : undefined,
  };
}

function readParas(body: Element, ctx: TreeCtx, bodyPh: boolean, base: number): Para[] {
  const out: Para[] = [];
  for (const p of kids(body, 'p')) {
    const pr = kid(p, 'pPr');
    const para: Para = { runs: [], al: attr(pr, 'algn') ?? undefined };
    if (kid(pr, 'buAutoNum')) para.list = 'ol';
    else if (kid(pr, 'buChar') || (bodyPh && !kid(pr, 'buNone'))) para.list = 'ul';
    for (const c of kids(p)) {
      if (c.localName === 'br') para.runs.push({ text: '', br: true, sz: base });
      else if (c.localName === 'r' || c.localName === 'fld') { const r = readRun(c, ctx, base); if (r) para.runs.push(r); }
    }
    out.push(para);
  }
  return out;
}

/** The most frequent size, ties to the smaller. */
function commonSize(runs: Run[], base: number): number {
  const n = new Map<number, number>();
  for (const r of runs) if (!r.br) n.set(r.sz, (n.get(r.sz) ?? 0) + 1);
  let best = base, most = 0;
  for (const [sz, c] of n) if (c > most || (c === most && sz < best)) { best = sz; most = c; }
  return best;
}

function runHTML(r: Run, ctx: TreeCtx, fs: number, keep: { color?: string; font?: string }): string {
  if (r.br) return '<br>';
  let s = esc(r.text);
  const style: string[] = [];
  if (r.sz !== fs) style.push(`font-size:${fontPx(ctx.geo, r.sz)}px`);
  if (r.color && r.color !== keep.color) style.push(`color:${r.color}`);
  if (r.font && r.font !== keep.font) style.push(`font-family:${fontCSS(r.font).replace(/"/g, "'")}`);
  if (style.length) s = `<span style="${esc(style.join(';'))}">${s}</span>`;
  if (r.u) s = `<u>${s}</u>`;
  if (r.i) s = `<i>${s}</i>`;
  if (r.b) s = `<b>${s}</b>`;
  return s;
}

function paraHTML(p: Para, ctx: TreeCtx, fs: number, keep: { color?: string; font?: string }): string {
  const inner = p.runs.map((r) => runHTML(r, ctx, fs, keep)).join('');
  // A break at the end of a block shows no line of its own unless another follows it.
  return !inner ? '<br>' : inner.endsWith('<br>') ? inner + '<br>' : inner;
}

/** Converts a text body. `key` is the shape's placeholder key, `phs` the placeholders it inherits
 *  from, `ink` the colour of runs that name none. */
export function readText(body: Element, ctx: TreeCtx, key: PhKey | null, phs: Element[], ink: string): TextOut {
  const src = sources(ctx, body, key, phs);
  const base = level1Size(src.lists) ?? (isTitleKey(key) ? 4400 : 1800);
  const bodyPh = ctx.kind === 'slide' && !!key && (key.type === 'body' || key.type === 'obj');
  const paras = readParas(body, ctx, bodyPh, base);
  const runs = paras.flatMap((p) => p.runs);
  const shows = runs.some((r) => !r.br && r.text.trim());
  const szBase = commonSize(runs, base);
  const textRuns = runs.filter((r) => !r.br);
  const first = textRuns.find((r) => r.color)?.color;
  // The box takes the first run's colour; runs without one keep the colour they had.
  if (first) for (const r of textRuns) r.color ??= ink;
  const fonts = new Set(textRuns.map((r) => r.font));
  const font = fonts.size === 1 ? [...fonts][0] : undefined;

  const bodyPr = src.bodies.map((b) => kid(b, 'bodyPr'));
  const anchor = bodyPr.map((b) => ANCHOR[attr(b, 'anchor') ?? '']).find(Boolean);
  // A text block centred in its box reads as centred text when nothing sets an alignment.
  const centred = bodyPr.some((b) => attr(b, 'anchorCtr') === '1') ? 'ctr' : undefined;
  const lvlAlign = [...paras.map((p) => p.al), ...src.lists.map((l) => attr(level1(l), 'algn') ?? undefined), centred].find(Boolean);
  const spc = [...kids(body, 'p').map((p) => at(p, 'pPr', 'lnSpc', 'spcPct')), ...src.lists.map((l) => at(level1(l), 'lnSpc', 'spcPct'))].find(Boolean);

  let html = '';
  if (shows) {
    const keep = { color: first, font };
    for (let i = 0; i < paras.length; i++) {
      const p = paras[i];
      if (p.list) {
        const tag = p.list;
        let items = '';
        for (; i < paras.length && paras[i].list === tag; i++) items += `<li>${paraHTML(paras[i], ctx, szBase, keep)}</li>`;
        i--;
        html += `<${tag}>${items}</${tag}>`;
      } else if (!p.runs.some((r) => !r.br)) html += '<br>';
      else {
        const al = ALIGN[p.al ?? ''];
        const style = al === 'center' || al === 'right' ? ` style="text-align:${al}"` : '';
        html += `<p${style}>${paraHTML(p, ctx, szBase, keep)}</p>`;
      }
    }
  }
  const out: TextOut = { html, fs: fontPx(ctx.geo, szBase), al: ALIGN[lvlAlign ?? ''] ?? 'left' };
  if (anchor) out.va = anchor;
  if (attr(bodyPr[0], 'wrap') === 'none') out.nw = 1;
  if (spc) out.lh = r2((num(spc, 'val', 100000) / 100000) * 1.2);
  if (first) out.c = first;
  if (font) out.font = font;
  return out;
}

/** The plain text of a body's paragraphs, one line each (line breaks kept). */
export function plainParas(body: Element | null): string[] {
  return kids(body, 'p').map((p) => kids(p).map((c) => (c.localName === 'br' ? '\n' : c.localName === 'r' || c.localName === 'fld' ? kid(c, 't')?.textContent ?? '' : '')).join(''));
}

/** The size of the first run in a subtree that names one (hundredths of a point), or null. */
export function firstRunSize(el: Element): number | null {
  for (const pr of all(el, 'rPr')) { const sz = num(pr, 'sz', NaN); if (Number.isFinite(sz) && sz > 0) return sz; }
  return null;
}
