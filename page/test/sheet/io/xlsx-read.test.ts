// The XLSX reader on small packages: cell kinds, formulas, styles, layout, notes and pictures, limits and damage.
import { describe, it, expect, vi } from 'vitest';
import JSZip from 'jszip';
import { importSheetFile } from '../../../src/sheet/io/import';
import { BookSink, ReadError } from '../../../src/sheet/io/book';
import { WorksheetReader } from '../../../src/sheet/io/xlsx-sheet';
import { cellAt, open, row, shown, xlsx } from './xlsx-kit';

const PNG = 'iVBORw0KGgoAAAANSUhEUgAAACgAAAAUCAIAAABwJOjsAAAAKUlEQVR42mM4ISdHNpKzOUE2Yhi1eNTiUYtHLR61eNTiUYtHLR45FgMAXKtbjotXytkAAAAASUVORK5CYII=';
const bytes64 = (b64: string) => Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
const data = (rows: string) => `<sheetData>${rows}</sheetData>`;

describe('cells', () => {
  it('reads every kind of value as the sheet stores it', async () => {
    const { wb } = await open({
      strings: ['Beras', '<r><t>Gula </t></r><r><rPr><b/></rPr><t>pasir</t></r><rPh><t>ふりがな</t></rPh>', '123', '=bukan rumus'],
      sheets: [data(row(1, '<c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c><c r="C1"><v>1.5E-3</v></c><c r="D1"><v>0045</v></c>')
        + row(2, '<c r="A2" t="b"><v>1</v></c><c r="B2" t="e"><v>#DIV/0!</v></c><c r="C2" t="inlineStr"><is><t>di &amp; sini</t></is></c><c r="D2" t="d"><v>2026-08-17T12:00:00</v></c>')
        + row(3, '<c r="A3" t="s"><v>2</v></c><c r="B3" t="s"><v>3</v></c><c r="C3" t="s"><v>99</v></c><c t="n"><v>7</v></c>')
        + '<row><c><v>8</v></c></row>')],
    });
    const v = (ref: string) => cellAt(wb, ref)?.v;
    expect([v('A1'), v('B1'), v('C1'), v('D1')]).toEqual(['Beras', 'Gula pasir', '0.0015', '45']);
    expect([v('A2'), v('B2'), v('C2'), v('D2')]).toEqual(['TRUE', '#DIV/0!', 'di & sini', '46251.5']);
    // Texts that would read as a number, or start a formula, stay text.
    expect(cellAt(wb, 'A3')).toEqual({ v: '123', s: { nf: 'txt' } });
    expect(cellAt(wb, 'B3')).toEqual({ v: "'=bukan rumus", s: { nf: 'txt' } });
    expect(cellAt(wb, 'C3')).toBeUndefined();
    // A cell without an address follows the one before it; a row without a number follows its row.
    expect(v('D3')).toBe('7');
    expect(v('A4')).toBe('8');
  });

  it('reads formulas in the sheet\'s dialect, shared ones moved to each cell, and computes them itself', async () => {
    const { wb, notes } = await open({
      sheets: [data(row(1, '<c r="A1"><v>2</v></c><c r="B1"><f t="shared" ref="B1:B3" si="0">A1*10</f><v>999</v></c>')
        + row(2, '<c r="A2"><v>3</v></c><c r="B2"><f t="shared" si="0"/><v>999</v></c><c r="C2"><f>_xlfn.IFS(A2&gt;2,"besar",TRUE(),"kecil")</f><v>x</v></c>')
        + row(3, '<c r="A3"><v>4</v></c><c r="B3"><f t="shared" si="0"/></c><c r="C3"><f t="array" ref="C3">SUM(A1:A3*1)</f><v>9</v></c>'))],
    });
    expect(['B1', 'B2', 'B3', 'C2'].map((r) => cellAt(wb, r).v)).toEqual(['=A1*10', '=A2*10', '=A3*10', '=IFS(A2>2,"besar",TRUE,"kecil")']);
    expect(['B1', 'B2', 'B3', 'C2'].map((r) => shown(wb, r))).toEqual(['20', '30', '40', 'besar']);
    expect(notes).toEqual([]);
  });

  it('keeps the file\'s value for a formula the engine cannot compute, and says which', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    const { wb, notes } = await open({
      names: ['Data'],
      strings: ['Jakarta'],
      sheets: [data(row(1, '<c r="A1"><f>_xlfn._xlws.FILTER(B1:B3,C1:C3&gt;0)</f><v>12</v></c><c r="B1" t="str"><f>Tabel1[[#This Row],[Kota]]</f><v>Jakarta</v></c>'
        + '<c r="C1"><f>[1]Lain!A1</f><v>5</v></c><c r="D1"><f>NAMA_TAK_ADA()</f></c><c r="E1" t="e"><f>1/0</f><v>#DIV/0!</v></c>'))],
    });
    expect(cellAt(wb, 'A1')).toEqual({ v: '12' });
    expect(cellAt(wb, 'B1')).toEqual({ v: 'Jakarta' });
    expect(cellAt(wb, 'C1')).toEqual({ v: '5' });
    // Without a value from the file the formula stays (and shows its error); one the engine knows is computed.
    expect(cellAt(wb, 'D1').v).toBe('=NAMA_TAK_ADA()');
    expect(shown(wb, 'E1')).toBe('#DIV/0!');
    expect(notes).toEqual(['rumus yang tidak bisa dihitung memakai nilai dari berkas: Data!A1,B1,C1']);
    warn.mockRestore();
  });
});

