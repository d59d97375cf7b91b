// The PPTX writer's first half: slides, backgrounds, elements, footers and notes through the pinned
// library. What it writes wrongly is mended here (picture crops, text insets, corner radius) or in
// the package afterwards (finish.ts), which also adds transitions and animations.
import type PptxGenJS from 'pptxgenjs';
import { SH, themeOf, type AnimKey, type Deck, type DSlide, type El, type Theme, type TransKey } from '../model';
import { isLight, normColor } from '../color';
import { shapeOf } from '../shapes';
import { textColor } from '../render';
import { longDate } from '../render';
import { pictureData } from '../media';
import { cellText, hex6, htmlRuns } from './runs';
import { pictureSize } from './picture';
import { lib } from '../../core/libs';

/** What the package step needs per slide: its transition, its animations and its picture crops. */
export interface SlidePlan {
  tr?: TransKey;
  anims: { name: string; key: AnimKey; o: number }[];
  crops: { name: string; l: number; t: number; r: number; b: number }[];
}

export const EMU = 914400;
/** Slide pixels as inches, three decimals. */
const inch = (px: number): number => Math.round((px / 96) * 1000) / 1000;
const pt = (px: number): number => Math.round(px * 0.75);
const transparency = (el: El): number => (el.op !== undefined && el.op < 1 ? Math.round((1 - el.op) * 100) : 0);
const DASH: Record<string, 'dash' | 'sysDot'> = { dash: 'dash', dot: 'sysDot' };
/** The theme font: the first family of the theme's stack. */
const themeFont = (t: Theme): string => t.font.split(',')[0].replace(/["']/g, '').trim();
const SHADOW = { type: 'outer', blur: 6, offset: 3, angle: 45, opacity: 0.35, color: '000000' } as const;

function outline(el: El): PptxGenJS.ShapeLineProps | undefined {
  if (!el.ln) return undefined;
  return { color: hex6(el.ln), width: Math.round((el.lw ?? 2) * 0.75 * 100) / 100, dashType: el.ld ? DASH[el.ld] : 'solid' };
}

/** The library reads text insets as [left, right, bottom, top], not in the order it documents
 *  (top, right, bottom, left). These are the editor's 8 and 12 pixel insets (6 and 9 pt) in the
 *  order it really reads. */
export const TEXT_MARGIN: [number, number, number, number] = [9, 9, 6, 6];

/** The library takes the corner radius as inches, not as the share it documents. Our corners are
 *  0.18 of the shorter side; this is that length in inches, measured on the same rounded EMU the
 *  library uses, so the file's adjust value comes out exactly 18000. */
export function cornerRadius(w: number, h: number): number {
  const m = Math.min(Math.round(inch(w) * EMU), Math.round(inch(h) * EMU));
  return (0.18 * m) / EMU;
}

const b64head = (dataURL: string, chars: number): Uint8Array => {
  const body = dataURL.slice(dataURL.indexOf(',') + 1, dataURL.indexOf(',') + 1 + chars);
  const bin = atob(body.slice(0, body.length - (body.length % 4)));
  const out = new Uint8Array(bin.length);
  for (let i = 0; i < bin.length; i++) out[i] = bin.charCodeAt(i);
  return out;
};

/** The pixel size of a picture's data, from its header (the start of the data first). */
export function dataSize(dataURL: string): { w: number; h: number } | null {
  return pictureSize(b64head(dataURL, 65536)) ?? (dataURL.length > 65536 ? pictureSize(b64head(dataURL, dataURL.length)) : null);
}

/** The share cut from each side to show a picture cropped to fill its frame (cover), in the
 *  file's thousandths of a percent. The library's own arithmetic takes the frame for the picture. */
export function coverCrop(img: { w: number; h: number }, w: number, h: number): { l: number; t: number; r: number; b: number } {
  const f = Math.max(w / img.w, h / img.h);
  const side = (frame: number, size: number) => Math.max(0, Math.round(((1 - frame / (size * f)) / 2) * 100000));
  const lr = side(w, img.w), tb = side(h, img.h);
  return { l: lr, r: lr, t: tb, b: tb };
}

/** The frame of a picture fitted whole inside its frame (contain), centred. */
export function containFrame(img: { w: number; h: number }, el: Pick<El, 'x' | 'y' | 'w' | 'h'>): Pick<El, 'x' | 'y' | 'w' | 'h'> {
  const f = Math.min(el.w / img.w, el.h / img.h);
  const w = img.w * f, h = img.h * f;
  return { x: el.x + (el.w - w) / 2, y: el.y + (el.h - h) / 2, w, h };
}

function addPicture(s: PptxGenJS.Slide, d: Deck, el: El, name: string, plan: SlidePlan): void {
  const src = pictureData(d, el);
  if (!src) return;
  const size = el.fit === 'fill' ? null : dataSize(src);
  let box: Pick<El, 'x' | 'y' | 'w' | 'h'> = el;
  if (size && el.fit === 'cover') plan.crops.push({ name, ...coverCrop(size, el.w, el.h) });
  else if (size) box = containFrame(size, el);
  s.addImage({
    data: src.slice(5), x: inch(box.x), y: inch(box.y), w: inch(box.w), h: inch(box.h),
    rotate: el.rot ?? 0, flipH: !!el.fh, transparency: transparency(el), objectName: name,
    ...(el.sh ? { shadow: { ...SHADOW } } : {}),
  });
}

function addLine(s: PptxGenJS.Slide, el: El, t: Theme, name: string, pres: PptxGenJS): void {
  s.addShape(pres.ShapeType.line, {
    x: inch(Math.min(el.x, el.x + el.w)), y: inch(Math.min(el.y, el.y + el.h)),
    w: el.w ? inch(Math.abs(el.w)) : 0.001, h: inch(Math.abs(el.h)),
    flipH: el.w < 0, flipV: el.h < 0, rotate: el.rot ?? 0, objectName: name,
    line: {
      color: hex6(el.ln || t.ink), width: Math.round((el.lw ?? 3) * 0.75 * 100) / 100, dashType: el.ld ? DASH[el.ld] : 'solid',
      transparency: transparency(el),
      ...(el.as ? { beginArrowType: 'triangle' as const } : {}), ...(el.ae ? { endArrowType: 'triangle' as const } : {}),
    },
    ...(el.sh ? { shadow: { ...SHADOW } } : {}),
  });
}

function addTable(s: PptxGenJS.Slide, el: El, t: Theme, name: string): void {
  const rows = el.cells?.length ? el.cells : [['']];
  const cols = Math.max(1, ...rows.map((r) => r.length));
  const head = el.fill || t.acc;
  const headHex = hex6(head) ?? '888888';
  const band = /^#[0-9a-f]{6}$/i.test(head) ? head : '#888888';
  const bandHex = [1, 3, 5].map((i) => Math.round(parseInt(band.slice(i, i + 2), 16) + (255 - parseInt(band.slice(i, i + 2), 16)) * 0.84).toString(16).padStart(2, '0')).join('').toUpperCase();
  const hdr = el.hdr !== 0, banded = el.band !== 0;
  const data = rows.map((row, r) => row.map((c) => {
    const options: PptxGenJS.TableCellProps = {};
    if (hdr && r === 0) Object.assign(options, { fill: { color: headHex }, color: isLight(head) ? '1D1D1F' : 'FFFFFF', bold: true });
    else if (banded && (hdr ? r >= 2 && r % 2 === 0 : r % 2 === 1)) options.fill = { color: bandHex };
    return { text: cellText(c), options };
  }));
  s.addTable(data, {
    x: inch(el.x), y: inch(el.y), w: inch(el.w), h: inch(el.h),
    colW: Array<number>(cols).fill(Math.round((inch(el.w) / cols) * 1000) / 1000),
    fontSize: Math.round((el.fs ?? 18) * 0.75), fontFace: el.ff || themeFont(t), color: hex6(el.c || t.ink),
    align: (el.al as 'left' | 'center' | 'right') || 'left', valign: 'middle',
    border: { type: 'solid', pt: 0.75, color: 'A6A6A6' }, objectName: name,
  });
}

function addTextEl(s: PptxGenJS.Slide, el: El, t: Theme, name: string): void {
  const runs = htmlRuns(el.html ?? '');
  const shape = el.t === 'shape';
  if (!shape && !runs.length && !el.fill && !el.ln) return;
  const o: PptxGenJS.TextPropsOptions = {
    x: inch(el.x), y: inch(el.y), w: inch(el.w), h: inch(el.h),
    fontSize: pt(el.fs ?? 24), color: hex6(textColor(el, t)), align: (el.al as PptxGenJS.HAlign) || 'left',
    valign: el.va ?? (shape ? 'middle' : 'top'), fontFace: el.ff || themeFont(t), bold: !!el.b,
    margin: TEXT_MARGIN, fit: 'none', rotate: el.rot ?? 0, objectName: name,
  };
  const line = outline(el);
  if (line) o.line = line;
  if (el.sh) o.shadow = { ...SHADOW };
  if (el.lh) o.lineSpacingMultiple = el.lh;
  if (el.nw) o.wrap = false;
  if (shape) {
    o.shape = shapeOf(el.shape).preset as PptxGenJS.SHAPE_NAME;
    if (!el.nf) o.fill = { color: hex6(normColor(el.fill) ? el.fill : t.acc), transparency: transparency(el) };
    if (el.shape === 'round') o.rectRadius = cornerRadius(el.w, el.h);
  } else if (el.fill) o.fill = { color: hex6(el.fill), transparency: transparency(el) };
  s.addText(runs.length ? runs : [{ text: '', options: {} }], o);
}

function addFooter(s: PptxGenJS.Slide, d: Deck, i: number, t: Theme): void {
  const ft = d.ft;
  if (!ft || (ft.skip1 && i === 0)) return;
  // No insets, set on the bottom of the box: the text sits 28 pixels in and 14 above the edge, as drawn.
  const base = { y: inch(SH - 46), h: inch(32), fontSize: 11, color: hex6(t.ink), fontFace: themeFont(t), transparency: 30,
    margin: [0, 0, 0, 0] as [number, number, number, number], valign: 'bottom' as const };
  if (ft.date) s.addText(longDate(), { ...base, x: inch(28), w: inch(300) });
  if (ft.txt) s.addText(ft.txt, { ...base, x: inch(280), w: inch(400), align: 'center' });
  if (ft.num) s.addText(String(i + 1), { ...base, x: inch(832), w: inch(100), align: 'right' });
}

function addSlide(pres: PptxGenJS, d: Deck, sl: DSlide, i: number, t: Theme): SlidePlan {
  const s = pres.addSlide();
  s.background = { color: hex6(sl.bg || t.bg) ?? 'FFFFFF' };
  if (sl.hid) s.hidden = true;
  const plan: SlidePlan = { anims: [], crops: [] };
  if (sl.tr) plan.tr = sl.tr as TransKey;
  sl.els.forEach((el, k) => {
    const name = 'tlm_' + k;
    if (el.t === 'img') addPicture(s, d, el, name, plan);
    else if (el.t === 'line') addLine(s, el, t, name, pres);
    else if (el.t === 'tbl') addTable(s, el, t, name);
    else addTextEl(s, el, t, name);
    if (el.an) plan.anims.push({ name, key: el.an.t, o: el.an.o });
  });
  addFooter(s, d, i, t);
  if (sl.notes) s.addNotes(sl.notes);
  return plan;
}

/** The library's package (uncompressed: it is opened again at once) and the plan for each slide. */
export async function libraryPackage(d: Deck): Promise<{ bytes: Uint8Array; plans: SlidePlan[] }> {
  const Pptx = (await lib('pptxgenjs')).default;
  const pres = new Pptx();
  pres.layout = 'LAYOUT_16x9';
  pres.title = d.title || 'Presentasi';
  pres.author = 'Tulima';
  const t = themeOf(d);
  const plans = d.slides.map((sl, i) => addSlide(pres, d, sl, i, t));
  const out = await pres.write({ outputType: 'uint8array', compression: false });
  return { bytes: out as Uint8Array, plans };
}
