// One worksheet part of an XLSX package, read in one pass as its text inflates: the cells (values, formulas and
// styles) go straight to the sink, everything else (widths, heights, merges, panes, filter, dropdowns, page setup)
// becomes the sheet's layout.
import { dateSerial, lit, shiftF } from '../engine/index';
import { DV_MAX, FRZ_C_MAX, FRZ_R_MAX, MERGES_MAX } from '../engine/limits';
import type { NumFmt, PageSetup, Quad } from '../engine/model';
import { PACK, parseRange, readA1 } from './a1';
import { emptyLayout, type Layout, type SheetSink, type StyleTable } from './book';
import { evaluable, fromExcelF } from './formula';
import { COLSET_MAX, READ_ROWS, STYLED_EMPTY_MAX } from './limits';
import type { XfStyle } from './xlsx-styles';
import { Scan, Tok, desc, kid, runsText, subtree, unesc, type El } from './xml';

/** What reading a worksheet needs from its workbook. */
export interface SheetCtx {
  sst: readonly string[];
  xfs: readonly XfStyle[];
  styles: StyleTable;
  /** Upper-cased names of the workbook's sheets (formulas naming others cannot be computed). */
  sheets: ReadonlySet<string>;
  sink: SheetSink;
  /** Called now and then with the share of the part read (0 to 1). */
  progress(done: number): void;
  /** Addresses of formulas the engine cannot compute, kept as their values from the file. */
  mended: string[];
}

/** Pixels of a width in characters. */
export const charsToPx = (w: number): number => Math.min(2000, Math.max(20, Math.round(w * 7 + 5)));
/** Pixels of a row height in points. */
export const ptToPx = (h: number): number => Math.min(800, Math.max(8, Math.round(h * 4 / 3)));
/** Default column width in pixels from a default width, else a base width (8 when absent). */
export const defaultWidthPx = (d: number | null, b: number | null): number =>
  d !== null && Number.isFinite(d) ? Math.round(d * 7 + 5) : Math.round(((b !== null && Number.isFinite(b) ? b : 8) + 0.43) * 7 + 5);

const isOn = (v: string | undefined | null): boolean => v === '1' || v === 'true';

export const PAPER: Readonly<Record<string, NonNullable<PageSetup['sz']>>> = { 9: 'A4', 14: 'F4', 11: 'A5', 1: 'Letter', 5: 'Legal' };
const mm = (inch: string | undefined, def: number): number => {
  const v = Number(inch);
  return inch !== undefined && Number.isFinite(v) ? Math.round(v * 25.4 * 10) / 10 : def;
};

/** Style numbers of one cell format in its three uses: as it is, on a number or formula (with the format its code
 *  gives), and on a text that would read as a number (kept text). */
export class XfIds {
  private plain: number[] = [];
  private num: number[] = [];
  private txt: number[] = [];
  constructor(private readonly xfs: readonly XfStyle[], private readonly table: StyleTable) {}

  private xf(i: number): XfStyle | undefined { return this.xfs[i]; }

  plainId(i: number): number {
    return this.plain[i] ??= this.table.id(this.xf(i)?.st);
  }
  numId(i: number): number {
    const x = this.xf(i);
    return this.num[i] ??= x?.code ? this.table.id({ ...x.st, nf: x.code }) : this.plainId(i);
  }
  txtId(i: number): number {
    return this.txt[i] ??= this.table.id({ ...(this.xf(i)?.st ?? {}), nf: 'txt' as NumFmt });
  }
  paints(i: number): boolean { return !!this.xf(i)?.paint; }
}

/** Serial of an ISO 8601 date and time ("2026-08-17T13:45:00"), or null. */
function isoSerial(t: string): number | null {
  const m = /^(\d{4})-(\d{2})-(\d{2})(?:T(\d{2}):(\d{2})(?::(\d{2}(?:\.\d+)?))?)?/.exec(t);
  if (!m) return null;
  const day = dateSerial(+m[1], +m[2], +m[3]);
  const secs = m[4] ? +m[4] * 3600 + +m[5] * 60 + (m[6] ? +m[6] : 0) : 0;
  return day + secs / 86400;
}

