// The DOCX writer: walks the live document page and reads each element's rendered, computed style, so every
// kind of markup the editing commands made (style spans, b, font, inherited styles) comes out the same.
import JSZip from 'jszip';
import { paperMM, type PageSetup } from '../paper';
import { tblGrid } from '../table';
import { fromDataURL } from '../../core/io/bytes';
import {
  xmlEsc, rgbHex, lengthTwips, halfPoints, olFormat, numberingXML, stylesXML, relsXML, ROOT_RELS, contentTypesXML, coreXML,
  hfParts, sectPrXML, decoDrawing, inlinePicture, XML_DECL, NS_MAIN, type ListDef, type RelDef,
} from './docx-parts';
import { LINE_UNIT, lineUnit } from './units';

const BLOCK = new Set(['P', 'DIV', 'H1', 'H2', 'H3', 'H4', 'H5', 'H6', 'BLOCKQUOTE', 'PRE', 'UL', 'OL', 'LI', 'TABLE', 'HR', 'SECTION', 'ARTICLE', 'HEADER', 'FOOTER', 'FIGURE', 'ADDRESS']);
const PAGE_INK = '1D1D1F';
const STYLE_OF: Record<string, string> = { H1: 'Heading1', H2: 'Heading2', H3: 'Heading3', H4: 'Heading3', H5: 'Heading3', H6: 'Heading3', PRE: 'Code' };
const PICTURE_TYPES: Record<string, string> = { 'image/png': 'png', 'image/jpeg': 'jpg', 'image/gif': 'gif' };
const EMPTY_P = '<w:p/>';

const isBlock = (n: Node): n is HTMLElement => n.nodeType === 1 && BLOCK.has((n as Element).tagName);
const isPB = (e: Element): boolean => e.tagName === 'DIV' && e.classList.contains('pb');

/** The whole writing of one document: page, relationships, media, lists. */
class Writer {
  readonly rels: RelDef[] = [];
  readonly media: [string, Uint8Array][] = [];
  readonly lists: ListDef[] = [];
  private pics = 0;
  private readonly rpr = new Map<Element, string>();
  private readonly pageLeft: number;
  private readonly scale: number;
  private readonly textW: number;

  constructor(readonly page: HTMLElement, readonly ps: PageSetup) {
    // Rendered sizes are divided by the zoom of the paper, found from the page's layout width.
    const r = page.getBoundingClientRect();
    const cs = getComputedStyle(page);
    const px = (v: string) => parseFloat(v) || 0;
    const layoutW = px(cs.width) + (cs.boxSizing === 'border-box' ? 0 : px(cs.paddingLeft) + px(cs.paddingRight) + px(cs.borderLeftWidth) + px(cs.borderRightWidth));
    this.scale = layoutW > 0 && r.width > 0 ? r.width / layoutW : 1;
    this.pageLeft = r.left / this.scale + px(cs.borderLeftWidth) + px(cs.paddingLeft);
    const [w] = paperMM(ps);
    this.textW = Math.round((w - ps.ml - ps.mr) * 56.7);
  }

  private rel(type: RelDef['type'], target: string, external = false): string {
    const id = 'rId' + (101 + this.rels.length);
    this.rels.push({ id, type, target, external });
    return id;
  }

  // ---- blocks -------------------------------------------------------------------------------

  /** The children of a container: gathered inline content becomes a paragraph, blocks their own XML. */
  blocks(container: HTMLElement, cell: boolean): string[] {
    const out: string[] = [];
    let inline: Node[] = [];
    const flush = (): void => {
      if (inline.some((n) => n.nodeType === 1 || /[^ \t\n\r\f\u200b]/.test(n.nodeValue ?? ''))) out.push(this.para(container, inline, cell));
      inline = [];
    };
    for (let n = container.firstChild; n; n = n.nextSibling) {
      if (n.nodeType === 3) { inline.push(n); continue; }
      if (n.nodeType !== 1) continue;
      if (!isBlock(n)) { inline.push(n); continue; }
      flush();
      this.block(n, cell, out);
    }
    flush();
    return out;
  }