const STYLES = `<numFmts count="6"><numFmt numFmtId="164" formatCode="&quot;Rp&quot;\\ #,##0"/><numFmt numFmtId="165" formatCode="dd/mm/yyyy"/>
<numFmt numFmtId="166" formatCode="d mmmm yyyy"/><numFmt numFmtId="167" formatCode="[h]:mm"/><numFmt numFmtId="168" formatCode="#,##0.00"/><numFmt numFmtId="169" formatCode="0.00%"/></numFmts>
<fonts count="5"><font><sz val="11"/><name val="Calibri"/></font><font><b/><i val="1"/><u/><strike val="0"/><sz val="14"/><color theme="4" tint="0.39997558519241921"/><name val="Times New Roman"/></font>
<font><b val="false"/><sz val="11"/><color rgb="FF000000"/><name val="Bad&lt;Font&gt;"/></font><font><u val="none"/><sz val="500"/><color indexed="10"/><name val="Arial"/></font>
<font><sz val="11"/><color theme="1"/><name val="Calibri"/></font></fonts>
<fills count="4"><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill><fill><patternFill patternType="solid"><fgColor rgb="FFFFC000"/></patternFill></fill>
<fill><patternFill patternType="solid"><fgColor theme="0" tint="-0.249977111117893"/></patternFill></fill></fills>
<borders count="2"><border><left/><right/><top/><bottom/><diagonal/></border><border><start style="hair"/><end style="mediumDashDot"/><top style="double"/><bottom style="thick"/></border></borders>
<cellXfs count="12"><xf fontId="0" fillId="0" borderId="0" numFmtId="0"/>
<xf fontId="1" fillId="2" borderId="1" numFmtId="0"><alignment horizontal="centerContinuous" vertical="center" wrapText="true"/></xf>
<xf fontId="2" fillId="3" borderId="0" numFmtId="0"><alignment horizontal="distributed" vertical="top"/></xf>
<xf fontId="3" numFmtId="164"/><xf fontId="0" numFmtId="165"/><xf fontId="0" numFmtId="166"/><xf fontId="0" numFmtId="167"/>
<xf fontId="0" numFmtId="168"/><xf fontId="0" numFmtId="169"/><xf fontId="0" numFmtId="49"/><xf fontId="4" numFmtId="3"/><xf fontId="0" numFmtId="14"/></cellXfs>`;
const THEME = '<a:theme xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main"><a:themeElements><a:clrScheme name="x">'
  + '<a:dk1><a:sysClr val="windowText" lastClr="000000"/></a:dk1><a:lt1><a:sysClr val="window" lastClr="FFFFFF"/></a:lt1><a:dk2><a:srgbClr val="44546A"/></a:dk2><a:lt2><a:srgbClr val="E7E6E6"/></a:lt2>'
  + '<a:accent1><a:srgbClr val="4472C4"/></a:accent1></a:clrScheme></a:themeElements></a:theme>';