/** The stored text of a number from a file: as written when it is plain digits, else its shortest form. */
function numText(v: string): string | null {
  const n = v.length;
  let plain = n > 0 && n <= 15 && !(v.charCodeAt(0) === 48 && n > 1 && v.charCodeAt(1) !== 46);
  for (let i = 0; plain && i < n; i++) {
    const c = v.charCodeAt(i);
    if ((c < 48 || c > 57) && c !== 46) plain = false;
  }
  if (plain && v.indexOf('.') === v.lastIndexOf('.') && v.charCodeAt(n - 1) !== 46) return v;
  const x = Number(v.trim());
  return v.trim() !== '' && Number.isFinite(x) ? String(x) : null;
}

/** Text kept as text in the sheet: a leading "=" would make it a formula, so it takes the quote a user types. */
const asText = (t: string): string => (t.length > 1 && t.charCodeAt(0) === 61 ? "'" + t : t);

const addr = (r: number, c: number): string => {
  let s = '';
  for (let n = c + 1; n > 0; n = Math.floor((n - 1) / 26)) s = String.fromCharCode(65 + ((n - 1) % 26)) + s;
  return s + (r + 1);
};

// Attributes of the cell being read, kept outside any object so reading a cell allocates nothing for them.
let aR = -1, aC = -1, aS = 0, aT = '';

function cellAttrs(s: string, a0: number, a1: number): void {
  aR = -1; aC = -1; aS = 0; aT = '';
  let j = a0;
  while (j < a1) {
    while (j < a1 && s.charCodeAt(j) <= 32) j++;
    const eq = s.indexOf('=', j);
    if (j >= a1 || eq < 0 || eq >= a1) return;
    const q = s.charCodeAt(eq + 1);
    const e = q === 34 || q === 39 ? s.indexOf(q === 34 ? '"' : "'", eq + 2) : -1;
    if (e < 0 || e > a1) return;
    if (eq - j === 1) {
      const k = s.charCodeAt(j);
      if (k === 114) { const p = readA1(s, eq + 2, e); if (p >= 0) { aR = Math.floor(p / PACK); aC = p % PACK; } }
      else if (k === 115) {
        let v = 0, i = eq + 2;
        for (; i < e; i++) { const d = s.charCodeAt(i) - 48; if (d < 0 || d > 9 || v > 1e7) break; v = v * 10 + d; }
        aS = i === e ? v : 0;
      } else if (k === 116) aT = s.slice(eq + 2, e);
    }
    j = e + 1;
  }
}

/** Where the sheet's cells start and end, whatever the prefix. */
const DATA_OPEN = /<(?:[A-Za-z_][\w.-]*:)?sheetData(?=[\s/>])/g;
const DATA_CLOSE = /<\/(?:[A-Za-z_][\w.-]*:)?sheetData\s*>/g;

/** The first match of a global pattern in `s` at or after `from`. */
function findFrom(re: RegExp, s: string, from: number): RegExpExecArray | null {
  re.lastIndex = from;
  return re.exec(s);
}

/** Just after the last complete row end ("</row>", any prefix) in `s` at or after `from`, or -1. */
function lastRowEnd(s: string, from: number): number {
  for (let p = s.lastIndexOf('row>'); p >= from; p = s.lastIndexOf('row>', p - 1)) {
    let j = p - 1;
    if (s.charCodeAt(j) === 58) { j--; while (j > 0 && /[\w.-]/.test(s[j])) j--; }
    if (s.charCodeAt(j) === 47 && s.charCodeAt(j - 1) === 60) return p + 4;
  }
  return -1;
}

/** The cells read so far: where reading stands, carried from one piece of the part to the next. */
export interface CellState {
  row: number;
  col: number;
  empties: number;
  shared: Map<string, { f: string; r: number; c: number }>;
  ids: XfIds;
}

/**
 * Reads one worksheet part fed as pieces of text while it inflates: everything before the cells is read whole, the
 * cells row by row as complete rows arrive (straight to the sink), everything after them whole at the end. So the
 * first cells reach the page before the part is inflated, and the part's text never sits in memory at once.
 */
