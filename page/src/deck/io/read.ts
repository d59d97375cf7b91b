// The PPTX reader: the presentation's slide list, the theme, and per slide its layout and master,
// background, decorations, shapes, speaker notes, transition and hidden flag. The result passes the
// deck's cleaning rules like every other deck from outside.
import { clean } from '../../core/guards';
import { DECK_RULES } from '../rules';
import { MAX_ELS, MAX_SLIDES, SW, SH, type Deck, type DSlide, type El, type TransKey } from '../model';
import { Zip, PackageError, type ZipCaps } from './zip';
import { Pkg, resolveTarget } from './pkg';
import { Stop } from './stop';
import { at, attr, kid, kids, num, all, relAttr } from './xml';
import { colorIn, readScheme } from './color';
import { slideGeo } from './geo';
import { phKey, type PartDoc, type ThemeInfo, type TreeCtx } from './readctx';
import { plainParas } from './readtext';
import { blipPicture, convTree } from './readshape';

export interface ReadOptions { signal?: AbortSignal; limitMs?: number; caps?: ZipCaps }
/** `skipped`: objects that could not be shown (replaced by a box or left out); `cut`: slides and
 *  elements past the deck's limits. Either means saving over the file would lose what it held. */
export interface ReadResult { deck: Deck; slides: number; skipped: number; cut: number }

const TRANSITIONS: Record<string, TransKey> = {
  fade: 'fade', dissolve: 'fade', push: 'push', pull: 'push', wipe: 'wipe', split: 'wipe', strips: 'wipe',
  zoom: 'zoom', circle: 'zoom', cover: 'cover',
};
/** Children of a transition that are not its effect. */
const NOT_EFFECT = new Set(['sndAc', 'extLst']);

/** The file name without its ".pptx", as the deck's title. */
export const titleFromName = (name: string): string => name.replace(/^.*[\\/]/, '').replace(/\.pptx$/i, '').slice(0, 200);

async function readTheme(pkg: Pkg, presPath: string): Promise<ThemeInfo> {
  const path = await pkg.targetByType(presPath, 'theme');
  const doc = path ? await pkg.xml(path) : null;
  const els = at(doc?.documentElement, 'themeElements');
  const scheme = readScheme(at(els, 'clrScheme'));
  const face = (which: string) => attr(at(els, 'fontScheme', which, 'latin'), 'typeface') || undefined;
  return { scheme, major: face('majorFont'), minor: face('minorFont'), ink: '#' + (scheme.dk1 ?? '000000').toLowerCase(), accent: scheme.accent1 ? '#' + scheme.accent1.toLowerCase() : undefined };
}

/** The slide's transition element, also when it sits in an AlternateContent (its fallback first). */
function transitionOf(root: Element): TransKey | undefined {
  let tr = kid(root, 'transition');
  for (const ac of kids(root, 'AlternateContent')) {
    if (tr) break;
    tr = kid(kid(ac, 'Fallback'), 'transition') ?? kid(kid(ac, 'Choice'), 'transition');
  }
  const effect = kids(tr).find((c) => !NOT_EFFECT.has(c.localName));
  if (!effect) return undefined;
  return TRANSITIONS[effect.localName] ?? 'fade';
}

/** Background of the first part that has one: a colour, and a picture when it is a picture fill. */
async function background(parts: (PartDoc | null)[], ctx: TreeCtx): Promise<{ color: string | null; picture: string | null }> {
  for (const p of parts) {
    const bg = at(p?.doc.documentElement, 'cSld', 'bg');
    if (!p || !bg) continue;
    const pr = kid(bg, 'bgPr');
    if (pr) {
      const solid = kid(pr, 'solidFill'), grad = kid(pr, 'gradFill'), blip = kid(pr, 'blipFill');
      if (solid) return { color: colorIn(solid, ctx.theme.scheme), picture: null };
      if (grad) return { color: colorIn(kid(at(grad, 'gsLst'), 'gs'), ctx.theme.scheme), picture: null };
      if (blip) {
        const picture = await blipPicture(ctx, p.path, blip);
        if (!picture && p === parts[0]) ctx.skipped.n++;
        return { color: null, picture };
      }
      return { color: null, picture: null };
    }
    const ref = kid(bg, 'bgRef');
    if (ref) return { color: colorIn(ref, ctx.theme.scheme), picture: null };
  }
  return { color: null, picture: null };
}

async function notesOf(pkg: Pkg, slidePath: string): Promise<string> {
  const path = await pkg.targetByType(slidePath, 'notesSlide');
  const doc = path ? await pkg.xml(path) : null;
  const body = all(doc, 'sp').find((sp) => phKey(sp)?.type === 'body');
  return body ? plainParas(kid(body, 'txBody')).join('\n').trim() : '';
}

