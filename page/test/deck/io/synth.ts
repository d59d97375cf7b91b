// Small hand-made presentation packages for the reader's rules: a theme, one master, one layout per
// call and slides, each part given as the XML inside its root, so a test shows only what it is about.
import JSZip from 'jszip';

export const NS = 'xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" ' +
  'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" ' +
  'xmlns:p="http://schemas.openxmlformats.org/presentationml/2006/main" ' +
  'xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006" xmlns:p14="http://schemas.microsoft.com/office/powerpoint/2010/main"';
const REL = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships/';
const rels = (list: [id: string, type: string, target: string][]) =>
  '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">' +
  list.map(([id, type, target]) => `<Relationship Id="${id}" Type="${REL}${type}" Target="${target}"/>`).join('') + '</Relationships>';

export interface SynthSlide {
  /** Shapes inside the slide's spTree. */
  tree?: string;
  /** Attributes of the p:sld element. */
  attrs?: string;
  /** XML after cSld (transitions, timing). */
  tail?: string;
  /** XML before the spTree inside cSld (a background). */
  bg?: string;
  notes?: string;
  /** Extra parts this slide refers to: [rId, type, target, path, bytes]. */
  media?: [string, string, string, string, Uint8Array | string][];
}

export interface Synth {
  size?: [number, number];
  master?: string;
  masterAttrs?: string;
  txStyles?: string;
  layout?: string;
  layoutAttrs?: string;
  slides: SynthSlide[];
  theme?: string;
}

export const THEME = '<a:theme xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main"><a:themeElements><a:clrScheme name="t">' +
  '<a:dk1><a:sysClr val="windowText" lastClr="101010"/></a:dk1><a:lt1><a:srgbClr val="FFFFFF"/></a:lt1><a:dk2><a:srgbClr val="1F497D"/></a:dk2>' +
  '<a:lt2><a:srgbClr val="EEECE1"/></a:lt2><a:accent1><a:srgbClr val="4F81BD"/></a:accent1><a:accent2><a:srgbClr val="C0504D"/></a:accent2>' +
  '</a:clrScheme><a:fontScheme name="f"><a:majorFont><a:latin typeface="Georgia"/></a:majorFont><a:minorFont><a:latin typeface="Verdana"/></a:minorFont></a:fontScheme></a:themeElements></a:theme>';

const tree = (inner: string) => `<p:spTree><p:nvGrpSpPr><p:cNvPr id="1" name=""/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr><p:grpSpPr/>${inner}</p:spTree>`;

/** A shape: `ph` is the placeholder element's attributes (none: not a placeholder). */
export function sp(o: { ph?: string; xfrm?: [number, number, number, number]; spPr?: string; body?: string; style?: string; name?: string; el?: string }): string {
  const el = o.el ?? 'sp';
  const nv = el === 'cxnSp' ? 'nvCxnSpPr' : 'nvSpPr';
  const cnv = el === 'cxnSp' ? '<p:cNvCxnSpPr/>' : '<p:cNvSpPr/>';
  const x = o.xfrm ? `<a:xfrm><a:off x="${o.xfrm[0]}" y="${o.xfrm[1]}"/><a:ext cx="${o.xfrm[2]}" cy="${o.xfrm[3]}"/></a:xfrm>` : '';
  return `<p:${el}><p:${nv}><p:cNvPr id="9" name="${o.name ?? ''}"/>${cnv}<p:nvPr>${o.ph !== undefined ? `<p:ph ${o.ph}/>` : ''}</p:nvPr></p:${nv}>` +
    `<p:spPr>${x}${o.spPr ?? ''}</p:spPr>${o.style ? `<p:style>${o.style}</p:style>` : ''}` +
    (o.body !== undefined ? `<p:txBody><a:bodyPr/><a:lstStyle/>${o.body}</p:txBody>` : '') + `</p:${el}>`;
}

/** Paragraphs of plain runs: "a|b" is one paragraph with two runs. */
export const paras = (...ps: string[]) => ps.map((p) => `<a:p>${p.split('|').map((t) => `<a:r><a:rPr/><a:t>${t}</a:t></a:r>`).join('')}</a:p>`).join('');

