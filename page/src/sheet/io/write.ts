// The XLSX writer: the workbook as a package other spreadsheet programs open with the same values, formulas and
// formatting. Formulas are written in their dialect with the computed value cached; notes become comments with
// their legacy drawing; pictures become drawings, and charts pictures that carry their settings.
import { Calc, addr, shName } from '../engine/index';
import type { Picture, Workbook } from '../engine/model';
import { SHEET_NAME_MAX } from '../engine/limits';
import { fromDataURL } from '../../core/io/bytes';
import { zipParts, type ZipPart } from '../../core/io/zip-write';
import { CHART_MARK } from './xlsx-draw';
import { cellsByRow, sheetXml } from './write-sheet';
import { StyleBook } from './write-styles';
import { esc } from './xml';

export const XLSX_MIME = 'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet';

const DECL = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n';
const NS_MAIN = 'http://schemas.openxmlformats.org/spreadsheetml/2006/main';
const NS_R = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships';
const NS_PKG = 'http://schemas.openxmlformats.org/package/2006/relationships';
const REL = (t: string) => `${NS_R}/${t}`;
const CT = 'application/vnd.openxmlformats-officedocument';

/** Sheet names as written: cut to 31 characters (the default name when empty), no two alike without regard to case. */
export function writtenNames(wb: Workbook): string[] {
  const seen = new Set<string>();
  return wb.sheets.map((sh, i) => {
    let n = (sh.name || '').slice(0, SHEET_NAME_MAX) || shName(i + 1);
    if (seen.has(n.toUpperCase())) n = n.slice(0, 28) + '_' + i;
    seen.add(n.toUpperCase());
    return n;
  });
}

const rels = (list: [id: string, type: string, target: string][]) =>
  DECL + `<Relationships xmlns="${NS_PKG}">` + list.map(([id, type, target]) => `<Relationship Id="${id}" Type="${type}" Target="${esc(target)}"/>`).join('') + '</Relationships>';

