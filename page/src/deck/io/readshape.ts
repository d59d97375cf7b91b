// Shape trees of masters, layouts and slides as deck elements: shapes, connectors, pictures, tables,
// groups mapped through their frames, and placeholder boxes for what cannot be shown.
import type { El } from '../model';
import { MAX_COLS, MAX_ROWS } from '../model';
import { textOn } from '../color';
import { esc, clamp } from '../../core/util';
import { alphaOf, colorEl, colorIn } from './color';
import { IDENTITY, fontPx, groupFrame, len, mapXfrm, posX, posY, r2, shapeXfrm, type Frame, type Xfrm } from './geo';
import { at, attr, kid, kids, num, relAttr } from './xml';
import { inherited, isTitleKey, phKey, type TreeCtx } from './readctx';
import { firstRunSize, plainParas, readText } from './readtext';
import { PICTURE_MAX, pictureURL } from './picture';

/** Groups nested deeper than this are left out (real decks nest a few levels). */
const MAX_GROUP_DEPTH = 32;
/** Shapes read from one tree; the deck keeps fewer per slide anyway. */
const MAX_SHAPES = 2000;

/** Preset geometry → the deck's shape key; anything else reads as "rect". */
const PRESETS: Record<string, string> = {
  rect: 'rect', roundRect: 'round', ellipse: 'ellipse', triangle: 'tri', rtTriangle: 'rtri', diamond: 'diamond',
  parallelogram: 'para', trapezoid: 'trap', pentagon: 'pent', hexagon: 'hex', octagon: 'oct', rightArrow: 'arrR',
  leftArrow: 'arrL', upArrow: 'arrU', downArrow: 'arrD', leftRightArrow: 'arrLR', chevron: 'chev', homePlate: 'home',
  star5: 'star', plus: 'plus', heart: 'heart', wedgeRectCallout: 'callout',
  flowChartProcess: 'rect', flowChartPredefinedProcess: 'rect', frame: 'rect', bevel: 'rect',
  flowChartAlternateProcess: 'round', snipRoundRect: 'round', round2SameRect: 'round', plaque: 'round',
  flowChartDecision: 'diamond', flowChartConnector: 'ellipse', teardrop: 'ellipse', pie: 'ellipse', donut: 'ellipse', chord: 'ellipse',
  star4: 'star', star6: 'star', star7: 'star', star8: 'star', star10: 'star', star12: 'star',
  notchedRightArrow: 'arrR', stripedRightArrow: 'arrR', wedgeRoundRectCallout: 'callout', wedgeEllipseCallout: 'callout',
  cloudCallout: 'callout', heptagon: 'hex', decagon: 'oct', dodecagon: 'oct', mathPlus: 'plus',
  flowChartInputOutput: 'para', flowChartManualOperation: 'trap',
};
export const shapeKeyOf = (preset: string): string => (Object.prototype.hasOwnProperty.call(PRESETS, preset) ? PRESETS[preset] : 'rect');

/** The text of the box standing in for a chart, a diagram or an embedded object. */
export const UNSHOWN = '(Grafik/objek ini tidak bisa ditampilkan)';

interface Fill { color: string | null; alpha: number }
interface Outline { color: string | null; width: number; dash?: 'dash' | 'dot'; head: boolean; tail: boolean }

function readFill(spPr: Element | null, style: Element | null, ctx: TreeCtx): Fill {
  const scheme = ctx.theme.scheme;
  const solid = kid(spPr, 'solidFill');
  if (solid) return { color: colorIn(solid, scheme), alpha: alphaOf(colorEl(solid)) };
  if (kid(spPr, 'noFill')) return { color: null, alpha: 1 };
  const grad = kid(spPr, 'gradFill');
  if (!grad && !kid(spPr, 'blipFill') && !kid(spPr, 'pattFill')) {
    const ref = kid(style, 'fillRef');
    if (num(ref, 'idx', 0) > 0) return { color: colorIn(ref, scheme), alpha: alphaOf(colorEl(ref)) };
    return { color: null, alpha: 1 };
  }
  const stop = kid(at(grad, 'gsLst'), 'gs');
  return { color: colorIn(stop, scheme), alpha: alphaOf(colorEl(stop)) };
}

