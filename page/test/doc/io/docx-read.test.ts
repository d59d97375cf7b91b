// @vitest-environment jsdom
import { describe, it, expect } from 'vitest';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { importDocFile } from '../../../src/doc/io/import';
import type { PageSetup } from '../../../src/doc/paper';
import { docx, p, r, pstyle, sect, part, PNG_1PX } from './docx-kit';

const FIX = path.join(__dirname, '../../fixtures/doc');
const fixture = (name: string): Uint8Array => new Uint8Array(readFileSync(path.join(FIX, name)));

/** The imported HTML as a DOM to query. */
function dom(html: string): HTMLElement {
  const d = document.createElement('div');
  d.innerHTML = html;
  return d;
}
const texts = (root: HTMLElement, sel: string): string[] => Array.from(root.querySelectorAll(sel), (e) => e.textContent!.trim());

async function open(body: string, extra: Omit<Parameters<typeof docx>[0], 'body'> = {}) {
  const r = await importDocFile('t.docx', await docx({ body, ...extra }));
  return { ...r, d: dom(r.html) };
}

// Files made by an independent program: structure and page setup each must come through.
describe('DOCX fixtures made with LibreOffice', () => {
  type Check = [selector: string, texts: string[]];
  type Case = [file: string, checks: Check[], ps: Partial<PageSetup>, more?: (d: HTMLElement) => void];
  const cases: Case[] = [
    ['judul-daftar.docx', [
      ['h1', ['Laporan Kegiatan Sekolah']], ['h2', ['Tujuan']],
      ['b', ['sangat penting']], ['i', ['seluruh warga']], ['p > u', ['orang tua']], ['a[href="https://contoh.go.id/"]', ['situs dinas']],
      ['ol[start="4"] > li', ['Butir empat', 'Butir lima', 'Butir enam']],
      ['ul > li > ul > li', ['Apel hijau']],
      ['ol[style*="lower-alpha"] > li', ['Pertama', 'Kedua']],
    ], { sz: 'A4', or: 'p', mt: 25, ml: 22 }, (d) => {
      expect((d.querySelector('span[style*="color"]') as HTMLElement).style.color).toBe('rgb(192, 0, 0)');
      expect((d.querySelector('span[style*="background"]') as HTMLElement).textContent).toBe('siswa');
      const ps = Array.from(d.querySelectorAll('p')) as HTMLElement[];
      expect(ps.find((e) => e.textContent === 'Paragraf rata tengah.')!.style.textAlign).toBe('center');
      expect(ps.find((e) => e.textContent!.includes('inden'))!.style.textIndent).toBe('1.27cm');
      // 115 % of a single line of its font (Liberation Serif, 1.149 of the size), as LibreOffice spaces it.
      expect(ps.find((e) => e.textContent!.includes('1,15'))!.style.lineHeight).toBe('1.32');
      expect(d.querySelector('h1')!.closest('ol,ul')).toBeNull();
    }],
    ['tabel.docx', [['td[colspan="2"]', ['Nama siswa']], ['td[rowspan="2"]', ['Kelas 5']], [':scope > table:first-of-type > tbody > tr', ['Nama siswaNilai', 'Kelas 5Ani90', 'Budi85']], ['td table td', ['Dalam']]],
      { ml: 25, mr: 25 }, (d) => {
        expect(d.querySelector('table')!.classList.contains('nob')).toBe(false);
        expect((d.querySelector('td[style*="background"]') as HTMLElement).style.backgroundColor).toBe('rgb(255, 204, 0)');
        expect(texts(d, ':scope > table:first-of-type col').length).toBe(3);
      }],
    ['gambar.docx', [['p', ['Foto kegiatan:', '', 'Sesudah gambar.', 'Teks di samping gambar mengambang.']]], {}, (d) => {
      // A picture anchored to its paragraph floats left of the text.
      expect(Array.from(d.querySelectorAll('img'), (i) => [i.style.width, i.className])).toEqual([['151px', ''], ['113px', 'fl']]);
      const img = d.querySelector('img')!;
      expect(img.getAttribute('src')).toMatch(/^data:image\/png;base64,iVBOR/);
      expect(img.style.width).toBe('151px');
    }],
    ['kop-halaman.docx', [['p', ['Halaman pertama.', 'Isi laporan ada di sini.']]],
      { hdr: 'Dinas Pendidikan Kota Contoh', ha: 'center', ftr: '', pn: 'fr', pnf: 'hn', pn1: 1 }],
    ['mendatar.docx', [['p', ['Halaman mendatar untuk tabel lebar.']]], { sz: 'A4', or: 'l', mt: 20, mb: 20, ml: 30, mr: 15 }],
    // Written by our own writer, then opened and saved again by LibreOffice: what it kept is what it understood.
    ...(['tulima-tulis.docx', 'tulima-tulis-lo.docx'].map((f) => [f, [
      ['h1', ['Laporan Tahunan']], ['h2', ['Bab Satu']], ['h3', ['Penutup']], ['b', ['tebal', 'A', 'B', 'C']],
      ['ol[start="4"][style*="lower-roman"] > li', ['empat', 'lima']], ['ul > li > ul > li', ['anak']],
      ['td[rowspan="2"]', ['gabung']], ['tr', ['ABC', '1gabung3', '46']],
    ], { sz: 'F4', or: 'l', mt: 30, mb: 20, ml: 40, mr: 30, hdr: 'Dinas Pendidikan', ftr: 'Rahasia', ha: 'left', pn: 'fr', pnf: 'hn', pn1: 1 },
    (d: HTMLElement) => expect(d.querySelectorAll('img').length).toBe(1)] as Case)),
  ];
  it.each(cases)('%s', async (file, checks, ps, more) => {
    const res = await importDocFile(file, fixture(file));
    const d = dom(res.html);
    for (const [sel, want] of checks) expect(texts(d, sel), sel).toEqual(want);
    expect(res.ps).toMatchObject(ps);
    expect(res.notes).toBeUndefined();
    more?.(d);
  });
});