export class WorksheetReader {
  readonly lay: Layout = emptyLayout();
  private buf = '';
  private phase: 'head' | 'cells' | 'tail' = 'head';
  /** Where in `buf` the next search starts (the text before was searched already). */
  private from = 0;
  private fed = 0;
  private fit = false;
  private sf: El | null = null;
  private po: El | null = null;
  private pm: El | null = null;
  private setup: El | null = null;
  private readonly st: CellState;

  /** `size` is the part's length, for the progress. */
  constructor(private readonly part: string, private readonly cx: SheetCtx, private readonly size: number) {
    this.st = { row: -1, col: -1, empties: 0, shared: new Map(), ids: new XfIds(cx.xfs, cx.styles) };
  }

  feed(text: string): void {
    this.fed += text.length;
    this.buf += text;
    this.pump(false);
    this.cx.progress(Math.min(1, this.fed / Math.max(1, this.size)));
  }

  /** The layout, once the whole part was fed. */
  end(): Layout {
    this.pump(true);
    const lay = this.lay, sf = this.sf;
    if (sf) {
      lay.dcw = defaultWidthPx(sf.a.defaultColWidth !== undefined ? Number(sf.a.defaultColWidth) : null,
        sf.a.baseColWidth !== undefined ? Number(sf.a.baseColWidth) : null);
    }
    // Rows a filter hid in the file are shown; the filter range stays, without criteria.
    if (lay.af) lay.hr = {};
    if (this.setup) lay.ps = pageOf(this.setup, this.fit, this.po, this.pm);
    return lay;
  }

  private pump(last: boolean): void {
    for (;;) {
      if (this.phase === 'head') {
        const m = findFrom(DATA_OPEN, this.buf, this.from);
        const gt = m ? this.buf.indexOf('>', m.index) : -1;
        if (!m || gt < 0) {
          if (last) { this.layout(this.buf); this.buf = ''; }
          this.from = Math.max(0, (m ? m.index : this.buf.length) - 24);
          return;
        }
        this.layout(this.buf.slice(0, m.index));
        this.phase = this.buf.charCodeAt(gt - 1) === 47 ? 'tail' : 'cells';
        this.buf = this.buf.slice(gt + 1);
        this.from = 0;
        continue;
      }
      if (this.phase === 'cells') {
        const close = findFrom(DATA_CLOSE, this.buf, this.from);
        if (close) {
          const at = close.index;
          this.cells(this.buf.slice(0, at));
          this.buf = this.buf.slice(at + close[0].length);
          this.phase = 'tail';
          continue;
        }
        const cut = lastRowEnd(this.buf, this.from);
        if (cut > 0) { this.cells(this.buf.slice(0, cut)); this.buf = this.buf.slice(cut); }
        if (last) { this.cells(this.buf); this.buf = ''; return; }
        // An end tag cut between two pieces is found again from a little before the new text.
        this.from = Math.max(0, this.buf.length - 24);
        return;
      }
      if (last) { this.layout(this.buf); this.buf = ''; }
      return;
    }
  }

  private cells(text: string): void {
    if (text) readCells(new Scan(text, this.part), this.cx, this.lay, this.st);
  }

  /** The elements around the cells: widths, panes, merges, the filter, dropdowns, the page setup. */
  private layout(text: string): void {
    const lay = this.lay, sc = new Scan(text, this.part);
    for (;;) {
      const k = sc.next();
      if (k === Tok.End) return;
      if (k !== Tok.Open) continue;
      switch (sc.name) {
        case 'worksheet': case 'dialogsheet': break;
        case 'sheetPr': this.fit = isOn(desc(subtree(sc), 'pageSetUpPr')[0]?.a.fitToPage); break;
        case 'sheetViews': lay.frz = frozen(subtree(sc)); break;
        case 'sheetFormatPr': this.sf = subtree(sc); break;
        case 'cols': cols(subtree(sc), lay); break;
        case 'mergeCells': merges(subtree(sc), lay); break;
        case 'autoFilter': {
          const q = lay.af ? null : parseRange(sc.attr('ref') ?? '');
          if (q) lay.af = { r: q[0], c1: q[1], c2: q[3], crit: {} };
          sc.skip();
          break;
        }
        case 'dataValidations': dropdowns(subtree(sc), lay); break;
        case 'printOptions': this.po = subtree(sc); break;
        case 'pageMargins': this.pm = subtree(sc); break;
        case 'pageSetup': this.setup = subtree(sc); break;
        default: sc.skip();
      }
    }
  }
}