function readOutline(spPr: Element | null, style: Element | null, ctx: TreeCtx, line: boolean): Outline | null {
  const ln = kid(spPr, 'ln');
  const ref = kid(style, 'lnRef');
  const refColor = num(ref, 'idx', 0) > 0 ? colorIn(ref, ctx.theme.scheme) : null;
  const ends = { head: (attr(kid(ln, 'headEnd'), 'type') ?? 'none') !== 'none', tail: (attr(kid(ln, 'tailEnd'), 'type') ?? 'none') !== 'none' };
  const d = (attr(kid(ln, 'prstDash'), 'val') ?? '').toLowerCase();
  const dash = d.includes('dash') ? 'dash' as const : d.includes('dot') ? 'dot' as const : undefined;
  if (ln && !kid(ln, 'noFill')) {
    const w = attr(ln, 'w');
    const color = colorIn(kid(ln, 'solidFill'), ctx.theme.scheme) ?? refColor;
    const width = w === null ? 1 : Math.max(0.5, Math.round(num(ln, 'w', 0) * ctx.geo.k * 10) / 10);
    return color ? { color, width, dash, ...ends } : null;
  }
  if (!ln && line && refColor) return { color: refColor, width: 1.5, dash, ...ends };
  return null;
}

/** Frame fields of an element from a transform in EMU. */
function frameOf(t: Xfrm, ctx: TreeCtx, min: number): Pick<El, 'x' | 'y' | 'w' | 'h' | 'rot'> {
  const g = ctx.geo;
  const out: Pick<El, 'x' | 'y' | 'w' | 'h' | 'rot'> = { x: posX(g, t.x), y: posY(g, t.y), w: Math.max(min, len(g, t.w)), h: Math.max(min, len(g, t.h)) };
  const rot = Math.round(t.rot);
  if (rot) out.rot = rot;
  return out;
}

/** The transform of a shape mapped into the slide, or its placeholder's (placeholders never sit in groups). */
function placed(el: Element, phs: Element[], frame: Frame): Xfrm | null {
  const own = shapeXfrm(el);
  if (own) return mapXfrm(own, frame);
  for (const p of phs) { const t = shapeXfrm(p); if (t) return t; }
  return null;
}

/** A shape or connector (`convSp`). */
export function convSp(sp: Element, ctx: TreeCtx, frame: Frame): El | null {
  const key = phKey(sp);
  if (key && ctx.kind !== 'slide') return null;
  const phs = inherited(ctx, key);
  const t = placed(sp, phs, frame);
  if (!t) return null;
  const spPr = kid(sp, 'spPr'), style = kid(sp, 'style');
  const geom = kid(spPr, 'prstGeom');
  const preset = geom ? attr(geom, 'prst') ?? 'rect' : 'rect';
  const isLine = sp.localName === 'cxnSp' || preset === 'line' || preset.includes('Connector');
  const outline = readOutline(spPr, style, ctx, isLine);
  const g = ctx.geo;

  if (isLine) {
    let x = t.x, y = t.y, w = t.w, h = t.h;
    if (t.fh) { x += w; w = -w; }
    if (t.fv) { y += h; h = -h; }
    const el: El = {
      id: '', t: 'line', x: posX(g, x), y: posY(g, y), w: len(g, w), h: len(g, h),
      ln: outline?.color ?? '#404040', lw: outline?.width ?? 1.5, ae: outline?.tail ? 1 : 0, as: outline?.head ? 1 : 0,
    };
    if (outline?.dash) el.ld = outline.dash;
    const rot = Math.round(t.rot);
    if (rot) el.rot = rot;
    return el;
  }

  const fill = readFill(spPr, style, ctx);
  const isShape = !!fill.color || !!outline;
  const ink = colorIn(kid(style, 'fontRef'), ctx.theme.scheme) ?? (isShape && fill.color ? textOn(fill.color) : ctx.theme.ink);
  const body = kid(sp, 'txBody');
  const text = body ? readText(body, ctx, key, phs, ink) : null;
  if (!isShape && !text?.html) return null;
  const el: El = {
    id: '', t: isShape ? 'shape' : 'text', ...frameOf(t, ctx, 8),
    html: text?.html ?? '', fs: clamp(text?.fs ?? 18, 6, 300), b: 0, al: text?.al ?? 'left', ph: '',
    lh: clamp(text?.lh ?? 1.2, 0.8, 3),
  };
  if (isShape) {
    el.shape = shapeKeyOf(preset);
    if (fill.color) el.fill = fill.color;
    else { el.fill = null; el.nf = 1; }
    if (fill.color && fill.alpha < 1) el.op = Math.max(0.1, r2(fill.alpha));
  }
  if (outline) {
    el.ln = outline.color!;
    el.lw = outline.width;
    if (outline.dash) el.ld = outline.dash;
  }
  const va = text?.va ?? (isShape ? 'middle' : undefined);
  if (va) el.va = va;
  if (text?.nw) el.nw = 1;
  el.c = text?.c ?? ink;
  const ff = text?.font ?? (isTitleKey(key) ? ctx.theme.major : ctx.theme.minor);
  if (ff) el.ff = ff;
  return el;
}

