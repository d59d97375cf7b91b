// The body walk of the DOCX reader: paragraphs with their runs, lists, tables, pictures, links and page breaks
// into the document's HTML. Pictures are written as tokens while walking and filled in once their parts are read.
import { fontCSS } from '../../core/edit';
import { kid, kids, wa, ra, val, num, isOn, NS, type Rel } from './xml';
import { StyleTable, runFmt, type NumDef, type StyleDef } from './docx-styles';
import { fmtKey, isBlack, wrapRun, PB, PICTURE_BUDGET, type RunFmt } from './runs';
import { ListStack, listKind } from './lists';
import { escHTML, textHTML, twipPt, spacingCSS, onlySpacing, hexColor, emuPx } from './units';

/** Deepest nesting of tables in cells, and of inline containers, walked as structure. */
const MAX_NEST = 16;

/** A picture waiting for its part: relationship target, width in px, float class. */
export interface PicRef { target: string; w: number | null; cls: string }

export interface BodyCtx {
  styles: StyleTable;
  numbering: Map<string, NumDef>;
  rels: Map<string, Rel>;
  pics: PicRef[];
}

/** One container's output (the body, a table cell) with its open lists. */
class Out {
  readonly html: string[] = [];
  readonly lists = new ListStack(this.html);
  blocks = 0;
  /** The content of the only block when it was a plain paragraph (a cell is then unwrapped to it). */
  plain: string | null = null;
}

const picToken = (n: number): string => '\u0000' + n + '\u0000';

/** Collects runs of equal format into one wrapped piece. */
class Runs {
  readonly parts: string[] = [];
  private key = '';
  private fmt: RunFmt | null = null;
  private buf: string[] = [];
  pageBreak = false;
  /** The font of the first text, which sets the paragraph's lines. */
  font: string | undefined;

  constructor(readonly base: RunFmt) {}

  text(f: RunFmt, html: string): void {
    if (this.font === undefined) this.font = f.font;
    const k = fmtKey(f);
    if (this.fmt && k !== this.key) this.flush();
    if (!this.fmt) { this.fmt = f; this.key = k; }
    this.buf.push(html);
  }

  raw(html: string): void {
    this.flush();
    this.parts.push(html);
  }

  flush(): void {
    if (!this.fmt) return;
    this.parts.push(wrapRun(this.fmt, this.base, this.buf.join('')));
    this.fmt = null;
    this.buf = [];
  }

  html(): string {
    this.flush();
    return this.parts.join('');
  }
}

const ALIGN: Record<string, string> = { center: 'center', right: 'right', end: 'right', both: 'justify', distribute: 'justify' };

export class BodyReader {
  /** Number levels met so far: a restarting number restarts only where it is first used. */
  private readonly started = new Set<string>();

  constructor(private readonly c: BodyCtx) {}

  /** Walks block-level children of the body (or of a cell) into `o`. */
  blocks(parent: Element, o: Out, depth: number): void {
    for (let e = parent.firstElementChild; e; e = e.nextElementSibling) this.block(e, o, depth);
  }

  block(e: Element, o: Out, depth: number): void {
    switch (e.localName) {
      case 'p': this.para(e, o); break;
      case 'tbl': this.table(e, o, depth); break;
      case 'sdt': if (depth < MAX_NEST) this.blocks(kid(e, 'sdtContent') ?? e, o, depth + 1); break;
      case 'customXml': case 'ins': case 'moveTo': if (depth < MAX_NEST) this.blocks(e, o, depth + 1); break;
    }
  }

  newOut(): Out { return new Out(); }

  /** The HTML of a container, lists closed. */
  finish(o: Out): string {
    o.lists.closeAll();
    return o.html.join('');
  }

  // ---- paragraphs -----------------------------------------------------------------------------

