// Work-item data helpers shared by every tool: blank data, the blank test, titles.
import { APPNAME, type App, type DataOf, type DeckData, type DocData, type Element, type SheetData, type Slide } from './state';
import { TOOLS } from './tools';
import { UI, type Lang } from './hooks';
import { uid } from './util';

/** The word for "sheet" in default sheet names. */
export const SHEET_WORD: Record<Lang, string> = { id: 'Lembar', en: 'Sheet', ms: 'Helaian' };

export function shName(n: number, lang: Lang = UI.lang()): string {
  return (SHEET_WORD[lang] ?? SHEET_WORD.id) + n;
}

export function newSheet(name: string): SheetData['sheets'][number] {
  return { name, cells: {}, colW: {}, rowH: {}, merges: [], frz: null, hr: {}, hc: {}, af: null, cf: [], dv: [], ps: {}, rows: 1000, cols: 130 };
}

function textBox(x: number, y: number, w: number, h: number, fs: number, b: 0 | 1, al: string, ph: string): Element {
  return { id: uid(), t: 'text', x, y, w, h, html: '', fs, b, al, ph, fill: '' };
}

/** A slide of the "title" layout: no background, empty notes. */
export function titleSlide(): Slide {
  return {
    bg: null,
    els: [
      textBox(80, 160, 800, 130, 58, 1, 'center', 'Judul presentasi'),
      textBox(80, 300, 800, 70, 26, 0, 'center', 'Subjudul'),
    ],
    notes: '',
  };
}

const BLANK: { [A in App]: () => DataOf[A] } = {
  doc: () => ({ title: '', html: '<p><br></p>' }),
  sheet: () => ({ title: '', sheets: [newSheet(shName(1))], active: 0 }),
  deck: () => ({ title: '', theme: 0, cur: 0, slides: [titleSlide()] }),
};

/** Fresh data for a new item of the tool. */
export function blankOf<A extends App>(app: A): DataOf[A] {
  const own = TOOLS[app]?.blank;
  return own ? (own() as DataOf[A]) : BLANK[app]();
}

/** Text of an HTML fragment: tags and named entities out, white space collapsed. */
export function plain(html: unknown): string {
  return String(html ?? '')
    .replace(/<[^>]*>/g, ' ')
    .replace(/&nbsp;/gi, ' ')
    .replace(/&[A-Za-z]+;/g, '')
    .replace(/\s+/g, ' ')
    .trim();
}

const isObj = (v: unknown): v is Record<string, unknown> => !!v && typeof v === 'object' && !Array.isArray(v);

function elText(el: Element): string {
  if (Array.isArray(el.cells)) return plain(el.cells.map((r) => (Array.isArray(r) ? r.join(' ') : '')).join(' '));
  return plain(el.html);
}

const BLANK_TEST: { [A in App]: (d: DataOf[A]) => boolean } = {
  doc: (d: DocData) => !plain(d.html) && !/<(img|table|hr)[\s/>]/i.test(String(d.html ?? '')),
  sheet: (d: SheetData) =>
    (Array.isArray(d.sheets) ? d.sheets : []).every((sh) =>
      !(isObj(sh) && Array.isArray(sh.imgs) && sh.imgs.length) &&
      Object.values(isObj(sh) && isObj(sh.cells) ? sh.cells : {}).every((c) => !isObj(c) || c.v === undefined || c.v === null || c.v === '')),
  deck: (d: DeckData) => {
    const slides = Array.isArray(d.slides) ? d.slides : [];
    return slides.length <= 1 && slides.every((s) =>
      !(isObj(s) && s.notes) &&
      (isObj(s) && Array.isArray(s.els) ? s.els : []).every((el) => isObj(el) && el.t !== 'img' && el.t !== 'tbl' && !plain(el.html)));
  },
};

/** True when the item holds nothing worth keeping (a title alone does not count). */
export function isBlank<A extends App>(app: A, data: DataOf[A] | null | undefined): boolean {
  if (!isObj(data)) return true;
  return BLANK_TEST[app](data as DataOf[A]);
}

function firstSheetText(d: SheetData): string {
  const sh = Array.isArray(d.sheets) ? d.sheets[0] : undefined;
  if (!isObj(sh) || !isObj(sh.cells)) return '';
  let best: [number, number, string] | null = null;
  for (const [k, c] of Object.entries(sh.cells)) {
    const m = /^(\d+),(\d+)$/.exec(k);
    const v = isObj(c) ? String(c.v ?? '') : '';
    if (!m || !v.trim() || v.startsWith('=')) continue;
    const r = +m[1], col = +m[2];
    if (!best || r < best[0] || (r === best[0] && col < best[1])) best = [r, col, v];
  }
  return best ? best[2].trim() : '';
}

function firstDeckText(d: DeckData): string {
  for (const s of Array.isArray(d.slides) ? d.slides : []) {
    for (const el of isObj(s) && Array.isArray(s.els) ? s.els : []) {
      const t = isObj(el) ? elText(el) : '';
      if (t) return t;
    }
  }
  return '';
}

const CONTENT_TITLE: { [A in App]: (d: DataOf[A]) => string } = {
  doc: (d: DocData) => plain(d.html),
  sheet: firstSheetText,
  deck: firstDeckText,
};

/** The display title: the typed title, else one taken from the content, else "<tool> tanpa judul". */
export function itemTitle<A extends App>(app: A, data: DataOf[A] | null | undefined): string {
  const own = isObj(data) ? String(data.title ?? '').trim() : '';
  if (own) return own.slice(0, 80);
  const fromContent = isObj(data) ? CONTENT_TITLE[app](data as DataOf[A]).slice(0, 60) : '';
  return fromContent || APPNAME[app] + ' tanpa judul';
}