interface Shared { pkg: Pkg; theme: ThemeInfo; geo: ReturnType<typeof slideGeo>; pictures: Map<string, string | null>; decor: Map<string, El[]> }

async function partDoc(pkg: Pkg, path: string | null): Promise<PartDoc | null> {
  if (!path) return null;
  const doc = await pkg.xml(path);
  return doc ? { path, doc } : null;
}

/** The non-placeholder shapes of a master or layout, converted once and copied per slide. */
async function decorations(sh: Shared, kind: 'master' | 'layout', part: PartDoc, master: PartDoc | null): Promise<El[]> {
  let els = sh.decor.get(part.path);
  if (!els) {
    const ctx: TreeCtx = { pkg: sh.pkg, geo: sh.geo, theme: sh.theme, kind, part, layout: kind === 'layout' ? part : null, master, skipped: { n: 0 }, pictures: sh.pictures };
    els = await convTree(at(part.doc.documentElement, 'cSld', 'spTree'), ctx);
    sh.decor.set(part.path, els);
  }
  return els.map((e) => ({ ...e }));
}

async function readSlide(sh: Shared, path: string, skipped: { n: number }): Promise<DSlide | null> {
  const slide = await partDoc(sh.pkg, path);
  if (!slide) return null;
  const layout = await partDoc(sh.pkg, await sh.pkg.targetByType(path, 'slideLayout'));
  const master = layout ? await partDoc(sh.pkg, await sh.pkg.targetByType(layout.path, 'slideMaster')) : null;
  const ctx: TreeCtx = { pkg: sh.pkg, geo: sh.geo, theme: sh.theme, kind: 'slide', part: slide, layout, master, skipped, pictures: sh.pictures };
  const root = slide.doc.documentElement;

  const bg = await background([slide, layout, master], ctx);
  const els: El[] = [];
  if (bg.picture) els.push({ id: '', t: 'img', src: bg.picture, fit: 'cover', x: 0, y: 0, w: SW, h: SH });
  const showMaster = attr(root, 'showMasterSp') !== '0' && attr(layout?.doc.documentElement, 'showMasterSp') !== '0';
  if (master && showMaster) els.push(...await decorations(sh, 'master', master, master));
  if (layout) els.push(...await decorations(sh, 'layout', layout, master));
  els.push(...await convTree(at(root, 'cSld', 'spTree'), ctx));

  const out: DSlide = { bg: bg.color ?? '#ffffff', els, notes: await notesOf(sh.pkg, path) };
  const tr = transitionOf(root);
  if (tr) out.tr = tr;
  if (attr(root, 'show') === '0') out.hid = 1;
  return out;
}

/** Reads a presentation package into a clean deck; throws when it is not one or has no readable slide. */
export async function readPptx(bytes: Uint8Array, name: string, opts: ReadOptions = {}): Promise<ReadResult> {
  const stop = new Stop(opts.signal, opts.limitMs);
  const pkg = new Pkg(await Zip.open(bytes, opts.caps), stop);
  const main = (await pkg.rels('')).find((r) => !r.external && r.type.endsWith('/officeDocument'));
  const presPath = main?.target ?? resolveTarget('', 'ppt/presentation.xml');
  const pres = await pkg.xml(presPath);
  const root = pres?.documentElement;
  if (!root || root.localName !== 'presentation') throw new PackageError('tidak ada bagian presentasi');

  const sz = kid(root, 'sldSz');
  const sh: Shared = {
    pkg, theme: await readTheme(pkg, presPath), geo: slideGeo(num(sz, 'cx', 0), num(sz, 'cy', 0)),
    pictures: new Map(), decor: new Map(),
  };
  const skipped = { n: 0 };
  const slides: DSlide[] = [];
  const ids = kids(kid(root, 'sldIdLst'), 'sldId');
  let cut = 0;
  for (const id of ids) {
    if (slides.length >= MAX_SLIDES) { cut = ids.length - MAX_SLIDES; break; }
    await stop.tick();
    const path = await pkg.target(presPath, relAttr(id, 'id'));
    const s = path ? await readSlide(sh, path, skipped) : null;
    if (s) slides.push(s);
  }
  if (!slides.length) throw new PackageError('tidak ada slide');
  for (const s of slides) cut += Math.max(0, s.els.length - MAX_ELS);
  const deck = clean({ title: titleFromName(name), theme: 0, cur: 0, slides }, DECK_RULES) as unknown as Deck;
  return { deck, slides: deck.slides.length, skipped: skipped.n, cut };
}
