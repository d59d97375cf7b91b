// Text functions. Positions and lengths count UTF-16 code units from 1. Counts and positions
// are read by their whole part; a negative count or a start before the text is "#VALUE!"
// rather than JS's counting from the end.
import { ERR, FErr, MAX_TEXT, num, str, type Arg, type FnRow } from '../fnapi';
import { def, eachItem, whole } from './args';
import { textFormat } from './format';

/// Joins the texts of the items; errors pass; stops early once the text is too long.
function join(items: readonly Arg[], sep: string, skipEmpty: boolean): string | FErr {
  const parts: string[] = [];
  let len = 0;
  let out: FErr | undefined;
  eachItem(items, v => {
    if (v instanceof FErr) { out = v; return true; }
    const s = str(v);
    if (skipEmpty && s === '') return;
    len += s.length + (parts.length ? sep.length : 0);
    if (len > MAX_TEXT) { out = ERR.VALUE; return true; }
    parts.push(s);
  });
  return out ?? parts.join(sep);
}

const LETTER = /\p{L}/u;

function proper(s: string): string {
  let out = '', prev = false;
  for (const ch of s.toLowerCase()) {
    const isLetter = LETTER.test(ch);
    out += isLetter && !prev ? ch.toUpperCase() : ch;
    prev = isLetter;
  }
  return out;
}

export const TEXT: readonly FnRow[] = [
  def('LEN', 'text', ['s'], ([s]) => s.length),
  def('UPPER', 'text', ['s'], ([s]) => s.toUpperCase()),
  def('LOWER', 'text', ['s'], ([s]) => s.toLowerCase()),
  def('PROPER', 'text', ['s'], ([s]) => proper(s)),
  def('TRIM', 'text', ['s'], ([s]) => s.trim().replace(/\s+/g, ' ')),
  def('LEFT', 'text', ['s', 'n=1'], ([s, n]) => (n < 0 ? ERR.VALUE : s.slice(0, whole(n)))),
  def('RIGHT', 'text', ['s', 'n=1'], ([s, n]) => {
    if (n < 0) return ERR.VALUE;
    const k = whole(n);
    return k === 0 ? '' : s.slice(Math.max(0, s.length - k));
  }),
  def('MID', 'text', ['s', 'n', 'n'], ([s, start, n]) => {
    if (start < 1 || n < 0) return ERR.VALUE;
    const b = whole(start) - 1;
    return s.slice(b, b + whole(n));
  }),
  def('CONCAT', 'text', ['...a'], ([items]) => join(items, '', false)),
  def('CONCATENATE', 'text', ['...a'], ([items]) => join(items, '', false)),
  def('TEXTJOIN', 'text', ['s', 'b', '...a'], ([sep, skip, items]) => join(items, sep, skip)),
  def('SUBSTITUTE', 'text', ['s', 's', 's'], ([s, old, rep]) => {
    if (old === '') return s;
    // Count first so a huge result is refused before it is built.
    const parts = s.split(old);
    if (s.length + (parts.length - 1) * (rep.length - old.length) > MAX_TEXT) return ERR.VALUE;
    return parts.join(rep);
  }),
  def('REPLACE', 'text', ['s', 'n', 'n', 's'], ([s, start, n, rep]) => {
    if (start < 1 || n < 0) return ERR.VALUE;
    const b = whole(start) - 1;
    return s.slice(0, b) + rep + s.slice(b + whole(n));
  }),
  def('REPT', 'text', ['s', 'n'], ([s, n]) => {
    const k = whole(n);
    if (k < 0 || s.length * k > MAX_TEXT) return ERR.VALUE;
    return s.repeat(k);
  }),
  def('FIND', 'text', ['s', 's'], ([needle, s]) => {
    const at = s.indexOf(needle);
    return at < 0 ? ERR.VALUE : at + 1;
  }),
  def('SEARCH', 'text', ['s', 's'], ([needle, s]) => {
    const at = s.toLowerCase().indexOf(needle.toLowerCase());
    return at < 0 ? ERR.VALUE : at + 1;
  }),
  def('EXACT', 'text', ['s', 's'], ([a, b]) => a === b),
  def('CHAR', 'text', ['n'], ([n]) => {
    const k = whole(n);
    return k < 0 || k > 0xffff ? ERR.VALUE : String.fromCharCode(k);
  }),
  def('CODE', 'text', ['s'], ([s]) => (s === '' ? ERR.VALUE : s.charCodeAt(0))),
  def('CLEAN', 'text', ['s'], ([s]) => s.replace(/[\x00-\x1f]+/g, '')),
  def('VALUE', 'text', ['a'], ([a]) => num(a)),
  def('TEXT', 'text', ['n', 's'], ([x, f]) => textFormat(x, f)),
];
