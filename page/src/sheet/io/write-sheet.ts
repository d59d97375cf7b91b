// One worksheet part of a written XLSX, from a sheet of the workbook: cells with their formulas and computed values,
// rows, columns, frozen panes, the autofilter, merges, conditional formats, dropdowns and the page setup.
import { COLN, addr, disp, isErr, lit, type Calc, type RecordGrid, type Value } from '../engine/index';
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

/** Last row and column a written cell may have (the other programs hold no more). */
const FILE_ROWS = 1048576, FILE_COLS = 16384;

/** A sheet's cells in reading order: row `rows[i]` holds the cells `at[i]` to `at[i + 1]` (exclusive), with their
 *  columns in `cols`. */
export interface CellGrid { rows: Int32Array; at: Int32Array; cols: Int32Array; cells: Cell[] }

/** A sheet's cells in reading order, and its notes as [row, column, text]. With the evaluator's records of the sheet
 *  (`recs`) a sheet that fills most of its area is walked by position; otherwise (or when the walk does not find
 *  every record) through its keys, which on a big sheet is the costly part, then a counting sort by row, so no list
 *  per row is ever made. */
export function cellsByRow(sh: Sheet, recs?: RecordGrid): { grid: CellGrid; notes: [number, number, string][] } {
  if (recs && recs.rows <= FILE_ROWS && recs.cols <= FILE_COLS && recs.rows * recs.cols <= 4 * recs.count + 4096) {
    const walked = walkRecords(recs);
    if (walked) return walked;
  }
  const keys = Object.keys(sh.cells);
  const n = keys.length;
  const R = new Int32Array(n), C = new Int32Array(n);
  const notes: [number, number, string][] = [];
  let maxR = -1, kept = 0;
  for (let i = 0; i < n; i++) {
    // Keys are two decimal numbers joined by a comma (the stored data is cleaned so); read without slicing.
    const k = keys[i];
    let r = 0, c = 0, j = 0, ch = 0;
    while ((ch = k.charCodeAt(j++)) !== 44 && j <= k.length) r = r * 10 + ch - 48;
    while (j < k.length) c = c * 10 + k.charCodeAt(j++) - 48;
    if (!(r < FILE_ROWS && c < FILE_COLS)) { R[i] = -1; continue; }
    R[i] = r; C[i] = c; kept++;
    if (r > maxR) maxR = r;
  }
  const count = new Int32Array(maxR + 2);
  for (let i = 0; i < n; i++) if (R[i] >= 0) count[R[i] + 1]++;
  for (let r = 1; r <= maxR + 1; r++) count[r] += count[r - 1];
  const cols = new Int32Array(kept), cells: Cell[] = new Array(kept);
  const next = count.slice(0, maxR + 1);
  for (let i = 0; i < n; i++) {
    const r = R[i];
    if (r < 0) continue;
    const j = next[r]++;
    const cell = sh.cells[keys[i]];
    cols[j] = C[i];
    cells[j] = cell;
    if (cell.n) notes.push([r, C[i], cell.n]);
  }
  let used = 0;
  for (let r = 0; r <= maxR; r++) if (count[r + 1] > count[r]) used++;
  const rows = new Int32Array(used), at = new Int32Array(used + 1);
  for (let r = 0, i = 0; r <= maxR; r++) {
    const a = count[r], b = count[r + 1];
    if (b === a) continue;
    rows[i] = r; at[i++] = a;
    // Keys usually come in column order already; a row that does not is put in order here.
    for (let x = a + 1; x < b; x++) {
      const c = cols[x], cell = cells[x];
      let y = x - 1;
      while (y >= a && cols[y] > c) { cols[y + 1] = cols[y]; cells[y + 1] = cells[y]; y--; }
      cols[y + 1] = c; cells[y + 1] = cell;
    }
  }
  at[used] = kept;
  notes.sort((x, y) => x[0] - y[0] || x[1] - y[1]);
  return { grid: { rows, at, cols, cells }, notes };
}

/** The records in reading order by position, or null when they are not all within the area (some key the evaluator
 *  could not place: the keys must be read). */
function walkRecords(recs: RecordGrid): { grid: CellGrid; notes: [number, number, string][] } | null {
  const n = recs.count;
  const cols = new Int32Array(n), cells: Cell[] = new Array<Cell>(n);
  const rows = new Int32Array(recs.rows), at = new Int32Array(recs.rows + 1);
  const notes: [number, number, string][] = [];
  let k = 0, used = 0;
  for (let r = 0; r < recs.rows; r++) {
    const start = k;
    for (let c = 0; c < recs.cols; c++) {
      const cell = recs.at(r, c);
      if (cell === undefined) continue;
      if (k === n) return null;
      cols[k] = c;
      cells[k++] = cell;
      if (cell.n) notes.push([r, c, cell.n]);
    }
    if (k > start) { rows[used] = r; at[used++] = start; }
  }
  if (k !== n) return null;
  at[used] = k;
  return { grid: { rows: rows.slice(0, used), at: at.slice(0, used + 1), cols, cells }, notes };
}

