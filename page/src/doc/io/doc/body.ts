// Paragraphs of the main story into the document's HTML: lists through the shared list stack, tables from
// the in-table paragraphs and their row definitions, page breaks before and after paragraphs.
import { u8, u16, i16, u32 } from '../../../core/io/bytes';
import { escHTML, onlySpacing } from '../units';
import { ListStack, listKind } from '../lists';
import { PB } from '../runs';
import { colorRef } from './props';
import { paraStyle, type Para } from './story';
import type { DocList, DocLfo } from './lists';

/** A container being written (the body, a table cell) with its own open lists. */
class Out {
  readonly html: string[] = [];
  readonly lists = new ListStack(this.html);
  blocks = 0;
  plain: string | null = null;
}

interface Row { cells: string[]; def: Uint8Array | null; shd: Uint8Array | null }

export class BodyWriter {
  private readonly started = new Set<string>();

  constructor(private readonly lists: Map<number, DocList>, private readonly lfos: DocLfo[]) {}

  /** The HTML of a run of paragraphs (a story's body). */
  write(paras: Para[]): string {
    const o = new Out();
    for (let i = 0; i < paras.length;) {
      const p = paras[i];
      if (p.pap.inTable || p.pap.itap > 0) {
        let j = i;
        while (j < paras.length && (paras[j].pap.inTable || paras[j].pap.itap > 0)) j++;
        o.lists.closeAll();
        o.html.push(this.table(paras.slice(i, j)));
        o.blocks += 2;
        i = j;
        continue;
      }
      this.para(p, o);
      i++;
    }
    o.lists.closeAll();
    return o.html.join('');
  }

  private para(p: Para, o: Out): void {
    const lfo = p.pap.ilfo >= 1 && p.pap.ilfo < this.lfos.length ? this.lfos[p.pap.ilfo] : null;
    const list = lfo ? this.lists.get(lfo.list) : undefined;
    const shown = list ? list.levels[Math.min(p.pap.ilvl, list.levels.length - 1)]?.fmt !== 'none' : false;
    if (lfo && list && shown) {
      const level = Math.min(p.pap.ilvl, list.levels.length - 1);
      const lv = list.levels[level] ?? { fmt: 'bullet', text: '', start: 1 };
      const k = listKind(lv.fmt, lv.text, level);
      const mark = p.pap.ilfo + ':' + level;
      const first = !this.started.has(mark);
      this.started.add(mark);
      const own = lfo.starts.get(level);
      const { css, bold } = paraStyle(p, true);
      o.lists.item({ tag: k.tag, level, key: 'l' + lfo.list, type: k.type, start: own ?? lv.start, restart: first && own !== undefined },
        escHTML(css), bold && p.html ? '<b>' + p.html + '</b>' : p.html);
      o.blocks += 2;
      return;
    }
    o.lists.closeAll();
    if (p.pap.pbb) { o.html.push(PB); o.blocks += 2; }
    const { tag, css, bold } = paraStyle(p, false);
    const body = (bold && p.html ? '<b>' + p.html + '</b>' : p.html) || '<br>';
    const style = css ? ` style="${escHTML(css)}"` : '';
    o.html.push(`<${tag}${style}>${body}</${tag}>`);
    o.blocks++;
    o.plain = tag === 'p' && onlySpacing(css ? css.split(';') : []) && !p.pb ? body : null;
    if (p.pb) { o.html.push(PB); o.blocks++; }
  }

  /** A table from consecutive in-table paragraphs; nested tables are flattened into their outer cell. */
  private table(ps: Para[]): string {
    const rows: Row[] = [];
    let cells: string[] = [];
    let cell = new Out();
    const closeCell = (): void => {
      cell.lists.closeAll();
      let h = cell.html.join('');
      if (cell.blocks === 1 && cell.plain !== null) h = cell.plain;
      if (!h || h === '<p><br></p>') h = '<br>';
      cells.push(h);
      cell = new Out();
    };
    for (const p of ps) {
      const depth = Math.max(p.pap.itap, p.pap.inTable ? 1 : 0);
      if (p.pap.ttp && depth <= 1 && !p.pap.innerTtp) {
        if (cell.blocks) closeCell();
        rows.push({ cells, def: p.pap.tdef, shd: p.pap.tshd });
        cells = [];
        continue;
      }
      if (p.pap.innerTtp || (p.pap.ttp && depth > 1)) continue;
      this.para(p, cell);
      if (p.cell && depth <= 1) closeCell();
    }
    if (cell.blocks) closeCell();
    if (cells.length) rows.push({ cells, def: null, shd: null });
    return tableHTML(rows);
  }
}

