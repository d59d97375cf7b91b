// A Word-like DOCX of about `pages` A4 pages: headings, paragraphs split into formatted runs the way Word
// splits them, a numbered list and a table every few pages, and a picture every four pages.
import JSZip from 'jszip';
import { deflateSync, crc32 } from 'node:zlib';

const W = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" '
  + 'xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing" xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" '
  + 'xmlns:pic="http://schemas.openxmlformats.org/drawingml/2006/picture"';
const WORDS = 'dan yang untuk dengan laporan kegiatan sekolah desa anggaran warga pembangunan jalan pendidikan kesehatan masyarakat kabupaten'.split(' ');

function rng(seed) { return () => (seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648; }

/** A w × h PNG of soft noise (compresses like a photo-ish picture would, roughly). */
export function png(w, h, seed) {
  const rnd = rng(seed);
  const raw = Buffer.alloc((w * 3 + 1) * h);
  for (let y = 0; y < h; y++) {
    raw[y * (w * 3 + 1)] = 0;
    for (let x = 0; x < w; x++) {
      const o = y * (w * 3 + 1) + 1 + x * 3;
      raw[o] = (x * 2 + rnd() * 40) & 255; raw[o + 1] = (y * 2 + rnd() * 40) & 255; raw[o + 2] = (seed * 30 + rnd() * 40) & 255;
    }
  }
  const chunk = (t, d) => { const len = Buffer.alloc(4); len.writeUInt32BE(d.length); const td = Buffer.concat([Buffer.from(t), d]); const c = Buffer.alloc(4); c.writeUInt32BE(crc32(td) >>> 0); return Buffer.concat([len, td, c]); };
  const ihdr = Buffer.alloc(13); ihdr.writeUInt32BE(w, 0); ihdr.writeUInt32BE(h, 4); ihdr[8] = 8; ihdr[9] = 2;
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), chunk('IHDR', ihdr), chunk('IDAT', deflateSync(raw)), chunk('IEND', Buffer.alloc(0))]);
}

const rPr = (extra = '') => `<w:rPr><w:rFonts w:ascii="Calibri" w:hAnsi="Calibri" w:cs="Calibri"/>${extra}<w:sz w:val="24"/><w:szCs w:val="24"/><w:lang w:val="id-ID"/></w:rPr>`;
const run = (t, extra = '') => `<w:r w:rsidRPr="00A1B2C3">${rPr(extra)}<w:t xml:space="preserve">${t}</w:t></w:r>`;
const para = (runs, pPr = '') => `<w:p w:rsidR="00D4E5F6" w:rsidRDefault="00D4E5F6"><w:pPr>${pPr}<w:spacing w:after="160" w:line="276" w:lineRule="auto"/><w:jc w:val="both"/></w:pPr>${runs}</w:p>`;

