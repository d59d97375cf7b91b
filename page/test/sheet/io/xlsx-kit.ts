// Small XLSX packages for reader tests: worksheets as XML text, with whatever styles, shared strings and extra
// parts a case needs.
import JSZip from 'jszip';
import { importSheetFile, useSheetWorker, type Imported } from '../../../src/sheet/io/import';
import { threadWorker } from '../../../src/sheet/io/thread';
import { Calc, disp, COLI } from '../../../src/sheet/engine/index';
import type { Workbook } from '../../../src/sheet/engine/model';

// Tests read on their own thread, through the worker's protocol.
useSheetWorker(threadWorker);

export const NS = 'xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"';
const REL = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships/';

export interface Kit {
  /** Worksheet bodies (everything inside <worksheet>), one per sheet, named by `names`. */
  sheets: string[];
  names?: string[];
  /** Inner XML of <styleSheet>. */
  styles?: string;
  strings?: string[];
  theme?: string;
  /** More parts by name, and relationships of a sheet (by index) as [type, target]. */
  parts?: Record<string, string | Uint8Array>;
  sheetRels?: Record<number, [string, string][]>;
}

const rels = (list: [string, string, string][]) => '<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
  + list.map(([id, type, target]) => `<Relationship Id="${id}" Type="${type.startsWith('http') ? type : REL + type}" Target="${target}"/>`).join('') + '</Relationships>';

/** The package's bytes. */
export async function xlsx(k: Kit): Promise<Uint8Array> {
  const z = new JSZip();
  z.file('[Content_Types].xml', '<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>');
  z.file('_rels/.rels', rels([['rId1', 'officeDocument', 'xl/workbook.xml']]));
  const names = k.names ?? k.sheets.map((_, i) => 'Sheet' + (i + 1));
  z.file('xl/workbook.xml', `<?xml version="1.0"?><workbook ${NS}><sheets>`
    + names.map((n, i) => `<sheet name="${n}" sheetId="${i + 1}" r:id="rId${i + 1}"/>`).join('') + '</sheets></workbook>');
  const wbRels: [string, string, string][] = k.sheets.map((_, i) => [`rId${i + 1}`, 'worksheet', `worksheets/sheet${i + 1}.xml`]);
  if (k.styles !== undefined) { wbRels.push(['rIdS', 'styles', 'styles.xml']); z.file('xl/styles.xml', `<?xml version="1.0"?><styleSheet ${NS}>${k.styles}</styleSheet>`); }
  if (k.strings) {
    wbRels.push(['rIdT', 'sharedStrings', 'sharedStrings.xml']);
    z.file('xl/sharedStrings.xml', `<?xml version="1.0"?><sst ${NS}>` + k.strings.map((t) => (t.startsWith('<') ? `<si>${t}</si>` : `<si><t>${t}</t></si>`)).join('') + '</sst>');
  }
  if (k.theme) { wbRels.push(['rIdH', 'theme', 'theme/theme1.xml']); z.file('xl/theme/theme1.xml', k.theme); }
  z.file('xl/_rels/workbook.xml.rels', rels(wbRels));
  k.sheets.forEach((body, i) => z.file(`xl/worksheets/sheet${i + 1}.xml`, `<?xml version="1.0"?><worksheet ${NS}>${body}</worksheet>`));
  for (const [i, list] of Object.entries(k.sheetRels ?? {})) {
    z.file(`xl/worksheets/_rels/sheet${+i + 1}.xml.rels`, rels(list.map(([type, target], j) => [`rId${j + 1}`, type, target])));
  }
  for (const [n, d] of Object.entries(k.parts ?? {})) z.file(n, d);
  return z.generateAsync({ type: 'uint8array', compression: 'DEFLATE' });
}

/** Opens a kit through the import entry point (on this thread). */
export const open = async (k: Kit): Promise<Imported> => importSheetFile('uji.xlsx', await xlsx(k));

/** The text a cell shows ("B3", sheet index). */
export function shown(wb: Workbook, ref: string, si = 0): string {
  const m = /^([A-Z]+)(\d+)$/.exec(ref)!;
  const r = +m[2] - 1, c = COLI(m[1]);
  const cell = wb.sheets[si].cells[r + ',' + c];
  if (!cell) return '';
  const calc = new Calc(wb);
  return disp(calc.cellVal(si, r, c), cell.s?.nf, cell.v);
}

/** The record of a cell by address. */
export const cellAt = (wb: Workbook, ref: string, si = 0) => {
  const m = /^([A-Z]+)(\d+)$/.exec(ref)!;
  return wb.sheets[si].cells[`${+m[2] - 1},${COLI(m[1])}`];
};

/** A row of cells: `row(3, '<c r="A3">…</c>')`. */
export const row = (r: number, cells: string, attrs = '') => `<row r="${r}"${attrs}>${cells}</row>`;
