// The XLSX writer: the parts that matter, checked as XML text, and what it writes read back by the reader.
import { describe, it, expect } from 'vitest';
import JSZip from 'jszip';
import { newSheet, type Sheet, type Workbook } from '../../../src/sheet/engine/model';
import { Calc } from '../../../src/sheet/engine/evaluator';
import { buildXlsx, XLSX_MIME } from '../../../src/sheet/io/write';
import { cellsByRow } from '../../../src/sheet/io/write-sheet';
import { SHEET_FORMATS } from '../../../src/sheet/io/formats';
import { importSheetFile } from '../../../src/sheet/io/import';
import { cellAt, shown } from './xlsx-kit';

const PNG = 'data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAACgAAAAUCAIAAABwJOjsAAAAKUlEQVR42mM4ISdHNpKzOUE2Yhi1eNTiUYtHLR61eNTiUYtHLR45FgMAXKtbjotXytkAAAAASUVORK5CYII=';

function sheet(name: string, cells: Record<string, string | Sheet['cells'][string]>, more: Partial<Sheet> = {}): Sheet {
  const sh = newSheet(name);
  for (const [ref, c] of Object.entries(cells)) {
    const m = /^([A-Z]+)(\d+)$/.exec(ref)!;
    sh.cells[`${+m[2] - 1},${m[1].charCodeAt(0) - 65}`] = typeof c === 'string' ? { v: c } : c;
  }
  return Object.assign(sh, more);
}
const book = (...sheets: Sheet[]): Workbook => ({ title: 'Uji', sheets, active: 0 });

async function written(wb: Workbook) {
  const bytes = await buildXlsx(wb, new Date(Date.UTC(2026, 7, 17, 9, 30, 15, 250)));
  const z = await JSZip.loadAsync(bytes);
  const part = async (n: string) => { const f = z.file(n); if (!f) throw new Error('no part ' + n); return f.async('string'); };
  return { bytes, z, part };
}
/** The XML of one cell element of sheet 1. */
const cellXml = (xml: string, ref: string) => new RegExp(`<c r="${ref}"[^>]*?(?:/>|>.*?</c>)`).exec(xml)?.[0] ?? '';

