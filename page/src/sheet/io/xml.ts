// XML of spreadsheet packages, read without the web view's parser: the readers run in a worker, where there is
// none, and a worksheet of a million cells is read far faster by a scanner over the text than through a DOM.
// `Scan` walks tags and text; `tree` builds small elements for the little parts (styles, relationships, drawings).
// Elements and attributes are matched by local name, whatever their prefix.

/** A part whose XML cannot be used (the message names the part). */
export class BadPart extends Error {
  override name = 'BadPart';
}

const ENT: Record<string, string> = { amp: '&', lt: '<', gt: '>', quot: '"', apos: "'" };

/** Text with the five named entities and numeric character references decoded; unknown entities stay. */
export function unesc(s: string): string {
  if (s.indexOf('&') < 0) return s;
  return s.replace(/&(#x[0-9a-fA-F]{1,6}|#[0-9]{1,7}|[a-z]{2,4});/g, (m, e: string) => {
    if (e[0] !== '#') return ENT[e] ?? m;
    const n = e[1] === 'x' ? parseInt(e.slice(2), 16) : parseInt(e.slice(1), 10);
    return n > 0 && n <= 0x10ffff && !(n >= 0xd800 && n <= 0xdfff) ? String.fromCodePoint(n) : '';
  });
}

// Characters XML 1.0 does not allow, removed from everything written.
const BAD_XML_CHARS = /[\u0000-\u0008\u000b\u000c\u000e-\u001f\ufffe\uffff]/g;