describe('styles', () => {
  it('turns cell formats into sheet styles: fonts, theme and indexed colours with tints, fills, borders, alignment', async () => {
    const { wb } = await open({
      styles: STYLES, theme: THEME,
      sheets: [data(row(1, '<c r="A1" s="1"><v>1</v></c><c r="B1" s="2"><v>2</v></c><c r="C1" s="3"><v>3</v></c><c r="D1" s="10"><v>4</v></c>'))],
    });
    // Theme 4 is accent1 (#4472c4) lightened 40 %; theme 0 is lt1, darkened 25 %; indexed 10 is red.
    expect(cellAt(wb, 'A1').s).toEqual({ b: 1, i: 1, u: 1, fs: 14, ff: 'Times New Roman', c: '#8faadc', bg: '#ffc000', bo: { l: 1, r: 2, t: 3, b: 4 }, al: 'center', va: 'middle', wr: 1 });
    expect(cellAt(wb, 'B1').s).toEqual({ bg: '#bfbfbf', al: 'justify', va: 'top' });
    expect(cellAt(wb, 'C1').s).toEqual({ fs: 409, ff: 'Arial', c: '#ff0000', nf: 'rp' });
    expect(cellAt(wb, 'D1').s).toEqual({ nf: 'n0' });
  });

  it.each([
    ['3', '1500000', 'rp', 'Rp 1.500.000'],
    ['4', '46251', 'date', '17/08/2026'],
    ['11', '46251', 'date', '17/08/2026'],
    ['5', '46251', 'dlong', '17 Agustus 2026'],
    ['6', '0.5729166667', 'time', '13:45'],
    ['7', '1234.5', 'n2', '1.234,50'],
    ['8', '0.125', 'pct', '12,5%'],
    ['9', '1500', 'txt', '1500'],
  ])('a number with format %s gets %s', async (s, v, nf, text) => {
    const { wb } = await open({ styles: STYLES, sheets: [data(row(1, `<c r="A1" s="${s}"><v>${v}</v></c>`))] });
    expect(cellAt(wb, 'A1').s?.nf).toBe(nf);
    expect(shown(wb, 'A1')).toBe(text);
  });

  it('gives a text no format from its code, and makes empty cells only for fills and borders', async () => {
    const { wb } = await open({
      styles: STYLES, theme: THEME, strings: ['Rp teks'],
      sheets: [data(row(1, '<c r="A1" s="3" t="s"><v>0</v></c><c r="B1" s="1"/><c r="C1" s="3"/><c r="D1" s="2"/>'))],
    });
    expect(cellAt(wb, 'A1').s).toEqual({ fs: 409, ff: 'Arial', c: '#ff0000' });
    expect(cellAt(wb, 'B1').v).toBe('');
    expect(cellAt(wb, 'C1')).toBeUndefined();
    expect(cellAt(wb, 'D1').s?.bg).toBe('#bfbfbf');
  });

  it('opens with values only when the style part is damaged', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    const { wb } = await open({
      styles: '', parts: { 'xl/styles.xml': '<styleSheet><cellXfs><xf fontId="0"' }, sheets: [data(row(1, '<c r="A1" s="1"><v>5</v></c>'))],
    });
    expect(cellAt(wb, 'A1')).toEqual({ v: '5' });
    expect(warn).toHaveBeenCalledWith('format lembar tidak terbaca', expect.anything());
    warn.mockRestore();
  });
});

