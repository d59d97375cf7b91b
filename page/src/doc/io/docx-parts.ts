// The fixed parts of a written DOCX and the pure rules behind them: XML escaping, units, colours, the
// numbering definitions, styles, header and footer parts with page-number fields, and the section.
import { paperMM, type PageSetup, type Deco } from '../paper';
import { mmTwip, LINE_UNIT } from './units';

export const XML_DECL = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>';
export const DOCX_MIME = 'application/vnd.openxmlformats-officedocument.wordprocessingml.document';
const REL = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships';
export const NS_MAIN = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" xmlns:r="' + REL
  + '" xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing"';
export const NS_A = 'http://schemas.openxmlformats.org/drawingml/2006/main';
export const NS_PIC = 'http://schemas.openxmlformats.org/drawingml/2006/picture';

// Characters XML 1.0 does not allow (controls but tab, line feed and carriage return; unpaired surrogates).
const BAD_XML = /[\u0000-\u0008\u000b\u000c\u000e-\u001f\ufffe\uffff]|[\ud800-\udbff][\udc00-\udfff]|[\ud800-\udfff]/g;

/** Text for XML content and attributes: escaped, characters XML cannot hold removed. */
export function xmlEsc(s: string): string {
  return s.replace(BAD_XML, (m) => (m.length === 2 ? m : '')).replace(/[&<>"]/g, (c) => (c === '&' ? '&amp;' : c === '<' ? '&lt;' : c === '>' ? '&gt;' : '&quot;'));
}

/** A computed colour ("rgb(…)", "rgba(…)") as RRGGBB, or null when it is fully transparent or unreadable. */
export function rgbHex(css: string | null | undefined): string | null {
  const m = /^rgba?\(\s*([\d.]+)[\s,]+([\d.]+)[\s,]+([\d.]+)(?:[\s,/]+([\d.]+%?))?\s*\)$/i.exec((css ?? '').trim());
  if (!m) {
    const h = /^#([0-9a-f]{6})$/i.exec((css ?? '').trim());
    return h ? h[1].toUpperCase() : null;
  }
  if (m[4] !== undefined && parseFloat(m[4]) === 0) return null;
  return [m[1], m[2], m[3]].map((v) => Math.max(0, Math.min(255, Math.round(+v))).toString(16).padStart(2, '0')).join('').toUpperCase();
}

/** A CSS length (the `text-indent` of a paragraph) in twips: cm × 567, mm × 56.7, pt × 20, px × 15; null otherwise. */
export function lengthTwips(css: string): number | null {
  const m = /^(-?[\d.]+)(cm|mm|pt|px)$/.exec(css.trim());
  if (!m) return null;
  const per = { cm: 567, mm: 56.7, pt: 20, px: 15 }[m[2] as 'cm' | 'mm' | 'pt' | 'px'];
  return Math.round(+m[1] * per);
}

/** Font size in half-points from computed pixels; sub- and superscript undo the web view's reduction. */
export const halfPoints = (px: number, script: boolean): number => {
  const hp = Math.round(px * 1.5);
  return script ? Math.round(hp / 0.75) : hp;
};

// ---- numbering ----------------------------------------------------------------------------------

/** A list met while walking: numbered with a format and start, or bulleted with a bullet character. */
export type ListDef = { fmt: string; start: number } | { bullet: string };

const OL_FORMATS: Record<string, string> = { 'lower-alpha': 'lowerLetter', 'upper-alpha': 'upperLetter', 'lower-roman': 'lowerRoman', 'upper-roman': 'upperRoman' };
/** Word number format for an HTML list style. */
export const olFormat = (listStyle: string): string => OL_FORMATS[listStyle] ?? 'decimal';
const ABSTRACT_OF_FMT: Record<string, number> = { decimal: 1, lowerLetter: 2, upperLetter: 3, lowerRoman: 4, upperRoman: 5 };

function lvl(i: number, fmt: string, text: string, font?: string): string {
  return `<w:lvl w:ilvl="${i}"><w:start w:val="1"/><w:numFmt w:val="${fmt}"/><w:lvlText w:val="${xmlEsc(text)}"/><w:lvlJc w:val="left"/>`
    + `<w:pPr><w:ind w:left="${720 * (i + 1)}" w:hanging="360"/></w:pPr>`
    + (font ? `<w:rPr><w:rFonts w:ascii="${font}" w:hAnsi="${font}"/></w:rPr>` : '') + '</w:lvl>';
}
const abstract = (id: number, levels: (i: number) => string): string =>
  `<w:abstractNum w:abstractNumId="${id}"><w:multiLevelType w:val="hybridMultilevel"/>${Array.from({ length: 9 }, (_, i) => levels(i)).join('')}</w:abstractNum>`;

const BULLETS = ['•', '◦', '▪'];
const CYCLE = ['decimal', 'lowerLetter', 'lowerRoman'];

/** The numbering part: the eight abstract definitions, numbers 1 and 2, then one number per list met. */
export function numberingXML(lists: readonly ListDef[]): string {
  const first = (fmt: string) => (i: number) => (i === 0 ? lvl(0, fmt, '%1.') : lvl(i, 'decimal', `%${i + 1}.`));
  const abs = [
    abstract(0, (i) => lvl(i, 'bullet', BULLETS[i % 3], 'Arial')),
    abstract(1, (i) => lvl(i, CYCLE[i % 3], `%${i + 1}.`)),
    abstract(2, first('lowerLetter')),
    abstract(3, first('upperLetter')),
    abstract(4, first('lowerRoman')),
    abstract(5, first('upperRoman')),
    abstract(6, (i) => lvl(i, 'bullet', '◦', i === 0 ? 'Arial' : undefined)),
    abstract(7, (i) => lvl(i, 'bullet', '▪', i === 0 ? 'Arial' : undefined)),
  ];
  const nums = ['<w:num w:numId="1"><w:abstractNumId w:val="0"/></w:num>', '<w:num w:numId="2"><w:abstractNumId w:val="1"/></w:num>'];
  lists.forEach((l, i) => {
    const a = 'bullet' in l ? (l.bullet === '◦' ? 6 : l.bullet === '▪' ? 7 : 1) : ABSTRACT_OF_FMT[l.fmt] ?? 1;
    const start = 'start' in l ? l.start : 1;
    nums.push(`<w:num w:numId="${3 + i}"><w:abstractNumId w:val="${a}"/><w:lvlOverride w:ilvl="0"><w:startOverride w:val="${start}"/></w:lvlOverride></w:num>`);
  });
  return XML_DECL + `<w:numbering ${NS_MAIN}>` + abs.join('') + nums.join('') + '</w:numbering>';
}

// ---- styles ---------------------------------------------------------------------------------------

// A heading's line spacing is the editor's look of it (the document default is the editor's 1.5).
const heading = (n: number, outline: number, size: number, line = ''): string =>
  `<w:style w:type="paragraph" w:styleId="Heading${n}"><w:name w:val="heading ${n}"/><w:basedOn w:val="Normal"/><w:next w:val="Normal"/><w:qFormat/>`
  + `<w:pPr><w:keepNext/><w:spacing w:before="240" w:after="80"${line}/><w:outlineLvl w:val="${outline}"/></w:pPr><w:rPr><w:b/><w:sz w:val="${size}"/></w:rPr></w:style>`;

export function stylesXML(): string {
  return XML_DECL + `<w:styles ${NS_MAIN}>`
    + '<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii="Calibri" w:hAnsi="Calibri" w:eastAsia="Calibri" w:cs="Calibri"/><w:sz w:val="24"/><w:szCs w:val="24"/><w:lang w:val="id-ID"/></w:rPr></w:rPrDefault>'
    + '<w:pPrDefault><w:pPr><w:spacing w:after="160" w:line="300" w:lineRule="auto"/></w:pPr></w:pPrDefault></w:docDefaults>'
    + '<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/><w:qFormat/></w:style>'
    + heading(1, 0, 44, ` w:line="${Math.round(1.15 * LINE_UNIT)}" w:lineRule="auto"`) + heading(2, 1, 32) + heading(3, 2, 26)
    + '<w:style w:type="paragraph" w:styleId="Quote"><w:name w:val="Quote"/><w:basedOn w:val="Normal"/><w:qFormat/>'
    + '<w:pPr><w:pBdr><w:left w:val="single" w:sz="18" w:space="8" w:color="C9C9C9"/></w:pBdr><w:ind w:left="500"/></w:pPr><w:rPr><w:i/><w:color w:val="555555"/></w:rPr></w:style>'
    + '<w:style w:type="paragraph" w:styleId="Code"><w:name w:val="Code"/><w:basedOn w:val="Normal"/>'
    + '<w:pPr><w:shd w:val="clear" w:color="auto" w:fill="F4F4F4"/><w:spacing w:after="0" w:line="240" w:lineRule="auto"/></w:pPr>'
    + '<w:rPr><w:rFonts w:ascii="Consolas" w:hAnsi="Consolas" w:cs="Consolas"/><w:sz w:val="21"/></w:rPr></w:style>'
    + '<w:style w:type="table" w:default="1" w:styleId="TableNormal"><w:name w:val="Normal Table"/><w:tblPr><w:tblInd w:w="0" w:type="dxa"/>'
    + '<w:tblCellMar><w:top w:w="0" w:type="dxa"/><w:left w:w="108" w:type="dxa"/><w:bottom w:w="0" w:type="dxa"/><w:right w:w="108" w:type="dxa"/></w:tblCellMar></w:tblPr></w:style>'
    + '</w:styles>';
}

// ---- package parts ------------------------------------------------------------------------------

export interface RelDef { id: string; type: 'image' | 'hyperlink' | 'header' | 'footer' | 'styles' | 'numbering'; target: string; external?: boolean }

export function relsXML(rels: readonly RelDef[]): string {
  return XML_DECL + '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
    + rels.map((r) => `<Relationship Id="${r.id}" Type="${REL}/${r.type}" Target="${xmlEsc(r.target)}"${r.external ? ' TargetMode="External"' : ''}/>`).join('')
    + '</Relationships>';
}

export const ROOT_RELS = XML_DECL + '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
  + `<Relationship Id="rId1" Type="${REL}/officeDocument" Target="word/document.xml"/>`
  + '<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties" Target="docProps/core.xml"/>'
  + '</Relationships>';

export function contentTypesXML(hf: readonly string[]): string {
  const ml = 'application/vnd.openxmlformats-officedocument.wordprocessingml.';
  const o = (part: string, type: string) => `<Override PartName="${part}" ContentType="${type}"/>`;
  return XML_DECL + '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
    + '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
    + '<Default Extension="xml" ContentType="application/xml"/>'
    + '<Default Extension="png" ContentType="image/png"/><Default Extension="jpg" ContentType="image/jpeg"/><Default Extension="gif" ContentType="image/gif"/>'
    + o('/word/document.xml', ml + 'document.main+xml') + o('/word/styles.xml', ml + 'styles+xml') + o('/word/numbering.xml', ml + 'numbering+xml')
    + hf.map((name) => o('/word/' + name, ml + (name.startsWith('header') ? 'header' : 'footer') + '+xml')).join('')
    + o('/docProps/core.xml', 'application/vnd.openxmlformats-package.core-properties+xml')
    + '</Types>';
}

export function coreXML(title: string, now: Date): string {
  const when = now.toISOString().replace(/\.\d{3}Z$/, 'Z');
  return XML_DECL + '<cp:coreProperties xmlns:cp="http://schemas.openxmlformats.org/package/2006/metadata/core-properties" xmlns:dc="http://purl.org/dc/elements/1.1/" '
    + 'xmlns:dcterms="http://purl.org/dc/terms/" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">'
    + `<dc:title>${xmlEsc(title)}</dc:title><dc:creator>Tulima</dc:creator><dcterms:created xsi:type="dcterms:W3CDTF">${when}</dcterms:created></cp:coreProperties>`;
}

// ---- header, footer, section -------------------------------------------------------------------------

const field = (instr: string): string =>
  `<w:r><w:fldChar w:fldCharType="begin"/></w:r><w:r><w:instrText xml:space="preserve"> ${instr} </w:instrText></w:r>`
  + '<w:r><w:fldChar w:fldCharType="separate"/></w:r><w:r><w:t>1</w:t></w:r><w:r><w:fldChar w:fldCharType="end"/></w:r>';
const plain = (t: string): string => `<w:r><w:t xml:space="preserve">${xmlEsc(t)}</w:t></w:r>`;

/** The page number as runs: a PAGE field, with the Indonesian words of its form. */
export function pageNumberRuns(pnf: PageSetup['pnf']): string {
  if (pnf === 'h') return plain('Halaman ') + field('PAGE');
  if (pnf === 'hn') return plain('Halaman ') + field('PAGE') + plain(' dari ') + field('NUMPAGES');
  return field('PAGE');
}

/** One header or footer paragraph: alignment, the text in grey 10 pt, the number after a tab; `extra` (the
 *  decorations' drawings) right after the paragraph properties. */
export function hfParagraph(align: string, text: string, pnf: PageSetup['pnf'] | null, extra = ''): string {
  let runs = extra;
  if (text) runs += `<w:r><w:rPr><w:color w:val="666666"/><w:sz w:val="20"/></w:rPr><w:t xml:space="preserve">${xmlEsc(text)}</w:t></w:r>`;
  if (pnf) runs += (text ? '<w:r><w:tab/></w:r>' : '') + pageNumberRuns(pnf);
  return `<w:p><w:pPr><w:jc w:val="${align}"/></w:pPr>${runs}</w:p>`;
}

export const hfPart = (kind: 'hdr' | 'ftr', paragraphs: string): string =>
  XML_DECL + `<w:${kind} ${NS_MAIN}>${paragraphs}</w:${kind}>`;

/** The header and footer parts a page setup needs: file name → paragraphs, in writing order. `deco` is the
 *  drawing runs of the decorations (written in every header part). */
export function hfParts(ps: PageSetup, deco: string): { name: 'header1.xml' | 'footer1.xml' | 'header2.xml' | 'footer2.xml'; xml: string }[] {
  const out: { name: 'header1.xml' | 'footer1.xml' | 'header2.xml' | 'footer2.xml'; xml: string }[] = [];
  const numInHdr = ps.pn === 'hr', numInFtr = ps.pn === 'fc' || ps.pn === 'fr';
  const numAlign = ps.pn === 'fc' ? 'center' : 'right';
  if (ps.hdr || numInHdr || deco) {
    const p = numInHdr && !ps.hdr ? hfParagraph('right', '', ps.pnf, deco)
      : hfParagraph(numInHdr ? 'right' : ps.ha, ps.hdr, numInHdr ? ps.pnf : null, deco);
    out.push({ name: 'header1.xml', xml: hfPart('hdr', p) });
  }
  if (ps.ftr || numInFtr) {
    const p = ps.ftr && numInFtr ? hfParagraph(ps.ha, ps.ftr, null) + hfParagraph(numAlign, '', ps.pnf)
      : ps.ftr ? hfParagraph(ps.ha, ps.ftr, null) : hfParagraph(numAlign, '', ps.pnf);
    out.push({ name: 'footer1.xml', xml: hfPart('ftr', p) });
  }
  if (ps.pn && !ps.pn1) {
    // The cover: the part that carries the number on the other pages stays empty.
    out.push({ name: 'header2.xml', xml: hfPart('hdr', hfParagraph(ps.ha, numInHdr ? '' : ps.hdr, null, deco)) });
    out.push({ name: 'footer2.xml', xml: hfPart('ftr', hfParagraph(ps.ha, numInHdr ? ps.ftr : '', null)) });
  }
  return out;
}

/** The section properties: references, paper, margins, header and footer distances, cover flag. */
export function sectPrXML(ps: PageSetup, refs: { hdr?: string; ftr?: string; hdr1?: string; ftr1?: string }): string {
  const [w, h] = paperMM(ps);
  const ref = (kind: 'header' | 'footer', type: string, id?: string) => (id ? `<w:${kind}Reference w:type="${type}" r:id="${id}"/>` : '');
  const hdist = mmTwip(Math.min(12.5, ps.mt / 2)), fdist = mmTwip(Math.min(12.5, ps.mb / 2));
  return '<w:sectPr>' + ref('header', 'default', refs.hdr) + ref('footer', 'default', refs.ftr) + ref('header', 'first', refs.hdr1) + ref('footer', 'first', refs.ftr1)
    + `<w:pgSz w:w="${mmTwip(w)}" w:h="${mmTwip(h)}"${ps.or === 'l' ? ' w:orient="landscape"' : ''}/>`
    + `<w:pgMar w:top="${mmTwip(ps.mt)}" w:right="${mmTwip(ps.mr)}" w:bottom="${mmTwip(ps.mb)}" w:left="${mmTwip(ps.ml)}" w:header="${hdist}" w:footer="${fdist}" w:gutter="0"/>`
    + (refs.hdr1 || refs.ftr1 ? '<w:titlePg/>' : '') + '</w:sectPr>';
}

/** A decoration as an anchored drawing behind the text, placed on the page. */
export function decoDrawing(d: Deco, index: number, relId: string, file: string): string {
  const emu = (mm: number) => Math.round(mm * 36000);
  const id = 9000 + index, cx = emu(d.w), cy = emu(d.h);
  return '<w:r><w:drawing>'
    + `<wp:anchor distT="0" distB="0" distL="0" distR="0" simplePos="0" relativeHeight="${251658240 + index}" behindDoc="1" locked="0" layoutInCell="1" allowOverlap="1">`
    + '<wp:simplePos x="0" y="0"/>'
    + `<wp:positionH relativeFrom="page"><wp:posOffset>${emu(d.x)}</wp:posOffset></wp:positionH>`
    + `<wp:positionV relativeFrom="page"><wp:posOffset>${emu(d.y)}</wp:posOffset></wp:positionV>`
    + `<wp:extent cx="${cx}" cy="${cy}"/><wp:effectExtent l="0" t="0" r="0" b="0"/><wp:wrapNone/>`
    + `<wp:docPr id="${id}" name="Hiasan ${index + 1}"/>`
    + pictureGraphic(id, file, relId, cx, cy)
    + '</wp:anchor></w:drawing></w:r>';
}

/** The picture of a drawing: non-visual properties, the blip, stretch fill and a rectangle of the extent. */
export function pictureGraphic(id: number, file: string, relId: string, cx: number, cy: number): string {
  return `<a:graphic xmlns:a="${NS_A}"><a:graphicData uri="${NS_PIC}"><pic:pic xmlns:pic="${NS_PIC}">`
    + `<pic:nvPicPr><pic:cNvPr id="${id}" name="${xmlEsc(file)}"/><pic:cNvPicPr/></pic:nvPicPr>`
    + `<pic:blipFill><a:blip r:embed="${relId}"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill>`
    + `<pic:spPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="${cx}" cy="${cy}"/></a:xfrm><a:prstGeom prst="rect"><a:avLst/></a:prstGeom></pic:spPr>`
    + '</pic:pic></a:graphicData></a:graphic>';
}

/** An inline picture run of w × h pixels. */
export function inlinePicture(k: number, file: string, relId: string, wPx: number, hPx: number): string {
  const cx = Math.round(wPx * 9525), cy = Math.round(hPx * 9525);
  return '<w:r><w:drawing><wp:inline distT="0" distB="0" distL="0" distR="0">'
    + `<wp:extent cx="${cx}" cy="${cy}"/><wp:docPr id="${k}" name="Gambar ${k}"/>`
    + pictureGraphic(k, file, relId, cx, cy) + '</wp:inline></w:drawing></w:r>';
}