describe('worksheet cells', () => {
  it('writes formulas in the other programs\' dialect with their computed values', async () => {
    const { part } = await written(book(sheet('Lembar1', {
      A1: '2', A2: '3', A3: '5',
      B1: '=JUMLAH(A1:A3;1)', B2: '=JIKA(A1>1;BENAR;SALAH)', B3: '=A1&";"&A2',
      C1: '=IFS(A1>1;"besar";BENAR;"kecil")', C2: '=TEXTJOIN(", ";BENAR;A1:A3)', C3: '=1/0', C4: '=C4+1',
      D1: '=TERBILANG(A3)&" rupiah"', D2: 'teks <&> "kutip"', D3: { v: '1500', s: { nf: 'txt' } }, D4: '12.5%', D5: 'BENAR',
      E1: { v: '', s: { b: 1 } }, E2: { v: '', n: 'hanya catatan' },
    })));
    const x = await part('xl/worksheets/sheet1.xml');
    expect(cellXml(x, 'B1')).toBe('<c r="B1"><f>SUM(A1:A3,1)</f><v>11</v></c>');
    expect(cellXml(x, 'B2')).toBe('<c r="B2" t="b"><f>IF(A1&gt;1,TRUE,FALSE)</f><v>1</v></c>');
    expect(cellXml(x, 'B3')).toBe('<c r="B3" t="str"><f>A1&amp;&quot;;&quot;&amp;A2</f><v>2;3</v></c>');
    expect(cellXml(x, 'C1')).toBe('<c r="C1" t="str"><f>_xlfn.IFS(A1&gt;1,&quot;besar&quot;,TRUE,&quot;kecil&quot;)</f><v>besar</v></c>');
    expect(cellXml(x, 'C2')).toBe('<c r="C2" t="str"><f>_xlfn.TEXTJOIN(&quot;, &quot;,TRUE,A1:A3)</f><v>2, 3, 5</v></c>');
    expect(cellXml(x, 'C3')).toBe('<c r="C3" t="e"><f>1/0</f><v>#DIV/0!</v></c>');
    // The engine's own errors are not known elsewhere; the other program recalculates anyway.
    expect(cellXml(x, 'C4')).toBe('<c r="C4" t="e"><f>C4+1</f><v>#VALUE!</v></c>');
    expect(cellXml(x, 'D1')).toBe('<c r="D1" t="inlineStr"><is><t xml:space="preserve">lima rupiah</t></is></c>');
    expect(cellXml(x, 'D2')).toBe('<c r="D2" t="inlineStr"><is><t xml:space="preserve">teks &lt;&amp;&gt; &quot;kutip&quot;</t></is></c>');
    expect(cellXml(x, 'D3')).toMatch(/^<c r="D3" s="\d+" t="inlineStr"><is><t xml:space="preserve">1500<\/t><\/is><\/c>$/);
    expect(cellXml(x, 'D4')).toBe('<c r="D4"><v>0.125</v></c>');
    expect(cellXml(x, 'D5')).toBe('<c r="D5" t="b"><v>1</v></c>');
    expect(cellXml(x, 'E1')).toMatch(/^<c r="E1" s="\d+"\/>$/);
    expect(cellXml(x, 'E2')).toBe('');
    expect(x).toContain('<dimension ref="A1:E5"/>');
  });

  it('writes rows, columns, frozen panes, merges and the page setup as the other programs read them', async () => {
    const sh = sheet('Lembar1', { A1: '1', B3: 'x' }, {
      rowH: { 0: 30 }, colW: { 0: 145 }, hc: { 2: 1 }, hr: { 4: 1 }, frz: { r: 1, c: 2 }, merges: [[0, 0, 1, 1]],
      ps: { sz: 'F4', or: 'l', fit: 'w', rep: 2, grid: 1, ctr: 1, mt: 25.4, mb: 19, ml: 18, mr: 18 },
    });
    const { part } = await written(book(sh));
    const x = await part('xl/worksheets/sheet1.xml');
    expect(x).toContain('<sheetPr><pageSetUpPr fitToPage="1"/></sheetPr>');
    expect(x).toContain('<pane xSplit="2" ySplit="1" topLeftCell="C2" activePane="bottomRight" state="frozen"/>');
    expect(x).toContain('<cols><col min="1" max="1" width="20.00" customWidth="1"/><col min="3" max="3" width="13.57" customWidth="1" hidden="1"/></cols>');
    expect(x).toContain('<row r="1" ht="22.50" customHeight="1"><c r="A1"><v>1</v></c></row><row r="3">');
    expect(x).toContain('<row r="5" hidden="1"></row>');
    expect(x).toContain('<mergeCells count="1"><mergeCell ref="A1:B2"/></mergeCells>');
    expect(x).toContain('<printOptions horizontalCentered="1" gridLines="1"/><pageMargins left="0.709" right="0.709" top="1.000" bottom="0.748" header="0.3" footer="0.3"/>'
      + '<pageSetup paperSize="14" orientation="landscape" fitToWidth="1" fitToHeight="0"/>');
    const order = ['sheetPr', 'dimension', 'sheetViews', 'sheetFormatPr', 'cols', 'sheetData', 'mergeCells', 'printOptions', 'pageMargins', 'pageSetup'];
    expect(order.map((e) => x.indexOf('<' + e))).toEqual([...order.map((e) => x.indexOf('<' + e))].sort((a, b) => a - b));
    expect(await part('xl/workbook.xml')).toContain(`<definedName name="_xlnm.Print_Titles" localSheetId="0">'Lembar1'!$1:$2</definedName>`);
    for (const [fit, h] of [['p', 1], ['', null]] as const) {
      const y = await (await written(book(sheet('L', {}, { ps: { fit } })))).part('xl/worksheets/sheet1.xml');
      expect(y.includes('fitToPage'), fit).toBe(h !== null);
      if (h !== null) expect(y).toContain(`fitToWidth="1" fitToHeight="${h}"`);
    }
  });

  it('writes the autofilter with its criteria, the rows they hide and the filter database', async () => {
    const sh = sheet('Tagihan', { A1: 'Nama', B1: 'Status', A2: 'Ani', B2: 'Lunas', A3: 'Budi', B3: 'Belum lunas', A4: 'Cici', A6: 'Dedi', B6: 'Lunas' }, {
      af: { r: 0, c1: 0, c2: 1, crit: { 1: ['Lunas', ''] } },
    });
    const { part } = await written(book(sh));
    const x = await part('xl/worksheets/sheet1.xml');
    expect(x).toContain('<autoFilter ref="A1:B6"><filterColumn colId="1"><filters blank="1"><filter val="Lunas"/></filters></filterColumn></autoFilter>');
    expect(x).toContain('<row r="3" hidden="1">');
    expect(x).not.toMatch(/<row r="[2456]" hidden/);
    expect(await part('xl/workbook.xml')).toContain(`<definedName name="_xlnm._FilterDatabase" localSheetId="0" hidden="1">'Tagihan'!$A$1:$B$6</definedName>`);
  });

  it.each([
    [{ t: 'gt', a: '1000' }, '<cfRule type="cellIs" dxfId="0" priority="1" operator="greaterThan"><formula>1000</formula></cfRule>'],
    [{ t: 'eq', a: 'beras "x"' }, '<cfRule type="cellIs" dxfId="0" priority="1" operator="equal"><formula>&quot;beras &quot;&quot;x&quot;&quot;&quot;</formula></cfRule>'],
    [{ t: 'bt', a: '1', b: '5' }, '<cfRule type="cellIs" dxfId="0" priority="1" operator="between"><formula>1</formula><formula>5</formula></cfRule>'],
    [{ t: 'tx', a: 'lu' }, '<cfRule type="containsText" dxfId="0" priority="1" operator="containsText" text="lu"><formula>NOT(ISERROR(SEARCH(&quot;lu&quot;,B2)))</formula></cfRule>'],
    [{ t: 'top', a: '3' }, '<cfRule type="top10" dxfId="0" priority="1" rank="3"/>'],
    [{ t: 'bot', a: '' }, '<cfRule type="top10" dxfId="0" priority="1" rank="10" bottom="1"/>'],
    [{ t: 'avgB' }, '<cfRule type="aboveAverage" dxfId="0" priority="1" aboveAverage="0"/>'],
    [{ t: 'blank' }, '<cfRule type="containsBlanks" dxfId="0" priority="1"><formula>LEN(TRIM(B2))=0</formula></cfRule>'],
    [{ t: 'dup' }, '<cfRule type="duplicateValues" dxfId="0" priority="1"/>'],
    [{ t: 'bar', st: {} }, '<cfRule type="dataBar" priority="1"><dataBar><cfvo type="min"/><cfvo type="max"/><color rgb="FF638EC6"/></dataBar></cfRule>'],
    [{ t: 'scale', st: {} }, '<cfRule type="colorScale" priority="1"><colorScale><cfvo type="min"/><cfvo type="percentile" val="50"/><cfvo type="max"/><color rgb="FFF8696B"/><color rgb="FFFFEB84"/><color rgb="FF63BE7B"/></colorScale></cfRule>'],
  ])('writes the conditional format %j', async (rule, xml) => {
    const cf = [{ r: [1, 1, 9, 1] as [number, number, number, number], st: { bg: '#ffc7ce', c: '#9c0006', b: 1 as const }, ...rule }];
    const { part } = await written(book(sheet('L', { B2: '1' }, { cf })));
    const x = (await part('xl/worksheets/sheet1.xml')).replace(/<cfRule([^>]*)><\/cfRule>/g, '<cfRule$1/>');
    expect(x).toContain(`<conditionalFormatting sqref="B2:B10">${xml.replace(/<cfRule([^>]*)\/>/g, '<cfRule$1/>')}</conditionalFormatting>`);
    if (xml.includes('dxfId')) {
      expect(await part('xl/styles.xml')).toContain('<dxfs count="1"><dxf><font><b/><color rgb="FF9C0006"/></font><fill><patternFill patternType="solid"><fgColor rgb="FFFFC7CE"/><bgColor rgb="FFFFC7CE"/></patternFill></fill></dxf></dxfs>');
    }
  });

  it('writes dropdown lists with their items quoted and cut to 250 characters', async () => {
    const long = Array.from({ length: 40 }, (_, i) => 'Pilihan nomor ' + i);
    const { part } = await written(book(sheet('L', {}, { dv: [{ r: [1, 0, 4, 0], l: ['Lunas', 'Kata "kutip"'] }, { r: [0, 3, 0, 3], l: long }] })));
    const x = await part('xl/worksheets/sheet1.xml');
    expect(x).toContain('<dataValidation type="list" allowBlank="1" showInputMessage="1" showErrorMessage="1" sqref="A2:A5"><formula1>&quot;Lunas,Kata &quot;&quot;kutip&quot;&quot;&quot;</formula1></dataValidation>');
    const f = /sqref="D1"><formula1>(.*?)<\/formula1>/.exec(x)![1].replace(/&quot;/g, '"');
    expect(f.length).toBe(252);
    expect(f.startsWith('"Pilihan nomor 0,Pilihan nomor 1,')).toBe(true);
  });
});