describe('layout', () => {
  it('reads frozen panes, widths, heights, hidden columns and rows, merges and the page setup', async () => {
    const { wb } = await open({
      sheets: [
        '<sheetPr><pageSetUpPr fitToPage="1"/></sheetPr><sheetViews><sheetView workbookViewId="0"><pane ySplit="1" topLeftCell="A2" activePane="bottomLeft" state="frozen"/></sheetView></sheetViews>'
        + '<sheetFormatPr defaultRowHeight="15"/><cols><col min="1" max="1" width="20" customWidth="1"/><col min="3" max="5" width="8.43" hidden="1"/></cols>'
        + data(row(1, '<c r="A1"><v>1</v></c>', ' ht="30" customHeight="1"') + row(4, '<c r="A4"><v>4</v></c>', ' hidden="1"') + row(5, '', ' ht="99"'))
        + '<mergeCells count="2"><mergeCell ref="A1:B2"/><mergeCell ref="D4"/></mergeCells>'
        + '<printOptions gridLines="true" horizontalCentered="1"/><pageMargins left="0.5" right="0.5" top="1" bottom="1" header="0.3" footer="0.3"/>'
        + '<pageSetup paperSize="14" orientation="landscape" fitToHeight="0"/>',
        '<sheetFormatPr defaultColWidth="14"/><sheetViews><sheetView><pane xSplit="300" ySplit="500" state="frozen"/></sheetView></sheetViews><sheetData/>',
      ],
    });
    const [a, b] = wb.sheets;
    expect(a.frz).toEqual({ r: 1, c: 0 });
    expect(a.colW[0]).toBe(145);
    expect(a.colW[2]).toBe(64);
    // Without a default width the base width of 8 characters gives 64 pixels to every other column.
    expect(a.colW[1]).toBe(64);
    expect(a.hc).toEqual({ 2: 1, 3: 1, 4: 1 });
    expect(a.rowH).toEqual({ 0: 40 });
    expect(a.hr).toEqual({ 3: 1 });
    expect(a.merges).toEqual([[0, 0, 1, 1]]);
    expect(a.ps).toEqual({ sz: 'F4', or: 'l', fit: 'w', rep: 0, grid: 1, ctr: 1, ml: 12.7, mr: 12.7, mt: 25.4, mb: 25.4 });
    expect(b.frz).toEqual({ r: 200, c: 50 });
    expect(b.colW[129]).toBe(103);
    expect(b.ps).toEqual({});
  });

  it('shows the rows a filter hid and keeps its range without criteria; reads dropdown lists', async () => {
    const { wb } = await open({
      sheets: [data(row(1, '<c r="A1"><v>1</v></c>') + row(3, '', ' hidden="1"'))
        + '<autoFilter ref="A1:C9"><filterColumn colId="0"><filters><filter val="1"/></filters></filterColumn></autoFilter>'
        + '<dataValidations count="3"><dataValidation type="list" sqref="B2:B5 D1"><formula1>"Lunas, Belum lunas,,&quot;&quot;Cicil&quot;&quot;"</formula1></dataValidation>'
        + '<dataValidation type="list" sqref="E1"><formula1>$H$1:$H$3</formula1></dataValidation><dataValidation type="whole" sqref="F1"><formula1>1</formula1></dataValidation></dataValidations>'],
    });
    const sh = wb.sheets[0];
    expect(sh.af).toEqual({ r: 0, c1: 0, c2: 2, crit: {} });
    expect(sh.hr).toEqual({});
    expect(sh.dv).toEqual([{ r: [1, 1, 4, 1], l: ['Lunas', 'Belum lunas', '"Cicil"'] }, { r: [0, 3, 0, 3], l: ['Lunas', 'Belum lunas', '"Cicil"'] }]);
  });

  it('reads notes, pictures and charts of this program through the sheet\'s relationships', async () => {
    const descr = (o: object) => 'tulima-chart:' + JSON.stringify(o).replace(/&/g, '&amp;').replace(/"/g, '&quot;');
    const anchor = (id: string, col: number, d: string, ext = 'cx="952500" cy="476250"') => `<xdr:oneCellAnchor><xdr:from><xdr:col>${col}</xdr:col><xdr:colOff>19050</xdr:colOff><xdr:row>2</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:from>`
      + `<xdr:ext ${ext}/><xdr:pic><xdr:nvPicPr><xdr:cNvPr id="2" name="p"${d ? ` descr="${d}"` : ''}/></xdr:nvPicPr><xdr:blipFill><a:blip r:embed="${id}"/></xdr:blipFill></xdr:pic></xdr:oneCellAnchor>`;
    const ns = 'xmlns:xdr="http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing" xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"';
    const { wb } = await open({
      names: ['Data', 'Grafik'],
      sheets: [data(row(1, '<c r="A1"><v>1</v></c>')), data('')],
      sheetRels: {
        0: [['comments', '../comments1.xml'], ['drawing', '../drawings/drawing1.xml']],
        1: [['drawing', '/xl/drawings/drawing2.xml']],
      },
      parts: {
        'xl/comments1.xml': '<comments><authors><author>x</author></authors><commentList><comment ref="A1" authorId="0"><text><r><t>Cek </t></r><r><t>lagi &amp; lagi</t></r></text></comment>'
          + '<comment ref="C5"><text><t>  </t></text></comment><comment ref="B2"><text><t>kosong di sel baru</t></text></comment></commentList></comments>',
        'xl/drawings/drawing1.xml': `<xdr:wsDr ${ns}>${anchor('rId1', 1, '')}${anchor('rId2', 2, '')}${anchor('rId1', 3, descr({ type: 'pie', R: { r1: 0, c1: 0, r2: 3, c2: 1 }, sh: null, title: 'T' }))}</xdr:wsDr>`,
        'xl/drawings/_rels/drawing1.xml.rels': '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="image" Target="../media/a.png"/><Relationship Id="rId2" Type="image" Target="../media/b.emf"/></Relationships>',
        'xl/drawings/drawing2.xml': `<xdr:wsDr ${ns}>${anchor('rId1', 0, descr({ type: 'donut', R: { r1: 1, c1: 0, r2: 4, c2: 2 }, sh: 0, by: 'row', sn: ['a', 5] }))}${anchor('rId1', 5, 'tulima-chart:{rusak')}</xdr:wsDr>`,
        'xl/drawings/_rels/drawing2.xml.rels': '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="image" Target="../media/a.png"/></Relationships>',
        'xl/media/a.png': bytes64(PNG),
        'xl/media/b.emf': new Uint8Array([1, 2, 3]),
      },
    });
    const [d, g] = wb.sheets;
    expect(cellAt(wb, 'A1').n).toBe('Cek lagi & lagi');
    expect(cellAt(wb, 'B2')).toEqual({ v: '', n: 'kosong di sel baru' });
    expect(cellAt(wb, 'C5')).toBeUndefined();
    expect(d.imgs!.map((p) => [p.c, p.r, p.dx, p.w, p.h, !!p.ch])).toEqual([[1, 2, 2, 100, 50, false], [3, 2, 2, 100, 50, true]]);
    expect(d.imgs![1].ch).toEqual({ R: { si: 0, r1: 0, c1: 0, r2: 3, c2: 1 }, type: 'pie', by: 'col', title: 'T', xt: '', yt: '', sig: '' });
    expect(d.imgs![0].src).toBe('data:image/png;base64,' + PNG);
    expect(g.imgs![0].ch).toEqual({ R: { si: 0, r1: 1, c1: 0, r2: 4, c2: 2 }, type: 'bar', by: 'row', title: '', xt: '', yt: '', sn: ['a', null], sig: '' });
    expect(g.imgs![1].ch).toBeUndefined();
  });
});

describe('limits and damage', () => {
  it('cuts a sheet beyond 100 000 rows or 1 000 columns and says so', async () => {
    for (const cell of ['<c r="A100001"><v>1</v></c>', '<c r="ALM1"><v>1</v></c>']) {
      const { wb, truncated } = await open({ sheets: [data(row(1, '<c r="A1"><v>1</v></c>') + `<row>${cell}</row>`)] });
      expect(truncated).toBe(true);
      expect(Object.keys(wb.sheets[0].cells)).toEqual(['0,0']);
    }
    const { wb, truncated } = await open({ sheets: [data(`<row r="100000"><c r="ALL100000"><v>1</v></c></row>`)] });
    expect(truncated).toBe(false);
    expect([wb.sheets[0].rows, wb.sheets[0].cols]).toEqual([100000, 1000]);
  });

  it('names sheets as a workbook may: at most 31 characters, no two alike, chart sheets left out', async () => {
    const k = await xlsx({ names: ['Laporan penjualan bulanan tahun 2026 A', 'Laporan penjualan bulanan tahun 2026 B', 'grafik'], sheets: [data(''), data(''), data('')] });
    const z = await JSZip.loadAsync(k);
    z.file('xl/_rels/workbook.xml.rels', (await z.file('xl/_rels/workbook.xml.rels')!.async('string')).replace(/relationships\/worksheet" Target="worksheets\/sheet3.xml/, 'relationships/chartsheet" Target="worksheets/sheet3.xml'));
    const { wb } = await importSheetFile('x.xlsx', await z.generateAsync({ type: 'uint8array' }));
    expect(wb.sheets.map((s) => s.name)).toEqual(['Laporan penjualan bulanan tahun', 'Laporan penjualan bulanan ta_1']);
  });

  it.each([
    ['not a ZIP', async () => new TextEncoder().encode('bukan berkas')],
    ['a ZIP without a workbook', async () => { const z = new JSZip(); z.file('a.txt', 'x'); return z.generateAsync({ type: 'uint8array' }); }],
    ['a cut-off package', async () => (await xlsx({ sheets: [data(row(1, '<c r="A1"><v>1</v></c>'))] })).subarray(0, 300)],
    ['a document type declaration', async () => xlsx({ sheets: ['<!DOCTYPE x [<!ENTITY a "aaaa">]>' + data('')] })],
    ['a worksheet cut in the middle of a tag', async () => xlsx({ sheets: [''], parts: { 'xl/worksheets/sheet1.xml': '<worksheet><sheetData><row r="1"><c r="A1"' } })],
  ])('refuses %s as a file that cannot be opened', async (_, make) => {
    await expect(importSheetFile('rusak.xlsx', await make())).rejects.toBeInstanceOf(ReadError);
  });

  it('refuses an extension the sheet tool does not open', async () => {
    await expect(importSheetFile('surat.docx', new Uint8Array(4))).rejects.toThrow(/format belum didukung/);
  });
});

describe('reading a worksheet as it inflates', () => {
  const body = '<?xml version="1.0"?><x:worksheet xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
    + '<x:sheetViews><x:sheetView><x:pane ySplit="1" state="frozen"/></x:sheetView></x:sheetViews><x:cols><x:col min="1" max="1" width="20"/></x:cols>'
    + '<x:sheetData>' + Array.from({ length: 40 }, (_, i) => `<x:row r="${i + 1}"${i === 3 ? ' hidden="1"' : ''}><x:c r="A${i + 1}"><x:v>${i}</x:v></x:c>`
      + `<x:c r="B${i + 1}" t="inlineStr"><x:is><x:t>arrow> row> ${i}</x:t></x:is></x:c><x:c r="C${i + 1}"><x:f>A${i + 1}*2</x:f><x:v>0</x:v></x:c></x:row>`).join('')
    + '<x:row r="41"/></x:sheetData><x:mergeCells><x:mergeCell ref="A1:B1"/></x:mergeCells></x:worksheet>';

  /** Cells and layout of the body fed in pieces of `n` characters. */
  function readIn(n: number) {
    const cells: [number, number, string][] = [];
    const book = new BookSink((m) => { if ('chunk' in m) m.chunk.v.forEach((v, i) => cells.push([m.chunk.r[i], m.chunk.c[i], v])); });
    const sink = book.sheet(0);
    const r = new WorksheetReader('sheet1.xml', { sst: [], xfs: [], styles: book.styles, sheets: new Set(), sink, mended: [], progress: () => {} }, body.length);
    for (let i = 0; i < body.length; i += n) r.feed(body.slice(i, i + n));
    const lay = r.end();
    sink.flush();
    return { cells, lay };
  }

  it.each([1, 5, 7, 64, 100_000])('gives the same sheet in pieces of %i characters', (n) => {
    const got = readIn(n);
    expect(got.cells).toHaveLength(120);
    expect(got.cells.slice(0, 3)).toEqual([[0, 0, '0'], [0, 1, 'arrow> row> 0'], [0, 2, '=A1*2']]);
    expect(got).toEqual(readIn(100_000));
    expect(got.lay).toMatchObject({ frz: { r: 1, c: 0 }, colW: { 0: 145 }, hr: { 3: 1 }, merges: [[0, 0, 0, 1]] });
  });
});