/** The last row of an autofilter's table: the lowest row below the header with a value in the filter's columns. */
function filterEnd(sh: Sheet, g: CellGrid): number {
  const af = sh.af!;
  let last = af.r;
  for (let i = 0; i < g.rows.length; i++) {
    if (g.rows[i] <= last) continue;
    for (let x = g.at[i]; x < g.at[i + 1]; x++) {
      if (g.cols[x] >= af.c1 && g.cols[x] <= af.c2 && g.cells[x].v !== '') { last = g.rows[i]; break; }
    }
  }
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

/** A stored number already in its shortest form, written as it is: no leading or trailing zero, at most 15 digits
 *  before the point. */
const PLAIN_NUM = /^-?(?:0|[1-9]\d{0,14})(?:\.\d{0,14}[1-9])?$/;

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

/** The worksheet part, made piece by piece as it is read (the cells' styles enter `styles` meanwhile), and the
 *  defined names it needs (filter database, print titles). */
export function sheetXml(sh: Sheet, g: CellGrid, calc: Calc, styles: StyleBook, o: SheetWriteOpts): { xml: () => Generator<string>; names: string[] } {
  const names: string[] = [];
  const cf = sh.cf ?? [], ps = sh.ps ?? {};
  let lastR = 0, lastC = 0;
  for (let i = 0; i < g.rows.length; i++) { lastR = g.rows[i]; lastC = Math.max(lastC, g.cols[g.at[i + 1] - 1]); }

  const afEnd = sh.af ? filterEnd(sh, g) : -1;
  const fhidden = sh.af ? filterHidden(sh, o.si, calc, afEnd) : new Set<number>();
  // Rows without cells that still need an element: a fixed height, hidden by the user or by the filter.
  const extra = [...new Set([...Object.keys(sh.rowH ?? {}).map(Number), ...Object.keys(sh.hr ?? {}).map(Number), ...fhidden])]
    .filter((r) => Number.isInteger(r) && r >= 0 && r < FILE_ROWS).sort((a, b) => a - b);

  const colName: string[] = [];
  const rowXml = (r: number, i: number): string => {
    const h = sh.rowH?.[r];
    const hidden = sh.hr?.[r] || fhidden.has(r);
    let xml = `<row r="${r + 1}"` + (h ? ` ht="${(h * 0.75).toFixed(2)}" customHeight="1"` : '') + (hidden ? ' hidden="1"' : '') + '>';
    for (let x = i < 0 ? 0 : g.at[i], end = i < 0 ? 0 : g.at[i + 1]; x < end; x++) {
      const c = g.cols[x], cell = g.cells[x];
      const raw = typeof cell.v === 'string' ? cell.v : '';
      const s = cell.s ? styles.xf(cell.s) : 0;
      if (raw === '' && !s) continue;
      const ref = (colName[c] ??= COLN(c)) + (r + 1);
      // Plain numbers are written as they are stored; other values are read as the evaluator reads them, and only
      // formulas go through it.
      if (PLAIN_NUM.test(raw) && cell.s?.nf !== 'txt') { xml += `<c r="${ref}"${s ? ` s="${s}"` : ''}><v>${raw}</v></c>`; continue; }
      const v = raw === '' ? null : raw.length > 1 && raw.charCodeAt(0) === 61 ? calc.cellVal(o.si, r, c) : cell.s?.nf === 'txt' ? raw : lit(raw);
      xml += cellXml(ref, s, raw, v);
    }
    return xml + '</row>';
  };
  // The rows in pieces of about 64 kB, made as the package takes them.
  function* rowsXml(): Generator<string> {
    let piece = '', e = 0;
    const add = (x: string) => { piece += x; if (piece.length > 65536) { const p = piece; piece = ''; return p; } return ''; };
    for (let i = 0; i < g.rows.length; i++) {
      const r = g.rows[i];
      for (; e < extra.length && extra[e] < r; e++) { const p = add(rowXml(extra[e], -1)); if (p) yield p; }
      if (extra[e] === r) e++;
      const p = add(rowXml(r, i));
      if (p) yield p;
    }
    for (; e < extra.length; e++) { const p = add(rowXml(extra[e], -1)); if (p) yield p; }
    if (piece) yield piece;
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

  const head = '<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">'
    + (fit ? '<sheetPr><pageSetUpPr fitToPage="1"/></sheetPr>' : '')
    + `<dimension ref="A1:${addr(lastR, lastC)}"/>`
    + `<sheetViews><sheetView${o.nogrid ? ' showGridLines="0"' : ''}${o.active ? ' tabSelected="1"' : ''} workbookViewId="0"${pane ? `>${pane}</sheetView>` : '/>'}</sheetViews>`
    + '<sheetFormatPr defaultColWidth="13.57" defaultRowHeight="18" customHeight="1"/>'
    + (cols.length ? `<cols>${cols.join('')}</cols>` : '')
    + '<sheetData>';
  const tail = '</sheetData>'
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
  return { xml: function* () { yield head; yield* rowsXml(); yield tail; }, names };
}