  private block(e: HTMLElement, cell: boolean, out: string[]): void {
    if (isPB(e)) { out.push('<w:p><w:r><w:br w:type="page"/></w:r></w:p>'); return; }
    if (e.classList.contains('toc')) { this.toc(e, out); return; }
    switch (e.tagName) {
      case 'TABLE':
        out.push(this.table(e as HTMLTableElement));
        if (!cell) out.push('<w:p><w:pPr><w:spacing w:after="0"/></w:pPr></w:p>');
        return;
      case 'UL': case 'OL': this.list(e, 0, cell, out); return;
      case 'HR': out.push('<w:p><w:pPr><w:pBdr><w:bottom w:val="single" w:sz="6" w:space="1" w:color="999999"/></w:pBdr></w:pPr></w:p>'); return;
    }
    const hasBlock = Array.from(e.children).some((c) => BLOCK.has(c.tagName));
    if (hasBlock) for (const x of this.blocks(e, cell)) out.push(x);
    else out.push(this.para(e, Array.from(e.childNodes), cell));
  }

  private toc(e: HTMLElement, out: string[]): void {
    for (const p of Array.from(e.querySelectorAll('p'))) {
      const text = xmlEsc((p.textContent ?? '').replace(/\s+/g, ' ').trim());
      if (p.classList.contains('tt')) {
        out.push(`<w:p><w:pPr><w:spacing w:after="60"/></w:pPr><w:r><w:rPr><w:b/><w:sz w:val="28"/><w:szCs w:val="28"/></w:rPr><w:t xml:space="preserve">${text}</w:t></w:r></w:p>`);
      } else {
        const lvl = p.classList.contains('t3') ? 3 : p.classList.contains('t2') ? 2 : 1;
        out.push(`<w:p><w:pPr><w:spacing w:after="60"/>${lvl > 1 ? `<w:ind w:left="${(lvl - 1) * 360}"/>` : ''}</w:pPr><w:r><w:t xml:space="preserve">${text}</w:t></w:r></w:p>`);
      }
    }
  }

  // ---- paragraphs ---------------------------------------------------------------------------

  /** One paragraph from `nodes`, its properties from the block `el`. */
  private para(el: HTMLElement, nodes: Node[], cell: boolean, numPr = ''): string {
    const pre = el.tagName === 'PRE' || !!el.closest('pre');
    const runs = this.runs(nodes, pre);
    return '<w:p>' + this.pPr(el, cell, numPr) + runs + '</w:p>';
  }