/** Reads a worksheet part's whole text: cells to the sink, the rest into the returned layout. */
export function readWorksheet(xml: string, part: string, cx: SheetCtx): Layout {
  const r = new WorksheetReader(part, cx, xml.length);
  r.feed(xml);
  return r.end();
}

/** Reads the rows and cells of a stretch of the sheet's cells; `st` says where reading stands. */
function readCells(sc: Scan, cx: SheetCtx, lay: Layout, st: CellState): void {
  const s = sc.s, sink = cx.sink, ids = st.ids, shared = st.shared;
  let row = st.row, col = st.col;
  const save = () => { st.row = row; st.col = col; };
  for (;;) {
    const k = sc.next();
    if (k === Tok.End) { save(); return; }
    if (k === Tok.Close) continue;
    if (k !== Tok.Open) continue;
    if (sc.name === 'row') {
      const ra = sc.attr('r');
      row = ra !== null && /^\d{1,7}$/.test(ra) ? +ra - 1 : row + 1;
      col = -1;
      if (row < READ_ROWS) {
        const ht = sc.attr('ht');
        if (ht !== null && isOn(sc.attr('customHeight'))) { const h = Number(ht); if (Number.isFinite(h)) lay.rowH[row] = ptToPx(h); }
        if (isOn(sc.attr('hidden'))) lay.hr[row] = 1;
      }
      continue;
    }
    if (sc.name !== 'c') { sc.skip(); continue; }
    cellAttrs(s, sc.a0, sc.a1);
    const r = aR >= 0 ? aR : Math.max(row, 0);
    const c = aR >= 0 ? aC : col + 1;
    row = r; col = c;
    const xf = aS, t = aT;
    let v: string | null = null, f: string | null = null, fa: Record<string, string> | null = null, inline: string | null = null;
    // Most cells are exactly <c …><v>…</v></c>: read straight from the text, without the scanner's tokens.
    const at = sc.i;
    if (!sc.empty && s.charCodeAt(at) === 60 && s.charCodeAt(at + 1) === 118 && s.charCodeAt(at + 2) === 62) {
      const e = s.indexOf('<', at + 3);
      if (e > 0 && s.startsWith('</v></c>', e)) {
        v = unesc(s.slice(at + 3, e));
        sc.i = e + 8;
        sc.empty = true;
      }
    }
    if (!sc.empty) {
      for (;;) {
        const kk = sc.next();
        if (kk === Tok.End) break;
        if (kk === Tok.Close) { if (sc.name === 'c') break; continue; }
        if (kk !== Tok.Open) continue;
        const child: string = sc.name;
        if (child === 'v') v = sc.inner();
        else if (child === 'f') { fa = sc.attrs(); f = sc.inner(); }
        else if (child === 'is') inline = runsText(subtree(sc));
        else sc.skip();
      }
    }
    if (!sink.fits(r, c)) continue;
    // The value the file holds, as the sheet stores it, and whether it is a number (or logical, error) or text.
    let val: string | null = null, isText = false;
    switch (t) {
      case 's': { const i = Number(v); if (v !== null && Number.isInteger(i) && i >= 0 && i < cx.sst.length) { val = cx.sst[i]; isText = true; } break; }
      case 'str': case 'inlineStr': val = t === 'str' ? v : inline ?? v; isText = val !== null; break;
      case 'b': if (v !== null) val = v.trim() === '1' || v.trim().toLowerCase() === 'true' ? 'TRUE' : 'FALSE'; break;
      case 'e': val = v !== null && v.trim() ? v.trim() : '#N/A'; break;
      case 'd': { const n = v !== null ? isoSerial(v.trim()) : null; val = n === null ? null : String(n); break; }
      default: val = v !== null ? numText(v) : null;
    }
    let formula: string | null = null;
    if (fa) {
      const ft = fa.t ?? 'normal';
      if (ft === 'shared' && fa.si !== undefined) {
        const m = shared.get(fa.si);
        if (f && f.trim()) { if (!m) shared.set(fa.si, { f, r, c }); formula = f; }
        else if (m) formula = shiftF(m.f, r - m.r, c - m.c);
      } else if (ft !== 'dataTable' && f && f.trim()) formula = f;
    }
    if (formula !== null) {
      const own = fromExcelF(formula.trim());
      if (evaluable(own, cx.sheets) || val === null) {
        sink.put(r, c, '=' + own, ids.numId(xf));
        continue;
      }
      cx.mended.push(addr(r, c));
    }
    if (val === null) {
      if (ids.paints(xf) && st.empties < STYLED_EMPTY_MAX) { st.empties++; sink.put(r, c, '', ids.plainId(xf)); }
      continue;
    }
    if (isText) {
      const guard = val.length > 1 && val.charCodeAt(0) === 61;
      sink.put(r, c, asText(val), guard || typeof lit(val) !== 'string' ? ids.txtId(xf) : ids.plainId(xf));
    } else sink.put(r, c, val, t === '' || t === 'n' || t === 'd' ? ids.numId(xf) : ids.plainId(xf));
  }
}

