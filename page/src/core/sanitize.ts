// Cleaning of everything the page did not make itself: stored work items, project files,
// imported HTML. Nothing is reported; what does not fit is dropped or replaced by its default.
import DOMPurify from 'dompurify';
import { APPS, type App, type DataOf } from './state';
import { blankOf } from './items';
import { TOOLS, hasEditor } from './tools';
import { clone } from './util';
import { TEXT, clean, isObj, withinDepth } from './guards';

// ---- HTML ---------------------------------------------------------------------------------

const TAGS = [
  'p', 'h1', 'h2', 'h3', 'h4', 'h5', 'h6', 'blockquote', 'pre', 'code', 'ul', 'ol', 'li', 'dl', 'dt', 'dd',
  'table', 'thead', 'tbody', 'tfoot', 'tr', 'td', 'th', 'caption', 'colgroup', 'col', 'hr', 'div', 'span',
  'b', 'strong', 'i', 'em', 'u', 's', 'strike', 'del', 'ins', 'sub', 'sup', 'a', 'br', 'wbr', 'img', 'font',
  'small', 'big', 'mark', 'abbr', 'cite', 'q', 'kbd', 'samp', 'var', 'tt', 'center', 'address',
  'section', 'article', 'header', 'footer', 'aside', 'main', 'figure', 'figcaption',
];
const ATTRS = [
  'style', 'class', 'id', 'href', 'src', 'alt', 'title', 'width', 'height', 'colspan', 'rowspan', 'span',
  'start', 'type', 'reversed', 'value', 'align', 'valign', 'border', 'cellpadding', 'cellspacing', 'bgcolor',
  'color', 'face', 'size', 'dir', 'lang', 'contenteditable',
];
// Removed together with everything inside them (the library's own list, then ours).
const DROP_WITH_CONTENT = [
  'annotation-xml', 'colgroup', 'desc', 'foreignobject', 'head', 'mi', 'mn', 'mo', 'ms', 'mtext', 'thead',
  'script', 'style', 'iframe', 'object', 'embed', 'link', 'meta', 'base', 'form', 'noscript', 'noembed',
  'noframes', 'template', 'xmp', 'plaintext', 'textarea', 'select', 'title', 'svg', 'math', 'frameset', 'frame',
  'applet', 'audio', 'video', 'canvas',
];
const URL_ATTRS = ['href', 'src', 'xlink:href', 'action', 'formaction', 'background', 'poster', 'cite', 'longdesc', 'srcset'];
const HREF_SCHEMES = new Set(['http:', 'https:', 'mailto:', 'tel:']);
const SRC_SCHEMES = new Set(['http:', 'https:']);
const IMAGE_DATA = /^data:image\/(?:png|jpe?g|gif|webp|bmp|svg\+xml)[;,]/i;

/** Whether a URL may stay on the attribute. The value is normalised the way browsers read it
 *  (controls and white space removed anywhere, so "java\tscript:" is caught), then parsed; only
 *  the schemes listed for the attribute pass. Relative addresses mean nothing here and go too. */
export function safeURL(attr: string, raw: string): boolean {
  const v = raw.replace(/[\u0000-\u0020\u007f-\u009f\u00a0\u1680\u2000-\u200f\u2028\u2029\u202f\u205f\u3000\ufeff]+/g, '');
  if (attr === 'href' && v.startsWith('#')) return true;
  let u: URL;
  try { u = new URL(v); } catch { return false; }
  if (attr === 'href') return HREF_SCHEMES.has(u.protocol);
  if (attr === 'src') return SRC_SCHEMES.has(u.protocol) || (u.protocol === 'data:' && IMAGE_DATA.test(v));
  return false;
}

