// Page decorations of a DOCX: pictures and text watermarks in the default header and footer parts, placed
// on the paper in mm. Letterheads are anchored pictures; watermarks are VML text paths.
import type { Deco } from '../paper';
import { kid, wa, ra, num, desc } from './xml';
import type { HFPart } from './docx-page';
import { emuMM, twipMM } from './units';
import type { Watermark } from './watermark';

export const MAX_DECO = 12;

/** A decoration found in a part, its picture not read yet: a relationship target or a watermark to draw. */
export interface DecoRef { part: HFPart; target?: string; mark?: Watermark; x: number; y: number; w: number; h: number }

interface Geo { PW: number; PH: number; m: { top: number; bottom: number; left: number; right: number }; hdr: number; ftr: number }

/** Paper and margins in mm for placing decorations. */
export function geometry(sect: Element | null): Geo {
  const sz = kid(sect, 'pgSz'), mar = kid(sect, 'pgMar');
  const mm = (el: Element | null, k: string, d: number): number => { const v = num(el, k); return Number.isFinite(v) ? twipMM(Math.abs(v)) : d; };
  return {
    PW: mm(sz, 'w', 210), PH: mm(sz, 'h', 297),
    m: { top: mm(mar, 'top', 25.4), bottom: mm(mar, 'bottom', 25.4), left: mm(mar, 'left', 25.4), right: mm(mar, 'right', 25.4) },
    hdr: mm(mar, 'header', 12.5), ftr: mm(mar, 'footer', 12.5),
  };
}

const pictureTarget = (part: HFPart, el: Element): string | null => {
  const blip = el.getElementsByTagNameNS('*', 'blip')[0];
  const img = blip ? null : el.getElementsByTagNameNS('*', 'imagedata')[0];
  const id = blip ? ra(blip, 'embed') : ra(img, 'id');
  const rel = id ? part.rels.get(id) : undefined;
  return rel && !rel.external && /\.(png|jpe?g|gif)$/i.test(rel.target) ? rel.target : null;
};

/** Where along an axis: a reference box [start, length] and an alignment or an offset. */
function place(box: [number, number], size: number, align: string | null, offset: number): number {
  if (align) {
    if (align === 'center') return box[0] + (box[1] - size) / 2;
    if (align === 'right' || align === 'bottom' || align === 'outside') return box[0] + box[1] - size;
    return box[0];
  }
  return box[0] + offset;
}