describe('cells in reading order', () => {
  it('sorts cells of any key order by row and column, with their notes, and leaves out what no file can hold', () => {
    const sh = newSheet('L');
    for (const k of ['2,5', '0,3', '2,1', '0,0', '7,0', '2,3', '1048576,0', '0,16384']) sh.cells[k] = { v: k, ...(k === '2,1' ? { n: 'catatan' } : {}) };
    const { grid, notes } = cellsByRow(sh);
    expect(Array.from(grid.rows)).toEqual([0, 2, 7]);
    expect(Array.from(grid.at)).toEqual([0, 2, 5, 6]);
    expect(Array.from(grid.cols)).toEqual([0, 3, 1, 3, 5, 0]);
    expect(grid.cells.map((c) => c.v)).toEqual(['0,0', '0,3', '2,1', '2,3', '2,5', '7,0']);
    expect(notes).toEqual([[2, 1, 'catatan']]);
  });

  // A big sheet is walked through the evaluator's records instead of its keys; the order must be the same, and edits
  // made through the evaluator must show in it.
  const walks: [string, (calc: Calc) => void, Sheet['cells']][] = [
    ['a dense sheet', () => {}, {}],
    ['cells written, replaced and removed', (calc) => {
      calc.setCell(0, 5, 2, { v: 'baru', n: 'catatan' });
      calc.setCell(0, 0, 1, { v: '=A1*2', s: { b: 1 } });
      calc.setCell(0, 3, 0, null);
    }, {}],
    ['a key the evaluator cannot place', () => {}, { '01,0': { v: 'aneh' } }],
  ];
  it.each(walks)('walks the records in reading order: %s', (_, edit, extra) => {
    const sh = newSheet('L');
    for (let r = 0; r < 6; r++) for (let c = 0; c < 4; c++) if ((r + c) % 3) sh.cells[r + ',' + c] = { v: String(r * 10 + c), ...(r === 2 && c === 2 ? { n: 'n' } : {}) };
    Object.assign(sh.cells, extra);
    const calc = new Calc(book(sh));
    edit(calc);
    const walked = cellsByRow(sh, calc.records(0));
    const byKeys = cellsByRow(sh);
    expect(walked).toEqual(byKeys);
    expect(walked.grid.cells.every((cell, i) => cell === byKeys.grid.cells[i])).toBe(true);
  });
});

