// Find and replace over the page's text: one joined string of all text nodes, so a match may cross formatting.

/** The page text joined in document order, with each node's start offset. */
export interface TextIndex { text: string; nodes: Text[]; starts: number[] }

export function textIndex(root: Node): TextIndex {
  const doc = root.ownerDocument || (root as Document);
  const w = doc.createTreeWalker(root, 4 /* NodeFilter.SHOW_TEXT */);
  const nodes: Text[] = [], starts: number[] = [];
  const parts: string[] = [];
  let off = 0;
  for (let n = w.nextNode(); n; n = w.nextNode()) {
    const t = n as Text;
    nodes.push(t); starts.push(off); parts.push(t.data);
    off += t.data.length;
  }
  return { text: parts.join(''), nodes, starts };
}

/** Lower case that never changes a string's length, so offsets still map back to the nodes. */
export function foldCase(s: string): string {
  let out = '';
  for (const ch of s) {
    const l = ch.toLowerCase();
    out += l.length === ch.length ? l : ch;
  }
  return out;
}

/** The node and offset of a joined-text offset; `end` picks the node a match ends in. */
export function locate(ix: TextIndex, off: number, end = false): { node: Text; offset: number } | null {
  if (!ix.nodes.length) return null;
  let lo = 0, hi = ix.nodes.length - 1;
  while (lo < hi) {
    const mid = (lo + hi + 1) >> 1;
    if (ix.starts[mid] < off || (!end && ix.starts[mid] === off)) lo = mid; else hi = mid - 1;
  }
  return { node: ix.nodes[lo], offset: off - ix.starts[lo] };
}

/** Joined offset of a point inside a text node of the index, or -1. */
export function offsetOf(ix: TextIndex, node: Node, offset: number): number {
  const i = ix.nodes.indexOf(node as Text);
  return i < 0 ? -1 : ix.starts[i] + offset;
}

/** Next match at or after `from`, wrapping to the start; [start, end) in joined offsets, or null. */
export function findIn(text: string, query: string, matchCase: boolean, from: number): [number, number] | null {
  if (!query) return null;
  const t = matchCase ? text : foldCase(text);
  const q = matchCase ? query : foldCase(query);
  let i = t.indexOf(q, Math.max(0, from));
  if (i < 0) i = t.indexOf(q);
  return i < 0 ? null : [i, i + q.length];
}

/** Query taken literally inside a pattern. */
export const escapeRe = (s: string): string => s.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');

/**
 * Replaces every match inside each text node (a match split across nodes is left alone) with the literal
 * replacement text; returns the number of replacements. `changed` hears of every node changed, with its
 * text from before, so the change can be taken back.
 */
export function replaceAll(root: Node, query: string, repl: string, matchCase: boolean, changed?: (n: Text, before: string) => void): number {
  if (!query) return 0;
  const re = new RegExp(escapeRe(query), matchCase ? 'g' : 'gi');
  let count = 0;
  for (const n of textIndex(root).nodes) {
    if (!re.test(n.data)) continue;
    re.lastIndex = 0;
    const before = n.data;
    // A function result is never scanned for "$&" and the like, so the replacement stays literal.
    n.data = n.data.replace(re, () => { count++; return repl; });
    changed?.(n, before);
  }
  return count;
}