/** Decorations of the header parts, then the footer parts, at most 12. */
export function findDeco(parts: HFPart[], sect: Element | null): DecoRef[] {
  const g = geometry(sect);
  const out: DecoRef[] = [];
  const ordered = [...parts.filter((p) => p.kind === 'hdr'), ...parts.filter((p) => p.kind === 'ftr')];
  for (const part of ordered) {
    const D = part.kind === 'hdr' ? g.hdr : g.PH - g.ftr;
    const hbox = (rel: string | null): [number, number] => {
      switch (rel) {
        case 'page': return [0, g.PW];
        case 'leftMargin': return [0, g.m.left];
        case 'rightMargin': return [g.PW - g.m.right, g.m.right];
        default: return [g.m.left, g.PW - g.m.left - g.m.right];
      }
    };
    const vbox = (rel: string | null): [number, number] => {
      switch (rel) {
        case 'page': return [0, g.PH];
        case 'topMargin': return [0, g.m.top];
        case 'bottomMargin': return [g.PH - g.m.bottom, g.m.bottom];
        case 'margin': return [g.m.top, g.PH - g.m.top - g.m.bottom];
        default: return [D, 0];
      }
    };
    // DrawingML: anchored pictures first, then inline ones.
    for (const local of ['anchor', 'inline']) {
      for (const a of desc(part.root, local)) {
        if (out.length >= MAX_DECO) return out;
        if (a.namespaceURI && !/wordprocessingDrawing/.test(a.namespaceURI)) continue;
        const target = pictureTarget(part, a);
        const ext = kid(a, 'extent');
        const w = emuMM(Number(ext?.getAttribute('cx')) || 0), h = emuMM(Number(ext?.getAttribute('cy')) || 0);
        if (!target || !(w > 0) || !(h > 0)) continue;
        let x: number, y: number;
        if (local === 'inline') {
          let p: Element | null = a.parentElement;
          while (p && p.localName !== 'p') p = p.parentElement;
          const jc = wa(kid(kid(p, 'pPr'), 'jc'), 'val');
          x = jc === 'center' ? (g.PW - w) / 2 : jc === 'right' || jc === 'end' ? g.PW - g.m.right - w : g.m.left;
          y = part.kind === 'hdr' ? D : D - h;
        } else {
          const ph = kid(a, 'positionH'), pv = kid(a, 'positionV');
          const off = (e: Element | null): number => emuMM(Number(kid(e, 'posOffset')?.textContent) || 0);
          const al = (e: Element | null): string | null => { const t = kid(e, 'align')?.textContent?.trim(); return t || null; };
          x = ph ? place(hbox(ph.getAttribute('relativeFrom')), w, al(ph), off(ph)) : g.m.left;
          y = pv ? place(vbox(pv.getAttribute('relativeFrom')), h, al(pv), off(pv)) : D;
        }
        out.push({ part, target, x, y, w, h });
      }
    }
    // VML shapes, outside the fallbacks of markup compatibility (their DrawingML twin was read above).
    for (const s of desc(part.root, 'shape')) {
      if (out.length >= MAX_DECO) return out;
      if (!/vml/.test(s.namespaceURI ?? '')) continue;
      let inFallback = false;
      for (let p = s.parentElement; p; p = p.parentElement) if (p.localName === 'Fallback') { inFallback = true; break; }
      if (inFallback) continue;
      const st = vmlStyle(s.getAttribute('style') ?? '');
      const w = vmlLen(st.width), h = vmlLen(st.height);
      if (!(w > 0) || !(h > 0)) continue;
      const hb: [number, number] = st['mso-position-horizontal-relative'] === 'page' ? [0, g.PW] : [g.m.left, g.PW - g.m.left - g.m.right];
      const vr = st['mso-position-vertical-relative'];
      const vb: [number, number] = vr === 'page' ? [0, g.PH] : vr === 'margin' ? [g.m.top, g.PH - g.m.top - g.m.bottom] : [D, 0];
      const ha = st['mso-position-horizontal'], va = st['mso-position-vertical'];
      const x = place(hb, w, ha === 'center' || ha === 'right' ? ha : null, vmlLen(st['margin-left']));
      const y = place(vb, h, va === 'center' || va === 'bottom' ? va : null, vmlLen(st['margin-top']));
      const tp = desc(s, 'textpath')[0];
      if (tp) {
        const fill = s.getAttribute('fillcolor') ?? '';
        const color = /^#[0-9a-f]{3,6}$/i.test(fill) ? fill : '#c0c0c0';
        const opRaw = desc(s, 'fill')[0]?.getAttribute('opacity') ?? '';
        let op = opRaw.endsWith('f') ? parseFloat(opRaw) / 65536 : parseFloat(opRaw);
        if (!(op > 0)) op = 0.5;
        const font = (vmlStyle(tp.getAttribute('style') ?? '')['font-family'] ?? '').replace(/^["']|["']$/g, '') || 'Calibri';
        out.push({ part, x, y, w, h, mark: { text: tp.getAttribute('string') ?? '', color, opacity: Math.min(1, Math.max(0.05, op)), rotation: parseFloat(st.rotation ?? '0') || 0, font, w, h } });
        continue;
      }
      const target = pictureTarget(part, s);
      if (target) out.push({ part, target, x, y, w, h });
    }
  }
  return out;
}

/** A VML style attribute as a map. */
export function vmlStyle(s: string): Record<string, string> {
  const out: Record<string, string> = {};
  for (const decl of s.split(';')) {
    const i = decl.indexOf(':');
    if (i > 0) out[decl.slice(0, i).trim().toLowerCase()] = decl.slice(i + 1).trim();
  }
  return out;
}

const PER_MM: Record<string, number> = { pt: 25.4 / 72, in: 25.4, cm: 10, mm: 1, px: 25.4 / 96 };

/** A VML length in mm (points when it names no unit); 0 when unreadable. */
export function vmlLen(v: string | undefined): number {
  const m = /^(-?[\d.]+)\s*(pt|in|cm|mm|px)?$/i.exec((v ?? '').trim());
  return m ? +m[1] * PER_MM[(m[2] ?? 'pt').toLowerCase()] : 0;
}

/** Rounds a decoration's numbers to 0.01 mm. */
export const roundDeco = (d: Deco): Deco => ({ src: d.src, x: r2(d.x), y: r2(d.y), w: r2(d.w), h: r2(d.h) });
const r2 = (v: number): number => Math.round(v * 100) / 100;