describe('styles part', () => {
  it('turns cell styles into deduplicated fonts, fills, borders, number formats and cell formats', async () => {
    const st = { b: 1 as const, c: '#c00000', bg: '#fc0', bo: { t: 1 as const, b: 3 as const }, al: 'center' as const, va: 'middle' as const, wr: 1 as const, nf: 'rp' as const, fs: 14, ff: 'Arial' };
    const { part } = await written(book(sheet('L', {
      A1: { v: '1', s: st }, A2: { v: '2', s: { ...st } }, A3: { v: '3', s: { nf: 'date' } }, A4: { v: '4', s: { nf: 'n0', bd: 1 } }, A5: { v: '5', s: { nf: 'dlong' } },
    })));
    const x = await part('xl/styles.xml');
    expect(x).toContain('<numFmts count="3"><numFmt numFmtId="164" formatCode="&quot;Rp &quot;#,##0"/><numFmt numFmtId="165" formatCode="dd/mm/yyyy"/><numFmt numFmtId="166" formatCode="d mmmm yyyy"/></numFmts>');
    expect(x).toContain('<fonts count="2"><font><sz val="11"/><name val="Calibri"/><family val="2"/></font><font><b/><sz val="14"/><color rgb="FFC00000"/><name val="Arial"/></font></fonts>');
    expect(x).toContain('<fill><patternFill patternType="solid"><fgColor rgb="FFFFCC00"/><bgColor indexed="64"/></patternFill></fill>');
    expect(x).toContain('<border><left/><right/><top style="thin"><color auto="1"/></top><bottom style="double"><color auto="1"/></bottom><diagonal/></border>');
    expect(x).toContain('<border><left style="thin"><color auto="1"/></left><right style="thin"><color auto="1"/></right><top style="thin"><color auto="1"/></top><bottom style="thin"><color auto="1"/></bottom><diagonal/></border>');
    expect(x).toContain('<xf numFmtId="164" fontId="1" fillId="2" borderId="1" xfId="0" applyNumberFormat="1" applyFont="1" applyFill="1" applyBorder="1" applyAlignment="1"><alignment horizontal="center" vertical="center" wrapText="1"/></xf>');
    expect(x).toContain('<cellXfs count="5">');
    const s = await part('xl/worksheets/sheet1.xml');
    expect(cellXml(s, 'A1').match(/s="(\d+)"/)![1]).toBe(cellXml(s, 'A2').match(/s="(\d+)"/)![1]);
  });
});

