// The XLSX and XLSM reader: the workbook part, its sheets in order, shared strings, the theme and the cell formats,
// then each worksheet in one pass (values, formulas and styles together) with its notes and pictures.
import { FileRefused, type Package } from '../../core/io/zip';
import { ReadError, finishSheet, type BookSink } from './book';
import type { SheetOut } from './proto';
import { readRels, relOfType, relsOf, resolvePart } from './rels';
import { readNotes, readPictures } from './xlsx-draw';
import { WorksheetReader } from './xlsx-sheet';
import { readXfs, themeColors, type XfStyle } from './xlsx-styles';
import { Scan, Tok, kid, kids, runsText, subtree, tree } from './xml';
import { sheetNames } from './names';

const OFFICE_DOC = 'officeDocument';

/** The shared strings of a package, in order (read in one pass: there may be hundreds of thousands). */
export function readSharedStrings(xml: string | null, part: string): string[] {
  const out: string[] = [];
  if (!xml) return out;
  const sc = new Scan(xml, part);
  for (;;) {
    const k = sc.next();
    if (k === Tok.End) break;
    if (k === Tok.Open && sc.name === 'si') out.push(runsText(subtree(sc)));
  }
  return out;
}

/** Reads an XLSX package into sheets; cells go to the sink as they are read. */
export async function readXlsx(pkg: Package, book: BookSink): Promise<SheetOut[]> {
  const root = readRels(await pkg.text('_rels/.rels'), '_rels/.rels');
  const wbPart = resolvePart('', relOfType(root, OFFICE_DOC)?.target ?? 'xl/workbook.xml');
  const wbXml = await pkg.text(wbPart);
  if (!wbXml) throw new ReadError('bagian buku kerja tidak ada');
  const rels = readRels(await pkg.text(relsOf(wbPart)), relsOf(wbPart));
  const partOf = (kind: string, fallback: string): string => {
    const r = relOfType(rels, kind);
    return r ? resolvePart(wbPart, r.target) : fallback;
  };
  let xfs: XfStyle[] = [];
  try {
    const themeXml = await pkg.text(partOf('theme', 'xl/theme/theme1.xml'));
    const theme = themeColors(themeXml ? tree(themeXml, 'theme') : null);
    const stylesPart = partOf('styles', 'xl/styles.xml');
    const stylesXml = await pkg.text(stylesPart);
    xfs = readXfs(stylesXml ? tree(stylesXml, stylesPart) : null, theme);
  } catch (e) {
    // Formatting is a bonus: a part beyond the limits still refuses the file, anything else opens values only.
    if (e instanceof FileRefused) throw e;
    console.warn('format lembar tidak terbaca', e);
  }
  const sstPart = partOf('sharedStrings', 'xl/sharedStrings.xml');
  const sst = readSharedStrings(await pkg.text(sstPart), sstPart);

  // Worksheets only, in workbook order; chart sheets and dialog sheets hold no cells.
  const list: { name: string; part: string }[] = [];
  for (const sh of kids(kid(tree(wbXml, wbPart), 'sheets'), 'sheet')) {
    const rel = rels.get(sh.a.id ?? '');
    if (!rel || rel.external || !rel.type.endsWith('/worksheet')) continue;
    const part = resolvePart(wbPart, rel.target);
    if (pkg.has(part)) list.push({ name: sh.a.name ?? '', part });
  }
  const names = sheetNames(list.map((s) => s.name));
  const upper = new Set(list.map((s) => s.name.toUpperCase()));
  const sizes = list.map((s) => pkg.size(s.part) ?? 0);
  const total = sizes.reduce((a, b) => a + b, 0) || 1;
  const out: SheetOut[] = [];
  let before = 0;
  const mended: string[] = [];
  for (let si = 0; si < list.length; si++) {
    const { part } = list[si];
    const sink = book.sheet(si);
    const start = before;
    const mine: string[] = [];
    const reader = new WorksheetReader(part, {
      sst, xfs, styles: book.styles, sheets: upper, sink, mended: mine,
      progress: (d) => book.progress((start + d * sizes[si]) / total),
    }, sizes[si]);
    await pkg.textPieces(part, (t) => reader.feed(t));
    const lay = reader.end();
    before += sizes[si];
    try {
      const srels = readRels(await pkg.text(relsOf(part)), relsOf(part));
      const comments = relOfType(srels, 'comments');
      if (comments) {
        const cpart = resolvePart(part, comments.target);
        const cxml = await pkg.text(cpart);
        if (cxml) lay.notes = readNotes(cxml, cpart);
      }
      const drawing = relOfType(srels, 'drawing');
      if (drawing) lay.imgs = await readPictures(pkg, resolvePart(part, drawing.target), si);
    } catch (e) {
      if (e instanceof FileRefused) throw e;
      console.warn(part + ': catatan atau gambar tidak terbaca', e);
    }
    out.push(finishSheet(sink, names[si], lay));
    if (mine.length) mended.push(`${names[si]}!${mine.slice(0, 20).join(',')}${mine.length > 20 ? ` (+${mine.length - 20})` : ''}`);
  }
  if (mended.length) book.notes.push('rumus yang tidak bisa dihitung memakai nilai dari berkas: ' + mended.join('; '));
  return out;
}