/** Any character `esc` changes; most texts have none and are returned as they are. */
const ESC_NEEDED = /[&<>"\u0000-\u0008\u000b\u000c\u000e-\u001f\ufffe\uffff]/;

/** Text for an element or an attribute: the characters XML refuses removed, & < > " escaped. */
export function esc(s: string): string {
  if (!ESC_NEEDED.test(s)) return s;
  return s.replace(BAD_XML_CHARS, '').replace(/[&<>"]/g, (c) => (c === '&' ? '&amp;' : c === '<' ? '&lt;' : c === '>' ? '&gt;' : '&quot;'));
}

export const enum Tok { End, Open, Close, Text }

const isSpace = (c: number): boolean => c === 32 || c === 10 || c === 13 || c === 9;

/**
 * A forward scanner over one part. After `next()`: `Open` with `name` (local), `a0`..`a1` (the attribute text) and
 * `empty` (self-closing); `Close` with `name`; `Text` with `t0`..`t1` (raw, `cdata` when it needs no decoding).
 * Comments and processing instructions are skipped; a document type declaration refuses the part.
 */
export class Scan {
  i = 0;
  name = '';
  empty = false;
  a0 = 0; a1 = 0;
  t0 = 0; t1 = 0;
  cdata = false;

  constructor(readonly s: string, private readonly part: string) {}

  next(): Tok {
    const s = this.s;
    for (;;) {
      const i = this.i;
      if (i >= s.length) return Tok.End;
      if (s.charCodeAt(i) !== 60) {
        const j = s.indexOf('<', i);
        this.t0 = i; this.t1 = j < 0 ? s.length : j; this.cdata = false;
        this.i = this.t1;
        return Tok.Text;
      }
      const c1 = s.charCodeAt(i + 1);
      if (c1 === 33) { // <!
        if (s.startsWith('<!--', i)) { this.i = this.after('-->', i + 4); continue; }
        if (s.startsWith('<![CDATA[', i)) {
          const j = s.indexOf(']]>', i + 9);
          if (j < 0) throw new BadPart(this.part + ': CDATA tidak ditutup');
          this.t0 = i + 9; this.t1 = j; this.cdata = true; this.i = j + 3;
          return Tok.Text;
        }
        throw new BadPart(this.part + ': deklarasi DOCTYPE tidak diizinkan');
      }
      if (c1 === 63) { this.i = this.after('?>', i + 2); continue; } // <?
      if (c1 === 47) { // </name>
        const j = s.indexOf('>', i + 2);
        if (j < 0) throw new BadPart(this.part + ': XML terpotong');
        this.name = localName(s, i + 2, j);
        this.i = j + 1;
        return Tok.Close;
      }
      let j = i + 1;
      while (j < s.length) {
        const c = s.charCodeAt(j);
        if (isSpace(c) || c === 62 || c === 47) break;
        j++;
      }
      this.name = localName(s, i + 1, j);
      this.a0 = j;
      // The tag ends at the first ">" outside quotes ("a > b" may stand in an attribute).
      let q = 0;
      for (; j < s.length; j++) {
        const c = s.charCodeAt(j);
        if (q) { if (c === q) q = 0; } else if (c === 34 || c === 39) q = c; else if (c === 62) break;
      }
      if (j >= s.length) throw new BadPart(this.part + ': XML terpotong');
      this.empty = s.charCodeAt(j - 1) === 47;
      this.a1 = this.empty ? j - 1 : j;
      this.i = j + 1;
      return Tok.Open;
    }
  }

  private after(end: string, from: number): number {
    const j = this.s.indexOf(end, from);
    if (j < 0) throw new BadPart(this.part + ': XML terpotong');
    return j + end.length;
  }

  /** The current tag's attribute by local name, decoded; null when absent. */
  attr(name: string): string | null {
    return attrIn(this.s, this.a0, this.a1, name);
  }

  /** Every attribute of the current tag by local name. */
  attrs(): Record<string, string> {
    return attrsIn(this.s, this.a0, this.a1);
  }

  /** The current text, decoded. */
  text(): string {
    const t = this.s.slice(this.t0, this.t1);
    return this.cdata ? t : unesc(t);
  }

  /** Skips the rest of the element just opened (nothing when it was self-closing). */
  skip(): void {
    if (this.empty) return;
    for (let depth = 1; depth > 0;) {
      const k = this.next();
      if (k === Tok.End) return;
      if (k === Tok.Open && !this.empty) depth++;
      else if (k === Tok.Close) depth--;
    }
  }

  /** The decoded text inside the element just opened, all of its descendants' text joined; the element is consumed. */
  inner(): string {
    if (this.empty) return '';
    let out = '';
    for (let depth = 1; depth > 0;) {
      const k = this.next();
      if (k === Tok.End) break;
      if (k === Tok.Text) out += this.text();
      else if (k === Tok.Open && !this.empty) depth++;
      else if (k === Tok.Close) depth--;
    }
    return out;
  }
}

function localName(s: string, from: number, to: number): string {
  while (to > from && isSpace(s.charCodeAt(to - 1))) to--;
  let c = to - 1;
  while (c >= from && s.charCodeAt(c) !== 58) c--;
  return s.slice(c >= from ? c + 1 : from, to);
}

/** Calls `f` with each attribute's local name and its value span. */
function eachAttr(s: string, a0: number, a1: number, f: (name: string, v0: number, v1: number) => boolean | void): void {
  let j = a0;
  while (j < a1) {
    while (j < a1 && isSpace(s.charCodeAt(j))) j++;
    if (j >= a1) return;
    const eq = s.indexOf('=', j);
    if (eq < 0 || eq >= a1) return;
    let v = eq + 1;
    while (v < a1 && isSpace(s.charCodeAt(v))) v++;
    const q = s.charCodeAt(v);
    if (q !== 34 && q !== 39) return;
    const e = s.indexOf(q === 34 ? '"' : "'", v + 1);
    if (e < 0 || e > a1) return;
    if (f(localName(s, j, eq), v + 1, e) === true) return;
    j = e + 1;
  }
}

export function attrIn(s: string, a0: number, a1: number, name: string): string | null {
  let out: string | null = null;
  eachAttr(s, a0, a1, (n, v0, v1) => {
    if (n !== name) return false;
    out = unesc(s.slice(v0, v1));
    return true;
  });
  return out;
}

export function attrsIn(s: string, a0: number, a1: number): Record<string, string> {
  const out: Record<string, string> = Object.create(null);
  eachAttr(s, a0, a1, (n, v0, v1) => { if (!(n in out)) out[n] = unesc(s.slice(v0, v1)); });
  return out;
}

/** A small element: local name, attributes by local name, children and its own text. */
export interface El { n: string; a: Record<string, string>; k: El[]; t: string }

/** Most elements a small part may hold before it is refused (parts read as trees are small by nature). */
export const TREE_MAX = 2_000_000;

/** The element tree of a whole part. */
export function tree(s: string, part: string): El {
  const sc = new Scan(s, part);
  const root: El = { n: '', a: Object.create(null), k: [], t: '' };
  let count = 0;
  for (;;) {
    const k = sc.next();
    if (k === Tok.End) break;
    if (k === Tok.Open) {
      const el = subtree(sc, () => { if (++count > TREE_MAX) throw new BadPart(part + ': terlalu banyak elemen'); });
      root.k.push(el);
    }
  }
  if (!root.k.length) throw new BadPart(part + ': XML kosong');
  return root.k[0];
}

/** The element the scanner just opened, with everything inside it (the element is consumed). Without recursion,
 *  so a hostile nesting depth cannot overflow the stack. */
export function subtree(sc: Scan, count: () => void = () => {}): El {
  const top: El = { n: sc.name, a: sc.attrs(), k: [], t: '' };
  if (sc.empty) return top;
  const stack: El[] = [top];
  while (stack.length) {
    const k = sc.next();
    if (k === Tok.End) break;
    const cur = stack[stack.length - 1];
    if (k === Tok.Text) cur.t += sc.text();
    else if (k === Tok.Close) stack.pop();
    else {
      count();
      const el: El = { n: sc.name, a: sc.attrs(), k: [], t: '' };
      cur.k.push(el);
      if (!sc.empty) stack.push(el);
    }
  }
  return top;
}

/** First child with the local name. */
export const kid = (el: El | null | undefined, n: string): El | null => el?.k.find((c) => c.n === n) ?? null;

/** Children with the local name. */
export const kids = (el: El | null | undefined, n: string): El[] => (el ? el.k.filter((c) => c.n === n) : []);

/** Descendants with the local name, in document order (walked without recursion). */
export function desc(el: El | null | undefined, n: string): El[] {
  const out: El[] = [];
  if (!el) return out;
  const stack: El[] = [...el.k].reverse();
  while (stack.length) {
    const e = stack.pop()!;
    if (e.n === n) out.push(e);
    for (let i = e.k.length - 1; i >= 0; i--) stack.push(e.k[i]);
  }
  return out;
}

/** The text of a rich or plain string element (a shared string, an inline string, a comment): its "t" elements in
 *  order, without the phonetic guides. */
export function runsText(el: El | null | undefined): string {
  if (!el) return '';
  let out = '';
  const stack: El[] = [el];
  while (stack.length) {
    const e = stack.pop()!;
    if (e.n === 'rPh' || e.n === 'phoneticPr') continue;
    if (e.n === 't') { out += e.t; continue; }
    for (let i = e.k.length - 1; i >= 0; i--) stack.push(e.k[i]);
  }
  return out;
}