/** The package as bytes, and what it holds (for checking the readers' answers). */
export async function bigDocx(pages = 100, picture = [320, 200]) {
  const rnd = rng(11);
  const word = () => WORDS[Math.floor(rnd() * WORDS.length)];
  const sentence = (n) => Array.from({ length: n }, word).join(' ');
  const body = [];
  const media = [];
  let paragraphs = 0, tables = 0, pictures = 0;
  for (let p = 0; p < pages; p++) {
    body.push(`<w:p><w:pPr><w:pStyle w:val="Heading2"/></w:pPr>${run('Bab ' + (p + 1) + ' ' + sentence(3))}</w:p>`);
    for (let i = 0; i < 4; i++) {
      // Word splits a paragraph into many runs (spelling marks, edits): a dozen runs, some formatted.
      const runs = [];
      for (let k = 0; k < 12; k++) runs.push(run(sentence(7) + ' ', k === 3 ? '<w:b/><w:bCs/>' : k === 7 ? '<w:i/><w:iCs/>' : k === 9 ? '<w:color w:val="C00000"/>' : ''));
      body.push(para(runs.join('')));
      paragraphs++;
    }
    if (p % 5 === 2) {
      for (let i = 0; i < 3; i++) body.push(para(run(sentence(6)), '<w:pStyle w:val="ListParagraph"/><w:numPr><w:ilvl w:val="0"/><w:numId w:val="1"/></w:numPr>'));
    }
    if (p % 5 === 4) {
      tables++;
      const rows = Array.from({ length: 8 }, (_, r) => '<w:tr>' + Array.from({ length: 4 }, (_, c) =>
        `<w:tc><w:tcPr><w:tcW w:w="2254" w:type="dxa"/>${r === 0 ? '<w:shd w:val="clear" w:color="auto" w:fill="D9E2F3"/>' : ''}</w:tcPr>${para(run(r === 0 ? 'Kolom ' + (c + 1) : sentence(2)))}</w:tc>`).join('') + '</w:tr>').join('');
      body.push(`<w:tbl><w:tblPr><w:tblStyle w:val="TableGrid"/><w:tblW w:w="0" w:type="auto"/></w:tblPr><w:tblGrid>${'<w:gridCol w:w="2254"/>'.repeat(4)}</w:tblGrid>${rows}</w:tbl>`);
    }
    if (p % 4 === 1) {
      pictures++;
      const n = media.length + 1;
      media.push(png(picture[0], picture[1], n));
      body.push(`<w:p><w:pPr><w:jc w:val="center"/></w:pPr><w:r><w:drawing><wp:inline distT="0" distB="0" distL="0" distR="0"><wp:extent cx="3048000" cy="1905000"/><wp:docPr id="${n}" name="Gambar ${n}"/>`
        + `<a:graphic><a:graphicData uri="http://schemas.openxmlformats.org/drawingml/2006/picture"><pic:pic><pic:nvPicPr><pic:cNvPr id="${n}" name="image${n}.png"/><pic:cNvPicPr/></pic:nvPicPr>`
        + `<pic:blipFill><a:blip r:embed="rIdImg${n}"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill><pic:spPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="3048000" cy="1905000"/></a:xfrm><a:prstGeom prst="rect"><a:avLst/></a:prstGeom></pic:spPr></pic:pic></a:graphicData></a:graphic></wp:inline></w:drawing></w:r></w:p>`);
    }
  }
  const z = new JSZip();
  z.file('[Content_Types].xml', '<?xml version="1.0" encoding="UTF-8" standalone="yes"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Default Extension="png" ContentType="image/png"/><Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/><Override PartName="/word/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml"/><Override PartName="/word/numbering.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.numbering+xml"/></Types>');
  z.file('_rels/.rels', '<?xml version="1.0" encoding="UTF-8" standalone="yes"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/></Relationships>');
  z.file('word/document.xml', `<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:document ${W}><w:body>${body.join('')}<w:sectPr><w:pgSz w:w="11906" w:h="16838"/><w:pgMar w:top="1440" w:right="1440" w:bottom="1440" w:left="1440" w:header="708" w:footer="708" w:gutter="0"/></w:sectPr></w:body></w:document>`);
  z.file('word/styles.xml', `<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:styles ${W}><w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:asciiTheme="minorHAnsi"/><w:sz w:val="22"/></w:rPr></w:rPrDefault></w:docDefaults>`
    + '<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/></w:style>'
    + '<w:style w:type="paragraph" w:styleId="Heading2"><w:name w:val="heading 2"/><w:basedOn w:val="Normal"/><w:pPr><w:keepNext/><w:spacing w:before="240" w:after="120"/><w:outlineLvl w:val="1"/></w:pPr><w:rPr><w:b/><w:sz w:val="32"/></w:rPr></w:style>'
    + '<w:style w:type="paragraph" w:styleId="ListParagraph"><w:name w:val="List Paragraph"/><w:basedOn w:val="Normal"/><w:pPr><w:ind w:left="720"/></w:pPr></w:style>'
    + '<w:style w:type="table" w:styleId="TableGrid"><w:name w:val="Table Grid"/></w:style></w:styles>');
  z.file('word/numbering.xml', `<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:numbering ${W}><w:abstractNum w:abstractNumId="0"><w:lvl w:ilvl="0"><w:start w:val="1"/><w:numFmt w:val="decimal"/><w:lvlText w:val="%1."/></w:lvl></w:abstractNum><w:num w:numId="1"><w:abstractNumId w:val="0"/></w:num></w:numbering>`);
  const rels = media.map((_, i) => `<Relationship Id="rIdImg${i + 1}" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/image" Target="media/image${i + 1}.png"/>`).join('');
  z.file('word/_rels/document.xml.rels', '<?xml version="1.0" encoding="UTF-8" standalone="yes"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
    + '<Relationship Id="rIdS" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>'
    + '<Relationship Id="rIdN" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/numbering" Target="numbering.xml"/>' + rels + '</Relationships>');
  media.forEach((b, i) => z.file(`word/media/image${i + 1}.png`, b));
  const bytes = await z.generateAsync({ type: 'uint8array', compression: 'DEFLATE' });
  return { bytes, expect: { headings: pages, paragraphs, tables, pictures } };
}
