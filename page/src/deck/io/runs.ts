// Slide markup as the writer's text runs, and table cells as plain text.
import { normColor } from '../color';

export interface RunOptions {
  bold?: boolean; fontSize?: number; fontFace?: string; italic?: boolean; underline?: { style: 'sng' };
  bullet?: boolean; color?: string; breakLine?: boolean;
}
export interface Run { text: string; options: RunOptions }

interface Ctx { bold?: boolean; size?: number; font?: string; italic?: boolean; u?: boolean; li?: boolean; color?: string }

const BLOCKS = new Set(['DIV', 'P', 'LI', 'UL', 'OL', 'H1', 'H2', 'H3', 'H4', 'H5', 'H6']);

/** Six upper-case hex digits for a CSS colour, or undefined. */
export const hex6 = (v: unknown): string | undefined => normColor(v)?.slice(1).toUpperCase();

const firstFamily = (v: string): string | undefined => v.split(',')[0]?.replace(/["']/g, '').trim() || undefined;

function nextCtx(el: HTMLElement, c: Ctx): Ctx {
  const s = el.style, tag = el.tagName;
  const n: Ctx = { ...c };
  const color = hex6(s.color) ?? (tag === 'FONT' ? hex6(el.getAttribute('color')) : undefined);
  if (color) n.color = color;
  const face = s.fontFamily ? firstFamily(s.fontFamily) : tag === 'FONT' && el.getAttribute('face') ? firstFamily(el.getAttribute('face')!) : undefined;
  if (face) n.font = face;
  const w = s.fontWeight;
  if (tag === 'B' || tag === 'STRONG' || w === 'bold' || w === 'bolder' || (+w >= 600)) n.bold = true;
  else if (w === 'normal' || (w !== '' && +w < 600)) n.bold = false;
  const size = /^([\d.]+)(px|pt)$/.exec(s.fontSize);
  if (size) n.size = Math.round(size[2] === 'px' ? +size[1] * 0.75 : +size[1]);
  if (tag === 'I' || tag === 'EM' || s.fontStyle === 'italic') n.italic = true;
  if (tag === 'U' || /underline/.test(s.textDecoration || s.textDecorationLine || '')) n.u = true;
  if (tag === 'LI') n.li = true;
  return n;
}

/** The runs of a piece of slide markup: depth first, with bold, size, font, italic, underline,
 *  list item and colour inherited; blocks and line breaks end lines. */
export function htmlRuns(markup: string): Run[] {
  const root = document.createElement('template');
  root.innerHTML = markup;
  const runs: Run[] = [];
  const endLine = () => { if (runs.length) runs[runs.length - 1].options.breakLine = true; };
  // An explicit stack instead of recursion: stored markup may nest deeply.
  type Step = { node: Node; ctx: Ctx } | { end: HTMLElement };
  const stack: Step[] = [...Array.from(root.content.childNodes)].reverse().map((node) => ({ node, ctx: {} }));
  while (stack.length) {
    const step = stack.pop()!;
    if ('end' in step) { endLine(); continue; }
    const { node, ctx } = step;
    if (node.nodeType === 3) {
      const text = (node.nodeValue ?? '').replace(/\u200B/g, '');
      if (!text) continue;
      const o: RunOptions = { bold: !!ctx.bold };
      if (ctx.size) o.fontSize = ctx.size;
      if (ctx.font) o.fontFace = ctx.font;
      if (ctx.italic) o.italic = true;
      if (ctx.u) o.underline = { style: 'sng' };
      if (ctx.li) o.bullet = true;
      if (ctx.color) o.color = ctx.color;
      runs.push({ text, options: o });
      continue;
    }
    if (node.nodeType !== 1) continue;
    const el = node as HTMLElement;
    if (el.tagName === 'BR') {
      const last = runs[runs.length - 1];
      if (!last || last.options.breakLine) runs.push({ text: '', options: ctx.li ? { bullet: true } : {} });
      endLine();
      continue;
    }
    const inner = nextCtx(el, ctx);
    const block = BLOCKS.has(el.tagName);
    if (block) { endLine(); stack.push({ end: el }); }
    for (const c of [...Array.from(el.childNodes)].reverse()) stack.push({ node: c, ctx: inner });
  }
  if (runs.length) delete runs[runs.length - 1].options.breakLine;
  return runs.filter((r, i) => r.text || r.options.breakLine || i === runs.length - 1);
}

const ENTITIES: Record<string, string> = { nbsp: ' ', amp: '&', lt: '<', gt: '>', quot: '"', '#39': "'" };

/** A table cell's text: line breaks for <br> and the ends of div, p and li; other markup out. */
export function cellText(markup: string): string {
  return String(markup ?? '')
    .replace(/<br\s*\/?>/gi, '\n')
    .replace(/<\/(div|p|li)\s*>/gi, '\n')
    .replace(/<[^>]*>/g, '')
    .replace(/&(nbsp|amp|lt|gt|quot|#39);/g, (_m, k: string) => ENTITIES[k])
    .replace(/\n+$/, '');
}