interface Def { bounds: number[]; flags: number[]; bg: string[] }

const MAX_COLS = 256;

/** A row definition: cell boundaries and each cell's merge flags, with the shadings beside it. */
export function rowDef(def: Uint8Array | null, shd: Uint8Array | null): Def | null {
  if (!def) return null;
  const n = u8(def, 0);
  // The count must fit the operand: boundaries and 20-byte cell descriptors.
  if (n > 63 || 1 + 2 * (n + 1) > def.length) return null;
  const bounds = Array.from({ length: n + 1 }, (_, i) => i16(def, 1 + 2 * i));
  const tc = 1 + 2 * (n + 1);
  const flags = Array.from({ length: n }, (_, i) => (tc + 20 * i + 2 <= def.length ? u16(def, tc + 20 * i) : 0));
  const bg = Array.from({ length: n }, (_, i) => {
    if (!shd || 10 * i + 8 > shd.length) return '';
    const v = u32(shd, 10 * i + 4);
    const c = v === 0 ? '' : colorRef(v);
    return c === '#ffffff' ? '' : c;
  });
  return { bounds, flags, bg };
}

/**
 * The table's HTML. Grid columns come from the cell boundaries of all rows (equal within 5 twips), so a cell
 * wider than the others (a horizontal merge as Word stores it) spans the columns it covers.
 */
function tableHTML(rows: Row[]): string {
  const defs = rows.map((r) => rowDef(r.def, r.shd));
  let cuts: number[] = [];
  for (const x of defs.flatMap((d) => d?.bounds ?? []).sort((a, b) => a - b)) if (!cuts.length || x - cuts[cuts.length - 1] > 5) cuts.push(x);
  // More columns than any real table has: each row's cells are then simply side by side.
  if (cuts.length > MAX_COLS) cuts = [];
  const colOf = (x: number): number => {
    let lo = 0, hi = cuts.length - 1;
    while (lo < hi) { const m = (lo + hi) >> 1; if (cuts[m] < x) lo = m + 1; else hi = m; }
    return lo > 0 && x - cuts[lo - 1] < cuts[lo] - x ? lo - 1 : lo;
  };
  // Each row's cells as (content, start column, span, merge flags, shading).
  type Cell = { html: string; c: number; span: number; flags: number; bg: string };
  const grid: Cell[][] = rows.map((row, r) => {
    const d = defs[r];
    if (!d || cuts.length < 2) return row.cells.map((html, i) => ({ html, c: i, span: 1, flags: 0, bg: '' }));
    const n = d.bounds.length - 1;
    const out: Cell[] = [];
    for (let i = 0; i < Math.max(n, row.cells.length); i++) {
      const c = i < n ? colOf(d.bounds[i]) : (out[out.length - 1]?.c ?? 0) + (out[out.length - 1]?.span ?? 0);
      const span = i < n ? Math.max(1, colOf(d.bounds[i + 1]) - c) : 1;
      out.push({ html: row.cells[i] ?? '<br>', c, span, flags: d.flags[i] ?? 0, bg: d.bg[i] ?? '' });
    }
    return out;
  });
  const at = grid.map((g) => new Map(g.map((x) => [x.c, x])));
  let ncol = Math.max(1, cuts.length - 1);
  for (const g of grid) if (g.length) ncol = Math.max(ncol, g[g.length - 1].c + g[g.length - 1].span);
  let h = '<table>';
  const span = cuts.length > 2 ? cuts[cuts.length - 1] - cuts[0] : 0;
  if (span > 0) h += '<colgroup>' + cuts.slice(1).map((x, i) => `<col style="width:${(((x - cuts[i]) / span) * 100).toFixed(2)}%">`).join('') + '</colgroup>';
  h += '<tbody>';
  const cont = (x: Cell | undefined) => !!x && (x.flags & 0x20) !== 0 && (x.flags & 0x40) === 0;
  grid.forEach((cells, r) => {
    h += '<tr>';
    let used = 0;
    for (const x of cells) {
      used = x.c + x.span;
      if (cont(x)) continue;
      let rs = 1;
      if (x.flags & 0x40) while (r + rs < grid.length && cont(at[r + rs].get(x.c))) rs++;
      h += '<td' + (x.span > 1 ? ` colspan="${x.span}"` : '') + (rs > 1 ? ` rowspan="${rs}"` : '') + (x.bg ? ` style="background-color:${x.bg}"` : '') + '>' + x.html + '</td>';
    }
    // Rows without a definition are padded to the widest row.
    if (!defs[r]) for (; used < ncol; used++) h += '<td><br></td>';
    h += '</tr>';
  });
  return h + '</tbody></table>';
}