/** The chart description of a chart picture: the mark and its settings as JSON, entities escaped. */
export function chartDescr(p: Picture, si: number): string {
  const ch = p.ch!;
  const o: Record<string, unknown> = { type: ch.type, title: ch.title ?? '', by: ch.by ?? 'col' };
  if (ch.xt) o.xt = ch.xt;
  if (ch.yt) o.yt = ch.yt;
  if (ch.sn) o.sn = ch.sn;
  o.R = { r1: ch.R.r1, c1: ch.R.c1, r2: ch.R.r2, c2: ch.R.c2 };
  o.sh = ch.R.si === si ? null : ch.R.si;
  return esc(CHART_MARK + JSON.stringify(o)).replace(/'/g, '&#39;');
}

const PIC_EXT: Readonly<Record<string, string>> = { 'image/png': 'png', 'image/jpeg': 'jpg', 'image/gif': 'gif' };
const EMU = 9525;

function drawingXml(pics: { p: Picture }[], si: number): string {
  const anchors = pics.map(({ p }, k) => {
    const i = k + 1;
    const cx = p.w * EMU, cy = p.h * EMU;
    const descr = p.ch ? ` descr="${chartDescr(p, si)}"` : '';
    return `<xdr:oneCellAnchor><xdr:from><xdr:col>${p.c}</xdr:col><xdr:colOff>${p.dx * EMU}</xdr:colOff><xdr:row>${p.r}</xdr:row><xdr:rowOff>${p.dy * EMU}</xdr:rowOff></xdr:from>`
      + `<xdr:ext cx="${cx}" cy="${cy}"/><xdr:pic><xdr:nvPicPr><xdr:cNvPr id="${i + 1}" name="${p.ch ? 'Grafik' : 'Gambar'} ${i}"${descr}/>`
      + '<xdr:cNvPicPr><a:picLocks noChangeAspect="1"/></xdr:cNvPicPr></xdr:nvPicPr>'
      + `<xdr:blipFill><a:blip r:embed="rId${i}"/><a:stretch><a:fillRect/></a:stretch></xdr:blipFill>`
      + `<xdr:spPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="${cx}" cy="${cy}"/></a:xfrm><a:prstGeom prst="rect"><a:avLst/></a:prstGeom></xdr:spPr></xdr:pic><xdr:clientData/></xdr:oneCellAnchor>`;
  });
  return DECL + '<xdr:wsDr xmlns:xdr="http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing" xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main"'
    + ` xmlns:r="${NS_R}">${anchors.join('')}</xdr:wsDr>`;
}

function commentsXml(notes: [number, number, string][]): string {
  return DECL + `<comments xmlns="${NS_MAIN}"><authors><author>Tulima</author></authors><commentList>`
    + notes.map(([r, c, t]) => `<comment ref="${addr(r, c)}" authorId="0"><text><r><t xml:space="preserve">${esc(t)}</t></r></text></comment>`).join('')
    + '</commentList></comments>';
}

function vmlXml(notes: [number, number, string][], k: number): string {
  const shapes = notes.map(([r, c], i) => `<v:shape id="_x0000_s${k * 1024 + i + 1}" type="#_x0000_t202" style="position:absolute;margin-left:80pt;margin-top:2pt;width:120pt;height:60pt;z-index:${i + 1};visibility:hidden" fillcolor="#ffffe1" o:insetmode="auto">`
    + '<v:fill color2="#ffffe1"/><v:shadow on="t" color="black" obscured="t"/><v:path o:connecttype="none"/><v:textbox style="mso-direction-alt:auto"><div style="text-align:left"></div></v:textbox>'
    + `<x:ClientData ObjectType="Note"><x:MoveWithCells/><x:SizeWithCells/><x:Anchor>${c + 1}, 15, ${r}, 2, ${c + 3}, 15, ${r + 4}, 16</x:Anchor><x:AutoFill>False</x:AutoFill><x:Row>${r}</x:Row><x:Column>${c}</x:Column></x:ClientData></v:shape>`);
  return '<xml xmlns:v="urn:schemas-microsoft-com:vml" xmlns:o="urn:schemas-microsoft-com:office:office" xmlns:x="urn:schemas-microsoft-com:office:excel">'
    + `<o:shapelayout v:ext="edit"><o:idmap v:ext="edit" data="${k}"/></o:shapelayout>`
    + '<v:shapetype id="_x0000_t202" coordsize="21600,21600" o:spt="202" path="m,l,21600r21600,l21600,xe"><v:stroke joinstyle="miter"/><v:path gradientshapeok="t" o:connecttype="rect"/></v:shapetype>'
    + shapes.join('') + '</xml>';
}

/** W3CDTF without fractions of a second. */
const w3c = (d: Date): string => d.toISOString().replace(/\.\d{3}Z$/, 'Z');

/** The workbook as XLSX bytes (DEFLATE, no directory entries); `calc` gives the values cached beside formulas (the
 *  editor's own evaluator when the workbook is the one on screen, so nothing is computed twice). */
export async function buildXlsx(wb: Workbook, now: Date = new Date(), calc: Calc = new Calc(wb)): Promise<Uint8Array> {
  const styles = new StyleBook();
  const names = writtenNames(wb);
  const parts: ZipPart[] = [];
  const utf8 = new TextEncoder();
  const add = (name: string, data: string | Uint8Array | (() => Iterable<string>)) =>
    parts.push({ name, data: typeof data === 'string' ? utf8.encode(data) : data });
  const types: string[] = [];
  const defined: string[] = [];
  const wbRels: [string, string, string][] = [];
  let withNotes = 0, withPics = 0;
  wb.sheets.forEach((sh, i) => {
    const n = i + 1;
    const { grid, notes } = cellsByRow(sh, calc.records(i));
    const pics = (sh.imgs ?? []).map((p) => ({ p, img: fromDataURL(p.src) })).filter((x) => x.img && PIC_EXT[x.img.mime]);
    const { xml, names: dn } = sheetXml(sh, grid, calc, styles, {
      si: i, name: names[i], active: i === wb.active, nogrid: wb.nogrid === 1, drawing: pics.length > 0, notes: notes.length > 0,
    });
    defined.push(...dn);
    add(`xl/worksheets/sheet${n}.xml`, function* () { yield DECL; yield* xml(); });
    types.push(`<Override PartName="/xl/worksheets/sheet${n}.xml" ContentType="${CT}.spreadsheetml.worksheet+xml"/>`);
    wbRels.push([`rId${n}`, REL('worksheet'), `worksheets/sheet${n}.xml`]);
    const sheetRels: [string, string, string][] = [];
    if (notes.length) {
      const k = ++withNotes;
      add(`xl/comments${k}.xml`, commentsXml(notes));
      add(`xl/drawings/vmlDrawing${k}.vml`, vmlXml(notes, k));
      types.push(`<Override PartName="/xl/comments${k}.xml" ContentType="${CT}.spreadsheetml.comments+xml"/>`);
      sheetRels.push(['rIdCm', REL('comments'), `../comments${k}.xml`], ['rIdVml', REL('vmlDrawing'), `../drawings/vmlDrawing${k}.vml`]);
    }
    if (pics.length) {
      const d = ++withPics;
      const dRels: [string, string, string][] = pics.map(({ img }, k) => {
        const ext = PIC_EXT[img!.mime];
        add(`xl/media/img${d}_${k + 1}.${ext}`, img!.bytes);
        return [`rId${k + 1}`, REL('image'), `../media/img${d}_${k + 1}.${ext}`];
      });
      add(`xl/drawings/drawing${d}.xml`, drawingXml(pics, i));
      add(`xl/drawings/_rels/drawing${d}.xml.rels`, rels(dRels));
      types.push(`<Override PartName="/xl/drawings/drawing${d}.xml" ContentType="${CT}.drawing+xml"/>`);
      sheetRels.push(['rIdDr', REL('drawing'), `../drawings/drawing${d}.xml`]);
    }
    if (sheetRels.length) add(`xl/worksheets/_rels/sheet${n}.xml.rels`, rels(sheetRels));
  });
  const count = wb.sheets.length;
  wbRels.push([`rId${count + 1}`, REL('styles'), 'styles.xml']);
  // Made when the package reaches it, after the worksheets have given their cells' styles.
  add('xl/styles.xml', function* () { yield DECL + styles.xml(); });
  add('xl/_rels/workbook.xml.rels', rels(wbRels));
  add('xl/workbook.xml', DECL + `<workbook xmlns="${NS_MAIN}" xmlns:r="${NS_R}">`
    + `<bookViews><workbookView activeTab="${Math.max(0, Math.min(count - 1, wb.active | 0))}"/></bookViews><sheets>`
    + names.map((nm, i) => `<sheet name="${esc(nm)}" sheetId="${i + 1}" r:id="rId${i + 1}"/>`).join('') + '</sheets>'
    + (defined.length ? `<definedNames>${defined.join('')}</definedNames>` : '')
    + '<calcPr calcId="191029" fullCalcOnLoad="1"/></workbook>');
  add('docProps/core.xml', DECL + '<cp:coreProperties xmlns:cp="http://schemas.openxmlformats.org/package/2006/metadata/core-properties" xmlns:dc="http://purl.org/dc/elements/1.1/"'
    + ' xmlns:dcterms="http://purl.org/dc/terms/" xmlns:dcmitype="http://purl.org/dc/dcmitype/" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">'
    + `<dc:title>${esc(wb.title ?? '')}</dc:title><dcterms:created xsi:type="dcterms:W3CDTF">${w3c(now)}</dcterms:created>`
    + `<dcterms:modified xsi:type="dcterms:W3CDTF">${w3c(now)}</dcterms:modified></cp:coreProperties>`);
  add('docProps/app.xml', DECL + '<Properties xmlns="http://schemas.openxmlformats.org/officeDocument/2006/extended-properties"><Application>Tulima</Application></Properties>');
  add('_rels/.rels', rels([
    ['rId1', REL('officeDocument'), 'xl/workbook.xml'],
    ['rId2', 'http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties', 'docProps/core.xml'],
    ['rId3', REL('extended-properties'), 'docProps/app.xml'],
  ]));
  add('[Content_Types].xml', DECL + '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
    + '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/>'
    + (withNotes ? `<Default Extension="vml" ContentType="${CT}.vmlDrawing"/>` : '')
    + (withPics ? '<Default Extension="png" ContentType="image/png"/><Default Extension="jpg" ContentType="image/jpeg"/><Default Extension="gif" ContentType="image/gif"/>' : '')
    + `<Override PartName="/xl/workbook.xml" ContentType="${CT}.spreadsheetml.sheet.main+xml"/>`
    + `<Override PartName="/xl/styles.xml" ContentType="${CT}.spreadsheetml.styles+xml"/>`
    + types.join('')
    + '<Override PartName="/docProps/core.xml" ContentType="application/vnd.openxmlformats-package.core-properties+xml"/>'
    + `<Override PartName="/docProps/app.xml" ContentType="${CT}.extended-properties+xml"/></Types>`);
  // The types and the package relationships lead, as other writers order them.
  const first = ['[Content_Types].xml', '_rels/.rels'];
  parts.sort((a, b) => (first.indexOf(b.name) + 1) - (first.indexOf(a.name) + 1));
  return zipParts(parts, now);
}
