// Style resolution of WordprocessingML: the style table with its basedOn chains, the document defaults,
// run formats from property sets, and the numbering definitions.
import { kid, kids, wa, val, isOn, num, desc } from './xml';
import { hexColor, HIGHLIGHT } from './units';
import type { RunFmt } from './runs';

export type { RunFmt };

export interface StyleDef {
  id: string;
  /** Lower-cased name ("heading 1"). */
  name: string;
  basedOn: string | null;
  type: string;
  pPr: Element | null;
  rPr: Element | null;
  tblPr: Element | null;
}


const CHAIN_MAX = 10;

export class StyleTable {
  readonly byId = new Map<string, StyleDef>();
  /** Document default run size in points and ascii font ('' when none). */
  defSize = 11;
  defFont = '';
  defaultPara = 'Normal';
  /** The document's default paragraph properties, under every style. */
  defPPr: Element | null = null;
  private chains = new Map<string, StyleDef[]>();

  constructor(doc: Document | null) {
    if (!doc) return;
    const root = doc.documentElement;
    const rDef = desc(root, 'rPrDefault')[0];
    if (rDef) {
      const sz = num(desc(rDef, 'sz')[0], 'val');
      if (sz > 0) this.defSize = sz / 2;
      this.defFont = wa(desc(rDef, 'rFonts')[0], 'ascii') || '';
    }
    this.defPPr = kid(desc(root, 'pPrDefault')[0] ?? null, 'pPr');
    for (const s of kids(root, 'style')) {
      const id = wa(s, 'styleId');
      if (!id) continue;
      const type = wa(s, 'type') || 'paragraph';
      this.byId.set(id, {
        id, type,
        name: (val(s, 'name') || '').toLowerCase(),
        basedOn: val(s, 'basedOn'),
        pPr: kid(s, 'pPr'), rPr: kid(s, 'rPr'), tblPr: kid(s, 'tblPr'),
      });
      const d = wa(s, 'default');
      if (type === 'paragraph' && (d === '1' || d === 'true' || d === 'on')) this.defaultPara = id;
    }
  }

  /** The style and its ancestors through basedOn, root first, at most 10 deep. */
  chain(id: string | null): StyleDef[] {
    const key = id ?? '';
    const hit = this.chains.get(key);
    if (hit) return hit;
    const out: StyleDef[] = [];
    const seen = new Set<string>();
    for (let s = id ? this.byId.get(id) : undefined; s && out.length < CHAIN_MAX && !seen.has(s.id); s = s.basedOn ? this.byId.get(s.basedOn) : undefined) {
      seen.add(s.id);
      out.unshift(s);
    }
    this.chains.set(key, out);
    return out;
  }

  /** A paragraph property: the paragraph's own, else the nearest in the chain (the style itself first),
   *  else the document default. */
  pProp(own: Element | null, chain: StyleDef[], local: string): Element | null {
    const e = kid(own, local);
    if (e) return e;
    for (let i = chain.length - 1; i >= 0; i--) {
      const c = kid(chain[i].pPr, local);
      if (c) return c;
    }
    return kid(this.defPPr, local);
  }

  /** An attribute of a paragraph property, taken where it is set: the paragraph's own element, else the
   *  nearest style that sets it (a paragraph's spacing may set only its line and keep its style's space after). */
  pAttr(own: Element | null, chain: StyleDef[], local: string, attr: string): string | null {
    const v = wa(kid(own, local), attr);
    if (v !== null) return v;
    for (let i = chain.length - 1; i >= 0; i--) {
      const c = wa(kid(chain[i].pPr, local), attr);
      if (c !== null) return c;
    }
    return wa(kid(this.defPPr, local), attr);
  }

  /** The run properties of a chain, root first. */
  rPrs(chain: StyleDef[]): Element[] {
    const out: Element[] = [];
    for (const s of chain) if (s.rPr) out.push(s.rPr);
    return out;
  }
}

