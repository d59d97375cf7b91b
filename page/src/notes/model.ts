// The note record: its colours, the cleaning of a note from anywhere (store, event, import), the
// body's restricted HTML, and the values derived from a note (title, emptiness, check-list
// progress, search text), cached per note so lists of thousands of notes stay quick.
import { isObj } from '../core/guards';
import { plain, plainStart } from '../core/items';
import { isRepKey, type Rem } from './rem';

export const NCOL = ['yellow', 'green', 'blue', 'pink', 'purple', 'orange', 'gray', 'white'] as const;
export type NColor = (typeof NCOL)[number];
export const NCOLN: Record<NColor, string> = {
  yellow: 'Kuning', green: 'Hijau', blue: 'Biru', pink: 'Merah muda', purple: 'Ungu', orange: 'Oranye', gray: 'Abu-abu', white: 'Tanpa warna',
};
/** Background per theme [light, dark]; white is the theme's panel colour. */
export const NBG: Record<NColor, [string, string] | null> = {
  yellow: ['#fff4b0', '#4d4524'], green: ['#d9f4cf', '#24412a'], blue: ['#d8e9ff', '#22354d'], pink: ['#ffdce8', '#4b2737'],
  purple: ['#e9dfff', '#36294f'], orange: ['#ffe4c8', '#4b3522'], gray: ['#ececf0', '#35363b'], white: null,
};
export const isColor = (v: unknown): v is NColor => (NCOL as readonly unknown[]).includes(v);

/** Sticky-window state: the page owns `open` and `top`, the shell the geometry. */
export interface Sticky { open?: boolean; top?: boolean; x?: number; y?: number; w?: number; h?: number; [k: string]: unknown }

export interface Note {
  id: string; title: string; html: string; text: string; color: NColor;
  pin: boolean; arch: boolean; del: number; labels: string[];
  created: number; upd: number; rem: Rem | null; st: Sticky | null;
}

export const NOTE_ID = /^[A-Za-z0-9_-]{1,40}$/;
export const TITLE_MAX = 300;
export const LABEL_MAX = 40;
export const LABELS_MAX = 20;

/** A new id: "n", the time in base 36 and four random base-36 characters. */
export function newNoteId(now = Date.now()): string {
  let r = '';
  while (r.length < 4) r += Math.floor(Math.random() * 36).toString(36);
  return 'n' + now.toString(36) + r;
}

// ---- the body's HTML -------------------------------------------------------------------------

const DROP = new Set(['SCRIPT', 'STYLE', 'IFRAME', 'OBJECT', 'EMBED', 'LINK', 'META', 'BASE', 'FORM', 'SVG', 'MATH', 'TEMPLATE',
  'VIDEO', 'AUDIO', 'CANVAS', 'INPUT', 'BUTTON', 'SELECT', 'TEXTAREA', 'NOSCRIPT', 'NOEMBED', 'NOFRAMES', 'FRAMESET', 'FRAME', 'TITLE', 'HEAD', 'XMP', 'PLAINTEXT']);
const KEEP = new Set(['P', 'DIV', 'BR', 'B', 'STRONG', 'I', 'EM', 'U', 'S', 'STRIKE', 'H1', 'H2', 'H3', 'UL', 'OL', 'LI', 'A', 'IMG',
  'BLOCKQUOTE', 'HR', 'SPAN', 'SUB', 'SUP', 'CODE', 'PRE']);
const HREF = /^(?:https?:|mailto:)/i;
const PICTURE = /^data:image\/(?:png|jpe?g|gif|webp);base64,[A-Za-z0-9+/=\s]*$/i;

let parser: DOMParser | null = null;

/** The body's restricted HTML: dangerous elements go with their content, other unknown elements
 *  give way to their children, and only the link address, the picture data and the check-list
 *  marks survive as attributes. Parsed in an inert document: nothing loads or runs. */
export function noteClean(html: unknown): string {
  if (typeof html !== 'string' || !html) return '';
  parser ??= new DOMParser();
  const doc = parser.parseFromString('<!doctype html><body>' + html, 'text/html');
  const body = doc.body;
  // Walk without recursion: stored bodies may nest deeply.
  const stack: Element[] = [...body.children].reverse();
  while (stack.length) {
    const el = stack.pop()!;
    const tag = el.tagName.toUpperCase();
    if (DROP.has(tag) || el.namespaceURI !== 'http://www.w3.org/1999/xhtml') { el.remove(); continue; }
    const kids = [...el.children];
    if (!KEEP.has(tag)) {
      el.replaceWith(...el.childNodes);
      for (let i = kids.length - 1; i >= 0; i--) stack.push(kids[i]);
      continue;
    }
    for (const a of [...el.attributes]) {
      const v = a.value.trim();
      const keep = (a.name === 'href' && tag === 'A' && HREF.test(v))
        || (a.name === 'src' && tag === 'IMG' && PICTURE.test(v))
        || (a.name === 'class' && ((tag === 'UL' && v === 'chk') || (tag === 'LI' && v === 'on')));
      if (!keep) el.removeAttribute(a.name);
    }
    for (let i = kids.length - 1; i >= 0; i--) stack.push(kids[i]);
  }
  // Comments and processing leftovers are not content.
  const it = doc.createNodeIterator(body, NodeFilter.SHOW_COMMENT);
  const comments: Node[] = [];
  for (let n = it.nextNode(); n; n = it.nextNode()) comments.push(n);
  for (const c of comments) c.parentNode?.removeChild(c);
  return body.innerHTML;
}

