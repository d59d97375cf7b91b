// The style part of a written XLSX: fonts, fills, borders, number formats and cell formats, each entry made once
// (deduplicated by its XML text), plus the differential formats of conditional formats.
import type { NumFmt, Style } from '../engine/model';
import { argb } from './colors';
import { NF_OUT } from './numfmt';
import { esc } from './xml';

const BORDER_NAMES = ['', 'thin', 'medium', 'double', 'thick'] as const;
const V_OUT: Readonly<Record<string, string>> = { top: 'top', middle: 'center', bottom: 'bottom' };

/** A style's identity as text, its keys in a fixed order (cells carry equal styles as separate objects). */
function styleKey(st: Style): string {
  const bo = st.bo;
  return (st.b ? 'b' : '') + (st.i ? 'i' : '') + (st.u ? 'u' : '') + (st.st ? 's' : '') + (st.wr ? 'w' : '') + (st.bd ? 'd' : '')
    + '|' + (st.c ?? '') + '|' + (st.bg ?? '') + '|' + (st.al ?? '') + '|' + (st.va ?? '') + '|' + (st.nf ?? '') + '|' + (st.fs ?? '')
    + '|' + (st.ff ?? '') + '|' + (bo ? `${bo.t ?? 0}${bo.b ?? 0}${bo.l ?? 0}${bo.r ?? 0}` : '');
}

/** A list of XML entries numbered in order of first use. */
class Entries {
  readonly list: string[] = [];
  private readonly ids = new Map<string, number>();
  constructor(fixed: string[] = []) { for (const x of fixed) this.id(x); }
  id(xml: string): number {
    let n = this.ids.get(xml);
    if (n === undefined) { n = this.list.length; this.ids.set(xml, n); this.list.push(xml); }
    return n;
  }
}

export class StyleBook {
  private readonly fonts = new Entries(['<font><sz val="11"/><name val="Calibri"/><family val="2"/></font>']);
  private readonly fills = new Entries(['<fill><patternFill patternType="none"/></fill>', '<fill><patternFill patternType="gray125"/></fill>']);
  private readonly borders = new Entries(['<border><left/><right/><top/><bottom/><diagonal/></border>']);
  private readonly xfs = new Entries(['<xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/>']);
  private readonly dxfs = new Entries();
  private readonly codes = new Map<string, number>();
  private readonly byStyle = new Map<string, number>();

  private numFmt(nf: NumFmt | undefined): number {
    if (!nf) return 0;
    const out = NF_OUT[nf];
    if (typeof out === 'number') return out;
    let id = this.codes.get(out);
    if (id === undefined) { id = 164 + this.codes.size; this.codes.set(out, id); }
    return id;
  }

  /** The cell-format index of a cell's style (0 for none). */
  xf(st: Style | undefined): number {
    if (!st) return 0;
    const key = styleKey(st);
    const had = this.byStyle.get(key);
    if (had !== undefined) return had;
    const font = '<font>' + (st.b ? '<b/>' : '') + (st.i ? '<i/>' : '') + (st.st ? '<strike/>' : '') + (st.u ? '<u/>' : '')
      + `<sz val="${st.fs ?? 11}"/>` + (st.c ? `<color rgb="${argb(st.c)}"/>` : '') + `<name val="${esc(st.ff ?? 'Calibri')}"/></font>`;
    const plainFont = !(st.b || st.i || st.st || st.u || st.c || st.ff) && (st.fs === undefined || st.fs === 11);
    const fontId = plainFont ? 0 : this.fonts.id(font);
    const fillId = st.bg ? this.fills.id(`<fill><patternFill patternType="solid"><fgColor rgb="${argb(st.bg)}"/><bgColor indexed="64"/></patternFill></fill>`) : 0;
    const bo = st.bo ?? (st.bd ? { t: 1, b: 1, l: 1, r: 1 } as const : undefined);
    let borderId = 0;
    if (bo) {
      const side = (name: string, w: number | undefined) => (w ? `<${name} style="${BORDER_NAMES[w]}"><color auto="1"/></${name}>` : `<${name}/>`);
      borderId = this.borders.id('<border>' + side('left', bo.l) + side('right', bo.r) + side('top', bo.t) + side('bottom', bo.b) + '<diagonal/></border>');
    }
    const numFmtId = this.numFmt(st.nf);
    const al = st.al || st.va || st.wr
      ? '<alignment' + (st.al ? ` horizontal="${st.al}"` : '') + (st.va ? ` vertical="${V_OUT[st.va]}"` : '') + (st.wr ? ' wrapText="1"' : '') + '/>'
      : '';
    const xf = `<xf numFmtId="${numFmtId}" fontId="${fontId}" fillId="${fillId}" borderId="${borderId}" xfId="0"`
      + (numFmtId ? ' applyNumberFormat="1"' : '') + ' applyFont="1"' + (fillId ? ' applyFill="1"' : '') + (borderId ? ' applyBorder="1"' : '')
      + (al ? ` applyAlignment="1">${al}</xf>` : '/>');
    const id = this.xfs.id(xf);
    this.byStyle.set(key, id);
    return id;
  }

  /** The differential-format index of a conditional format's look, or undefined when it sets nothing. */
  dxf(look: { bg?: string; c?: string; b?: 1 } | undefined): number | undefined {
    if (!look || !(look.bg || look.c || look.b)) return undefined;
    const font = look.b || look.c ? '<font>' + (look.b ? '<b/>' : '') + (look.c ? `<color rgb="${argb(look.c)}"/>` : '') + '</font>' : '';
    const fill = look.bg ? `<fill><patternFill patternType="solid"><fgColor rgb="${argb(look.bg)}"/><bgColor rgb="${argb(look.bg)}"/></patternFill></fill>` : '';
    return this.dxfs.id(`<dxf>${font}${fill}</dxf>`);
  }

  /** The style part. */
  xml(): string {
    const list = (tag: string, e: Entries) => `<${tag} count="${e.list.length}">${e.list.join('')}</${tag}>`;
    const codes = [...this.codes].map(([code, id]) => `<numFmt numFmtId="${id}" formatCode="${esc(code)}"/>`);
    return '<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
      + (codes.length ? `<numFmts count="${codes.length}">${codes.join('')}</numFmts>` : '')
      + list('fonts', this.fonts) + list('fills', this.fills) + list('borders', this.borders)
      + '<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>'
      + list('cellXfs', this.xfs)
      + '<cellStyles count="1"><cellStyle name="Normal" xfId="0" builtinId="0"/></cellStyles>'
      + (this.dxfs.list.length ? list('dxfs', this.dxfs) : '')
      + '</styleSheet>';
  }
}