describe('DOCX paragraphs and runs', () => {
  const NORMAL11 = pstyle('Normal', 'Normal', '<w:rPr><w:sz w:val="22"/></w:rPr>') + pstyle('Heading1', 'heading 1', '<w:rPr><w:b/><w:sz w:val="32"/></w:rPr>', 'Normal');

  it('writes the base size of an 11-pt Normal on plain paragraphs and a heading size unlike the editor\'s', async () => {
    const { d } = await open(p(r('Judul'), '<w:pStyle w:val="Heading1"/>') + p(r('Isi')), { styles: '<w:docDefaults/>' + NORMAL11 });
    expect((d.querySelector('p') as HTMLElement).style.fontSize).toBe('11pt');
    // The file's 16-pt heading keeps its size: the editor's 22 pt would lengthen the document.
    expect((d.querySelector('h1') as HTMLElement).style.fontSize).toBe('16pt');
    expect(d.querySelector('h1 b')).toBeNull();
  });

  it.each([
    ['<w:spacing w:line="276" w:lineRule="auto"/>', 'line-height', '1.38'],
    ['<w:spacing w:line="300" w:lineRule="auto"/>', 'line-height', ''],
    ['<w:spacing w:line="240" w:lineRule="auto"/>', 'line-height', '1.2'],
    ['<w:spacing w:line="400" w:lineRule="exact"/>', 'line-height', ''],
    ['<w:spacing w:after="0"/>', 'margin-bottom', '0pt'],
    ['<w:spacing w:before="240"/>', 'margin-top', '12pt'],
    ['<w:ind w:firstLine="720"/>', 'text-indent', '1.27cm'],
    ['<w:ind w:hanging="360"/>', 'text-indent', '-18pt'],
    ['<w:ind w:left="720"/>', 'margin-left', '36pt'],
    ['<w:jc w:val="both"/>', 'text-align', 'justify'],
    ['<w:jc w:val="end"/>', 'text-align', 'right'],
  ])('%s → %s %s', async (pPr, prop, want) => {
    const { d } = await open(p(r('x'), pPr));
    expect((d.querySelector('p') as HTMLElement).style.getPropertyValue(prop)).toBe(want);
  });

  // Spacing comes from the paragraph, its styles, then the document defaults; set nowhere it is Word's
  // (none around, single lines), written where it differs from the editor's look of the tag.
  it.each<[string, string, string, Record<string, string>]>([
    ['nothing set anywhere', '', p(r('x')), { 'margin-bottom': '0pt', 'margin-top': '', 'line-height': '1.2' }],
    ['the document defaults', '<w:docDefaults><w:pPrDefault><w:pPr><w:spacing w:after="160" w:line="276" w:lineRule="auto"/></w:pPr></w:pPrDefault></w:docDefaults>',
      p(r('x')), { 'margin-bottom': '', 'line-height': '1.38' }],
    ['a style over the defaults, the paragraph over both',
      '<w:docDefaults><w:pPrDefault><w:pPr><w:spacing w:after="0" w:line="360" w:lineRule="auto"/></w:pPr></w:pPrDefault></w:docDefaults>'
      + pstyle('Body', 'Body Text', '<w:pPr><w:spacing w:after="240"/></w:pPr>'),
      p(r('x'), '<w:pStyle w:val="Body"/><w:spacing w:line="240" w:lineRule="auto"/>'), { 'margin-bottom': '12pt', 'line-height': '1.2' }],
    ['115 % in a font whose single line is 1.164 of its size', pstyle('Normal', 'Normal', '<w:rPr><w:rFonts w:ascii="DejaVu Sans"/></w:rPr>'),
      p(r('x'), '<w:spacing w:line="276" w:lineRule="auto"/>'), { 'line-height': '1.34' }],
    ['a heading without space above loses the editor\'s', pstyle('Heading2', 'heading 2', '<w:pPr><w:spacing w:after="120"/></w:pPr><w:rPr><w:sz w:val="32"/></w:rPr>'),
      p(r('x'), '<w:pStyle w:val="Heading2"/>'), { 'margin-top': '0pt', 'margin-bottom': '', 'font-size': '' }],
  ])('spacing: %s', async (_, styles, body, want) => {
    const { d } = await open(body, { styles });
    const el = d.querySelector('p,h2') as HTMLElement;
    for (const [prop, v] of Object.entries(want)) expect(el.style.getPropertyValue(prop), prop).toBe(v);
  });

  it('turns run properties into markup and keeps text forms', async () => {
    const { d, html } = await open(p(
      r('a', '<w:b/>') + r('b', '<w:b w:val="0"/>') + r('c', '<w:strike/><w:vertAlign w:val="superscript"/>')
      + r('d', '<w:highlight w:val="yellow"/><w:shd w:fill="00FF00"/>') + r('e', '<w:caps/><w:color w:val="auto"/>')
      + r('f', '<w:color w:val="red;background:url(x)"/><w:rFonts w:ascii="Arial"/>')
      + '<w:r><w:t>g</w:t><w:tab/><w:t>h</w:t><w:noBreakHyphen/><w:br/><w:t xml:space="preserve">i  j</w:t></w:r>',
    ));
    expect(texts(d, 'b')).toEqual(['a']);
    expect(d.querySelector('sup s, s sup')).not.toBeNull();
    expect((d.querySelector('span[style*="background"]') as HTMLElement).style.backgroundColor).toBe('rgb(0, 255, 0)');
    expect((d.querySelector('span[style*="uppercase"]') as HTMLElement).textContent).toBe('e');
    expect(html).not.toContain('url(');
    expect((Array.from(d.querySelectorAll('span')).find((s) => s.textContent === 'f') as HTMLElement).style.fontFamily).toContain('Arial');
    expect(d.textContent).toContain('g\u2003h\u2011');
    expect(d.querySelector('p br')).not.toBeNull();
    expect(d.textContent).toContain('i \u00a0j');
  });

  it('keeps web links and drops other link targets', async () => {
    const { d } = await open(p(
      '<w:hyperlink r:id="rL1">' + r('situs') + '</w:hyperlink> <w:hyperlink r:id="rL2">' + r('skrip') + '</w:hyperlink><w:hyperlink w:anchor="bab1">' + r('bab') + '</w:hyperlink>',
    ), { rels: { rL1: ['hyperlink', 'https://contoh.go.id/', true], rL2: ['hyperlink', 'javascript:alert(1)', true] } });
    expect(Array.from(d.querySelectorAll('a'), (a) => a.getAttribute('href'))).toEqual(['https://contoh.go.id/']);
    expect(d.textContent).toBe('situsskripbab');
  });

  it('places page breaks before and after paragraphs', async () => {
    const { html } = await open(p(r('a')) + p(r('b'), '<w:pageBreakBefore/>') + p(r('c') + '<w:r><w:br w:type="page"/></w:r>') + p(r('d')));
    expect(html.replace(/ style="[^"]*"/g, '')).toBe('<p>a</p><div class="pb" contenteditable="false"></div><p>b</p><p>c</p><div class="pb" contenteditable="false"></div><p>d</p>');
  });

  it('reads tracked insertions, drops deletions and shows field results', async () => {
    const { d } = await open(p('<w:ins>' + r('baru') + '</w:ins><w:del><w:r><w:delText>lama</w:delText></w:r></w:del>'
      + '<w:r><w:fldChar w:fldCharType="begin"/></w:r><w:r><w:instrText> DATE </w:instrText></w:r><w:r><w:fldChar w:fldCharType="separate"/></w:r>' + r('1/1/2026') + '<w:r><w:fldChar w:fldCharType="end"/></w:r>'));
    expect(d.textContent).toBe('baru1/1/2026');
  });

  it('reads pictures once per part, sized from their extent, floats for anchored ones', async () => {
    const drawing = (kind: string, align = '') => `<w:r><w:drawing><wp:${kind}>${align ? `<wp:positionH relativeFrom="column"><wp:align>${align}</wp:align></wp:positionH>` : ''}<wp:extent cx="1905000" cy="952500"/><a:graphic><a:graphicData><pic:pic><pic:blipFill><a:blip r:embed="rP"/></pic:blipFill></pic:pic></a:graphicData></a:graphic></wp:${kind}></w:drawing></w:r>`;
    const { d } = await open(p(drawing('inline') + drawing('anchor', 'right') + drawing('anchor')), { rels: { rP: ['image', 'media/a.png'] }, parts: { 'word/media/a.png': PNG_1PX } });
    const imgs = Array.from(d.querySelectorAll('img'));
    expect(imgs.map((i) => [i.style.width, i.className])).toEqual([['200px', ''], ['200px', 'fr'], ['200px', 'fl']]);
    expect(new Set(imgs.map((i) => i.src)).size).toBe(1);
  });
});

describe('DOCX lists', () => {
  const num = (id: number, abs: number, over = '') => `<w:num w:numId="${id}"><w:abstractNumId w:val="${abs}"/>${over}</w:num>`;
  const abs = (id: number, fmt: string, start = 1) => `<w:abstractNum w:abstractNumId="${id}"><w:lvl w:ilvl="0"><w:start w:val="${start}"/><w:numFmt w:val="${fmt}"/><w:lvlText w:val="%1."/></w:lvl><w:lvl w:ilvl="1"><w:numFmt w:val="bullet"/></w:lvl></w:abstractNum>`;
  const NUMBERING = abs(0, 'decimal') + abs(1, 'bullet') + abs(2, 'upperRoman', 5) + abs(3, 'none') + abs(4, 'decimal')
    + num(1, 0) + num(2, 0) + num(3, 1) + num(4, 1) + num(5, 2) + num(6, 2, '<w:lvlOverride w:ilvl="0"><w:startOverride w:val="2"/></w:lvlOverride>') + num(7, 3) + num(8, 4)
    + num(9, 0, '<w:lvlOverride w:ilvl="0"><w:startOverride w:val="1"/></w:lvlOverride>');
  const li = (text: string, id: number, lvl = 0) => p(r(text), `<w:numPr><w:ilvl w:val="${lvl}"/><w:numId w:val="${id}"/></w:numPr>`);
  const shape = (html: string) => html.replace(/ style="[^"]*"/g, '');

  it.each([
    ['continues after an interruption', li('a', 1) + li('b', 1) + p(r('x')) + li('c', 1), '<ol><li>a</li><li>b</li></ol><p>x</p><ol start="3"><li>c</li></ol>'],
    ['a number of another definition at level 0 starts a new list', li('a', 1) + li('b', 8), '<ol><li>a</li></ol><ol><li>b</li></ol>'],
    ['a number of the same definition counts on', li('a', 1) + p(r('x')) + li('b', 2), '<ol><li>a</li></ol><p>x</p><ol start="2"><li>b</li></ol>'],
    ['a restarting number of the same definition starts again', li('a', 1) + li('b', 1) + li('c', 9) + li('d', 9), '<ol><li>a</li><li>b</li></ol><ol><li>c</li><li>d</li></ol>'],
    ['a start override, then the plain number of its definition counts on', li('a', 6) + li('b', 5), '<ol start="2"><li>a</li><li>b</li></ol>'],
    ['a bullet of another number id continues the bullets', li('a', 3) + li('b', 4), '<ul><li>a</li><li>b</li></ul>'],
    ['nested levels open inside the item', li('a', 1) + li('b', 1, 1) + li('c', 1), '<ol><li>a<ul><li>b</li></ul></li><li>c</li></ol>'],
    ['the level start value is kept', li('a', 5) + li('b', 5), '<ol start="5"><li>a</li><li>b</li></ol>'],
    ['a start override wins', li('a', 6), '<ol start="2"><li>a</li></ol>'],
    ['a level without a number is no list', li('a', 7), '<p>a</p>'],
    ['an unknown number id is no list', li('a', 99), '<p>a</p>'],
  ])('%s', async (_, body, want) => {
    const { html } = await open(body, { numbering: NUMBERING });
    expect(shape(html)).toBe(want);
  });

  it('gives roman lists their style', async () => {
    const { d } = await open(li('a', 5), { numbering: NUMBERING });
    expect((d.querySelector('ol') as HTMLElement).style.listStyleType).toBe('upper-roman');
  });
});

describe('DOCX tables', () => {
  const tc = (text: string, pr = '') => `<w:tc>${pr ? '<w:tcPr>' + pr + '</w:tcPr>' : ''}${p(r(text))}</w:tc>`;
  const tbl = (pr: string, rows: string[][]) => `<w:tbl><w:tblPr>${pr}</w:tblPr><w:tblGrid><w:gridCol w:w="1000"/><w:gridCol w:w="3000"/></w:tblGrid>${rows.map((row) => '<w:tr>' + row.join('') + '</w:tr>').join('')}</w:tbl>`;

  it.each([
    ['no borders and no style', '', true],
    ['a grid style', '<w:tblStyle w:val="TableGrid"/>', false],
    ['borders all nil', '<w:tblBorders><w:top w:val="nil"/><w:left w:val="none"/></w:tblBorders>', true],
    ['one visible border', '<w:tblBorders><w:top w:val="single"/></w:tblBorders>', false],
  ])('%s → borderless %s', async (_, pr, nob) => {
    const { d } = await open(tbl(pr, [[tc('a'), tc('b')]]));
    expect(d.querySelector('table')!.classList.contains('nob')).toBe(nob);
  });

  it('merges vertically over three rows, spans columns and colours cells', async () => {
    const styles = '<w:docDefaults><w:rPrDefault><w:rPr><w:sz w:val="24"/></w:rPr></w:rPrDefault></w:docDefaults>';
    const { d } = await open(tbl('', [
      [tc('m', '<w:vMerge w:val="restart"/><w:shd w:fill="FFEE00"/><w:vAlign w:val="center"/>'), tc('1')],
      [tc('', '<w:vMerge/>'), tc('2')],
      [tc('', '<w:vMerge/>'), tc('3')],
      [tc('lebar', '<w:gridSpan w:val="2"/>')],
    ]), { styles });
    const m = d.querySelector('td') as HTMLTableCellElement;
    expect([m.rowSpan, m.style.backgroundColor, m.style.verticalAlign]).toEqual([3, 'rgb(255, 238, 0)', 'middle']);
    expect(texts(d, 'tr').join('|')).toBe('m1|2|3|lebar');
    expect((d.querySelector('td[colspan="2"]') as HTMLElement).textContent).toBe('lebar');
    expect(Array.from(d.querySelectorAll('col'), (c) => (c as HTMLElement).style.width)).toEqual(['25%', '75%']);
    // A cell holding one plain paragraph is just its content.
    expect(m.innerHTML).toBe('m');
  });

  it('flattens tables nested beyond reason instead of recursing', async () => {
    let t = p(r('dasar'));
    for (let i = 0; i < 200; i++) t = `<w:tbl><w:tr><w:tc>${t}</w:tc></w:tr></w:tbl>`;
    const { d } = await open(t);
    expect(d.textContent).toBe('dasar');
    expect(d.querySelectorAll('table').length).toBeLessThanOrEqual(17);
  });
});

describe('DOCX page setup, header and footer', () => {
  const refs = '<w:headerReference w:type="default" r:id="rH"/><w:footerReference w:type="default" r:id="rF"/>';
  const hf = (hdr: string, ftr: string) => ({
    rels: { rH: ['header', 'header1.xml'], rF: ['footer', 'footer1.xml'] } as Record<string, [string, string]>,
    parts: { 'word/header1.xml': part('hdr', hdr), 'word/footer1.xml': part('ftr', ftr) } as Record<string, string | Uint8Array>,
  });
  const field = (instr: string, shown: string) => `<w:r><w:fldChar w:fldCharType="begin"/></w:r><w:r><w:instrText> ${instr} </w:instrText></w:r><w:r><w:fldChar w:fldCharType="separate"/></w:r>${r(shown)}<w:r><w:fldChar w:fldCharType="end"/></w:r>`;

  it.each([
    ['Letter', '<w:pgSz w:w="12240" w:h="15840"/>', { sz: 'Letter', or: 'p' }],
    ['A4 landscape by orient', '<w:pgSz w:w="11906" w:h="16838" w:orient="landscape"/>', { sz: 'A4', or: 'l' }],
    ['F4 by its width', '<w:pgSz w:w="18708" w:h="12189"/>', { sz: 'F4', or: 'l' }],
    ['margins clamped', '<w:pgMar w:top="-1440" w:bottom="9000" w:left="1134" w:right="0"/>', { mt: 25.4, mb: 80, ml: 20, mr: 0 }],
    ['cover without number', '<w:titlePg/>', { pn1: 0 }],
  ] as const)('%s', async (_, s, want) => {
    const { ps } = await open(p(r('x')) + sect(s));
    expect(ps).toMatchObject(want);
  });

  it.each([
    ['a right-aligned number alone in the footer', '', p(field('PAGE', '3'), '<w:jc w:val="right"/>'), { ftr: '', pn: 'fr', pnf: 'n' }],
    ['the number shown last never becomes header text', p(r('Laporan ') + field('PAGE', '7'), '<w:jc w:val="center"/>'), '', { hdr: 'Laporan', pn: 'hr', ha: 'center' }],
    ['"Halaman N dari M" is a number form', '', p(r('Rahasia'), '<w:jc w:val="left"/>') + p(r('Halaman ') + field('PAGE', '1') + r(' dari ') + field('NUMPAGES', '9'), '<w:jc w:val="center"/>'),
      { ftr: 'Rahasia', ha: 'left', pn: 'fc', pnf: 'hn' }],
    ['a simple field in the footer', '', p(r('Halaman ') + '<w:fldSimple w:instr=" PAGE ">' + r('2') + '</w:fldSimple>'), { ftr: '', pn: 'fc', pnf: 'h' }],
    ['digits alone are no text', p(r('2026')), '', { hdr: '', pn: '' }],
  ] as const)('%s', async (_, hdr, ftr, want) => {
    const { ps } = await open(p(r('x')) + sect(refs), hf(hdr, ftr));
    expect(ps).toMatchObject(want);
  });

  it('finds a letterhead anchored to the page as a decoration', async () => {
    const anchor = '<w:r><w:drawing><wp:anchor behindDoc="1"><wp:positionH relativeFrom="page"><wp:posOffset>0</wp:posOffset></wp:positionH><wp:positionV relativeFrom="page"><wp:posOffset>0</wp:posOffset></wp:positionV>'
      + '<wp:extent cx="7560000" cy="1080000"/><a:graphic><a:graphicData><pic:pic><pic:blipFill><a:blip r:embed="rI"/></pic:blipFill></pic:pic></a:graphicData></a:graphic></wp:anchor></w:drawing></w:r>';
    const k = hf(p(anchor), p(r('')));
    k.parts['word/_rels/header1.xml.rels'] = '<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rI" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/image" Target="media/kop.png"/></Relationships>';
    k.parts['word/media/kop.png'] = PNG_1PX;
    const { ps } = await open(p(r('x')) + sect(refs + '<w:pgSz w:w="11906" w:h="16838"/>'), k);
    expect(ps.deco).toHaveLength(1);
    expect(ps.deco![0]).toMatchObject({ x: 0, y: 0, w: 210, h: 30 });
    expect(ps.deco![0].src).toMatch(/^data:image\/png;base64,/);
  });
});

describe('DOCX from outside is hostile', () => {
  it.each([
    ['not a ZIP', new TextEncoder().encode('bukan zip sama sekali')],
  ])('%s is refused', async (_, bytes) => {
    await expect(importDocFile('x.docx', bytes)).rejects.toThrow(/ZIP/);
  });

  it('refuses a document type declaration without handing it on', async () => {
    const bytes = await docx({ body: p(r('x')) });
    const JSZip = (await import('jszip')).default;
    const z = await JSZip.loadAsync(bytes);
    z.file('word/document.xml', '<?xml version="1.0"?><!DOCTYPE lol [<!ENTITY a "aaaa">]><w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body><w:p><w:r><w:t>&a;</w:t></w:r></w:p></w:body></w:document>');
    await expect(importDocFile('x.docx', await z.generateAsync({ type: 'uint8array' }))).rejects.toThrow(/DOCTYPE/);
  });

  it('uses mammoth when the own reader cannot parse the body', async () => {
    const bytes = await docx({ body: '' });
    const JSZip = (await import('jszip')).default;
    const z = await JSZip.loadAsync(bytes);
    z.file('word/document.xml', part('document', '<w:body>' + p(r('isi\u000b')) + '</w:body>'));
    const res = await importDocFile('x.docx', await z.generateAsync({ type: 'uint8array' }));
    expect(res.notes?.[0]).toMatch(/mammoth/);
    expect(res.html).toContain('isi');
    expect(res.ps).toMatchObject({ sz: 'A4', mt: 25 });
  });

  it('throws when there is no document part for either reader', async () => {
    const JSZip = (await import('jszip')).default;
    const z = await JSZip.loadAsync(await docx({ body: '' }));
    z.remove('word/document.xml');
    await expect(importDocFile('x.docx', await z.generateAsync({ type: 'uint8array' }))).rejects.toThrow();
  });

  it('refuses an XML part too big to parse in one step, before inflating it', async () => {
    const bytes = await docx({ body: p(r('x')) });
    // The central directory says the body is 100 MB; nothing is inflated to find out.
    const out = bytes.slice();
    const v = new DataView(out.buffer);
    for (let o = 0; o + 46 < out.length; o++) {
      if (v.getUint32(o, true) !== 0x02014b50) continue;
      const name = new TextDecoder().decode(out.subarray(o + 46, o + 46 + v.getUint16(o + 28, true)));
      if (name === 'word/document.xml') v.setUint32(o + 24, 100 * 2 ** 20, true);
    }
    await expect(importDocFile('x.docx', out)).rejects.toThrow(/terlalu besar/);
  });

  it('walks deeply nested inline containers without running out of stack', async () => {
    let run = r('dalam');
    for (let i = 0; i < 3000; i++) run = `<w:smartTag>${run}</w:smartTag>`;
    const { d } = await open(p(r('luar ') + run));
    expect(d.textContent).toBe('luar ');
  });
});

describe('other document files', () => {
  const enc = (s: string) => new TextEncoder().encode(s);
  it.each([
    ['catatan.md', '# Judul\n#### bukan judul\n- a\n- b\n1. satu\n\n> kutip\n---\n```\nkode <x>\n```\nteks **tebal** *miring* `k*d` [tautan](https://a.id) [x](javascript:y)',
      '<h1>Judul</h1><p>#### bukan judul</p><ul><li>a</li><li>b</li></ul><ol><li>satu</li></ol><blockquote>kutip</blockquote><hr><pre>kode &lt;x&gt;</pre><p>teks <b>tebal</b> <i>miring</i> <code>k*d</code> <a href="https://a.id">tautan</a> [x](javascript:y)</p>'],
    ['a.markdown', '```\nbelum ditutup', '<pre>belum ditutup</pre>'],
    ['catatan.txt', 'baris 1\r\n\r\n<b>bukan tebal</b>\n', '<p>baris 1</p><p><br></p><p>&lt;b&gt;bukan tebal&lt;/b&gt;</p>'],
    ['kosong.txt', '', '<p><br></p>'],
    ['halaman.html', '<html><head><title>x</title><script>alert(1)</script></head><body><p onclick="x()">isi</p><img src="x" onerror="y()"></body></html>', '<p>isi</p><img>'],
  ])('%s', async (name, text, html) => {
    expect((await importDocFile(name, enc(text))).html).toBe(html);
  });

  it('reads text that is not UTF-8 as Windows-1252', async () => {
    expect((await importDocFile('lama.txt', Uint8Array.from([0x63, 0x61, 0x66, 0xe9, 0x20, 0x80]))).html).toBe('<p>café €</p>');
  });

  it.each([['laporan.final.docx', 'laporan.final'], ['C:\\data\\surat.doc', 'surat'], ['README', 'README']])('title of %s', async (name, title) => {
    const { titleOf } = await import('../../../src/doc/io/import');
    expect(titleOf(name)).toBe(title);
  });
});