/** Plain text of a body: tags and entities out, white space collapsed (the store keeps 300). */
export const notePlain = (html: string): string => plain(html);
export const noteText = (html: string): string => plainStart(html, TITLE_MAX);

// ---- cleaning a note -------------------------------------------------------------------------

const num = (v: unknown): number | null => (typeof v === 'number' && Number.isFinite(v) ? v : null);

function cleanLabels(v: unknown): string[] {
  if (!Array.isArray(v)) return [];
  const out: string[] = [];
  for (const x of v) {
    if (typeof x !== 'string') continue;
    const l = x.trim().slice(0, LABEL_MAX).trim();
    if (l && !out.includes(l)) out.push(l);
    if (out.length >= LABELS_MAX) break;
  }
  return out;
}

function cleanRem(v: unknown): Rem | null {
  if (!isObj(v)) return null;
  const at = num(v.at);
  if (at === null || at <= 0) return null;
  const base = num(v.base) ?? at;
  const dom = num(v.dom);
  return {
    at, base,
    rep: isRepKey(v.rep) ? v.rep : 'none',
    dom: dom === null ? new Date(base).getDate() : Math.min(31, Math.max(1, Math.round(dom))),
    done: v.done === true,
  };
}

/** A note from outside the page (store, another window, a file), or null when it is no note.
 *  `text` is left empty: the page computes it before every put. */
export function noteSan(v: unknown, now = Date.now()): Note | null {
  if (!isObj(v) || typeof v.id !== 'string' || !NOTE_ID.test(v.id)) return null;
  return {
    id: v.id,
    title: typeof v.title === 'string' ? v.title.slice(0, TITLE_MAX) : '',
    html: noteClean(v.html),
    text: '',
    color: isColor(v.color) ? v.color : 'white',
    pin: v.pin === true,
    arch: v.arch === true,
    del: num(v.del) ?? 0,
    labels: cleanLabels(v.labels),
    created: num(v.created) ?? now,
    upd: num(v.upd) ?? now,
    rem: cleanRem(v.rem),
    st: isObj(v.st) ? { ...v.st } : null,
  };
}

export const labelsFrom = cleanLabels;

// ---- derived values --------------------------------------------------------------------------

interface Derived { html: string; plain: string; media: boolean; prog: [number, number] | null; skey?: string; search?: string }
const DERIVED = new Map<string, Derived>();

/** Plain text, pictures/rules/list items present, and check-list progress of a note's body,
 *  computed once per body. */
function derived(n: Note): Derived {
  const d = DERIVED.get(n.id);
  if (d && d.html === n.html) return d;
  const all = n.html.match(/<li\b[^>]*>/gi) ?? [];
  let items = 0, ticked = 0;
  if (/<ul\b[^>]*class="chk"/i.test(n.html)) {
    // Items of check lists only: walk the list tags in order, tracking which list each item is in.
    const lists: boolean[] = [];
    for (const m of n.html.matchAll(/<(\/?)(ul|ol|li)\b([^>]*)>/gi)) {
      const [, close, tag, attrs] = m;
      const t = tag.toLowerCase();
      if (t === 'li') {
        if (!close && lists[lists.length - 1]) { items++; if (/class="on"/i.test(attrs)) ticked++; }
      } else if (close) lists.pop();
      else lists.push(t === 'ul' && /class="chk"/i.test(attrs));
    }
  }
  const out: Derived = {
    html: n.html,
    plain: plain(n.html),
    media: all.length > 0 || /<(img|hr)\b/i.test(n.html),
    prog: items ? [ticked, items] : null,
  };
  DERIVED.set(n.id, out);
  return out;
}

/** Forgets what was derived for notes that are gone. */
export function forgetDerived(keep: (id: string) => boolean): void {
  for (const id of [...DERIVED.keys()]) if (!keep(id)) DERIVED.delete(id);
}

export const nPlain = (n: Note): string => derived(n).plain;
/** The display title: the trimmed title, else the first 60 characters of the body's text. */
export const nTitle = (n: Note): string => n.title.trim() || derived(n).plain.slice(0, 60);
/** Nothing in it: no title, no text, no picture, rule or list item, no reminder. */
export const nIsEmpty = (n: Note): boolean => !n.title.trim() && !derived(n).plain && !derived(n).media && !n.rem;
/** [ticked, all] over every check list of the body, or null without items. */
export const nProg = (n: Note): [number, number] | null => derived(n).prog;
/** What the search looks in, lower-cased: title, body text and labels. */
export function nSearchText(n: Note): string {
  const d = derived(n);
  const key = n.title + '\u0000' + n.labels.join('\u0000');
  if (d.skey !== key) { d.skey = key; d.search = (n.title + ' ' + d.plain + ' ' + n.labels.join(' ')).toLowerCase(); }
  return d.search!;
}
/** A reminder that is waiting: set and not done. */
export const remPending = (n: Note): boolean => !!n.rem && !n.rem.done;
