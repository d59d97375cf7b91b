// Cleaning of stored and imported decks, in the page core's rule-table form. Pictures given inline
// (`src`, the older stored form and every import) move into the deck's media table on the way in.
import { COLOR, IDENT, NUM, PICTURE_URL, R, TEXT, clean, isObj, type Obj, type Rule, type Table } from '../core/guards';
import { cleanHTML } from '../core/sanitize';
import { ANIM_KEYS, MAX_COLS, MAX_ELS, MAX_ROWS, MAX_SLIDES, THEMES, TRANS_KEYS, layoutSlide } from './model';
import { isShapeKey } from './shapes';
import { idIn } from './media';

// As many pictures as the editor can place: nothing it made is ever cut on reading.
const MEDIA_MAX = MAX_SLIDES * MAX_ELS;
const MEDIA_ID = /^[A-Za-z0-9_-]{1,40}$/;

/** A font name: quotes, backslashes, angle brackets, semicolons and braces removed, cut to 60. */
const font: Rule<string> = (v) => {
  if (typeof v !== 'string') return undefined;
  const s = v.replace(/["\\<>;{}]/g, '').slice(0, 60);
  return s || undefined;
};
const whenSet = (rule: Rule<number>): Rule<number> => (v, o, s) => (v === undefined || v === null ? undefined : rule(v, o, s));

const COMMON: Table = {
  id: (v) => IDENT(v, 20),
  t: (v) => (v === 'line' || v === 'img' || v === 'tbl' || v === 'shape' ? v : 'text'),
  x: (v) => NUM(v, 0),
  y: (v) => NUM(v, 0),
  w: R.num(100, 1, 5000),
  h: R.num(50, 1, 5000),
  rot: (v) => {
    if (v === undefined || v === null) return undefined;
    const r = ((Math.round(NUM(v, 0)) % 360) + 360) % 360;
    return r || undefined;
  },
  op: (v) => (v === undefined || v === null || NUM(v, 1) >= 1 ? undefined : Math.max(0.05, NUM(v, 1))),
  sh: R.flag,
  ln: R.color,
  lw: whenSet(R.num(2, 0.5, 30)),
  ld: R.oneOf(['dash', 'dot']),
  an: (v) => (isObj(v) && ANIM_KEYS.includes(v.t as never) ? { t: v.t, o: NUM(v.o, 1) } : undefined),
};

const TEXT_RULES: Table = {
  html: (v) => cleanHTML(v),
  fs: R.num(24, 6, 300),
  b: R.bit,
  al: R.oneOf(['left', 'center', 'right', 'justify'], 'left'),
  ph: R.text(200),
  ff: font,
  nw: R.flag,
  va: R.oneOf(['top', 'middle', 'bottom']),
  lh: whenSet(R.num(1.25, 0.8, 3)),
  fill: (v) => COLOR(v) ?? '',
  c: R.color,
};

const BY_TYPE: Record<string, Table> = {
  line: { w: R.num(100, -5000, 5000), h: R.num(0, -5000, 5000), ae: R.bit, as: R.bit },
  img: { fit: R.oneOf(['cover', 'fill']), fh: R.flag, rad: (v) => { const r = Math.min(500, Math.max(0, NUM(v, 0))); return r || undefined; } },
  tbl: {
    cells: (v) => {
      const rows = (Array.isArray(v) ? v : []).slice(0, MAX_ROWS).map((r) => (Array.isArray(r) ? r.slice(0, MAX_COLS).map((c) => cleanHTML(c)) : []));
      const n = Math.max(1, ...rows.map((r) => r.length));
      if (!rows.length) rows.push([]);
      return rows.map((r) => [...r, ...Array<string>(n - r.length).fill('')]);
    },
    hdr: (v) => (v === 0 ? 0 : 1),
    band: (v) => (v === 0 ? 0 : 1),
    fs: R.num(18, 6, 200),
    al: R.oneOf(['left', 'center', 'right'], 'left'),
    fill: R.color, c: R.color, ff: font,
  },
  shape: { ...TEXT_RULES, shape: (v) => (isShapeKey(v) ? v : 'rect'), nf: R.flag },
  text: TEXT_RULES,
};

/** Cleans one element; pictures find or enter their picture in `media`, and are dropped without one. */
function cleanEl(v: unknown, media: Record<string, string>): Obj | undefined {
  if (!isObj(v)) return undefined;
  const out = clean(v, COMMON);
  Object.assign(out, clean(v, BY_TYPE[out.t as string]));
  if (out.t !== 'img') return out;
  let m: string | undefined;
  if (typeof v.m === 'string' && Object.prototype.hasOwnProperty.call(media, v.m)) m = v.m;
  else if (typeof v.src === 'string' && PICTURE_URL.any.test(v.src)) {
    m = idIn(media, v.src);
    media[m] = v.src;
  }
  if (!m) return undefined;
  return { ...out, m };
}

const SLIDE: (media: Record<string, string>) => Table = (media) => ({
  bg: (v) => COLOR(v) ?? null,
  els: (v) => {
    const out: Obj[] = [];
    for (const e of Array.isArray(v) ? v : []) {
      if (out.length >= MAX_ELS) break;
      const c = cleanEl(e, media);
      if (c) out.push(c);
    }
    return out;
  },
  notes: (v) => TEXT(v, Infinity),
  tr: R.oneOf(TRANS_KEYS),
  hid: R.flag,
});

/** The deck's table: members in this order; `slides` fills and then trims `media`. */
export const DECK_RULES: Table = {
  file: R.path,
  title: R.text(200),
  theme: R.int(0, 0, THEMES.length - 1),
  media: (v) => {
    const out: Record<string, string> = {};
    if (!isObj(v)) return out;
    let n = 0;
    for (const [k, src] of Object.entries(v)) {
      if (n >= MEDIA_MAX) break;
      if (MEDIA_ID.test(k) && typeof src === 'string' && PICTURE_URL.any.test(src)) { out[k] = src; n++; }
    }
    return out;
  },
  slides: (v, out) => {
    const media = out.media as Record<string, string>;
    const table = SLIDE(media);
    const slides = (Array.isArray(v) ? v : []).slice(0, MAX_SLIDES).map((s) => clean(isObj(s) ? s : {}, table));
    if (!slides.length) slides.push(layoutSlide('title') as unknown as Obj);
    // Only pictures some element uses stay in the table.
    const used = new Set<string>();
    for (const s of slides) for (const e of s.els as Obj[]) if (e.t === 'img') used.add(e.m as string);
    for (const k of Object.keys(media)) if (!used.has(k)) delete media[k];
    if (!used.size) delete out.media;
    return slides;
  },
  cur: (v, out) => Math.min((out.slides as unknown[]).length - 1, Math.max(0, Math.round(NUM(v, 0)))),
  ft: R.obj({ num: R.bit, date: R.bit, txt: R.text(120), skip1: R.bit }),
};
