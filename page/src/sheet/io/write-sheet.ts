// One worksheet part of a written XLSX, from a sheet of the workbook: cells with their formulas and computed values,
// rows, columns, frozen panes, the autofilter, merges, conditional formats, dropdowns and the page setup.
import { COLN, addr, disp, isErr, lit, type Calc, type Value } from '../engine/index';
import type { Cell, CfRule, Sheet } from '../engine/model';
import { COLW_DEF } from '../engine/limits';
import { OWN_ONLY, toExcelF } from './formula';
import type { StyleBook } from './write-styles';
import { esc } from './xml';

/** Error values the other programs know; the engine's own (#ERROR!, #CIRC!) are written as #VALUE!. */
const FILE_ERRORS = new Set(['#NULL!', '#DIV/0!', '#VALUE!', '#REF!', '#NAME?', '#NUM!', '#N/A']);

/** A sheet name as formulas and defined names quote it. */
export const quoted = (name: string): string => "'" + name.replace(/'/g, "''") + "'";

const absRange = (r1: number, c1: number, r2: number, c2: number): string =>
  `$${COLN(c1)}$${r1 + 1}:$${COLN(c2)}$${r2 + 1}`;

const rangeRef = (q: readonly number[]): string =>
  q[0] === q[2] && q[1] === q[3] ? addr(q[0], q[1]) : addr(q[0], q[1]) + ':' + addr(q[2], q[3]);

/** One row's cells: columns ascending, with their records. */
export interface RowCells { cols: number[]; cells: Cell[] }

/** A sheet's cells by row (holes for empty rows), and its notes as [row, column, text] in reading order: one walk
 *  over the cell keys, which on a big sheet is the costly part. */
export function cellsByRow(sh: Sheet): { rows: RowCells[]; notes: [number, number, string][] } {
  const rows: RowCells[] = [];
  const notes: [number, number, string][] = [];
  const cells = sh.cells;
  for (const k of Object.keys(cells)) {
    const p = k.indexOf(',');
    const r = +k.slice(0, p), c = +k.slice(p + 1);
    const cell = cells[k];
    const row = rows[r] ??= { cols: [], cells: [] };
    row.cols.push(c);
    row.cells.push(cell);
    if (cell.n) notes.push([r, c, cell.n]);
  }
  rows.forEach((row) => {
    for (let i = 1; i < row.cols.length; i++) {
      if (row.cols[i] > row.cols[i - 1]) continue;
      const order = row.cols.map((_, j) => j).sort((a, b) => row.cols[a] - row.cols[b]);
      row.cols = order.map((j) => row.cols[j]);
      row.cells = order.map((j) => row.cells[j]);
      break;
    }
  });
  notes.sort((a, b) => a[0] - b[0] || a[1] - b[1]);
  return { rows, notes };
}

/** The last row of an autofilter's table: the lowest row below the header with a value in the filter's columns. */
function filterEnd(sh: Sheet, rows: RowCells[]): number {
  const af = sh.af!;
  let last = af.r;
  rows.forEach((row, r) => {
    if (r > last && row.cols.some((c, i) => c >= af.c1 && c <= af.c2 && row.cells[i].v !== '')) last = r;
  });
  return last;
}

/** Rows the autofilter's criteria hide: some column with criteria shows a text outside its list. */
export function filterHidden(sh: Sheet, si: number, calc: Calc, end: number): Set<number> {
  const out = new Set<number>();
  const af = sh.af;
  const crit = af?.crit ? Object.entries(af.crit).filter(([, l]) => Array.isArray(l)) : [];
  if (!af || !crit.length) return out;
  const lists = crit.map(([c, l]) => [+c, new Set(l)] as const);
  for (let r = af.r + 1; r <= end; r++) {
    for (const [c, allowed] of lists) {
      const cell = sh.cells[r + ',' + c];
      const shown = cell ? disp(calc.cellVal(si, r, c), cell.s?.nf, cell.v) : '';
      if (!allowed.has(shown)) { out.add(r); break; }
    }
  }
  return out;
}

/** The `c` element of one cell (empty when the record holds no value and no style). */
function cellXml(ref: string, s: number, raw: string, v: Value): string {
  const sa = s ? ` s="${s}"` : '';
  if (raw === '') return s ? `<c r="${ref}"${sa}/>` : '';
  let f = '';
  if (raw.length > 1 && raw.charCodeAt(0) === 61 && !OWN_ONLY.test(raw)) f = `<f>${esc(toExcelF(raw.slice(1)))}</f>`;
  if (v === null) return `<c r="${ref}"${sa}>${f}</c>`;
  if (isErr(v)) return `<c r="${ref}"${sa} t="e">${f}<v>${FILE_ERRORS.has(v.t) ? v.t : '#VALUE!'}</v></c>`;
  if (typeof v === 'number') return `<c r="${ref}"${sa}>${f}<v>${String(v)}</v></c>`;
  if (typeof v === 'boolean') return `<c r="${ref}"${sa} t="b">${f}<v>${v ? 1 : 0}</v></c>`;
  if (f) return `<c r="${ref}"${sa} t="str">${f}<v>${esc(v)}</v></c>`;
  return `<c r="${ref}"${sa} t="inlineStr"><is><t xml:space="preserve">${esc(v)}</t></is></c>`;
}

const CF_OPS: Readonly<Record<string, string>> = {
  gt: 'greaterThan', lt: 'lessThan', ge: 'greaterThanOrEqual', le: 'lessThanOrEqual', eq: 'equal', ne: 'notEqual', bt: 'between',
};

/** A conditional-format value as a formula: a number when it reads as one, else a quoted text. */
function cfValue(a: string | undefined): string {
  const v = lit(a ?? '');
  return typeof v === 'number' ? String(v) : '"' + String(a ?? '').replace(/"/g, '""') + '"';
}

function cfRule(rule: CfRule, priority: number, dxf: number | undefined): string {
  const tl = addr(rule.r[0], rule.r[1]);
  const d = dxf !== undefined ? ` dxfId="${dxf}"` : '';
  const head = (type: string, more = '') => `<cfRule type="${type}"${d} priority="${priority}"${more}>`;
  const formula = (f: string) => `<formula>${esc(f)}</formula>`;
  switch (rule.t) {
    case 'gt': case 'lt': case 'ge': case 'le': case 'eq': case 'ne':
      return head('cellIs', ` operator="${CF_OPS[rule.t]}"`) + formula(cfValue(rule.a)) + '</cfRule>';
    case 'bt': return head('cellIs', ' operator="between"') + formula(cfValue(rule.a)) + formula(cfValue(rule.b)) + '</cfRule>';
    case 'tx': {
      const t = rule.a ?? '';
      return head('containsText', ` operator="containsText" text="${esc(t)}"`)
        + formula(`NOT(ISERROR(SEARCH("${t.replace(/"/g, '""')}",${tl})))`) + '</cfRule>';
    }
    case 'dup': return head('duplicateValues') + '</cfRule>';
    case 'uniq': return head('uniqueValues') + '</cfRule>';
    case 'top': case 'bot': {
      const n = Number(lit(rule.a ?? ''));
      const rank = Math.max(1, Math.round(Number.isFinite(n) && n ? n : 10));
      return head('top10', ` rank="${rank}"${rule.t === 'bot' ? ' bottom="1"' : ''}`) + '</cfRule>';
    }
    case 'avgA': return head('aboveAverage') + '</cfRule>';
    case 'avgB': return head('aboveAverage', ' aboveAverage="0"') + '</cfRule>';
    case 'blank': return head('containsBlanks') + formula(`LEN(TRIM(${tl}))=0`) + '</cfRule>';
    case 'nblank': return head('notContainsBlanks') + formula(`LEN(TRIM(${tl}))>0`) + '</cfRule>';
    case 'bar': return head('dataBar') + '<dataBar><cfvo type="min"/><cfvo type="max"/><color rgb="FF638EC6"/></dataBar></cfRule>';
    case 'scale': return head('colorScale')
      + '<colorScale><cfvo type="min"/><cfvo type="percentile" val="50"/><cfvo type="max"/>'
      + '<color rgb="FFF8696B"/><color rgb="FFFFEB84"/><color rgb="FF63BE7B"/></colorScale></cfRule>';
    default: return '';
  }
}

/** The items of a dropdown as the inline list formula: joined with ",", quotes doubled, cut to 250 characters. */
export function listFormula(items: readonly string[]): string {
  let t = items.map((x) => x.replace(/"/g, '""')).join(',').slice(0, 250);
  // A cut through a doubled quote would leave one quote that ends the text early.
  const tail = /"+$/.exec(t)?.[0].length ?? 0;
  if (tail % 2) t = t.slice(0, -1);
  return '"' + t + '"';
}

const PAPER_OUT: Readonly<Record<string, number>> = { A4: 9, F4: 14, A5: 11, Letter: 1, Legal: 5 };
const inch = (mm: number | undefined, def: number): string => ((mm ?? def) / 25.4).toFixed(3);

export interface SheetWriteOpts {
  si: number;
  name: string;
  active: boolean;
  nogrid: boolean;
  /** Relationship ids of the drawing and the legacy drawing, when the sheet has pictures or notes. */
  drawing: boolean;
  notes: boolean;
}

/** The worksheet part and the defined names it needs (filter database, print titles). */
export function sheetXml(sh: Sheet, rows: RowCells[], calc: Calc, styles: StyleBook, o: SheetWriteOpts): { xml: string; names: string[] } {
  const names: string[] = [];
  const cf = sh.cf ?? [], ps = sh.ps ?? {};
  let lastR = 0, lastC = 0;
  rows.forEach((row, r) => { lastR = r; const c = row.cols[row.cols.length - 1]; if (c > lastC) lastC = c; });

  const afEnd = sh.af ? filterEnd(sh, rows) : -1;
  const fhidden = sh.af ? filterHidden(sh, o.si, calc, afEnd) : new Set<number>();
  const extra = new Set<number>([...Object.keys(sh.rowH ?? {}).map(Number), ...Object.keys(sh.hr ?? {}).map(Number), ...fhidden]);
  const order: number[] = [];
  rows.forEach((_, r) => { order.push(r); extra.delete(r); });
  if (extra.size) { order.push(...extra); order.sort((a, b) => a - b); }

  const colName: string[] = [];
  const data: string[] = [];
  for (const r of order) {
    const h = sh.rowH?.[r];
    const hidden = sh.hr?.[r] || fhidden.has(r);
    data.push(`<row r="${r + 1}"` + (h ? ` ht="${(h * 0.75).toFixed(2)}" customHeight="1"` : '') + (hidden ? ' hidden="1"' : '') + '>');
    const row = rows[r];
    for (let i = 0; row && i < row.cols.length; i++) {
      const c = row.cols[i], cell = row.cells[i];
      const raw = typeof cell.v === 'string' ? cell.v : '';
      const s = cell.s ? styles.xf(cell.s) : 0;
      if (raw === '' && !s) continue;
      // Plain values are read here as the evaluator reads them; only formulas go through it.
      const v = raw === '' ? null : raw.length > 1 && raw.charCodeAt(0) === 61 ? calc.cellVal(o.si, r, c) : cell.s?.nf === 'txt' ? raw : lit(raw);
      data.push(cellXml((colName[c] ??= COLN(c)) + (r + 1), s, raw, v));
    }
    data.push('</row>');
  }

  const colKeys = [...new Set([...Object.keys(sh.colW ?? {}), ...Object.keys(sh.hc ?? {})].map(Number))].sort((a, b) => a - b);
  const cols = colKeys.map((c) => {
    const w = Math.max(1, ((sh.colW?.[c] ?? COLW_DEF) - 5) / 7).toFixed(2);
    return `<col min="${c + 1}" max="${c + 1}" width="${w}" customWidth="1"${sh.hc?.[c] ? ' hidden="1"' : ''}/>`;
  });

  let pane = '';
  if (sh.frz && (sh.frz.r || sh.frz.c)) {
    const { r, c } = sh.frz;
    pane = '<pane' + (c ? ` xSplit="${c}"` : '') + (r ? ` ySplit="${r}"` : '') + ` topLeftCell="${addr(r, c)}"`
      + ` activePane="${r && c ? 'bottomRight' : r ? 'bottomLeft' : 'topRight'}" state="frozen"/>`;
  }

  let af = '';
  if (sh.af) {
    const { r, c1, c2 } = sh.af;
    const end = Math.max(afEnd, r + 1);
    const filters = Object.entries(sh.af.crit ?? {}).filter(([c]) => +c >= c1 && +c <= c2).map(([c, list]) => {
      const vals = (list as string[]).filter((x) => x !== '').map((x) => `<filter val="${esc(x)}"/>`).join('');
      return `<filterColumn colId="${+c - c1}"><filters${(list as string[]).includes('') ? ' blank="1"' : ''}>${vals}</filters></filterColumn>`;
    });
    af = `<autoFilter ref="${addr(r, c1)}:${addr(end, c2)}">${filters.join('')}</autoFilter>`;
    names.push(`<definedName name="_xlnm._FilterDatabase" localSheetId="${o.si}" hidden="1">${esc(quoted(o.name) + '!' + absRange(r, c1, end, c2))}</definedName>`);
  }

  const merges = (sh.merges ?? []).map((m) => `<mergeCell ref="${rangeRef(m)}"/>`);
  const cfs = cf.map((rule, i) => {
    const x = cfRule(rule, i + 1, styles.dxf(rule.st));
    return x ? `<conditionalFormatting sqref="${rangeRef(rule.r)}">${x}</conditionalFormatting>` : '';
  }).join('');
  const dvs = (sh.dv ?? []).map((d) => '<dataValidation type="list" allowBlank="1" showInputMessage="1" showErrorMessage="1"'
    + ` sqref="${rangeRef(d.r)}"><formula1>${esc(listFormula(d.l))}</formula1></dataValidation>`);

  const fit = ps.fit === 'w' || ps.fit === 'p';
  if (ps.rep) names.push(`<definedName name="_xlnm.Print_Titles" localSheetId="${o.si}">${esc(quoted(o.name) + '!$1:$' + ps.rep)}</definedName>`);
  const printOpts = (ps.ctr ? ' horizontalCentered="1"' : '') + (ps.grid ? ' gridLines="1"' : '');

  const xml = '<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">'
    + (fit ? '<sheetPr><pageSetUpPr fitToPage="1"/></sheetPr>' : '')
    + `<dimension ref="A1:${addr(lastR, lastC)}"/>`
    + `<sheetViews><sheetView${o.nogrid ? ' showGridLines="0"' : ''}${o.active ? ' tabSelected="1"' : ''} workbookViewId="0"${pane ? `>${pane}</sheetView>` : '/>'}</sheetViews>`
    + '<sheetFormatPr defaultColWidth="13.57" defaultRowHeight="18" customHeight="1"/>'
    + (cols.length ? `<cols>${cols.join('')}</cols>` : '')
    + `<sheetData>${data.join('')}</sheetData>`
    + af
    + (merges.length ? `<mergeCells count="${merges.length}">${merges.join('')}</mergeCells>` : '')
    + cfs
    + (dvs.length ? `<dataValidations count="${dvs.length}">${dvs.join('')}</dataValidations>` : '')
    + (printOpts ? `<printOptions${printOpts}/>` : '')
    + `<pageMargins left="${inch(ps.ml, 18)}" right="${inch(ps.mr, 18)}" top="${inch(ps.mt, 19)}" bottom="${inch(ps.mb, 19)}" header="0.3" footer="0.3"/>`
    + `<pageSetup paperSize="${PAPER_OUT[ps.sz ?? 'A4'] ?? 9}" orientation="${ps.or === 'l' ? 'landscape' : 'portrait'}"`
    + (fit ? ` fitToWidth="1" fitToHeight="${ps.fit === 'p' ? 1 : 0}"` : '') + '/>'
    + (o.drawing ? '<drawing r:id="rIdDr"/>' : '')
    + (o.notes ? '<legacyDrawing r:id="rIdVml"/>' : '')
    + '</worksheet>';
  return { xml, names };
}