describe('package', () => {
  it('holds the parts, relationships and types other programs look for, DEFLATE-compressed, without folders', async () => {
    const data = sheet('Data', { A1: { v: '1', n: 'catatan <satu>' }, B2: { v: '2', n: 'dua' } }, {
      imgs: [{ id: 'a', src: PNG, r: 1, c: 2, dx: 3, dy: 4, w: 40, h: 20 }, { id: 'b', src: 'data:image/svg+xml;base64,PHN2Zy8+', r: 0, c: 0, dx: 0, dy: 0, w: 9, h: 9 }],
    });
    const chart = sheet('data', {}, {
      imgs: [{ id: 'g', src: PNG, r: 0, c: 0, dx: 0, dy: 0, w: 300, h: 200, ch: { R: { si: 0, r1: 0, c1: 0, r2: 3, c2: 1 }, type: 'bar', title: "Kas 'RT' & \"RW\"", by: 'col', sig: 'x' } }],
    });
    const { z, part, bytes } = await written({ title: 'Kas <RT>', sheets: [data, chart], active: 1, nogrid: 1 });
    expect(Object.values(z.files).filter((f) => f.dir)).toEqual([]);
    // Every local header says DEFLATE (method 8).
    for (let o = 0; o + 4 < bytes.length; o++) if (bytes[o] === 0x50 && bytes[o + 1] === 0x4b && bytes[o + 2] === 3 && bytes[o + 3] === 4) expect(bytes[o + 8]).toBe(8);
    const wbx = await part('xl/workbook.xml');
    expect(wbx).toContain('<bookViews><workbookView activeTab="1"/></bookViews><sheets><sheet name="Data" sheetId="1" r:id="rId1"/><sheet name="data_1" sheetId="2" r:id="rId2"/></sheets>');
    expect(wbx).toContain('<calcPr calcId="191029" fullCalcOnLoad="1"/>');
    expect(await part('xl/_rels/workbook.xml.rels')).toContain('Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"');
    const s1 = await part('xl/worksheets/sheet1.xml'), s2 = await part('xl/worksheets/sheet2.xml');
    expect(s1).toMatch(/<sheetView showGridLines="0" workbookViewId="0"\/>.*<drawing r:id="rIdDr"\/><legacyDrawing r:id="rIdVml"\/><\/worksheet>$/);
    expect(s2).toContain('<sheetView showGridLines="0" tabSelected="1" workbookViewId="0"/>');
    expect(await part('xl/worksheets/_rels/sheet1.xml.rels')).toMatch(/Id="rIdCm".*Target="..\/comments1.xml".*Id="rIdVml".*Target="..\/drawings\/vmlDrawing1.vml".*Id="rIdDr".*Target="..\/drawings\/drawing1.xml"/);
    expect(await part('xl/comments1.xml')).toContain('<authors><author>Tulima</author></authors><commentList><comment ref="A1" authorId="0"><text><r><t xml:space="preserve">catatan &lt;satu&gt;</t></r></text></comment><comment ref="B2"');
    const vml = await part('xl/drawings/vmlDrawing1.vml');
    expect(vml).toContain('<o:idmap v:ext="edit" data="1"/>');
    expect(vml).toContain('<v:shape id="_x0000_s1026" type="#_x0000_t202"');
    expect(vml).toContain('<x:Anchor>2, 15, 1, 2, 4, 15, 5, 16</x:Anchor><x:AutoFill>False</x:AutoFill><x:Row>1</x:Row><x:Column>1</x:Column>');
    const d1 = await part('xl/drawings/drawing1.xml');
    expect(d1.match(/<xdr:oneCellAnchor>/g)).toHaveLength(1);
    expect(d1).toContain('<xdr:from><xdr:col>2</xdr:col><xdr:colOff>28575</xdr:colOff><xdr:row>1</xdr:row><xdr:rowOff>38100</xdr:rowOff></xdr:from><xdr:ext cx="381000" cy="190500"/>');
    expect(d1).toContain('<xdr:cNvPr id="2" name="Gambar 1"/>');
    expect(z.file('xl/media/img1_1.png')).not.toBeNull();
    const d2 = await part('xl/drawings/drawing2.xml');
    expect(d2).toContain('name="Grafik 1" descr="tulima-chart:{&quot;type&quot;:&quot;bar&quot;,&quot;title&quot;:&quot;Kas &#39;RT&#39; &amp; \\&quot;RW\\&quot;&quot;,&quot;by&quot;:&quot;col&quot;,&quot;R&quot;:{&quot;r1&quot;:0,&quot;c1&quot;:0,&quot;r2&quot;:3,&quot;c2&quot;:1},&quot;sh&quot;:0}"');
    const types = await part('[Content_Types].xml');
    for (const t of ['Extension="vml"', 'Extension="png"', '/xl/comments1.xml', '/xl/drawings/drawing2.xml', '/xl/worksheets/sheet2.xml', '/docProps/app.xml']) expect(types).toContain(t);
    expect(await part('docProps/core.xml')).toContain('<dc:title>Kas &lt;RT&gt;</dc:title><dcterms:created xsi:type="dcterms:W3CDTF">2026-08-17T09:30:15Z</dcterms:created>');
    expect(await part('docProps/app.xml')).toContain('<Application>Tulima</Application>');
  });

  it('reads back what it wrote: values, formulas, styles, layout, notes, pictures and charts', async () => {
    const data = sheet('Data Kas', {
      A1: { v: 'Judul', s: { b: 1, fs: 16, bg: '#e6f2ea', al: 'center', bo: { b: 2 } } }, A2: { v: '46251', s: { nf: 'date' } },
      B2: { v: '1500000', s: { nf: 'rp' } }, C2: { v: '=B2*10%', s: { nf: 'n2', i: 1 } }, D2: { v: '0.125', s: { nf: 'pct' } },
      E2: { v: '00123', s: { nf: 'txt' } }, F2: { v: 'Lunas', n: 'dicek' }, G2: { v: '=IFS(B2>1;"ya";BENAR;"tidak")' },
    }, {
      colW: { 0: 150 }, rowH: { 0: 32 }, hc: { 7: 1 }, frz: { r: 1, c: 1 }, merges: [[0, 0, 0, 2]], dv: [{ r: [1, 5, 9, 5], l: ['Lunas', 'Belum'] }],
      af: { r: 0, c1: 0, c2: 6, crit: {} }, ps: { sz: 'Legal', or: 'l', fit: 'p', rep: 0, grid: 0, ctr: 1, mt: 10, mb: 10, ml: 10, mr: 10 },
      imgs: [{ id: 'p', src: PNG, r: 3, c: 1, dx: 2, dy: 2, w: 40, h: 20 }],
    });
    const other = sheet('Grafik', { A1: "='Data Kas'!B2*2" }, {
      imgs: [{ id: 'g', src: PNG, r: 2, c: 0, dx: 0, dy: 0, w: 300, h: 150, ch: { R: { si: 0, r1: 0, c1: 0, r2: 1, c2: 1 }, type: 'pie', title: 'Kas', by: 'row', sn: ['a', null], sig: '' } }],
    });
    const { bytes } = await written(book(data, other));
    const { wb } = await importSheetFile('lagi.xlsx', bytes);
    const [d, g] = wb.sheets;
    for (const ref of ['A1', 'A2', 'B2', 'D2', 'E2']) expect(cellAt(wb, ref), ref).toEqual(data.cells[Object.keys(data.cells).find((k) => k === `${+ref.slice(1) - 1},${ref.charCodeAt(0) - 65}`)!]);
    expect(cellAt(wb, 'C2')).toEqual({ v: '=B2*10%', s: { i: 1, nf: 'n2' } });
    expect(cellAt(wb, 'F2')).toEqual({ v: 'Lunas', n: 'dicek' });
    expect(cellAt(wb, 'G2').v).toBe('=IFS(B2>1,"ya",TRUE,"tidak")');
    expect(['A2', 'B2', 'C2', 'D2', 'G2'].map((r) => shown(wb, r))).toEqual(['17/08/2026', 'Rp 1.500.000', '150.000,00', '12,5%', 'ya']);
    expect(shown(wb, 'A1', 1)).toBe('3000000');
    expect(d).toMatchObject({ colW: { 0: 150 }, rowH: { 0: 32 }, hc: { 7: 1 }, frz: { r: 1, c: 1 }, merges: [[0, 0, 0, 2]], dv: data.dv, af: data.af, ps: data.ps });
    expect(d.imgs!.map(({ id: _, ...p }) => p)).toEqual([{ src: PNG, r: 3, c: 1, dx: 2, dy: 2, w: 40, h: 20 }]);
    expect(g.imgs![0].ch).toEqual({ R: { si: 0, r1: 0, c1: 0, r2: 1, c2: 1 }, type: 'pie', title: 'Kas', by: 'row', xt: '', yt: '', sn: ['a', null], sig: '' });
  });
});

describe('save formats of the sheet tool', () => {
  it('offers Excel first, then CSV for Indonesian spreadsheet users', () => {
    expect(SHEET_FORMATS.map((f) => [f.label, f.ext, f.mime])).toEqual([['Excel', 'xlsx', XLSX_MIME], ['CSV (Excel Indonesia)', 'csv', 'text/csv']]);
  });
});