  para(p: Element, o: Out): void {
    const S = this.c.styles;
    const pPr = kid(p, 'pPr');
    const sid = val(pPr, 'pStyle');
    let chain = S.chain(sid ?? S.defaultPara);
    if (!chain.length && sid) chain = S.chain(S.defaultPara);
    const st: StyleDef | undefined = chain[chain.length - 1];
    const name = st?.name ?? '';
    const hm = /^heading (\d)/.exec(name);
    const tag = name === 'title' ? 'h1' : hm ? 'h' + Math.min(3, Math.max(1, +hm[1])) : name.includes('quote') ? 'blockquote' : 'p';
    const base = runFmt(S.rPrs(chain), { sz: S.defSize, font: S.defFont });

    // List membership: the paragraph's own numbering, else its style's.
    const ownNum = kid(pPr, 'numPr');
    const styleNum = S.pProp(null, chain, 'numPr');
    const numId = val(ownNum, 'numId') ?? val(styleNum, 'numId');
    const ilvl = Math.min(8, Math.max(0, Number(val(ownNum, 'ilvl') ?? val(styleNum, 'ilvl') ?? 0) || 0));
    let def = numId && numId !== '0' ? this.c.numbering.get(numId) : undefined;
    // A level that shows no number (outline numbering of headings) does not make a list.
    if (def?.levels.get(ilvl)?.fmt === 'none') def = undefined;

    const runs = new Runs(base);
    this.inline(p, runs, base, 0);
    let content = runs.html();

    const css: string[] = [];
    const jc = ALIGN[wa(S.pProp(pPr, chain, 'jc'), 'val') ?? ''];
    if (jc) css.push('text-align:' + jc);
    const sp = (a: string): number | null => { const v = S.pAttr(pPr, chain, 'spacing', a); return v === null ? null : Number(v); };
    const rule = S.pAttr(pPr, chain, 'spacing', 'lineRule');
    const look = spacingCSS(tag, { before: sp('before'), after: sp('after'), line: sp('line'), exact: !!rule && rule !== 'auto', sz: base.sz, font: runs.font ?? base.font });
    if (!def) {
      const ind = kid(pPr, 'ind');
      if (ind) {
        const left = num(ind, 'left') || num(ind, 'start'), first = num(ind, 'firstLine'), hang = num(ind, 'hanging');
        if (left > 0) css.push(`margin-left:${twipPt(left)}pt`);
        if (first > 0) css.push(`text-indent:${(first / 567).toFixed(2)}cm`);
        else if (hang > 0) css.push(`text-indent:-${twipPt(hang)}pt`);
      }
    }
    css.push(...look);
    if (base.font && !/^(calibri|carlito)$/i.test(base.font)) css.push('font-family:' + fontCSS(base.font));
    if (!isBlack(base.color)) css.push('color:' + base.color);

    if (tag === 'p' && base.b && content) content = '<b>' + content + '</b>';

    if (isOn(S.pProp(pPr, chain, 'pageBreakBefore'))) { o.lists.closeAll(); o.html.push(PB); o.blocks += 2; }

    if (def) {
      const lv = def.levels.get(ilvl) ?? { fmt: 'decimal', text: '', start: 1 };
      const k = listKind(lv.fmt, lv.text, ilvl);
      const first = !this.started.has(numId + ':' + ilvl);
      this.started.add(numId + ':' + ilvl);
      o.lists.item({ tag: k.tag, level: ilvl, key: def.abs, type: k.type, start: lv.start, restart: first && def.restart.has(ilvl) }, escHTML(css.filter((c) => !c.startsWith('margin-left') && !c.startsWith('text-indent')).join(';')), content);
      o.blocks += 2;
      return;
    }
    o.lists.closeAll();
    const style = css.length ? ` style="${escHTML(css.join(';'))}"` : '';
    const body = content || '<br>';
    // A styled quotation keeps its look: the styles go on a paragraph inside (a blockquote with a style is an indent).
    if (tag === 'blockquote' && style) o.html.push(`<blockquote><p${style}>${body}</p></blockquote>`);
    else o.html.push(`<${tag}${style}>${body}</${tag}>`);
    o.blocks++;
    o.plain = tag === 'p' && onlySpacing(css) && !runs.pageBreak ? body : null;
    if (runs.pageBreak) { o.html.push(PB); o.blocks++; }
  }

  /** Inline content of a paragraph or an inline container. */
  private inline(el: Element, runs: Runs, base: RunFmt, depth: number): void {
    for (let c = el.firstElementChild; c; c = c.nextElementSibling) {
      switch (c.localName) {
        case 'r': this.run(c, runs, base); break;
        case 'hyperlink': this.link(c, runs, base, depth); break;
        case 'fldSimple': case 'smartTag': case 'ins': case 'moveTo': case 'customXml':
          if (depth < MAX_NEST) this.inline(c, runs, base, depth + 1); break;
        case 'sdt': if (depth < MAX_NEST) this.inline(kid(c, 'sdtContent') ?? c, runs, base, depth + 1); break;
      }
    }
  }

  private link(a: Element, runs: Runs, base: RunFmt, depth: number): void {
    if (depth >= MAX_NEST) return;
    const rel = this.c.rels.get(ra(a, 'id') ?? '');
    const href = rel && rel.external && /^(https?:|mailto:)/i.test(rel.target.trim()) ? rel.target.trim() : '';
    if (!href) { this.inline(a, runs, base, depth + 1); return; }
    const inner = new Runs(base);
    this.inline(a, inner, base, depth + 1);
    const h = inner.html();
    if (inner.pageBreak) runs.pageBreak = true;
    if (h) runs.raw(`<a href="${escHTML(href)}">${h}</a>`);
  }

