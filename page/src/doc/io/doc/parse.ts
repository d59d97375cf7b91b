// The Word 97–2003 reader's work that needs no web view: the compound file's streams into the document's HTML
// and page setup, with the pictures the web view must still redraw (bitmaps) and the watermarks it must draw.
// It runs in a worker, so a file that takes too long can be stopped.
import { CFB } from 'xlsx';
import { DPS0, type PageSetup } from '../../paper';
import { u16, u32, dataURL } from '../../../core/io/bytes';
import { nearestPaper, marginOf } from '../units';
import { solidPNG } from '../png';
import { PICTURE_BUDGET } from '../runs';
import { hfSummary, applyHF } from '../hf';
import type { Watermark } from '../watermark';
import { readFib, DocError, DOC_ERR, PAIR } from './fib';
import { readSep, type Sep } from './props';
import { readFonts, StyleSheet } from './styles';
import { Pieces, readRuns } from './text';
import { readLists, readLfos } from './lists';
import { Art, readAnchors, dibToBmp, type Anchor, type Shape } from './art';
import { story, type PicJob, type StoryCtx, type Para } from './story';
import { BodyWriter } from './body';

export { DocError, DOC_ERR };
export type { PicJob };

/** A decoration found: a picture ready to use, a bitmap to redraw, or a watermark to draw; box in mm. */
export type DecoJob = ({ src: string } | { bmp: Uint8Array } | { mark: Watermark }) & { x: number; y: number; w: number; h: number };

/** What the parse hands to the page: HTML with tokens for the bitmaps, the page setup, the work left. */
export interface DocParsed { html: string; ps: PageSetup; pics: PicJob[]; deco: DecoJob[] }

const MAX_DECO = 12;

function streams(bytes: Uint8Array): (name: string) => Uint8Array | null {
  let cfb: ReturnType<typeof CFB.read>;
  try {
    cfb = CFB.read(bytes, { type: 'array' });
  } catch {
    throw new DocError(DOC_ERR.notDoc);
  }
  return (name) => {
    let e: { content?: ArrayLike<number> } | null = null;
    try { e = CFB.find(cfb, name) ?? CFB.find(cfb, '/' + name); } catch { e = null; }
    const c = e?.content;
    if (!c || !c.length) return null;
    return c instanceof Uint8Array ? c : Uint8Array.from(c);
  };
}

export function parseDoc(bytes: Uint8Array): DocParsed {
  const get = streams(bytes);
  const wd = get('WordDocument');
  if (!wd) throw new DocError(DOC_ERR.notDoc);
  let table: Uint8Array | null = null;
  const fib = readFib(wd, () => table?.length ?? 0);
  table = get(fib.table);
  if (!table) throw new DocError(DOC_ERR.noTable);
  const t = table;
  const clx = fib.pair(PAIR.clx);
  if (!clx) throw new DocError(DOC_ERR.noPieces);
  const pieces = new Pieces(wd, t, clx.fc, clx.lcb);
  const fontsAt = fib.pair(PAIR.sttbfFfn);
  const fonts = fontsAt ? readFonts(t, fontsAt.fc, fontsAt.lcb) : [];
  const art = new Art(t, fib.pair(PAIR.dggInfo), wd);
  const ctx: StoryCtx = {
    wd, data: get('Data'), pieces, fonts, art, pics: [], budget: { left: PICTURE_BUDGET },
    chpRuns: readRuns(wd, t, fib.pair(PAIR.plcfBteChpx), false),
    papRuns: readRuns(wd, t, fib.pair(PAIR.plcfBtePapx), true),
    styles: new StyleSheet(t, fib.pair(PAIR.stsh), fonts),
    anchors: readAnchors(t, fib.pair(PAIR.plcfSpaMom)),
  };
  const writer = new BodyWriter(readLists(t, fib.pair(PAIR.plfLst)), readLfos(t, fib.pair(PAIR.plfLfo)));

  const textEnd = Math.min(fib.ccpText, pieces.length);
  const html = writer.write(story(ctx, 0, textEnd, true, false));

  const sep = firstSection(wd, t, fib.pair(PAIR.plcfSed));
  const ps = pageOf(sep);
  const hdd = fib.pair(PAIR.plcfHdd);
  const deco: DecoJob[] = [];
  if (hdd && hdd.lcb >= 8 && fib.ccpHdd > 0) {
    const base = fib.ccpText + fib.ccpFtn;
    const n = Math.floor(hdd.lcb / 4);
    const pos = (k: number) => (k < n ? Math.min(u32(t, hdd.fc + 4 * k), fib.ccpHdd) : fib.ccpHdd);
    const range = (k: number): [number, number] => [base + pos(k), Math.min(pieces.length, base + Math.max(pos(k), pos(k + 1)))];
    const paras = (k: number): Para[] => { const [a, b] = range(k); return b > a ? story(ctx, a, b, false, true) : []; };
    const hasText = (ps: Para[]) => ps.some((p) => p.text.trim());
    let hdr = paras(7);
    if (!hasText(hdr)) hdr = paras(10);
    let ftr = paras(9);
    if (!hasText(ftr)) ftr = paras(11);
    const align = (p: Para) => (p.pap.jc === 1 ? 'center' : p.pap.jc === 2 ? 'right' : 'left');
    applyHF(ps, 'hdr', hfSummary(hdr.map((p) => ({ text: p.text, align: align(p) }))));
    applyHF(ps, 'ftr', hfSummary(ftr.map((p) => ({ text: p.text, align: align(p) }))));
    // Header anchors are counted from the start of the header stories.
    const inStory = (a: Anchor, k: number) => { const [s, e] = range(k); return a.cp + base >= s && a.cp + base < e; };
    const anchors = readAnchors(t, fib.pair(PAIR.plcfSpaHdr));
    let picked = anchors.filter((a) => inStory(a, 7) || inStory(a, 9)).map((a) => [a, inStory(a, 9)] as const);
    if (!picked.length) picked = anchors.filter((a) => inStory(a, 10) || inStory(a, 11)).map((a) => [a, inStory(a, 11)] as const);
    for (const [a, footer] of picked) {
      if (deco.length >= MAX_DECO) break;
      const d = decoOf(a, art.shapes.get(a.spid), art, sep, footer);
      if (d) deco.push(d);
    }
  }
  return { html: html || '<p><br></p>', ps, pics: ctx.pics, deco };
}

