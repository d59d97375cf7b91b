// A run of text with its format, as HTML: the one rendering both Word readers use.
import { fontCSS } from '../../core/edit';
import { escHTML } from './units';

/** A run's format. Sizes in points; colours "#rrggbb". */
export interface RunFmt {
  b?: boolean; i?: boolean; u?: boolean; s?: boolean; caps?: boolean;
  color?: string; sz?: number; font?: string; bg?: string; va?: 'sup' | 'sub';
}

/** Most characters of picture data one opened document may hold (a file can name one picture many times). */
export const PICTURE_BUDGET = 256 * 2 ** 20;

/** The page-break element of the document. */
export const PB = '<div class="pb" contenteditable="false"></div>';

export const fmtKey = (f: RunFmt): string =>
  `${f.b ? 1 : 0}${f.i ? 1 : 0}${f.u ? 1 : 0}${f.s ? 1 : 0}${f.caps ? 1 : 0}|${f.color ?? ''}|${f.sz ?? ''}|${f.font ?? ''}|${f.bg ?? ''}|${f.va ?? ''}`;

export const isBlack = (c: string | undefined): boolean => !c || c.toLowerCase() === '#000000';

/** A run's HTML: `b` (unless the paragraph is bold already), `i`, `u`, `s`, `sup`/`sub`, then a span for the rest. */
export function wrapRun(f: RunFmt, base: RunFmt, inner: string): string {
  let h = inner;
  if (f.b && !base.b) h = '<b>' + h + '</b>';
  if (f.i) h = '<i>' + h + '</i>';
  if (f.u) h = '<u>' + h + '</u>';
  if (f.s) h = '<s>' + h + '</s>';
  if (f.va) h = `<${f.va}>${h}</${f.va}>`;
  const css: string[] = [];
  if (!isBlack(f.color)) css.push('color:' + f.color);
  if (f.sz && f.sz !== base.sz) css.push(`font-size:${f.sz}pt`);
  if (f.font && f.font !== base.font) css.push('font-family:' + fontCSS(f.font));
  if (f.bg) css.push('background-color:' + f.bg);
  if (f.caps) css.push('text-transform:uppercase');
  return css.length ? `<span style="${escHTML(css.join(';'))}">${h}</span>` : h;
}

