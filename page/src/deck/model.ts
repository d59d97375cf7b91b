// The deck's data: element and slide types, the fixed slide size, the built-in themes, layouts,
// animations and transitions, the element factories and the deck's limits. No DOM here.
import type { DeckData, Element, Slide } from '../core/state';
import { uid } from '../core/util';

/** Every slide is 960 × 540 slide pixels. */
export const SW = 960;
export const SH = 540;

/** Limits refused with a toast naming them (and cut to by the cleaning of stored decks). */
export const MAX_SLIDES = 500;
export const MAX_ELS = 300;
export const MAX_ROWS = 50;
export const MAX_COLS = 20;
/** A picture file larger than this is refused before it is read. */
export const MAX_PICTURE_MB = 20;

export type ElType = 'text' | 'shape' | 'line' | 'img' | 'tbl';
export type AnimKey = 'appear' | 'fade' | 'flyB' | 'flyL' | 'zoom' | 'wipe';
export type TransKey = 'fade' | 'push' | 'wipe' | 'zoom' | 'cover';

/** One element of a slide; which fields apply depends on `t`. */
export interface El extends Element {
  t: ElType;
  x: number; y: number; w: number; h: number;
  rot?: number; op?: number; sh?: 1; ln?: string; lw?: number; ld?: 'dash' | 'dot'; an?: { t: AnimKey; o: number };
  // text box and shape
  html?: string; fs?: number; b?: 0 | 1; al?: string; ph?: string; ff?: string; nw?: 1; va?: 'top' | 'middle' | 'bottom';
  lh?: number; fill?: string | null; c?: string; shape?: string; nf?: 1;
  // line
  ae?: 0 | 1; as?: 0 | 1;
  // picture: `m` names its entry in the deck's media table (`src` only on the way in)
  m?: string; src?: string; fit?: 'cover' | 'fill'; fh?: 1; rad?: number;
  // table
  cells?: string[][]; hdr?: 0 | 1; band?: 0 | 1;
}

export interface DSlide extends Slide { els: El[] }
export interface Footer { num: 0 | 1; date: 0 | 1; txt: string; skip1: 0 | 1; [k: string]: unknown }
/** The deck: the core's deck data with typed slides, the footer and the media table (id → data URL). */
export interface Deck extends DeckData { slides: DSlide[]; ft?: Footer; media?: Record<string, string> }

export interface Theme { name: string; bg: string; ink: string; acc: string; font: string }
const SANS = '"Segoe UI", Roboto, "Helvetica Neue", Arial, sans-serif';
const SERIF = 'Georgia, "Times New Roman", serif';
export const THEMES: readonly Theme[] = [
  { name: 'Kertas', bg: '#ffffff', ink: '#1f2328', acc: '#c24e28', font: SANS },
  { name: 'Laut', bg: '#0f4c5c', ink: '#ffffff', acc: '#f6c85f', font: SANS },
  { name: 'Malam', bg: '#16191f', ink: '#f1f2f4', acc: '#f2a33a', font: SANS },
  { name: 'Pasir', bg: '#f3e9d6', ink: '#2d2218', acc: '#b0442a', font: SERIF },
  { name: 'Hutan', bg: '#1e3a2b', ink: '#f4f1e6', acc: '#e9b44c', font: SERIF },
  { name: 'Biru', bg: '#eef3fb', ink: '#14213d', acc: '#2f5ec4', font: SANS },
  { name: 'Ungu', bg: '#2b1d4e', ink: '#f4f0ff', acc: '#f0a6ca', font: '"Trebuchet MS", "DejaVu Sans", sans-serif' },
  { name: 'Korporat', bg: '#ffffff', ink: '#0b2545', acc: '#13315c', font: 'Calibri, Carlito, sans-serif' },
  { name: 'Hijau Daun', bg: '#f1f8ef', ink: '#1b3a1b', acc: '#3c8d2f', font: 'Verdana, "DejaVu Sans", sans-serif' },
  { name: 'Bata', bg: '#fbf5f0', ink: '#3b1f17', acc: '#b5452e', font: 'Cambria, Caladea, Georgia, serif' },
  { name: 'Abu Modern', bg: '#e9ecef', ink: '#212529', acc: '#e63946', font: 'Arial, "Liberation Sans", sans-serif' },
  { name: 'Emas', bg: '#111111', ink: '#f5f1e6', acc: '#d4af37', font: SERIF },
  { name: 'Sekolah', bg: '#fffbea', ink: '#22313f', acc: '#1f7a8c', font: '"Comic Sans MS", "Comic Neue", sans-serif' },
];
/** The theme of a deck; out-of-range indexes read as the nearest theme. */
export const themeOf = (d: { theme?: number }): Theme => THEMES[Math.min(THEMES.length - 1, Math.max(0, Math.round(Number(d.theme) || 0)))];

