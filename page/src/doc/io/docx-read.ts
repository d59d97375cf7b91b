// The DOCX reader: a package from outside into the document's HTML and a complete page setup.
import type { PageSetup, Deco } from '../paper';
import { Package, FileRefused } from '../../core/io/zip';
import { parseXML, readRels, resolvePart, relsOf, kid, path, BadXML, type Rel } from './xml';
import { StyleTable, readNumbering } from './docx-styles';
import { BodyReader, placePictures, type PicRef } from './docx-body';
import { pageSetup, hfRefs, type HFPart } from './docx-page';
import { findDeco, roundDeco, MAX_DECO } from './docx-deco';
import { renderWatermark } from './watermark';
import { dataURL, PICTURE_MIME, sniffPicture } from '../../core/io/bytes';
import { slicer } from '../../core/yield';

/** What every document reader gives: the HTML (never empty) and a complete page setup. */
export interface ReadResult { html: string; ps: PageSetup }

const MAIN = 'word/document.xml';

/** Most bytes one XML part may have: the web view parses it in one step, which must stay short. */
export const XML_MAX = 64 * 2 ** 20;

async function xmlPart(pkg: Package, name: string): Promise<Document | null> {
  if ((pkg.size(name) ?? 0) > XML_MAX) throw new FileRefused(name + ': bagian XML terlalu besar');
  const t = await pkg.text(name);
  return t === null ? null : parseXML(t, name);
}

/** The main part's name from the package relationships (word/document.xml in nearly every file). */
async function mainPart(pkg: Package): Promise<string> {
  const rels = readRels(await xmlPart(pkg, '_rels/.rels'));
  for (const r of rels.values()) if (/\/officeDocument$/.test(r.type) && !r.external) return resolvePart('', r.target);
  return MAIN;
}

/** Reads an opened DOCX package. Throws on a broken package; the caller may then try another converter. */
export async function readDocx(pkg: Package): Promise<ReadResult> {
  const main = await mainPart(pkg);
  const doc = await xmlPart(pkg, main);
  if (!doc) throw new BadXML('word/document.xml tidak ada');
  const body = path(doc.documentElement, 'body');
  if (!body) throw new BadXML('isi dokumen tidak ada');
  const rels = readRels(await xmlPart(pkg, relsOf(main)));
  const partOf = (type: string): string | null => {
    for (const r of rels.values()) if (r.type.endsWith('/' + type) && !r.external) return resolvePart(main, r.target);
    return null;
  };
  const styles = new StyleTable(await optional(pkg, partOf('styles') ?? 'word/styles.xml'));
  const numbering = readNumbering(await optional(pkg, partOf('numbering') ?? 'word/numbering.xml'), styles);

  const pics: PicRef[] = [];
  const reader = new BodyReader({ styles, numbering, rels, pics });
  const out = reader.newOut();
  const tick = slicer();
  for (let e = body.firstElementChild; e; e = e.nextElementSibling) {
    reader.block(e, out, 0);
    const t = tick();
    if (t) await t;
  }
  const bodyHTML = reader.finish(out);

  // Pictures: each part read once.
  const media = new Map<string, string | null>();
  for (const p of pics) {
    const name = resolvePart(main, p.target);
    if (!media.has(name)) media.set(name, await picture(pkg, name, true));
  }
  const html = placePictures(bodyHTML, pics, (p) => media.get(resolvePart(main, p.target)) ?? null);

  const sect = kid(body, 'sectPr');
  const parts = await hfParts(pkg, main, rels, sect);
  const ps = pageSetup(sect, parts, styles);
  try {
    const deco = await readDeco(pkg, parts, sect);
    if (deco.length) ps.deco = deco;
  } catch (e) {
    console.warn('page decorations skipped', e);
  }
  return { html: html.trim() ? html : '<p><br></p>', ps };
}

/** A part that may be missing or broken: absent either way, the defaults apply. */
async function optional(pkg: Package, name: string): Promise<Document | null> {
  try {
    return await xmlPart(pkg, name);
  } catch (e) {
    if (e instanceof BadXML) { console.warn(e.message); return null; }
    throw e;
  }
}

/** A picture part as a data URL; `any` allows every type a web view shows, else only PNG, JPEG and GIF. */
async function picture(pkg: Package, name: string, any: boolean): Promise<string | null> {
  const ext = (/\.([a-z0-9]+)$/i.exec(name)?.[1] ?? '').toLowerCase();
  let mime = PICTURE_MIME[ext];
  if (!mime || (!any && !/^image\/(png|jpeg|gif)$/.test(mime))) return null;
  const b = await pkg.bytes(name);
  if (!b || !b.length) return null;
  const sniffed = sniffPicture(b);
  if (!any && !sniffed) return null;
  if (sniffed) mime = sniffed;
  return dataURL(mime, b);
}

async function hfParts(pkg: Package, main: string, rels: Map<string, Rel>, sect: Element | null): Promise<HFPart[]> {
  const out: HFPart[] = [];
  for (const [kind, id] of hfRefs(sect)) {
    const rel = rels.get(id);
    if (!rel || rel.external) continue;
    const part = resolvePart(main, rel.target);
    const doc = await optional(pkg, part);
    if (!doc) continue;
    out.push({ kind, part, root: doc.documentElement, rels: readRels(await optional(pkg, relsOf(part))) });
  }
  return out;
}

async function readDeco(pkg: Package, parts: HFPart[], sect: Element | null): Promise<Deco[]> {
  const out: Deco[] = [];
  for (const d of findDeco(parts, sect)) {
    if (out.length >= MAX_DECO) break;
    try {
      if (d.target) {
        const src = await picture(pkg, resolvePart(d.part.part, d.target), false);
        if (src) out.push(roundDeco({ src, x: d.x, y: d.y, w: d.w, h: d.h }));
      } else if (d.mark) {
        const r = await renderWatermark(d.mark);
        if (r) out.push(roundDeco({ src: r.src, x: d.x + d.w / 2 - r.w / 2, y: d.y + d.h / 2 - r.h / 2, w: r.w, h: r.h }));
      }
    } catch (e) {
      console.warn('decoration skipped', e);
    }
  }
  return out;
}
