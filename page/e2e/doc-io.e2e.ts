// Document import and export in a real engine: the DOCX writer over the live page (computed styles, layout),
// reading back what it wrote, opening files through a file input, watermarks drawn by the engine, and the
// Word 97 reader in its worker.
import { afterAll, beforeAll, describe, it, expect } from 'vitest';
import { readFile, mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import JSZip from 'jszip';
import { chromium, type BrowserContext, type Page } from 'playwright-core';
import { buildIoHarness } from '../bench/doc-io-harness.mjs';

type Handle = Record<string, any>; // eslint-disable-line @typescript-eslint/no-explicit-any
declare global { interface Window { __io: Handle; __opened: Handle | null } }

const here = path.dirname(fileURLToPath(import.meta.url));
const FIX = path.join(here, '../test/fixtures/doc');
const PNG = 'iVBORw0KGgoAAAANSUhEUgAAACgAAAAUCAIAAABwJOjsAAAAKUlEQVR42mM4ISdHNpKzOUE2Yhi1eNTiUYtHLR61eNTiUYtHLR45FgMAXKtbjotXytkAAAAASUVORK5CYII=';

let harness: Awaited<ReturnType<typeof buildIoHarness>>, ctx: BrowserContext, profile = '';
beforeAll(async () => {
  harness = await buildIoHarness();
  profile = await mkdtemp(path.join(tmpdir(), 'tulima-docio-chr-'));
  ctx = await chromium.launchPersistentContext(profile, {
    executablePath: '/usr/bin/chromium', headless: true, viewport: { width: 1280, height: 900 },
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run'],
  });
});
afterAll(async () => {
  await ctx?.close().catch(() => {});
  await harness?.cleanup();
  if (profile) await rm(profile, { recursive: true, force: true });
});

async function fresh(): Promise<{ page: Page; errors: string[] }> {
  const page = await ctx.newPage();
  const errors: string[] = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.goto(harness.url);
  await page.evaluate(() => window.__io.ready);
  await page.waitForSelector('.dpage');
  return { page, errors };
}

/** Puts HTML and a page setup into the editor and saves it with the tool's first format (Word). */
async function writeDocx(page: Page, html: string, ps: Record<string, unknown> = {}, title = 'Uji'): Promise<JSZip> {
  const bytes = await page.evaluate(async ([html, ps, title]) => {
    const { S, editor, TOOLS } = window.__io;
    Object.assign(S.doc, { html, ps, title });
    editor.applyDoc(S.doc);
    const b: Uint8Array = await TOOLS.doc.formats[0].build();
    return Array.from(b);
  }, [html, ps, title] as const);
  return JSZip.loadAsync(Uint8Array.from(bytes));
}

/** Reads DOCX bytes back with the import entry point inside the page. */
const readBack = (page: Page, zip: JSZip) => zip.generateAsync({ type: 'uint8array' }).then((b) =>
  page.evaluate(async (arr) => window.__io.importDocFile('x.docx', Uint8Array.from(arr)), Array.from(b)));

const RICH = [
  '<h1>Judul Laporan</h1>',
  '<p>Teks <b>tebal</b>, <i>miring</i>, <u>garis</u>, <s>coret</s>, <span style="color: rgb(198, 40, 40);">merah</span>, ',
  '<span style="background-color: rgb(255, 225, 77);">stabilo</span>, <span style="font-size: 18pt;">besar</span>, H<sub>2</sub>O.</p>',
  '<p style="text-indent: 1.27cm;">Inden baris pertama.</p>',
  '<p style="text-indent: -18pt;">Gantung.</p>',
  '<blockquote style="margin: 0 0 0 40px; border: none; padding: 0px;"><p>Inden dengan perintah.</p></blockquote>',
  '<blockquote><p>Kutipan.</p></blockquote>',
  '<p style="text-align: center; line-height: 2;">Tengah, spasi 2.</p>',
  '<p style="margin-bottom: 0pt;">Tanpa jarak.</p>',
  '<p>Dua em:\u2003\u2003akhir</p>',
  '<ol style="list-style-type: lower-roman;" start="4"><li>empat</li><li>lima<ul><li>bersarang</li></ul></li></ol>',
  '<ul style="list-style-type: square;"><li>kotak</li></ul>',
  '<table><tbody><tr><th>A</th><th>B</th><th>C</th></tr><tr><td>1</td><td rowspan="2" style="background-color: rgb(255, 204, 0);">m</td><td>3</td></tr><tr><td>4</td><td>6</td></tr></tbody></table>',
  '<table class="nob"><tbody><tr><td>tanpa garis<table><tbody><tr><td>dalam</td></tr></tbody></table></td></tr></tbody></table>',
  '<div class="pb" contenteditable="false"></div>',
  `<p><img src="data:image/png;base64,${PNG}" alt="" style="width: 80px;"> <a href="https://contoh.go.id/a?b=1&amp;c=2">tautan</a> <a href="#bab-1">dalam</a></p>`,
  '<pre>kode  baris 1\nbaris 2</pre>',
  '<hr>',
  '<div class="toc" contenteditable="false"><p class="tt">Daftar Isi</p><p class="t1"><a href="#bab-1">Judul Laporan</a></p><p class="t2"><a href="#bab-2">Sub bab</a></p></div>',
  `<p><img src="data:image/svg+xml;base64,${btoa('<svg xmlns="http://www.w3.org/2000/svg" width="30" height="10"><rect width="30" height="10" fill="red"/></svg>')}" style="width: 30px;"></p>`,
].join('');

describe('DOCX writer on the live page', () => {
  it('writes what the editing commands made, read through the computed style', async () => {
    const { page, errors } = await fresh();
    const z = await writeDocx(page, RICH);
    const doc = await z.file('word/document.xml')!.async('string');
    const body = doc.slice(doc.indexOf('<w:body>'));
    const para = (text: string) => { const m = body.split('<w:p>').find((p) => p.includes('>' + text)); if (!m) throw new Error('no paragraph ' + text); return m; };
    expect(para('Judul Laporan')).toContain('<w:pStyle w:val="Heading1"/>');
    const run = (text: string) => { const m = new RegExp(`<w:r><w:rPr>((?:(?!</w:rPr>).)*)</w:rPr><w:t xml:space="preserve">${text}</w:t>`).exec(body); if (!m) throw new Error('no run ' + text); return m[1]; };
    expect(run('tebal')).toContain('<w:b/>');
    expect(run('miring')).toContain('<w:i/>');
    expect(run('garis')).toContain('<w:u w:val="single"/>');
    expect(run('coret')).toContain('<w:strike/>');
    expect(run('merah')).toContain('<w:color w:val="C62828"/>');
    expect(run('stabilo')).toContain('<w:shd w:val="clear" w:color="auto" w:fill="FFE14D"/>');
    expect(run('besar')).toContain('<w:sz w:val="36"/>');
    expect(run('2')).toMatch(/<w:sz w:val="24"\/>.*<w:vertAlign w:val="subscript"\/>/);
    expect(run('tebal')).toMatch(/<w:rFonts w:ascii="Calibri"/);
    expect(run('tebal')).not.toContain('w:color');
    expect(para('Inden baris pertama.')).toContain('<w:ind w:firstLine="720"/>');
    expect(para('Gantung.')).toContain('<w:ind w:hanging="360"/>');
    expect(para('Inden dengan perintah.')).toMatch(/<w:ind w:left="(59\d|60\d)"\/>/);
    expect(para('Inden dengan perintah.')).not.toContain('Quote');
    expect(para('Kutipan.')).toContain('<w:pStyle w:val="Quote"/>');
    expect(para('Kutipan.')).not.toContain('<w:ind');
    expect(para('Tengah, spasi 2.')).toMatch(/<w:spacing w:line="400" w:lineRule="auto"\/><w:jc w:val="center"\/>/);
    expect(para('Tanpa jarak.')).toContain('<w:spacing w:after="0"/>');
    expect(body).toContain('Dua em:\u2003\u2003akhir');
    expect(para('empat')).toContain('<w:numPr><w:ilvl w:val="0"/><w:numId w:val="3"/></w:numPr>');
    expect(para('bersarang')).toContain('<w:numPr><w:ilvl w:val="1"/><w:numId w:val="1"/></w:numPr>');
    expect(para('kotak')).toContain('<w:numId w:val="4"/>');
    const numbering = await z.file('word/numbering.xml')!.async('string');
    expect(numbering).toContain('<w:num w:numId="3"><w:abstractNumId w:val="4"/><w:lvlOverride w:ilvl="0"><w:startOverride w:val="4"/>');
    expect(numbering).toContain('<w:num w:numId="4"><w:abstractNumId w:val="7"/>');
    // Tables: header row, merge, shading, the borderless one, the separating paragraph, the nested one.
    const tables = body.split('<w:tbl>').slice(1);
    expect(tables[0]).toContain('<w:trPr><w:tblHeader/></w:trPr>');
    expect(tables[0]).toContain('<w:vMerge w:val="restart"/><w:shd w:val="clear" w:color="auto" w:fill="FFCC00"/>');
    const row3 = tables[0].split('<w:tr>')[3];
    expect(row3.split('<w:tc>')[2]).toMatch(/^<w:tcPr><w:tcW w:w="\d+" w:type="dxa"\/><w:vMerge\/><\/w:tcPr><w:p\/>/);
    expect(tables[0]).toContain('<w:tblW w:w="9412" w:type="dxa"/>');
    expect(tables[0]).toContain('<w:top w:val="single" w:sz="4" w:space="0" w:color="9A9A9A"/>');
    expect(tables[1]).toContain('<w:top w:val="nil"/>');
    expect(body).toContain('</w:tbl><w:p><w:pPr><w:spacing w:after="0"/></w:pPr></w:p><w:tbl>');
    expect(tables[2]).toMatch(/^<w:tblPr>.*dalam.*<\/w:tbl><w:p\/><\/w:tc>/);
    expect(para('tanpa garis')).toContain('<w:spacing w:before="0" w:after="0"/>');
    expect(body).toContain('<w:p><w:r><w:br w:type="page"/></w:r></w:p>');
    // Picture and links.
    expect(Object.keys(z.files)).toContain('word/media/image1.png');
    expect(body).toMatch(/<wp:inline distT="0" distB="0" distL="0" distR="0"><wp:extent cx="762000" cy="381000"\/><wp:docPr id="1" name="Gambar 1"\/>/);
    const rels = await z.file('word/_rels/document.xml.rels')!.async('string');
    expect(rels).toContain('Id="rId101" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/image" Target="media/image1.png"');
    expect(rels).toContain('Target="https://contoh.go.id/a?b=1&amp;c=2" TargetMode="External"');
    expect(body).toMatch(/<w:hyperlink r:id="rId102"><w:r>.*tautan<\/w:t><\/w:r><\/w:hyperlink>/);
    expect(body).not.toMatch(/<w:hyperlink[^>]*>(?:(?!<\/w:hyperlink>).)*>dalam</);
    expect(para('kode')).toMatch(/<w:pStyle w:val="Code"\/>.*kode  baris 1<\/w:t><\/w:r><w:r><w:br\/><\/w:r><w:r>.*baris 2/);
    expect(body).toContain('<w:pBdr><w:bottom w:val="single" w:sz="6" w:space="1" w:color="999999"/></w:pBdr>');
    // The table of contents: a bold 14-pt title, indented levels, the links as plain text.
    expect(body).toContain('<w:p><w:pPr><w:spacing w:after="60"/></w:pPr><w:r><w:rPr><w:b/><w:sz w:val="28"/><w:szCs w:val="28"/></w:rPr><w:t xml:space="preserve">Daftar Isi</w:t></w:r></w:p>');
    expect(body).toContain('<w:p><w:pPr><w:spacing w:after="60"/></w:pPr><w:r><w:t xml:space="preserve">Judul Laporan</w:t></w:r></w:p>');
    expect(body).toContain('<w:p><w:pPr><w:spacing w:after="60"/><w:ind w:left="360"/></w:pPr><w:r><w:t xml:space="preserve">Sub bab</w:t></w:r></w:p>');
    // A picture that is not PNG, JPEG or GIF is redrawn as PNG.
    expect(Object.keys(z.files)).toContain('word/media/image2.png');
    expect(Array.from((await z.file('word/media/image2.png')!.async('uint8array')).subarray(1, 4))).toEqual([0x50, 0x4e, 0x47]);
    expect(Object.keys(z.files).every((n) => (z.files[n] as unknown as { options: { compression: string } }).options.compression !== 'DEFLATE')).toBe(true);
    expect(errors).toEqual([]);
    await page.close();
  });

  it('reads back what it wrote with the same structure', async () => {
    const { page } = await fresh();
    const z = await writeDocx(page, RICH, { or: 'l', sz: 'F4', mt: 30, ml: 40 });
    const r = await readBack(page, z);
    const got = await page.evaluate((html) => {
      const d = document.createElement('div');
      d.innerHTML = html;
      const q = (s: string) => Array.from(d.querySelectorAll(s), (e) => e.textContent!.trim());
      const ol = d.querySelector('ol') as HTMLOListElement;
      return {
        h1: q('h1'), b: q('b'), quote: q('blockquote'), ol: [ol.start, ol.style.listStyleType, q('ol > li').length], nested: q('ol ul li'),
        square: (d.querySelector('ul[style]') as HTMLElement)?.style.listStyleType, rowspan: (d.querySelector('td[rowspan]') as HTMLElement)?.textContent,
        nob: d.querySelectorAll('table.nob').length, pb: d.querySelectorAll('.pb').length, img: d.querySelectorAll('img').length,
        link: d.querySelector('a')?.getAttribute('href'), pre: d.querySelector('p[style*="Consolas"], pre') !== null,
        center: (Array.from(d.querySelectorAll('p')).find((p) => p.textContent === 'Tengah, spasi 2.') as HTMLElement).style.cssText,
      };
    }, r.html);
    expect(got).toMatchObject({
      h1: ['Judul Laporan'], b: ['tebal', 'A', 'B', 'C', 'Daftar Isi'], quote: ['Kutipan.'], ol: [4, 'lower-roman', 2], nested: ['bersarang'], square: 'square', rowspan: 'm',
      nob: 1, pb: 1, img: 2, link: 'https://contoh.go.id/a?b=1&c=2',
    });
    expect(got.center).toContain('text-align: center');
    expect(got.center).toContain('line-height: 2');
    expect(r.ps).toMatchObject({ sz: 'F4', or: 'l', mt: 30, ml: 40 });
    await page.close();
  });

  it('keeps line spacing and the headings\' look through writing and reading back, in any font', async () => {
    const { page } = await fresh();
    const z = await writeDocx(page, ['<h1>Judul</h1>', '<h2>Bab</h2>', '<p>Biasa</p>', '<p style="line-height: 2;">Dua</p>',
      '<p style="font-family: \'DejaVu Sans\';">Dejavu biasa</p>', '<p style="font-family: \'DejaVu Sans\'; line-height: 1.34;">Dejavu 115</p>'].join(''));
    const r = await readBack(page, z);
    const got = await page.evaluate((html) => {
      const d = document.createElement('div');
      d.innerHTML = html;
      return Array.from(d.querySelectorAll('h1,h2,p'), (e) => [e.textContent, (e as HTMLElement).style.lineHeight, (e as HTMLElement).style.fontSize]);
    }, r.html);
    expect(got).toEqual([['Judul', '', ''], ['Bab', '', ''], ['Biasa', '', ''], ['Dua', '2', ''], ['Dejavu biasa', '', ''], ['Dejavu 115', '1.34', '']]);
    await page.close();
  });

  it('writes the same at any zoom of the paper', async () => {
    const { page } = await fresh();
    const at1 = await (await writeDocx(page, RICH)).file('word/document.xml')!.async('string');
    await page.evaluate(() => window.__io.editor.setZoom(1.5));
    const at15 = await (await writeDocx(page, RICH)).file('word/document.xml')!.async('string');
    // Column widths come from the layout and may differ by a pixel's rounding.
    const cols = (x: string) => [...x.matchAll(/<w:gridCol w:w="(\d+)"/g)].map((m) => +m[1]);
    const fixed = (x: string) => x.replace(/(<w:gridCol|<w:tcW) w:w="\d+"/g, '$1');
    expect(fixed(at15)).toBe(fixed(at1));
    cols(at15).forEach((w, i) => expect(Math.abs(w - cols(at1)[i])).toBeLessThanOrEqual(15));
    await page.close();
  });

  it('writes an empty document, the header and footer parts and the decorations', async () => {
    const { page } = await fresh();
    let z = await writeDocx(page, '<p><br></p>');
    const doc = await z.file('word/document.xml')!.async('string');
    expect(doc).toMatch(/<w:body><w:p><\/w:p><w:sectPr><w:pgSz w:w="11907" w:h="16840"\/><w:pgMar w:top="1418" w:right="1247" w:bottom="1418" w:left="1247" w:header="709" w:footer="709" w:gutter="0"\/><\/w:sectPr><\/w:body>/);
    expect(Object.keys(z.files).filter((n) => /header|footer/.test(n))).toEqual([]);
    const deco = [0, 1, 2].map((i) => ({ src: 'data:image/png;base64,' + PNG, x: i, y: 0, w: 210, h: 30 }));
    z = await writeDocx(page, '<p>isi</p>', { hdr: 'Kop surat', ftr: 'Rahasia', pn: 'fr', pn1: 0, deco }, 'Surat');
    const names = Object.keys(z.files).filter((n) => !n.endsWith('/'));
    expect(names.filter((n) => /hias|header|footer/.test(n)).sort()).toEqual([
      'word/_rels/header1.xml.rels', 'word/_rels/header2.xml.rels', 'word/footer1.xml', 'word/footer2.xml', 'word/header1.xml', 'word/header2.xml',
      'word/media/hias1.png', 'word/media/hias2.png', 'word/media/hias3.png',
    ]);
    const h1 = await z.file('word/header1.xml')!.async('string');
    expect(h1.match(/relativeHeight="(\d+)"/g)).toEqual(['relativeHeight="251658240"', 'relativeHeight="251658241"', 'relativeHeight="251658242"']);
    const hrels = await z.file('word/_rels/header1.xml.rels')!.async('string');
    expect(hrels.match(/Id="rIdH\d"/g)).toEqual(['Id="rIdH1"', 'Id="rIdH2"', 'Id="rIdH3"']);
    const docXml = await z.file('word/document.xml')!.async('string');
    expect(docXml).toMatch(/<w:headerReference w:type="default" r:id="rId101"\/><w:footerReference w:type="default" r:id="rId102"\/><w:headerReference w:type="first" r:id="rId103"\/><w:footerReference w:type="first" r:id="rId104"\/>.*<w:titlePg\/>/);
    expect(await z.file('docProps/core.xml')!.async('string')).toContain('<dc:title>Surat</dc:title>');
    // Read back: text, number place, cover rule and the three decorations.
    const r = await readBack(page, z);
    expect(r.ps).toMatchObject({ hdr: 'Kop surat', ftr: 'Rahasia', pn: 'fr', pnf: 'n', pn1: 0 });
    expect(r.ps.deco.map((d: Handle) => [d.x, d.y, d.w, d.h])).toEqual([[0, 0, 210, 30], [1, 0, 210, 30], [2, 0, 210, 30]]);
    await page.close();
  });

  it('saves the page as a web page and as text', async () => {
    const { page } = await fresh();
    const out = await page.evaluate(async () => {
      const { S, editor, TOOLS } = window.__io;
      Object.assign(S.doc, { html: '<h1>Judul</h1><p>Satu <b>dua</b></p><ul><li>tiga</li></ul>', title: 'Catatan' });
      editor.applyDoc(S.doc);
      const [, html, txt] = TOOLS.doc.formats;
      return { html: await html.build(), txt: await txt.build(), labels: TOOLS.doc.formats.map((f: Handle) => [f.label, f.ext]) };
    });
    expect(out.labels).toEqual([['Word', 'docx'], ['Halaman web', 'html'], ['Teks biasa', 'txt']]);
    expect(out.html).toContain('<title>Catatan</title>');
    expect(out.html).toContain('<body><h1>Judul</h1><p>Satu <b>dua</b></p><ul><li>tiga</li></ul></body>');
    expect(out.txt.split('\n').filter(Boolean)).toEqual(['Judul', 'Satu dua', 'tiga']);
    await page.close();
  });
});

describe('opening files through a file input', () => {
  it('opens a Word file into the editor; a bad one keeps what was open', async () => {
    const { page, errors } = await fresh();
    await page.setInputFiles('#docFile', path.join(FIX, 'judul-daftar.docx'));
    await page.waitForFunction(() => window.__opened !== null);
    expect(await page.evaluate(() => window.__opened)).toMatchObject({ ok: true, title: 'judul-daftar' });
    expect(await page.$eval('.dpage h1', (e) => e.textContent)).toBe('Laporan Kegiatan Sekolah');
    expect(await page.$eval('.dpage ol[start="4"]', (e) => e.children.length)).toBe(3);
    const before = await page.$eval('.dpage', (e) => e.innerHTML);
    await page.setInputFiles('#docFile', { name: 'rusak.docx', mimeType: 'application/octet-stream', buffer: Buffer.from('PK\u0003\u0004 bukan zip') });
    await page.waitForFunction(() => window.__opened !== null);
    expect(await page.evaluate(() => window.__opened)).toMatchObject({ ok: false, error: 'Berkas tidak bisa dibuka: rusak.docx' });
    expect(await page.$eval('.dpage', (e) => e.innerHTML)).toBe(before);
    expect(errors).toEqual([]);
    await page.close();
  });

  it('opens a Word 97 file through its worker', async () => {
    const { page, errors } = await fresh();
    await page.setInputFiles('#docFile', path.join(FIX, 'tabel.doc'));
    await page.waitForFunction(() => window.__opened !== null);
    expect(await page.evaluate(() => window.__opened)).toMatchObject({ ok: true, title: 'tabel', ps: { sz: 'A4', ml: 25 } });
    expect(await page.evaluate(() => (window as unknown as { __workers: number }).__workers)).toBe(1);
    expect(await page.$eval('.dpage td[colspan="2"]', (e) => e.textContent)).toBe('Nama siswa');
    expect(await page.$eval('.dpage td[rowspan="2"]', (e) => e.textContent)).toBe('Kelas 5');
    // A Word 2007 file named .doc is refused with the file's name, and the page keeps what it showed.
    const before = await page.$eval('.dpage', (e) => e.innerHTML);
    await page.setInputFiles('#docFile', { name: 'salah.doc', mimeType: 'application/msword', buffer: await readFile(path.join(FIX, 'mendatar.docx')) });
    await page.waitForFunction(() => window.__opened !== null);
    expect(await page.evaluate(() => window.__opened)).toMatchObject({ ok: false, error: 'Berkas tidak bisa dibuka: salah.doc', cause: 'bukan dokumen Word 97–2003' });
    expect(await page.$eval('.dpage', (e) => e.innerHTML)).toBe(before);
    expect(errors).toEqual([]);
    await page.close();
  });

  it('draws the same watermark from a DOC and a DOCX made by another program', async () => {
    const { page } = await fresh();
    const marks = [];
    for (const f of ['tanda-air.doc', 'tanda-air.docx']) {
      const bytes = Array.from(await readFile(path.join(FIX, f)));
      marks.push(await page.evaluate(async ([name, b]) => (await window.__io.importDocFile(name, Uint8Array.from(b))).ps.deco, [f, bytes] as const));
    }
    const centre = (d: Handle) => [d.x + d.w / 2, d.y + d.h / 2];
    for (const m of marks) {
      expect(m).toHaveLength(1);
      expect(m[0].src).toMatch(/^data:image\/png;base64,/);
    }
    const [a, b] = [centre(marks[0][0]), centre(marks[1][0])];
    expect(Math.abs(a[0] - b[0])).toBeLessThan(3);
    expect(Math.abs(a[1] - b[1])).toBeLessThan(3);
    await page.close();
  });

  it('draws a text watermark of the header as a decoration centred on its shape', async () => {
    const { page } = await fresh();
    const z = new JSZip();
    const W = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" xmlns:v="urn:schemas-microsoft-com:vml"';
    z.file('_rels/.rels', '<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="r1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/></Relationships>');
    z.file('word/document.xml', `<?xml version="1.0"?><w:document ${W}><w:body><w:p><w:r><w:t>isi</w:t></w:r></w:p><w:sectPr><w:headerReference w:type="default" r:id="rH"/><w:pgSz w:w="11906" w:h="16838"/><w:pgMar w:top="1440" w:bottom="1440" w:left="1440" w:right="1440" w:header="708"/></w:sectPr></w:body></w:document>`);
    z.file('word/_rels/document.xml.rels', '<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rH" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/header" Target="header1.xml"/></Relationships>');
    z.file('word/header1.xml', `<?xml version="1.0"?><w:hdr ${W}><w:p><w:r><w:pict><v:shape style="position:absolute;margin-left:0;margin-top:0;width:400pt;height:100pt;rotation:315;mso-position-horizontal:center;mso-position-horizontal-relative:margin;mso-position-vertical:center;mso-position-vertical-relative:margin" fillcolor="#c00000"><v:fill opacity=".5"/><v:textpath style="font-family:&quot;Calibri&quot;" string="RAHASIA"/></v:shape></w:pict></w:r></w:p></w:hdr>`);
    const r = await readBack(page, z);
    expect(r.ps.deco).toHaveLength(1);
    const d = r.ps.deco[0];
    expect(d.src).toMatch(/^data:image\/png;base64,/);
    const w = 400 * 25.4 / 72, h = 100 * 25.4 / 72;
    expect(d.w).toBeGreaterThan(w * 0.7);
    expect(d.h).toBeGreaterThan(h);
    expect(Math.abs(d.x + d.w / 2 - 105)).toBeLessThan(0.5);
    expect(Math.abs(d.y + d.h / 2 - 148.5)).toBeLessThan(0.5);
    await page.close();
  });
});