  private run(r: Element, runs: Runs, base: RunFmt): void {
    const S = this.c.styles;
    const rPr = kid(r, 'rPr');
    const rs = val(rPr, 'rStyle');
    const f = runFmt(rs ? [...S.rPrs(S.chain(rs)), rPr] : [rPr], base);
    let text = '';
    const out = (): void => { if (text) { runs.text(f, text); text = ''; } };
    for (let c = r.firstElementChild; c; c = c.nextElementSibling) {
      switch (c.localName) {
        case 't': case 'delText': text += textHTML(c.textContent ?? ''); break;
        case 'tab': case 'ptab': text += '\u2003'; break;
        case 'br': if (wa(c, 'type') === 'page') runs.pageBreak = true; else text += '<br>'; break;
        case 'cr': text += '<br>'; break;
        case 'noBreakHyphen': text += '\u2011'; break;
        case 'sym': text += '•'; break;
        case 'drawing': case 'pict': out(); this.picture(c, runs); break;
        case 'AlternateContent': {
          const alt = kid(c, 'Choice') ?? kid(c, 'Fallback');
          for (let g = alt?.firstElementChild ?? null; g; g = g.nextElementSibling) if (g.localName === 'drawing' || g.localName === 'pict') { out(); this.picture(g, runs); }
          break;
        }
      }
    }
    out();
  }

  /** A picture of a run (`w:drawing` or VML `w:pict`), written as a token. */
  private picture(el: Element, runs: Runs): void {
    const blip = el.getElementsByTagNameNS('*', 'blip')[0];
    const img = blip ? null : el.getElementsByTagNameNS('*', 'imagedata')[0];
    const id = blip ? ra(blip, 'embed') : ra(img, 'id');
    const rel = id ? this.c.rels.get(id) : undefined;
    if (!rel || rel.external) return;
    const anchor = el.localName === 'drawing' ? kid(el, 'anchor') : null;
    let w: number | null = null;
    const ext = anchor ? kid(anchor, 'extent') : el.localName === 'drawing' ? kid(kid(el, 'inline'), 'extent') : null;
    const cx = Number(ext?.getAttribute('cx'));
    if (cx > 0) w = Math.min(700, Math.round(emuPx(cx)));
    else if (img) {
      const m = /(?:^|;)\s*width:\s*([\d.]+)(pt|px|in)?/i.exec(img.parentElement?.getAttribute('style') ?? '');
      if (m) w = Math.min(700, Math.round(+m[1] * (m[2] === 'px' ? 1 : m[2] === 'in' ? 96 : 4 / 3)));
    }
    let cls = '';
    if (anchor) cls = (kid(kid(anchor, 'positionH'), 'align')?.textContent ?? '').trim() === 'right' ? 'fr' : 'fl';
    this.c.pics.push({ target: rel.target, w: w && w > 0 ? w : null, cls });
    runs.raw(picToken(this.c.pics.length - 1));
  }

  // ---- tables ---------------------------------------------------------------------------------