export const ANIMS: readonly (readonly [AnimKey, string])[] = [
  ['appear', 'Muncul'], ['fade', 'Pudar'], ['flyB', 'Terbang dari bawah'], ['flyL', 'Terbang dari kiri'], ['zoom', 'Perbesar'], ['wipe', 'Sapuan'],
];
export const TRANSITIONS: readonly (readonly [TransKey | '', string])[] = [
  ['', 'Tanpa transisi'], ['fade', 'Pudar'], ['push', 'Dorong'], ['wipe', 'Sapuan'], ['zoom', 'Perbesar'], ['cover', 'Tutup'],
];
export const ANIM_KEYS = ANIMS.map(([k]) => k);
export const TRANS_KEYS = TRANSITIONS.map(([k]) => k).filter((k): k is TransKey => !!k);
export const animName = (k: string): string => ANIMS.find(([x]) => x === k)?.[1] ?? '';
export const transName = (k: string | undefined): string => TRANSITIONS.find(([x]) => x === (k || ''))?.[1] ?? '';

/** Style keys copied by the format painter. */
export const STYLE_KEYS = ['fill', 'nf', 'c', 'fs', 'ff', 'b', 'al', 'va', 'ln', 'lw', 'ld', 'sh', 'op', 'lh'] as const;
/** The painter's keys for pictures. */
export const PICTURE_STYLE_KEYS = ['ln', 'lw', 'ld', 'sh', 'op'] as const;

/** Font sizes offered in the toolbar. */
export const FONT_SIZES = [10, 12, 14, 16, 18, 20, 22, 24, 28, 32, 36, 40, 44, 48, 54, 60, 66, 72, 80, 96, 120];

// ---- factories ------------------------------------------------------------------------------

export interface TextOpts { html?: string; fs?: number; b?: 0 | 1; al?: string; ph?: string }

/** A text box: size 24, not bold, left aligned, placeholder "Ketik teks" unless told otherwise. */
export function textBox(x: number, y: number, w: number, h: number, o: TextOpts = {}): El {
  return { id: uid(), t: 'text', x, y, w, h, html: o.html ?? '', fs: o.fs ?? 24, b: o.b ?? 0, al: o.al ?? 'left', ph: o.ph ?? 'Ketik teks', fill: '' };
}

/** A shape box of the theme's accent (fill null), empty text. */
export function shapeBox(shape: string, x: number, y: number, w: number, h: number, fs = 24, al = 'center'): El {
  return { id: uid(), t: 'shape', shape, x, y, w, h, html: '', fs, b: 0, al, ph: '', fill: null };
}

const EMPTY_LIST = '<ul><li><br></li></ul>';
type LayoutFn = () => El[];
const T = (x: number, y: number, w: number, h: number, fs: number, ph: string, more: TextOpts = {}): El =>
  textBox(x, y, w, h, { fs, ph, b: 0, al: 'left', ...more });