/** Builds the package. */
export async function synth(s: Synth): Promise<Uint8Array> {
  const z = new JSZip();
  const [cx, cy] = s.size ?? [12192000, 6858000];
  z.file('_rels/.rels', rels([['rId1', 'officeDocument', 'ppt/presentation.xml']]));
  const ids = s.slides.map((_, i) => `<p:sldId id="${256 + i}" r:id="rS${i + 1}"/>`).join('');
  z.file('ppt/presentation.xml', `<p:presentation ${NS}><p:sldIdLst>${ids}</p:sldIdLst><p:sldSz cx="${cx}" cy="${cy}"/></p:presentation>`);
  z.file('ppt/_rels/presentation.xml.rels', rels([['rT', 'theme', 'theme/theme1.xml'], ...s.slides.map((_, i) => [`rS${i + 1}`, 'slide', `slides/slide${i + 1}.xml`] as [string, string, string])]));
  z.file('ppt/theme/theme1.xml', s.theme ?? THEME);
  z.file('ppt/slideMasters/slideMaster1.xml', `<p:sldMaster ${NS} ${s.masterAttrs ?? ''}><p:cSld>${tree(s.master ?? '')}</p:cSld>${s.txStyles ? `<p:txStyles>${s.txStyles}</p:txStyles>` : ''}</p:sldMaster>`);
  z.file('ppt/slideMasters/_rels/slideMaster1.xml.rels', rels([['rT', 'theme', '../theme/theme1.xml']]));
  z.file('ppt/slideLayouts/slideLayout1.xml', `<p:sldLayout ${NS} ${s.layoutAttrs ?? ''}><p:cSld>${tree(s.layout ?? '')}</p:cSld></p:sldLayout>`);
  z.file('ppt/slideLayouts/_rels/slideLayout1.xml.rels', rels([['rM', 'slideMaster', '../slideMasters/slideMaster1.xml']]));
  s.slides.forEach((sl, i) => {
    const n = i + 1;
    z.file(`ppt/slides/slide${n}.xml`, `<p:sld ${NS} ${sl.attrs ?? ''}><p:cSld>${sl.bg ?? ''}${tree(sl.tree ?? '')}</p:cSld><p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr>${sl.tail ?? ''}</p:sld>`);
    const list: [string, string, string][] = [['rL', 'slideLayout', '../slideLayouts/slideLayout1.xml']];
    if (sl.notes !== undefined) {
      list.push(['rN', 'notesSlide', `../notesSlides/notesSlide${n}.xml`]);
      z.file(`ppt/notesSlides/notesSlide${n}.xml`, `<p:notes ${NS}><p:cSld>${tree(sp({ ph: 'type="sldImg"' }) + sp({ ph: 'type="body" idx="1"', body: paras(...sl.notes.split('\n')) }))}</p:cSld></p:notes>`);
    }
    for (const [id, type, target, path, bytes] of sl.media ?? []) { list.push([id, type, target]); z.file(path, bytes); }
    z.file(`ppt/slides/_rels/slide${n}.xml.rels`, rels(list));
  });
  return z.generateAsync({ type: 'uint8array', compression: 'DEFLATE' });
}

/** A picture element embedding relationship `rid`. */
export const pic = (rid: string, xfrm: [number, number, number, number], more = '') =>
  `<p:pic><p:nvPicPr><p:cNvPr id="5" name=""/><p:cNvPicPr/><p:nvPr/></p:nvPicPr><p:blipFill><a:blip r:embed="${rid}"/>${more}<a:stretch><a:fillRect/></a:stretch></p:blipFill>` +
  `<p:spPr><a:xfrm><a:off x="${xfrm[0]}" y="${xfrm[1]}"/><a:ext cx="${xfrm[2]}" cy="${xfrm[3]}"/></a:xfrm><a:prstGeom prst="rect"><a:avLst/></a:prstGeom></p:spPr></p:pic>`;

/** A 2 × 1 PNG. */
export const PNG_BYTES = Uint8Array.from(atob('iVBORw0KGgoAAAANSUhEUgAAAAIAAAABCAIAAAB7QOjdAAAAD0lEQVR4nGP4z8DAwMAAAAX+Af8S7Q1zAAAAAElFTkSuQmCC'), (c) => c.charCodeAt(0));