  table(t: Element, o: Out, depth: number): void {
    o.lists.closeAll();
    if (depth >= MAX_NEST) {
      // Nested beyond reason: the paragraphs in order, without the structure.
      for (const p of Array.from(t.getElementsByTagNameNS(NS.w, 'p'))) this.para(p, o);
      return;
    }
    const grid = kids(kid(t, 'tblGrid'), 'gridCol').map((g) => Math.max(0, num(g, 'w') || 0));
    const sum = grid.reduce((a, b) => a + b, 0);
    const tblPr = kid(t, 'tblPr');

    type C = { tc: Element; col: number; span: number; vm: '' | 'restart' | 'cont'; rs: number; skip: boolean };
    const rows: C[][] = [];
    const wrapped = (el: Element, local: string): Element[] => {
      const out: Element[] = [];
      for (let c = el.firstElementChild; c; c = c.nextElementSibling) {
        if (c.localName === local) out.push(c);
        else if (c.localName === 'sdt') for (const e of kids(kid(c, 'sdtContent'), local)) out.push(e);
        else if (c.localName === 'customXml') for (const e of kids(c, local)) out.push(e);
      }
      return out;
    };
    for (const tr of wrapped(t, 'tr')) {
      let col = Math.max(0, Math.min(64, num(kid(kid(tr, 'trPr'), 'gridBefore'), 'val') || 0));
      const row: C[] = [];
      for (const tc of wrapped(tr, 'tc')) {
        const tcPr = kid(tc, 'tcPr');
        const span = Math.max(1, Math.min(64, num(kid(tcPr, 'gridSpan'), 'val') || 1));
        const vmEl = kid(tcPr, 'vMerge');
        const vm = vmEl ? (wa(vmEl, 'val') === 'restart' ? 'restart' : 'cont') : '';
        row.push({ tc, col, span, vm, rs: 1, skip: false });
        col += span;
      }
      rows.push(row);
    }
    // A continuation cell is folded into the cell above it; a restart spans the continuations below.
    const byCol = rows.map((row) => new Map(row.map((c) => [c.col, c])));
    const at = (r: number, col: number): C | undefined => byCol[r]?.get(col);
    for (let r = 0; r < rows.length; r++) {
      for (const c of rows[r]) {
        if (c.vm === 'cont') { const up = at(r - 1, c.col); if (up && (up.vm === 'restart' || up.vm === 'cont')) c.skip = true; }
      }
    }
    for (let r = 0; r < rows.length; r++) {
      for (const c of rows[r]) {
        if (c.skip) continue;
        let k = r + 1;
        while (k < rows.length && at(k, c.col)?.skip) k++;
        c.rs = k - r;
      }
    }

    const h = o.html;
    h.push(isBorderless(tblPr, this.c.styles) ? '<table class="nob">' : '<table>');
    if (sum > 0) h.push('<colgroup>' + grid.map((g) => `<col style="width:${((g / sum) * 100).toFixed(2)}%">`).join('') + '</colgroup>');
    h.push('<tbody>');
    for (const row of rows) {
      h.push('<tr>');
      for (const c of row) {
        if (c.skip) continue;
        const tcPr = kid(c.tc, 'tcPr');
        const css: string[] = [];
        const fill = wa(kid(tcPr, 'shd'), 'fill');
        const bg = fill && fill !== 'auto' ? hexColor(fill) : null;
        if (bg) css.push('background-color:' + bg);
        const va = val(tcPr, 'vAlign');
        if (va === 'center') css.push('vertical-align:middle');
        else if (va === 'bottom') css.push('vertical-align:bottom');
        const cell = new Out();
        this.blocks(c.tc, cell, depth + 1);
        let inner = this.finish(cell);
        if (cell.blocks === 1 && cell.plain !== null) inner = cell.plain;
        if (!inner || inner === '<p><br></p>') inner = '<br>';
        h.push('<td' + (c.span > 1 ? ` colspan="${c.span}"` : '') + (c.rs > 1 ? ` rowspan="${c.rs}"` : '') + (css.length ? ` style="${css.join(';')}"` : '') + '>' + inner + '</td>');
      }
      h.push('</tr>');
    }
    h.push('</tbody></table>');
    o.blocks += 2;
  }
}

const SIDES = ['top', 'bottom', 'insideH', 'insideV'];

/** Borderless: the table's borders all absent or off; without borders of its own, a style that is not a grid. */
function isBorderless(tblPr: Element | null, styles: StyleTable): boolean {
  const b = kid(tblPr, 'tblBorders');
  const off = (e: Element | null): boolean => !e || /^(nil|none)$/.test(wa(e, 'val') ?? 'nil');
  if (b) return SIDES.every((s) => off(kid(b, s))) && off(kid(b, 'left') ?? kid(b, 'start')) && off(kid(b, 'right') ?? kid(b, 'end'));
  const sid = val(tblPr, 'tblStyle') ?? '';
  if (/grid|table/i.test(sid)) return false;
  const st = styles.byId.get(sid);
  if (st && /grid/.test(st.name)) return false;
  // Some writers draw every border on the cells instead: the first cell tells.
  const tc = firstCell(tblPr?.parentElement ?? null);
  const cb = kid(kid(tc, 'tcPr'), 'tcBorders');
  if (cb) for (let c = cb.firstElementChild; c; c = c.nextElementSibling) if (!off(c)) return false;
  return true;
}

function firstCell(tbl: Element | null): Element | null {
  for (const tr of kids(tbl, 'tr')) { const tc = kid(tr, 'tc'); if (tc) return tc; }
  return null;
}

/** Fills the picture tokens of the HTML. `src` gives each picture's data URL, or null to leave it out.
 *  One picture part may be named any number of times: past the picture budget the rest are left out. */
export function placePictures(html: string, pics: PicRef[], src: (p: PicRef) => string | null): string {
  let spent = 0;
  return html.replace(/\u0000(\d+)\u0000/g, (_, n) => {
    const p = pics[+n];
    const s = p ? src(p) : null;
    if (!s || (spent += s.length) > PICTURE_BUDGET) return '';
    const style = p.w ? `width:${p.w}px;max-width:100%` : 'max-width:100%';
    return `<img src="${s}" alt="" style="${style}"${p.cls ? ` class="${p.cls}"` : ''}>`;
  });
}