// Styles that reach outside the paper: fixed positioning covers the whole window (it can imitate the
// application's own dialogs), and a remote address in url() is fetched like a remote picture.
const STYLE_RISK = /url\s*\(|image-set\s*\(|fixed/i;
const CSS_URL = /url\(\s*(['"]?)([\s\S]*?)\1\s*\)/gi;

/** True when a style value may stay: no fixed position, and every url() a picture data URL. */
export function safeStyleValue(prop: string, value: string): boolean {
  if (prop === 'position' && /fixed/i.test(value)) return false;
  if (/image-set\s*\(/i.test(value)) return false;
  for (const m of value.matchAll(CSS_URL)) if (!IMAGE_DATA.test(m[2].trim())) return false;
  return true;
}

/** Drops the declarations of a style attribute that `safeStyleValue` refuses. What this engine did not
 *  read as a declaration cannot be checked, so when the text still looks risky it is written anew from
 *  the declarations that were read. */
function cleanStyle(el: Element): void {
  const decl = (el as HTMLElement).style;
  if (!decl) { el.removeAttribute('style'); return; }
  for (let i = decl.length - 1; i >= 0; i--) {
    const name = decl[i];
    if (!safeStyleValue(name, decl.getPropertyValue(name))) decl.removeProperty(name);
  }
  const left = el.getAttribute('style') ?? '';
  if (STYLE_RISK.test(left) && !safeStyleValue('position', left)) el.setAttribute('style', decl.cssText);
  if (!decl.length || !el.getAttribute('style')?.trim()) el.removeAttribute('style');
}

type Purifier = ReturnType<typeof DOMPurify>;
let purifier: Purifier | null = null;

function getPurifier(): Purifier {
  if (purifier) return purifier;
  // Our own instance (the library's scheme test runs first, then ours per attribute): the hooks below must not leak into anyone else's use of the library.
  const p = DOMPurify(window as unknown as Parameters<typeof DOMPurify>[0]);
  p.addHook('afterSanitizeAttributes', (node) => {
    if (!(node as Element).getAttribute) return;
    const el = node as Element;
    for (const a of URL_ATTRS) {
      const v = el.getAttribute(a);
      if (v !== null && !safeURL(a, v)) el.removeAttribute(a);
    }
    const st = el.getAttribute('style');
    if (st && STYLE_RISK.test(st)) cleanStyle(el);
  });
  purifier = p;
  return p;
}

const PURIFY_CONFIG = {
  ALLOWED_TAGS: TAGS,
  ALLOWED_ATTR: ATTRS,
  ALLOW_DATA_ATTR: false,
  ALLOW_ARIA_ATTR: false,
  FORBID_CONTENTS: DROP_WITH_CONTENT,
  FORBID_TAGS: DROP_WITH_CONTENT.filter((t) => !TAGS.includes(t)),
  KEEP_CONTENT: true,
  WHOLE_DOCUMENT: false,
  RETURN_TRUSTED_TYPE: false,
} as const;

/** Cleans an HTML fragment: an allowlist of elements and attributes, no script of any kind. */
export function cleanHTML(html: unknown): string {
  const s = TEXT(html, Infinity);
  if (!s) return '';
  return String(getPurifier().sanitize(s, PURIFY_CONFIG as unknown as Parameters<Purifier['sanitize']>[1]));
}

// ---- Tool data ------------------------------------------------------------------------------

/** Nesting allowed in tool data that no rule table cleans yet (real items nest a few levels). */
export const PASS_DEPTH = 64;

/** Cleans a whole state or project object into clean data for all three tools. */
export function sanitizeState(obj: unknown): { [A in App]: DataOf[A] } {
  const src = isObj(obj) ? obj : {};
  const out = {} as { [A in App]: DataOf[A] };
  for (const a of APPS) (out as Record<App, unknown>)[a] = cleanPart(a, src[a]);
  return out;
}

/** Cleans one tool's item data. */
export function sanitizeApp<A extends App>(app: A, data: unknown): DataOf[A] {
  return cleanPart(app, data) as DataOf[A];
}

function cleanPart(app: App, part: unknown): unknown {
  const table = TOOLS[app]?.rules;
  if (table) return clean(isObj(part) ? part : {}, table);
  // No table yet. While no editor of that tool is loaded nothing shows the data, so it is carried
  // through untouched (a stored item must not be lost), as long as it is plain, bounded JSON; an
  // editor without a table starts blank.
  if (!hasEditor(app) && isObj(part) && Object.keys(part).length && withinDepth(part, PASS_DEPTH)) return clone(part);
  if (hasEditor(app)) console.error(`no cleaning rules for ${app}`);
  return blankOf(app);
}
