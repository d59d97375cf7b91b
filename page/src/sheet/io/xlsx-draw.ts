// Notes and pictures of a worksheet, found through its relationships: the comments part, and the drawing with its
// pictures (charts of this program come back as charts, relinked to their cells from the picture's description).
import type { ChartSettings, Picture } from '../engine/model';
import { NOTE_MAX } from '../engine/limits';
import type { Package } from '../../core/io/zip';
import { toBase64 } from '../../core/io/bytes';
import { parseA1 } from './a1';
import { PIC_B64_MAX, PICS_MAX } from './limits';
import { desc, kid, runsText, tree, type El } from './xml';
import { readRels, relsOf, resolvePart } from './rels';

/** Cell notes of a comments part as [row, column, text]. */
export function readNotes(xml: string, part: string): [number, number, string][] {
  const out: [number, number, string][] = [];
  for (const cm of desc(tree(xml, part), 'comment')) {
    const at = parseA1(cm.a.ref ?? '');
    const text = runsText(kid(cm, 'text')).trim().slice(0, NOTE_MAX);
    if (at && text) out.push([at[0], at[1], text]);
  }
  return out;
}

const MEDIA: Readonly<Record<string, string>> = { png: 'image/png', jpg: 'image/jpeg', jpeg: 'image/jpeg', gif: 'image/gif' };
const CHART_TYPES = ['bar', 'sbar', 'hbar', 'line', 'area', 'pie', 'radar'] as const;
export const CHART_MARK = 'tulima-chart:';

let picSeq = 0;
const freshId = (): string => 'x' + (++picSeq).toString(36) + Math.random().toString(36).slice(2, 7);

const nonNeg = (v: unknown): number | null => (typeof v === 'number' && Number.isInteger(v) && v >= 0 ? v : null);
const text = (v: unknown, max: number): string | undefined => (typeof v === 'string' && v ? v.slice(0, max) : undefined);

/** Chart settings from a picture description written by this program, or null (the picture stays a picture).
 *  `own` is the index of the sheet holding the picture. */
export function chartOf(descr: string | undefined, own: number): ChartSettings | null {
  if (!descr || !descr.startsWith(CHART_MARK)) return null;
  let o: unknown;
  try { o = JSON.parse(descr.slice(CHART_MARK.length)); } catch { return null; }
  if (!o || typeof o !== 'object' || Array.isArray(o)) return null;
  const d = o as Record<string, unknown>;
  const R = d.R && typeof d.R === 'object' ? d.R as Record<string, unknown> : null;
  const r1 = nonNeg(R?.r1), c1 = nonNeg(R?.c1), r2 = nonNeg(R?.r2), c2 = nonNeg(R?.c2);
  if (r1 === null || c1 === null || r2 === null || c2 === null) return null;
  const ch: ChartSettings = {
    R: { si: d.sh === null || d.sh === undefined ? own : nonNeg(d.sh) ?? own, r1, c1, r2, c2 },
    type: CHART_TYPES.includes(d.type as never) ? d.type as ChartSettings['type'] : 'bar',
    by: d.by === 'row' ? 'row' : 'col',
    sig: '',
  };
  const title = text(d.title, 200), xt = text(d.xt, 80), yt = text(d.yt, 80);
  if (title) ch.title = title;
  if (xt) ch.xt = xt;
  if (yt) ch.yt = yt;
  if (Array.isArray(d.sn)) ch.sn = d.sn.slice(0, 50).map((x) => (typeof x === 'string' ? x.slice(0, 80) : null));
  return ch;
}

const emu = (v: string | undefined): number => {
  const n = Number(v ?? 0);
  return Number.isFinite(n) ? Math.max(0, Math.round(n / 9525)) : 0;
};
const intOf = (el: El | null): number => {
  const n = Number(el?.t.trim() ?? '');
  return Number.isInteger(n) && n >= 0 ? n : 0;
};

/** Pictures of a drawing part (at most 50); a failure keeps those read so far. `own` is the sheet's index. */
export async function readPictures(pkg: Package, part: string, own: number): Promise<Picture[]> {
  const out: Picture[] = [];
  try {
    const xml = await pkg.text(part);
    if (!xml) return out;
    const rels = readRels(await pkg.text(relsOf(part)), relsOf(part));
    const root = tree(xml, part);
    const anchors = root.k.filter((a) => a.n === 'oneCellAnchor' || a.n === 'twoCellAnchor');
    for (const a of anchors) {
      if (out.length >= PICS_MAX) break;
      const pic = desc(a, 'pic')[0];
      const blip = pic ? desc(pic, 'blip')[0] : undefined;
      const rid = blip?.a.embed;
      const target = rid ? rels.get(rid) : undefined;
      if (!target || target.external) continue;
      const media = resolvePart(part, target.target);
      const mime = MEDIA[media.slice(media.lastIndexOf('.') + 1).toLowerCase()];
      const size = pkg.size(media);
      if (!mime || size === undefined || Math.ceil(size / 3) * 4 > PIC_B64_MAX) continue;
      const bytes = await pkg.bytes(media);
      if (!bytes) continue;
      const from = kid(a, 'from');
      const ext = desc(a, 'ext').find((e) => e.a.cx !== undefined);
      const p: Picture = {
        id: freshId(), src: `data:${mime};base64,${toBase64(bytes)}`,
        r: intOf(kid(from, 'row')), c: intOf(kid(from, 'col')),
        dx: emu(kid(from, 'colOff')?.t.trim()), dy: emu(kid(from, 'rowOff')?.t.trim()),
        w: Math.max(8, emu(ext?.a.cx)), h: Math.max(8, emu(ext?.a.cy)),
      };
      const ch = chartOf(desc(pic!, 'cNvPr')[0]?.a.descr, own);
      if (ch) p.ch = ch;
      out.push(p);
    }
  } catch (e) {
    console.warn(part + ': gambar tidak terbaca', e);
  }
  return out;
}