/** A picture part as a data URL, read once per package; null when it cannot be shown. */
async function pictureOf(ctx: TreeCtx, part: string, id: string | null): Promise<string | null> {
  const path = await ctx.pkg.target(part, id);
  if (!path) return null;
  if (ctx.pictures.has(path)) return ctx.pictures.get(path)!;
  let src: string | null = null;
  try {
    const b = await ctx.pkg.bytes(path, PICTURE_MAX);
    src = b ? pictureURL(b) : null;
  } catch { src = null; }
  ctx.pictures.set(path, src);
  return src;
}

/** The picture of a blip fill as a data URL (null when missing or unreadable). */
export const blipPicture = (ctx: TreeCtx, part: string, blipFill: Element | null): Promise<string | null> =>
  pictureOf(ctx, part, relAttr(kid(blipFill, 'blip'), 'embed'));

/** A crop that takes the same share from opposite sides is the deck's "cover" fit. */
function isCover(srcRect: Element | null): boolean {
  if (!srcRect) return false;
  const [l, t, r, b] = ['l', 't', 'r', 'b'].map((k) => num(srcRect, k, 0));
  if (!l && !t && !r && !b) return false;
  return Math.abs(l - r) <= 1000 && Math.abs(t - b) <= 1000;
}

async function convPic(pic: Element, ctx: TreeCtx, frame: Frame): Promise<El | null> {
  const key = phKey(pic);
  if (key && ctx.kind !== 'slide') return null;
  const t = placed(pic, inherited(ctx, key), frame);
  if (!t) return null;
  const blipFill = kid(pic, 'blipFill');
  const src = await blipPicture(ctx, ctx.part.path, blipFill);
  if (!src) { ctx.skipped.n++; return null; }
  const el: El = { id: '', t: 'img', src, fit: isCover(kid(blipFill, 'srcRect')) ? 'cover' : 'fill', ...frameOf(t, ctx, 4) };
  if (t.fh) el.fh = 1;
  const outline = readOutline(kid(pic, 'spPr'), kid(pic, 'style'), ctx, false);
  if (outline) { el.ln = outline.color!; el.lw = outline.width; }
  return el;
}

const cellHTML = (tc: Element): string => esc(plainParas(kid(tc, 'txBody')).join('\n')).replace(/\n/g, '<br>');

function convFrame(gf: Element, ctx: TreeCtx, frame: Frame): El | null {
  const own = shapeXfrm(gf);
  const tbl = at(gf, 'graphic', 'graphicData', 'tbl');
  if (!tbl) ctx.skipped.n++;
  if (!own) return null;
  const f = frameOf(mapXfrm(own, frame), ctx, 8);
  if (!tbl) {
    return { id: '', t: 'shape', shape: 'rect', ...f, fill: null, nf: 1, ln: '#999999', lw: 1, ld: 'dash',
      html: `<p>${esc(UNSHOWN)}</p>`, fs: 16, b: 0, al: 'center', ph: '', c: '#888888', va: 'middle' };
  }
  const cells = kids(tbl, 'tr').slice(0, MAX_ROWS).map((tr) => kids(tr, 'tc').slice(0, MAX_COLS).map(cellHTML));
  const sz = firstRunSize(tbl);
  const el: El = { id: '', t: 'tbl', ...f, cells, hdr: 1, band: 1, al: 'left', fs: sz ? clamp(fontPx(ctx.geo, sz), 8, 60) : 18 };
  if (ctx.theme.accent) el.fill = ctx.theme.accent;
  return el;
}

/** Converts a shape tree (a spTree or a group) into elements, in drawing order. */
export async function convTree(tree: Element | null, ctx: TreeCtx, frame: Frame = IDENTITY, depth = 0, out: El[] = []): Promise<El[]> {
  for (const c of kids(tree)) {
    if (out.length >= MAX_SHAPES) break;
    let el: El | null = null;
    switch (c.localName) {
      case 'sp': case 'cxnSp': el = convSp(c, ctx, frame); break;
      case 'pic': el = await convPic(c, ctx, frame); break;
      case 'graphicFrame': el = convFrame(c, ctx, frame); break;
      case 'grpSp': if (depth < MAX_GROUP_DEPTH) await convTree(c, ctx, groupFrame(c, frame), depth + 1, out); break;
      case 'AlternateContent': {
        // Content in a newer form comes with a fallback every reader understands.
        const alt = kid(c, 'Fallback') ?? kid(c, 'Choice');
        if (alt) await convTree(alt, ctx, frame, depth + 1, out);
        break;
      }
      case 'contentPart': ctx.skipped.n++; break;
      default: break;
    }
    if (el) out.push(el);
  }
  return out;
}