export const LAYOUTS: readonly (readonly [string, string, LayoutFn])[] = [
  ['title', 'Judul', () => [T(80, 160, 800, 130, 58, 'Judul presentasi', { b: 1, al: 'center' }), T(80, 300, 800, 70, 26, 'Subjudul', { al: 'center' })]],
  ['content', 'Judul dan isi', () => [T(60, 36, 840, 84, 40, 'Judul slide', { b: 1 }), T(60, 132, 840, 370, 26, 'Ketik isi di sini', { html: EMPTY_LIST })]],
  ['two', 'Dua kolom', () => [T(60, 36, 840, 84, 40, 'Judul slide', { b: 1 }), T(60, 132, 410, 370, 24, 'Kolom kiri'), T(490, 132, 410, 370, 24, 'Kolom kanan')]],
  ['section', 'Bagian', () => [shapeBox('rect', 0, 0, 330, 540, 24), T(380, 190, 520, 120, 48, 'Judul bagian', { b: 1 }), T(380, 310, 520, 60, 22, 'Keterangan singkat')]],
  ['titleOnly', 'Judul saja', () => [T(60, 36, 840, 84, 40, 'Judul slide', { b: 1 })]],
  ['compare', 'Perbandingan', () => [
    T(60, 30, 840, 80, 38, 'Judul slide', { b: 1 }), T(60, 120, 410, 56, 26, 'Judul kiri', { b: 1 }), T(60, 180, 410, 320, 22, 'Isi kiri', { html: EMPTY_LIST }),
    T(490, 120, 410, 56, 26, 'Judul kanan', { b: 1 }), T(490, 180, 410, 320, 22, 'Isi kanan', { html: EMPTY_LIST }),
  ]],
  ['picCap', 'Gambar dan keterangan', () => [shapeBox('rect', 500, 60, 400, 420, 18), T(60, 90, 400, 90, 34, 'Judul', { b: 1 }), T(60, 190, 400, 290, 20, 'Keterangan gambar')]],
  ['quote', 'Kutipan', () => [T(120, 140, 720, 200, 40, '“Tulis kutipan di sini”', { al: 'center' }), T(120, 350, 720, 60, 22, '— Nama tokoh', { al: 'center' })]],
  ['end', 'Penutup', () => [T(80, 180, 800, 120, 64, 'Terima kasih', { b: 1, al: 'center' }), T(80, 310, 800, 60, 24, 'Kontak / pertanyaan', { al: 'center' })]],
  ['blank', 'Kosong', () => []],
];

/** The elements of a layout (fresh ids); unknown keys give none. */
export function layoutEls(key: string): El[] {
  return LAYOUTS.find(([k]) => k === key)?.[2]() ?? [];
}

/** A new slide of a layout: no background, empty notes. */
export function layoutSlide(key: string): DSlide {
  return { bg: null, els: layoutEls(key), notes: '' };
}

/** A blank deck: no title, theme 0, one slide of the title layout. */
export function blankDeck(): Deck {
  return { title: '', theme: 0, cur: 0, slides: [layoutSlide('title')] };
}

// ---- reading elements -----------------------------------------------------------------------

/** Text of an HTML fragment (tags and entities out, white space collapsed). */
export function plainText(html: unknown): string {
  return String(html ?? '')
    .replace(/<[^>]*>/g, ' ')
    .replace(/&nbsp;|&#160;/gi, ' ')
    .replace(/&(?:amp|lt|gt|quot|#39);/gi, (m) => ({ '&amp;': '&', '&lt;': '<', '&gt;': '>', '&quot;': '"', '&#39;': "'" } as Record<string, string>)[m.toLowerCase()] ?? '')
    .replace(/&[A-Za-z0-9#]+;/g, '')
    .replace(/\s+/g, ' ')
    .trim();
}

/** The visible text of an element (table cells joined by spaces). */
export function elText(el: El): string {
  if (el.t === 'tbl') return plainText((el.cells ?? []).map((r) => r.join(' ')).join(' '));
  if (el.t === 'text' || el.t === 'shape') return plainText(el.html);
  return '';
}

/** True when a text box's markup shows something: text or an embedded picture. */
export const htmlShows = (html: unknown): boolean => !!plainText(html) || /<img[\s>]/i.test(String(html ?? ''));

const isObj = (v: unknown): v is Record<string, unknown> => !!v && typeof v === 'object' && !Array.isArray(v);

/** Blank: at most one slide, no notes, no background, and nothing on it but text boxes that show
 *  nothing. Shapes, lines, pictures and tables count as work even without text. */
export function isBlankDeck(d: unknown): boolean {
  if (!isObj(d)) return true;
  const slides = Array.isArray(d.slides) ? d.slides : [];
  if (slides.length > 1) return false;
  return slides.every((s) => !isObj(s) || (!s.notes && !s.bg && (Array.isArray(s.els) ? s.els : []).every((el) =>
    isObj(el) && (el.t === 'text' || el.t === undefined) && !htmlShows(el.html) && !el.fill && !el.ln)));
}

/** The first visible text of the elements in slide order, cut to 60 characters. */
export function deckText(d: unknown): string {
  if (!isObj(d) || !Array.isArray(d.slides)) return '';
  for (const s of d.slides) {
    for (const el of isObj(s) && Array.isArray(s.els) ? s.els : []) {
      const t = isObj(el) ? elText(el as El) : '';
      if (t) return t.slice(0, 60);
    }
  }
  return '';
}

/** The deck's display title: its own title, else its first visible text; empty when neither. */
export function deckTitle(d: unknown): string {
  const own = isObj(d) ? String(d.title ?? '').trim() : '';
  return own ? own.slice(0, 80) : deckText(d);
}
