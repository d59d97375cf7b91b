// A workbook the way the common spreadsheet programs write one: `rows` rows (a header and data rows), ten columns of
// numbers, texts (shared strings) and dates with their number formats. Also what some cells must read as, so a
// reader's answer can be checked before its time counts.
import JSZip from 'jszip';

const NAMES = 'Ani Budi Citra Dewi Eko Fajar Gita Hadi Indah Joko Kartika Lestari Made Nur Putu Rina Sari Tono Udin Wati'.split(' ');
const CITIES = 'Jakarta Bandung Surabaya Medan Makassar Denpasar Yogyakarta Semarang Palembang Pontianak'.split(' ');
const STATUS = ['Lunas', 'Belum lunas', 'Cicil'];
const COLS = 'ABCDEFGHIJ';
const HEAD = ['No', 'Nama', 'Kota', 'Tanggal', 'Jumlah', 'Harga', 'Total', 'Status', 'Jatuh tempo', 'Catatan'];

/** Row i's ten values (i from 1): [kind, value] with kind n (number), s (text) or d (date serial). */
export function rowOf(i) {
  const serial = 45292 + (i % 730);
  const qty = 1 + (i * 7) % 50;
  const price = 1000 + ((i * 7919) % 9000) * 25;
  return [
    ['n', i], ['s', NAMES[i % 20] + ' ' + (i % 997)], ['s', CITIES[i % 10]], ['d', serial], ['n', qty],
    ['n', price + 0.5], ['n', qty * (price + 0.5)], ['s', STATUS[i % 3]], ['d', serial + 30], ['s', 'Pesanan ke-' + i],
  ];
}

const escX = (s) => s.replace(/&/g, '&amp;').replace(/</g, '&lt;');

/** The package's bytes and the row count. */
export async function bigXlsx(rows = 100000) {
  const sst = new Map();
  const si = (t) => { let n = sst.get(t); if (n === undefined) { n = sst.size; sst.set(t, n); } return n; };
  let refs = 0;
  const style = { n: 0, d: 1, money: 2 };
  const cell = (r, c, [k, v]) => {
    const a = COLS[c] + r;
    if (k === 's') { refs++; return `<c r="${a}" t="s"><v>${si(v)}</v></c>`; }
    const s = k === 'd' ? style.d : c === 5 || c === 6 ? style.money : style.n;
    return `<c r="${a}"${s ? ` s="${s}"` : ''}><v>${v}</v></c>`;
  };
  const parts = [];
  parts.push('<row r="1" spans="1:10">' + HEAD.map((h, c) => cell(1, c, ['s', h])).join('') + '</row>');
  for (let i = 1; i < rows; i++) {
    const r = i + 1;
    parts.push(`<row r="${r}" spans="1:10">` + rowOf(i).map((v, c) => cell(r, c, v)).join('') + '</row>');
  }
  const ns = 'xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"';
  const decl = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n';
  const sheet = `${decl}<worksheet ${ns}><dimension ref="A1:J${rows}"/><sheetViews><sheetView tabSelected="1" workbookViewId="0"><pane ySplit="1" topLeftCell="A2" activePane="bottomLeft" state="frozen"/></sheetView></sheetViews>`
    + '<sheetFormatPr defaultRowHeight="15"/><cols><col min="2" max="2" width="20.7109375" customWidth="1"/><col min="10" max="10" width="24.7109375" customWidth="1"/></cols>'
    + `<sheetData>${parts.join('')}</sheetData><pageMargins left="0.7" right="0.7" top="0.75" bottom="0.75" header="0.3" footer="0.3"/></worksheet>`;
  const strings = `${decl}<sst ${ns} count="${refs}" uniqueCount="${sst.size}">` + [...sst.keys()].map((t) => `<si><t>${escX(t)}</t></si>`).join('') + '</sst>';
  const styles = `${decl}<styleSheet ${ns}><numFmts count="1"><numFmt numFmtId="164" formatCode="#,##0.00"/></numFmts>`
    + '<fonts count="1"><font><sz val="11"/><color theme="1"/><name val="Calibri"/><family val="2"/><scheme val="minor"/></font></fonts>'
    + '<fills count="2"><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill></fills>'
    + '<borders count="1"><border><left/><right/><top/><bottom/><diagonal/></border></borders>'
    + '<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>'
    + '<cellXfs count="3"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/><xf numFmtId="14" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/>'
    + '<xf numFmtId="164" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/></cellXfs>'
    + '<cellStyles count="1"><cellStyle name="Normal" xfId="0" builtinId="0"/></cellStyles></styleSheet>';
  const z = new JSZip();
  z.file('[Content_Types].xml', `${decl}<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/>`
    + '<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>'
    + '<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>'
    + '<Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/>'
    + '<Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/></Types>');
  z.file('_rels/.rels', `${decl}<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>`);
  z.file('xl/workbook.xml', `${decl}<workbook ${ns}><sheets><sheet name="Penjualan" sheetId="1" r:id="rId1"/></sheets></workbook>`);
  z.file('xl/_rels/workbook.xml.rels', `${decl}<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">`
    + '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>'
    + '<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>'
    + '<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/></Relationships>');
  z.file('xl/worksheets/sheet1.xml', sheet);
  z.file('xl/sharedStrings.xml', strings);
  z.file('xl/styles.xml', styles);
  const bytes = await z.generateAsync({ type: 'uint8array', compression: 'DEFLATE', compressionOptions: { level: 6 } });
  return { bytes, rows };
}
