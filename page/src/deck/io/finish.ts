// The PPTX writer's second half: the library's package opened again to number shapes, crop
// pictures, add transitions and animation timing, write every picture once, and pack it up.
import JSZip from 'jszip';
import type { SlidePlan } from './write';
import { MC_NS, P14_NS, timingXML, transitionXML, type AnimSpec } from './timing';

export const PPTX_MIME = 'application/vnd.openxmlformats-officedocument.presentationml.presentation';

/** Gives every shape id 1, 2, 3 … in document order (the library repeats ids). */
export function renumberIds(xml: string): string {
  let n = 0;
  return xml.replace(/<p:cNvPr id="[^"]*"/g, () => `<p:cNvPr id="${++n}"`);
}

const escName = (s: string) => s.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');

/** The id of the shape named `name`, or null. */
export function shapeId(xml: string, name: string): number | null {
  const m = new RegExp(`<p:cNvPr id="(\\d+)" name="${escName(name)}"`).exec(xml);
  return m ? +m[1] : null;
}

/** Crops the named picture: a source rectangle before its stretch. */
export function cropPicture(xml: string, c: SlidePlan['crops'][number]): string {
  const at = xml.search(new RegExp(`<p:cNvPr id="\\d+" name="${escName(c.name)}"`));
  if (at < 0) return xml;
  const end = xml.indexOf('</p:pic>', at);
  const fill = xml.indexOf('<a:stretch>', at);
  if (end < 0 || fill < 0 || fill > end) return xml;
  const rect = `<a:srcRect l="${c.l}" t="${c.t}" r="${c.r}" b="${c.b}"/>`;
  return xml.slice(0, fill) + rect + xml.slice(fill);
}

/** Declares the namespaces the transition's newer form needs on the slide's root. */
function declareNamespaces(xml: string): string {
  return xml.replace(/<p:sld\b[^>]*>/, (tag) => {
    let t = tag;
    if (!/\sxmlns:mc=/.test(t)) t = t.replace(/>$/, ` xmlns:mc="${MC_NS}">`);
    if (!/\sxmlns:p14=/.test(t)) t = t.replace(/>$/, ` xmlns:p14="${P14_NS}">`);
    if (!/\smc:Ignorable=/.test(t)) t = t.replace(/>$/, ' mc:Ignorable="p14">');
    return t;
  });
}

/** Puts the transition and the timing tree right after the colour mapping, replacing any there were. */
export function addTiming(xml: string, tr: string, timing: string): string {
  if (!tr && !timing) return xml;
  let out = xml
    .replace(/<mc:AlternateContent>(?:(?!<\/mc:AlternateContent>)[\s\S])*?<p:transition[\s\S]*?<\/mc:AlternateContent>/g, '')
    .replace(/<p:transition\b[^>]*\/>|<p:transition\b[\s\S]*?<\/p:transition>/g, '')
    .replace(/<p:timing\b[\s\S]*?<\/p:timing>/g, '');
  const at = out.indexOf('</p:clrMapOvr>');
  if (at < 0) return xml;
  const cut = at + '</p:clrMapOvr>'.length;
  out = out.slice(0, cut) + tr + timing + out.slice(cut);
  return tr ? declareNamespaces(out) : out;
}

/** One slide's XML made final. */
export function finishSlide(xml: string, plan: SlidePlan): string {
  let out = renumberIds(xml);
  for (const c of plan.crops) out = cropPicture(out, c);
  const anims: AnimSpec[] = [...plan.anims]
    .sort((a, b) => a.o - b.o)
    .map((a) => ({ key: a.key, spid: shapeId(out, a.name) ?? -1 }))
    .filter((a) => a.spid > 0);
  return addTiming(out, plan.tr ? transitionXML(plan.tr) : '', timingXML(anims));
}

function hash(b: Uint8Array): string {
  let h = 0x811c9dc5;
  for (let i = 0; i < b.length; i++) h = Math.imul(h ^ b[i], 0x01000193);
  return (h >>> 0).toString(36) + ':' + b.length;
}
const same = (a: Uint8Array, b: Uint8Array) => a.length === b.length && a.every((v, i) => v === b[i]);

/** Writes every picture once: parts with identical bytes are folded into the first, every
 *  relationship pointing at a copy is pointed at it, and pictures are stored as they are
 *  (they are compressed already). */
export async function foldMedia(zip: JSZip): Promise<number> {
  const media = Object.keys(zip.files).filter((n) => n.startsWith('ppt/media/') && !zip.files[n].dir).sort();
  const kept = new Map<string, { name: string; bytes: Uint8Array }[]>();
  const moved = new Map<string, string>();
  for (const name of media) {
    const bytes = await zip.file(name)!.async('uint8array');
    const key = hash(bytes);
    const list = kept.get(key) ?? [];
    const twin = list.find((k) => same(k.bytes, bytes));
    if (twin) { moved.set(name.slice('ppt/'.length), twin.name.slice('ppt/'.length)); zip.remove(name); continue; }
    list.push({ name, bytes });
    kept.set(key, list);
    zip.file(name, bytes, { compression: 'STORE' });
  }
  if (!moved.size) return 0;
  for (const rels of Object.keys(zip.files).filter((n) => n.endsWith('.rels'))) {
    const text = await zip.file(rels)!.async('string');
    const next = text.replace(/Target="([^"]*)"/g, (m, target: string) => {
      const tail = target.replace(/^(\.\.\/|\/ppt\/)/, '');
      const to = moved.get(tail);
      return to ? m.replace(tail, to) : m;
    });
    if (next !== text) zip.file(rels, next);
  }
  return moved.size;
}

/** The final package from the library's. */
export async function finishPackage(bytes: Uint8Array, plans: readonly SlidePlan[]): Promise<Uint8Array> {
  const zip = await JSZip.loadAsync(bytes);
  for (let i = 0; i < plans.length; i++) {
    const path = `ppt/slides/slide${i + 1}.xml`;
    const f = zip.file(path);
    if (!f) continue;
    zip.file(path, finishSlide(await f.async('string'), plans[i]));
  }
  await foldMedia(zip);
  return zip.generateAsync({ type: 'uint8array', compression: 'DEFLATE', compressionOptions: { level: 6 }, mimeType: PPTX_MIME });
}