/** Applies run property sets in order (later ones win) over a starting format. */
export function runFmt(sets: readonly (Element | null | undefined)[], base: RunFmt = {}): RunFmt {
  const f: RunFmt = { ...base };
  for (const r of sets) {
    if (!r) continue;
    let shd: string | null | undefined, hl: string | null | undefined;
    for (let c = r.firstElementChild; c; c = c.nextElementSibling) {
      switch (c.localName) {
        case 'b': f.b = isOn(c); break;
        case 'i': f.i = isOn(c); break;
        case 'u': f.u = (wa(c, 'val') ?? 'single') !== 'none'; break;
        case 'strike': f.s = isOn(c); break;
        case 'caps': f.caps = isOn(c); break;
        case 'color': { const v = wa(c, 'val'); if (v && v !== 'auto') { const h = hexColor(v); if (h) f.color = h; } else delete f.color; break; }
        case 'sz': { const v = num(c, 'val'); if (v > 0 && v < 3300) f.sz = v / 2; break; }
        case 'rFonts': { const a = wa(c, 'ascii'); if (a) f.font = a; break; }
        case 'highlight': hl = HIGHLIGHT[wa(c, 'val') || ''] ?? null; break;
        case 'shd': { const fill = wa(c, 'fill'); shd = fill && fill !== 'auto' ? hexColor(fill) : null; break; }
        case 'vertAlign': { const v = wa(c, 'val'); if (v === 'superscript') f.va = 'sup'; else if (v === 'subscript') f.va = 'sub'; else delete f.va; break; }
      }
    }
    // Shading wins over a highlight in the same set.
    if (shd) f.bg = shd;
    else if (hl !== undefined) { if (hl) f.bg = hl; else delete f.bg; }
  }
  return f;
}

/** One level of a numbering definition. */
export interface NumLevel { fmt: string; text: string; start: number }

/** A number: the abstract definition it counts in, its levels, and the levels it restarts (`w:startOverride`). */
export interface NumDef { abs: string; levels: Map<number, NumLevel>; restart: Set<number> }

/**
 * Number id → its definition. Numbers pointing at the same abstract definition count on together, as Word
 * counts them; a level override (`w:startOverride`, or a whole `w:lvl`) starts that level again at its value.
 */
export function readNumbering(doc: Document | null, styles: StyleTable): Map<string, NumDef> {
  const out = new Map<string, NumDef>();
  if (!doc) return out;
  const root = doc.documentElement;
  const levelsOf = (el: Element | null): Map<number, NumLevel> => {
    const m = new Map<number, NumLevel>();
    for (const l of kids(el, 'lvl')) {
      const il = num(l, 'ilvl');
      if (!(il >= 0 && il <= 8)) continue;
      const st = num(kid(l, 'start'), 'val');
      m.set(il, { fmt: val(l, 'numFmt') || 'decimal', text: val(l, 'lvlText') ?? '', start: Number.isFinite(st) && st >= 0 ? st : 1 });
    }
    return m;
  };
  const abstracts = new Map<string, Element>();
  for (const a of kids(root, 'abstractNum')) { const id = wa(a, 'abstractNumId'); if (id !== null) abstracts.set(id, a); }
  const nums = new Map<string, Element>();
  for (const n of kids(root, 'num')) { const id = wa(n, 'numId'); if (id !== null) nums.set(id, n); }
  // An abstract definition may only point at a numbering style, whose own number holds the levels.
  const resolve = (id: string | null, hops = 0): string | null => {
    const a = id === null ? undefined : abstracts.get(id);
    if (!a) return null;
    const link = val(a, 'numStyleLink');
    if (link && hops < 3 && !kids(a, 'lvl').length) {
      const st = styles.byId.get(link);
      const nid = val(kid(st?.pPr, 'numPr'), 'numId');
      const n = nid ? nums.get(nid) : undefined;
      if (n) return resolve(val(n, 'abstractNumId'), hops + 1) ?? id;
    }
    return id;
  };
  for (const [id, n] of nums) {
    const abs = resolve(val(n, 'abstractNumId'));
    const levels = abs === null ? new Map<number, NumLevel>() : levelsOf(abstracts.get(abs)!);
    const restart = new Set<number>();
    for (const o of kids(n, 'lvlOverride')) {
      const il = num(o, 'ilvl');
      if (!(il >= 0 && il <= 8)) continue;
      const whole = levelsOf(o).get(il);
      if (whole) { levels.set(il, whole); restart.add(il); }
      const st = num(kid(o, 'startOverride'), 'val');
      if (Number.isFinite(st) && st >= 0) { levels.set(il, { ...(levels.get(il) ?? { fmt: 'decimal', text: '' }), start: st }); restart.add(il); }
    }
    out.set(id, { abs: abs ?? 'n' + id, levels, restart });
  }
  return out;
}
