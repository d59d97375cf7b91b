// Format painter: capture the format at the cursor, apply it to the next selection made with the mouse.

import { toast } from '../core/ui';
import { ED, pageRange, restoreSel, docChanged, updDocTb } from './editor';
import { setFontSize } from './commands';
import { fontCSS } from '../core/edit';

interface Captured { b: boolean; i: boolean; u: boolean; s: boolean; color: string; bg: string; font: string; pt: number }
let cap: Captured | null = null;

export const painterOn = (): boolean => cap !== null;

const STYLES: [keyof Captured, string][] = [['b', 'bold'], ['i', 'italic'], ['u', 'underline'], ['s', 'strikeThrough']];

/** First press captures; a second press cancels. */
export function painter(): void {
  if (cap) { cancelPainter(); return; }
  restoreSel();
  const r = pageRange();
  const n = r && (r.startContainer.nodeType === 1 ? r.startContainer as Element : r.startContainer.parentElement);
  if (!r || !n) { toast('Letakkan kursor di teks yang formatnya mau disalin'); return; }
  const cs = getComputedStyle(n);
  let bg = '';
  for (let e: Element | null = n; e && e !== ED.page; e = e.parentElement) {
    const c = getComputedStyle(e).backgroundColor;
    if (c && c !== 'transparent' && !/rgba\(.*,\s*0\)$/.test(c)) { bg = c; break; }
  }
  const q = (cmd: string) => document.queryCommandState(cmd);
  cap = {
    b: q('bold'), i: q('italic'), u: q('underline'), s: q('strikeThrough'),
    color: cs.color, bg,
    font: (cs.fontFamily.split(',')[0] || '').trim().replace(/^["']|["']$/g, ''),
    pt: Math.round(parseFloat(cs.fontSize) * 0.75 * 2) / 2,
  };
  ED.page?.closest('.doctool')?.classList.add('painting');
  updDocTb();
  toast('Kuas format aktif: pilih (sorot) teks tujuan', 2500);
}

export function cancelPainter(): void {
  cap = null;
  ED.page?.closest('.doctool')?.classList.remove('painting');
  updDocTb();
}

/** Mouse released in the page: apply to a non-empty selection. */
export function painterMouseUp(): void {
  if (!cap) return;
  const r = pageRange();
  if (!r || r.collapsed || !r.toString()) return;
  const c = cap;
  document.execCommand('removeFormat');
  document.execCommand('styleWithCSS', false, 'true');
  for (const [k, cmd] of STYLES) if (document.queryCommandState(cmd) !== c[k]) document.execCommand(cmd);
  document.execCommand('foreColor', false, c.color);
  if (c.bg) document.execCommand('hiliteColor', false, c.bg);
  if (c.font) document.execCommand('fontName', false, fontCSS(c.font));
  setFontSize(c.pt);
  cancelPainter();
  docChanged();
  toast('Format diterapkan', 1200);
}
