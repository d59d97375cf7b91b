// What the shape readers share: the package, the theme, the slide's layout and master, and the
// placeholders a slide shape inherits its frame and text defaults from.
import type { Pkg } from './pkg';
import type { Geo } from './geo';
import type { Scheme } from './color';
import { all, at, attr, kid, num } from './xml';

export interface ThemeInfo { scheme: Scheme; major?: string; minor?: string; ink: string; accent?: string }

/** A part being read with its path (for its relationships). */
export interface PartDoc { path: string; doc: Document }

export interface TreeCtx {
  pkg: Pkg;
  geo: Geo;
  theme: ThemeInfo;
  /** The tree being converted. */
  kind: 'master' | 'layout' | 'slide';
  part: PartDoc;
  layout: PartDoc | null;
  master: PartDoc | null;
  /** Objects that could not be shown. */
  skipped: { n: number };
  /** Picture parts already read: path → data URL, or null when unreadable. */
  pictures: Map<string, string | null>;
}

export interface PhKey { type: string; idx: string | null }

/** The non-visual properties' `nvPr` of any shape kind. */
const nvPr = (el: Element): Element | null => {
  for (const c of Array.from(el.children)) if (c.localName.startsWith('nv') && c.localName.endsWith('Pr')) return kid(c, 'nvPr');
  return null;
};

/** A shape's placeholder key, or null when it is not a placeholder. */
export function phKey(el: Element): PhKey | null {
  const ph = kid(nvPr(el), 'ph');
  if (!ph) return null;
  return { type: attr(ph, 'type') ?? 'body', idx: attr(ph, 'idx') };
}

const TITLES = new Set(['title', 'ctrTitle']);
export const isTitleKey = (k: PhKey | null): boolean => !!k && TITLES.has(k.type);
/** Types that stand in for each other when no placeholder of the exact type exists. */
const KIN: Record<string, string> = { ctrTitle: 'title', title: 'ctrTitle', subTitle: 'body', obj: 'body' };

/** The placeholder in a layout or master matching a key: same idx, else same type (or its kin),
 *  else for body-like keys the first body placeholder. */
export function findPh(part: PartDoc | null, key: PhKey): Element | null {
  if (!part) return null;
  const phs: [Element, PhKey][] = [];
  for (const sp of [...all(part.doc, 'sp'), ...all(part.doc, 'pic')]) {
    const k = phKey(sp);
    if (k) phs.push([sp, k]);
  }
  if (key.idx !== null) { const m = phs.find(([, k]) => k.idx === key.idx); if (m) return m[0]; }
  const same = phs.find(([, k]) => k.type === key.type) ?? phs.find(([, k]) => k.type === KIN[key.type]);
  if (same) return same[0];
  if (key.type === 'body' || KIN[key.type] === 'body') return phs.find(([, k]) => k.type === 'body')?.[0] ?? null;
  return null;
}

/** The layout and master placeholders behind a slide's placeholder (none for other trees). */
export function inherited(ctx: TreeCtx, key: PhKey | null): Element[] {
  if (!key || ctx.kind !== 'slide') return [];
  return [findPh(ctx.layout, key), findPh(ctx.master, key)].filter((x): x is Element => !!x);
}

/** The master's text style for a placeholder type: title, body or other. */
export function masterStyle(ctx: TreeCtx, key: PhKey | null): Element | null {
  const master = ctx.kind === 'master' ? ctx.part : ctx.master;
  const styles = at(master?.doc.documentElement, 'txStyles');
  if (!styles) return null;
  if (key && TITLES.has(key.type)) return kid(styles, 'titleStyle');
  if (key && ['body', 'obj', 'subTitle'].includes(key.type)) return kid(styles, 'bodyStyle');
  return kid(styles, 'otherStyle');
}

/** Level-one paragraph properties of a list style (a shape's lstStyle or a master text style). */
export const level1 = (lst: Element | null): Element | null => kid(lst, 'lvl1pPr');

/** The first of the sources that has a level-one size. */
export function level1Size(lists: (Element | null)[]): number | null {
  for (const l of lists) {
    const sz = num(kid(level1(l), 'defRPr'), 'sz', NaN);
    if (Number.isFinite(sz) && sz > 0) return sz;
  }
  return null;
}