  private pPr(el: HTMLElement, cell: boolean, numPr: string): string {
    const isPage = el === this.page;
    let style = isPage ? '' : STYLE_OF[el.tagName] ?? '';
    if (!style && !isPage) {
      const q = el.closest('blockquote');
      if (q && this.page.contains(q) && !q.hasAttribute('style')) style = 'Quote';
    }
    let xml = style ? `<w:pStyle w:val="${style}"/>` : '';
    xml += numPr;
    // Spacing: a cell paragraph without its own space below is tight; else the element's own margins.
    const mb = el.style?.marginBottom ?? '', mt = el.style?.marginTop ?? '';
    const sp: string[] = [];
    if (cell && !mb) sp.push('w:before="0"', 'w:after="0"');
    else {
      const t = lengthTwips(mt), b = lengthTwips(mb);
      if (t !== null && t > 0) sp.push(`w:before="${t}"`);
      if (b !== null && b >= 0) sp.push(`w:after="${b}"`);
    }
    // Automatic spacing counts in single lines of the paragraph's font; in a font whose single line is
    // not the calibration's, even the editor's default spacing is written so it reads back the same.
    const font = (getComputedStyle(el).fontFamily.split(',')[0] ?? '').replace(/["']/g, '').trim();
    const unit = lineUnit(font);
    const lh = this.lineFactor(el) ?? (unit !== LINE_UNIT ? computedLineFactor(el) : null);
    if (lh) sp.push(`w:line="${Math.round(lh * unit)}"`, 'w:lineRule="auto"');
    if (sp.length) xml += `<w:spacing ${sp.join(' ')}/>`;
    const ti = el.style?.textIndent ? lengthTwips(el.style.textIndent) : null;
    if (ti !== null && ti !== 0) xml += ti > 0 ? `<w:ind w:firstLine="${ti}"/>` : `<w:ind w:hanging="${-ti}"/>`;
    else if (!numPr && !cell && !isPage && style !== 'Quote') {
      const left = el.getBoundingClientRect().left / this.scale - this.pageLeft;
      if (left > 4) xml += `<w:ind w:left="${Math.round(left * 15)}"/>`;
    }
    const al = getComputedStyle(el).textAlign;
    const jc = al === 'center' ? 'center' : al === 'right' || al === 'end' ? 'right' : al === 'justify' ? 'both' : '';
    if (jc) xml += `<w:jc w:val="${jc}"/>`;
    return xml ? '<w:pPr>' + xml + '</w:pPr>' : '';
  }

  /** A plain positive line-height factor on the block or a block around it (inside the page). */
  private lineFactor(el: HTMLElement): number | null {
    for (let e: HTMLElement | null = el; e && e !== this.page.parentElement; e = e.parentElement) {
      const v = e.style?.lineHeight;
      if (v && /^[\d.]+$/.test(v) && +v > 0) return +v;
      if (e === this.page) break;
    }
    return null;
  }

  // ---- runs ---------------------------------------------------------------------------------

  private runs(nodes: Node[], pre: boolean): string {
    const out: string[] = [];
    const st = { space: true };
    for (const n of nodes) this.inl(n, pre, out, st);
    // A paragraph holding only a line break is empty; a trailing line break is dropped.
    while (out.length && out[out.length - 1] === BR) out.pop();
    return out.join('');
  }

  private inl(n: Node, pre: boolean, out: string[], st: { space: boolean }): void {
    if (n.nodeType === 3) {
      let t = n.nodeValue ?? '';
      if (pre) {
        const lines = t.split('\n');
        lines.forEach((line, i) => {
          if (i) out.push(BR);
          if (line) out.push(this.textRun(n.parentElement!, line));
        });
        return;
      }
      t = t.replace(/[ \t\n\r\f\u200b]+/g, ' ');
      if (st.space && t.startsWith(' ')) t = t.slice(1);
      if (!t) return;
      st.space = t.endsWith(' ');
      out.push(this.textRun(n.parentElement!, t));
      return;
    }
    if (n.nodeType !== 1) return;
    const e = n as HTMLElement;
    switch (e.tagName) {
      case 'BR': out.push(BR); st.space = true; return;
      case 'IMG': { const r = this.picture(e as HTMLImageElement); if (r) out.push(r); return; }
      case 'A': {
        const href = (e.getAttribute('href') ?? '').trim();
        const inner: string[] = [];
        for (let c = e.firstChild; c; c = c.nextSibling) this.inl(c, pre, inner, st);
        if (href && !/^(javascript|#)/i.test(href.replace(/\s+/g, ''))) {
          out.push(`<w:hyperlink r:id="${this.rel('hyperlink', href, true)}">${inner.join('')}</w:hyperlink>`);
        } else for (const x of inner) out.push(x);
        return;
      }
      case 'UL': case 'OL': return; // nested lists are written after their item
    }
    if (isBlock(e) && out.length && out[out.length - 1] !== BR) { out.push(BR); st.space = true; }
    for (let c = e.firstChild; c; c = c.nextSibling) this.inl(c, pre, out, st);
  }

  private textRun(parent: Element, text: string): string {
    return `<w:r>${this.runPr(parent)}<w:t xml:space="preserve">${xmlEsc(text)}</w:t></w:r>`;
  }

  /** Run properties from the computed style of the element holding the text. */
  private runPr(el: Element): string {
    const hit = this.rpr.get(el);
    if (hit !== undefined) return hit;
    const cs = getComputedStyle(el);
    let strike = false, under = false, sub = false, sup = false, bg: string | null = null;
    let size = parseFloat(cs.fontSize) || 16;
    for (let a: Element | null = el; a && a !== this.page; a = a.parentElement) {
      const tag = a.tagName;
      const ad = a === el ? cs : getComputedStyle(a);
      const deco = ad.textDecorationLine || ad.textDecoration || '';
      if (tag === 'S' || tag === 'STRIKE' || tag === 'DEL' || deco.includes('line-through')) strike = true;
      if (tag === 'U' || deco.includes('underline')) under = true;
      if (tag === 'SUB' || tag === 'SUP') {
        if (tag === 'SUB') sub = true; else sup = true;
        // The script is drawn smaller than the text it belongs to; Word wants the text's size.
        const around = a.parentElement ? parseFloat(getComputedStyle(a.parentElement).fontSize) : NaN;
        if (around > 0) size = around;
      }
      if (isBlock(a) || tag === 'TD' || tag === 'TH') break;
      if (!bg) bg = rgbHex(ad.backgroundColor);
    }
    const font = (cs.fontFamily.split(',')[0] ?? '').replace(/["']/g, '').trim();
    const w = cs.fontWeight;
    let x = '';
    if (font) x += `<w:rFonts w:ascii="${xmlEsc(font)}" w:hAnsi="${xmlEsc(font)}" w:cs="${xmlEsc(font)}"/>`;
    if (w === 'bold' || +w >= 600) x += '<w:b/>';
    if (cs.fontStyle === 'italic' || cs.fontStyle.startsWith('oblique')) x += '<w:i/>';
    if (cs.textTransform === 'uppercase') x += '<w:caps/>';
    if (strike) x += '<w:strike/>';
    const color = rgbHex(cs.color);
    if (color && color !== PAGE_INK) x += `<w:color w:val="${color}"/>`;
    const hp = halfPoints(size, false);
    x += `<w:sz w:val="${hp}"/><w:szCs w:val="${hp}"/>`;
    if (under) x += '<w:u w:val="single"/>';
    if (bg) x += `<w:shd w:val="clear" w:color="auto" w:fill="${bg}"/>`;
    if (sub || sup) x += `<w:vertAlign w:val="${sup ? 'superscript' : 'subscript'}"/>`;
    const out = '<w:rPr>' + x + '</w:rPr>';
    this.rpr.set(el, out);
    return out;
  }

  /** An inline picture: PNG, JPEG and GIF data as they are; other pictures redrawn as PNG; else left out. */
  private picture(img: HTMLImageElement): string | null {
    let data = fromDataURL(img.getAttribute('src') ?? '');
    if (!data || !PICTURE_TYPES[data.mime]) {
      try {
        const cv = document.createElement('canvas');
        cv.width = img.naturalWidth; cv.height = img.naturalHeight;
        const ctx = cv.getContext('2d');
        if (!ctx || !cv.width || !cv.height) return null;
        ctx.drawImage(img, 0, 0);
        data = fromDataURL(cv.toDataURL('image/png'));
      } catch {
        return null;
      }
      if (!data || data.mime !== 'image/png') return null;
    }
    const k = ++this.pics;
    const file = `image${k}.${PICTURE_TYPES[data.mime]}`;
    this.media.push(['word/media/' + file, data.bytes]);
    const rid = this.rel('image', 'media/' + file);
    const r = img.getBoundingClientRect();
    let w = r.width / this.scale, h = r.height / this.scale;
    if (!(w > 0 && h > 0)) { w = img.naturalWidth; h = img.naturalHeight; }
    if (!(w > 0 && h > 0)) { w = 300; h = 200; }
    if (w > 604) { h = (h * 604) / w; w = 604; }
    return inlinePicture(k, file, rid, w, h);
  }

  // ---- lists ----------------------------------------------------------------------------------

  private list(l: HTMLElement, level: number, cell: boolean, out: string[]): void {
    const type = l.style.listStyleType;
    let numId = 1;
    if (l.tagName === 'OL') {
      this.lists.push({ fmt: olFormat(type), start: Math.max(0, parseInt(l.getAttribute('start') ?? '1', 10) || 1) });
      numId = 2 + this.lists.length;
    } else if (type === 'circle' || type === 'square') {
      this.lists.push({ bullet: type === 'circle' ? '◦' : '▪' });
      numId = 2 + this.lists.length;
    }
    const lvl = Math.min(8, level);
    for (const li of Array.from(l.children)) {
      if (li.tagName === 'UL' || li.tagName === 'OL') { this.list(li as HTMLElement, level + 1, cell, out); continue; }
      if (li.tagName !== 'LI') continue;
      const numPr = `<w:numPr><w:ilvl w:val="${lvl}"/><w:numId w:val="${numId}"/></w:numPr>`;
      out.push(this.para(li as HTMLElement, Array.from(li.childNodes), cell, numPr));
      for (const sub of Array.from(li.children)) if (sub.tagName === 'UL' || sub.tagName === 'OL') this.list(sub as HTMLElement, level + 1, cell, out);
    }
  }

  // ---- tables ---------------------------------------------------------------------------------

  table(t: HTMLTableElement): string {
    const g = tblGrid(t);
    const n = Math.max(1, g.ncol);
    const px: (number | null)[] = Array.from({ length: n }, () => null);
    for (const [cell, p] of g.pos) if (p.cs === 1 && px[p.c] === null) px[p.c] = cell.getBoundingClientRect().width / this.scale;
    const known = px.filter((v): v is number => v !== null && v > 0);
    const avg = known.length ? known.reduce((a, b) => a + b, 0) / known.length : 1;
    const widths0 = px.map((v) => (v && v > 0 ? v : avg));
    const total = widths0.reduce((a, b) => a + b, 0) || 1;
    const cols = widths0.map((v) => Math.max(200, Math.round((v / total) * this.textW)));
    const nob = t.classList.contains('nob');
    const side = (s: string) => (nob ? `<w:${s} w:val="nil"/>` : `<w:${s} w:val="single" w:sz="4" w:space="0" w:color="9A9A9A"/>`);
    let x = '<w:tbl><w:tblPr>' + `<w:tblW w:w="${this.textW}" w:type="dxa"/>`
      + '<w:tblBorders>' + ['top', 'left', 'bottom', 'right', 'insideH', 'insideV'].map(side).join('') + '</w:tblBorders>'
      + '<w:tblLayout w:type="fixed"/><w:tblCellMar><w:top w:w="60" w:type="dxa"/><w:left w:w="110" w:type="dxa"/><w:bottom w:w="60" w:type="dxa"/><w:right w:w="110" w:type="dxa"/></w:tblCellMar>'
      + '</w:tblPr><w:tblGrid>' + cols.map((w) => `<w:gridCol w:w="${w}"/>`).join('') + '</w:tblGrid>';
    const span = (c: number, cs: number) => cols.slice(c, c + cs).reduce((a, b) => a + b, 0);
    g.rows.forEach((tr, r) => {
      x += '<w:tr>';
      if (r === 0 && tr.cells[0]?.tagName === 'TH') x += '<w:trPr><w:tblHeader/></w:trPr>';
      for (let c = 0; c < n;) {
        const cell = g.at[r]?.[c];
        const p = cell ? g.pos.get(cell)! : null;
        if (!cell || !p) { x += `<w:tc><w:tcPr><w:tcW w:w="${cols[c]}" w:type="dxa"/></w:tcPr>${EMPTY_P}</w:tc>`; c++; continue; }
        const cs = Math.min(p.cs, n - p.c);
        const gs = cs > 1 ? `<w:gridSpan w:val="${cs}"/>` : '';
        if (p.r < r) {
          x += `<w:tc><w:tcPr><w:tcW w:w="${span(c, cs)}" w:type="dxa"/>${gs}<w:vMerge/></w:tcPr>${EMPTY_P}</w:tc>`;
        } else {
          const ccs = getComputedStyle(cell);
          const bg = rgbHex(ccs.backgroundColor);
          const va = ccs.verticalAlign === 'middle' ? 'center' : ccs.verticalAlign === 'bottom' ? 'bottom' : '';
          const body = this.blocks(cell, true);
          if (!body.length || body[body.length - 1].startsWith('<w:tbl>')) body.push(EMPTY_P);
          x += `<w:tc><w:tcPr><w:tcW w:w="${span(c, cs)}" w:type="dxa"/>${gs}${p.rs > 1 ? '<w:vMerge w:val="restart"/>' : ''}`
            + (bg ? `<w:shd w:val="clear" w:color="auto" w:fill="${bg}"/>` : '') + (va ? `<w:vAlign w:val="${va}"/>` : '')
            + '</w:tcPr>' + body.join('') + '</w:tc>';
        }
        c += cs;
      }
      x += '</w:tr>';
    });
    return x + '</w:tbl>';
  }

  // ---- package --------------------------------------------------------------------------------

  async package(title: string): Promise<Uint8Array> {
    // Sizes are read from the layout: pictures still decoding would measure as nothing.
    await Promise.all(Array.from(this.page.querySelectorAll('img'), (i) => (i.complete ? null : i.decode().catch(() => {}))));
    const body = this.blocks(this.page, false);
    if (!body.length) body.push(EMPTY_P);
    const ps = this.ps;
    // Decorations: their pictures, and the drawings placed in each header part.
    const deco: { file: string; bytes: Uint8Array; d: NonNullable<PageSetup['deco']>[number] }[] = [];
    for (const d of ps.deco ?? []) {
      const data = fromDataURL(d.src);
      const ext = data && PICTURE_TYPES[data.mime];
      if (!data || !ext) continue;
      deco.push({ file: `hias${deco.length + 1}.${ext}`, bytes: data.bytes, d });
    }
    const decoRuns = deco.map((e, i) => decoDrawing(e.d, i, 'rIdH' + (i + 1), e.file)).join('');
    const parts = hfParts(ps, decoRuns);
    const refs: { hdr?: string; ftr?: string; hdr1?: string; ftr1?: string } = {};
    for (const p of parts) {
      const id = this.rel(p.name.startsWith('header') ? 'header' : 'footer', p.name);
      const key = ({ 'header1.xml': 'hdr', 'footer1.xml': 'ftr', 'header2.xml': 'hdr1', 'footer2.xml': 'ftr1' } as const)[p.name];
      refs[key] = id;
    }
    const z = new JSZip();
    z.file('[Content_Types].xml', contentTypesXML(parts.map((p) => p.name)));
    z.file('_rels/.rels', ROOT_RELS);
    z.file('docProps/core.xml', coreXML(title, new Date()));
    z.file('word/document.xml', XML_DECL + `<w:document ${NS_MAIN}><w:body>` + body.join('') + sectPrXML(ps, refs) + '</w:body></w:document>');
    z.file('word/styles.xml', stylesXML());
    z.file('word/numbering.xml', numberingXML(this.lists));
    z.file('word/_rels/document.xml.rels', relsXML([{ id: 'rId1', type: 'styles', target: 'styles.xml' }, { id: 'rId2', type: 'numbering', target: 'numbering.xml' }, ...this.rels]));
    for (const [name, bytes] of this.media) z.file(name, bytes);
    for (const p of parts) {
      z.file('word/' + p.name, p.xml);
      if (deco.length && p.name.startsWith('header')) {
        z.file(`word/_rels/${p.name}.rels`, relsXML(deco.map((e, i) => ({ id: 'rIdH' + (i + 1), type: 'image' as const, target: 'media/' + e.file }))));
      }
    }
    for (const e of deco) z.file('word/media/' + e.file, e.bytes);
    return z.generateAsync({ type: 'uint8array', compression: 'STORE' });
  }
}

const BR = '<w:r><w:br/></w:r>';

/** Builds the DOCX of the live document page with its page setup and title. */
export function buildDocx(page: HTMLElement, ps: PageSetup, title: string): Promise<Uint8Array> {
  return new Writer(page, ps).package(title);
}

/** The line-height of a block as a factor of its font size, from its computed style (null for "normal"). */
function computedLineFactor(el: HTMLElement): number | null {
  const cs = getComputedStyle(el);
  const lh = parseFloat(cs.lineHeight), fs = parseFloat(cs.fontSize);
  return cs.lineHeight.endsWith('px') && lh > 0 && fs > 0 ? Math.round((lh / fs) * 100) / 100 : null;
}