function frozen(views: El): { r: number; c: number } | null {
  const p = desc(views, 'pane').find((e) => e.a.state === 'frozen' || e.a.state === 'frozenSplit');
  if (!p) return null;
  const r = Math.min(FRZ_R_MAX, Math.max(0, Math.round(Number(p.a.ySplit ?? 0)) || 0));
  const c = Math.min(FRZ_C_MAX, Math.max(0, Math.round(Number(p.a.xSplit ?? 0)) || 0));
  return r || c ? { r, c } : null;
}

function cols(el: El, lay: Layout): void {
  for (const col of el.k) {
    if (col.n !== 'col') continue;
    const min = Number(col.a.min), max = Number(col.a.max);
    if (!Number.isInteger(min) || !Number.isInteger(max) || min < 1 || max < min) continue;
    const w = Number(col.a.width);
    if (col.a.width !== undefined && Number.isFinite(w)) {
      for (let c = min - 1; c < Math.min(max, COLSET_MAX); c++) lay.colW[c] = charsToPx(w);
    }
    if (isOn(col.a.hidden)) for (let c = min - 1; c < Math.min(max, min + 200, COLSET_MAX); c++) lay.hc[c] = 1;
  }
}

function merges(el: El, lay: Layout): void {
  for (const m of el.k) {
    if (lay.merges.length >= MERGES_MAX) return;
    const q = m.n === 'mergeCell' ? parseRange(m.a.ref ?? '') : null;
    if (q) lay.merges.push(q);
  }
}

/** Items of an inline list formula ("Lunas,Belum lunas"); null when the formula is not one. */
export function inlineList(f: string): string[] | null {
  const t = f.trim();
  if (t.length < 2 || t[0] !== '"' || t[t.length - 1] !== '"') return null;
  return t.slice(1, -1).replace(/""/g, '"').split(',').map((x) => x.trim()).filter((x) => x !== '');
}

function dropdowns(el: El, lay: Layout): void {
  for (const dv of el.k) {
    if (dv.n !== 'dataValidation' || dv.a.type !== 'list') continue;
    const items = inlineList(kid(dv, 'formula1')?.t ?? '');
    if (!items || !items.length) continue;
    for (const ref of (dv.a.sqref ?? '').split(/\s+/)) {
      const q: Quad | null = ref ? parseRange(ref) : null;
      if (q && lay.dv.length < DV_MAX) lay.dv.push({ r: q, l: items });
    }
  }
}

function pageOf(setup: El, fit: boolean, po: El | null, pm: El | null): PageSetup {
  const a = setup.a, m = pm?.a ?? {};
  return {
    sz: PAPER[a.paperSize ?? ''] ?? 'A4',
    or: a.orientation === 'landscape' ? 'l' : 'p',
    fit: fit ? (a.fitToHeight === '0' ? 'w' : 'p') : '',
    rep: 0,
    grid: isOn(po?.a.gridLines) ? 1 : 0,
    ctr: isOn(po?.a.horizontalCentered) ? 1 : 0,
    ml: mm(m.left, 18), mr: mm(m.right, 18), mt: mm(m.top, 19), mb: mm(m.bottom, 19),
  };
}