/** The first section's properties, when they lie inside the main stream. */
function firstSection(wd: Uint8Array, t: Uint8Array, at: { fc: number; lcb: number } | null): Sep {
  if (!at) return readSep(wd, 0, 0);
  const n = Math.floor((at.lcb - 4) / 16);
  if (n < 1) return readSep(wd, 0, 0);
  const fc = u32(t, at.fc + 4 * (n + 1) + 2);
  if (fc === 0xffffffff || fc + 2 > wd.length) return readSep(wd, 0, 0);
  return readSep(wd, fc + 2, fc + 2 + u16(wd, fc));
}

function pageOf(s: Sep): PageSetup {
  const mm = (v: number) => v / 56.7;
  return {
    ...DPS0, ...nearestPaper(mm(s.w), mm(s.h), s.landscape),
    mt: marginOf(mm(s.top)), mb: marginOf(mm(s.bottom)), ml: marginOf(mm(s.left)), mr: marginOf(mm(s.right)),
    pn1: s.titlePg ? 0 : 1,
  };
}

/** What a shape shows: a picture, a text watermark, or a plain coloured block (side bars, rules). */
type ShapeShow = { blip: NonNullable<ReturnType<Art['blip']>> } | { text: string; color: string } | { color: string } | null;

export function shapeShow(sh: Shape | undefined, art: Art): ShapeShow {
  if (!sh) return null;
  const pib = sh.props.get(0x0104) || sh.props.get(0x0186) || 0;
  if (pib > 0) { const blip = art.blip(pib); if (blip) return { blip }; }
  const fill = sh.props.get(0x0181);
  const gtext = sh.complex.get(0x00c0);
  if (gtext) {
    let text = '';
    for (let i = 0; i + 1 < gtext.length; i += 2) { const c = u16(gtext, i); if (!c) break; text += String.fromCharCode(c); }
    if (text.trim()) return { text, color: fill !== undefined && fill >>> 24 === 0 ? rgb(fill) : '#c0c0c0' };
  }
  const style = sh.props.get(0x01bf) ?? 0;
  const off = (style & 0x100000) !== 0 && (style & 0x10) === 0;
  if (fill !== undefined && fill >>> 24 === 0 && (fill & 0xffffff) !== 0xffffff && sh.type !== 202 && !off) return { color: rgb(fill) };
  return null;
}

const rgb = (v: number): string => '#' + [v & 255, (v >> 8) & 255, (v >> 16) & 255].map((x) => x.toString(16).padStart(2, '0')).join('');

/** A header or footer shape on the page, in mm from the paper's top-left corner. */
function decoOf(a: Anchor, sh: Shape | undefined, art: Art, s: Sep, footer: boolean): DecoJob | null {
  const show = shapeShow(sh, art);
  if (!show || !sh) return null;
  const w = (a.right - a.left) / 56.7, h = (a.bottom - a.top) / 56.7;
  if (!(w > 0) || !(h > 0)) return null;
  const W = s.w / 56.7, H = s.h / 56.7;
  const ml = s.left / 56.7, mr = s.right / 56.7, mt = s.top / 56.7, mb = s.bottom / 56.7;
  const relH = sh.props.has(0x0390) ? [2, 1][sh.props.get(0x0390)!] ?? 0 : [2, 1, 0][a.bx] ?? 0;
  const relV = sh.props.has(0x0392) ? [2, 1][sh.props.get(0x0392)!] ?? 0 : [2, 1, 0][a.by] ?? 0;
  // Reference boxes [start, length]: 1 page, 2 margin, else the text column (or the header line).
  const hb: [number, number] = relH === 1 ? [0, W] : [ml, W - ml - mr];
  const vb: [number, number] = relV === 1 ? [0, H] : relV === 2 ? [mt, H - mt - mb] : [footer ? H - s.ftr / 56.7 : s.hdr / 56.7, 0];
  const place = (box: [number, number], size: number, how: number | undefined, off: number) =>
    how === 1 ? box[0] : how === 2 ? box[0] + (box[1] - size) / 2 : how === 3 ? box[0] + box[1] - size : box[0] + off / 56.7;
  const x = place(hb, w, sh.props.get(0x038f), a.left), y = place(vb, h, sh.props.get(0x0391), a.top);
  if ('blip' in show) {
    const b = show.blip;
    return b.mime === 'dib' ? { bmp: dibToBmp(b.bytes), x, y, w, h } : { src: dataURL(b.mime, b.bytes), x, y, w, h };
  }
  if ('text' in show) {
    const rot = ((sh.props.get(4) ?? 0) | 0) / 65536;
    return { mark: { text: show.text, color: show.color, opacity: 0.5, rotation: rot, font: 'Calibri,Arial', w, h }, x, y, w, h };
  }
  const c = show.color;
  return { src: solidPNG(parseInt(c.slice(1, 3), 16), parseInt(c.slice(3, 5), 16), parseInt(c.slice(5, 7), 16)), x, y, w, h };
}

