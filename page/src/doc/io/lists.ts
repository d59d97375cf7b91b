// The stack of open lists both Word readers keep while they turn numbered paragraphs into nested HTML lists.
// Counters run per numbering (a DOCX number id, a DOC list override) and level, so a list interrupted by a
// plain paragraph and resumed under the same numbering continues at its next number.

export interface ListItem {
  tag: 'ul' | 'ol';
  level: number;
  /** The numbering the item belongs to. */
  key: string;
  /** `list-style-type` of the list, or '' for the default. */
  type: string;
  /** The level's first number (the file's start value, 1 when it names none). */
  start: number;
  /** Count this level of the numbering from its start again (a restarted list). */
  restart?: boolean;
}

interface Open { tag: 'ul' | 'ol'; level: number; key: string }

const CIRCLE = new Set(['◦', 'o', '○']), SQUARE = new Set(['▪', '■', '\uf0a7', '§']);

/** Maps a Word number format to the HTML list kind and style. Circle and square bullets are told apart on the
 *  first level only: nested lists show them by default. */
export function listKind(fmt: string, text = '', level = 0): { tag: 'ul' | 'ol'; type: string } {
  switch (fmt) {
    case 'bullet': return { tag: 'ul', type: level > 0 ? '' : CIRCLE.has(text) ? 'circle' : SQUARE.has(text) ? 'square' : '' };
    case 'lowerLetter': return { tag: 'ol', type: 'lower-alpha' };
    case 'upperLetter': return { tag: 'ol', type: 'upper-alpha' };
    case 'lowerRoman': return { tag: 'ol', type: 'lower-roman' };
    case 'upperRoman': return { tag: 'ol', type: 'upper-roman' };
    default: return { tag: 'ol', type: '' };
  }
}

export class ListStack {
  private open: Open[] = [];
  private counts = new Map<string, number[]>();

  constructor(private readonly out: string[]) {}

  get depth(): number { return this.open.length; }

  /** Writes one list item: opens, continues or closes lists as its level and numbering ask. */
  item(it: ListItem, liStyle: string, content: string): void {
    const o = this.open;
    while (o.length && o[o.length - 1].level > it.level) this.closeOne();
    if (it.restart) this.counts.get(it.key)?.splice(it.level);
    const top = o[o.length - 1];
    if (top && top.level === it.level) {
      if (top.tag !== it.tag || (it.tag === 'ol' && ((it.level === 0 && top.key !== it.key) || it.restart))) {
        this.closeOne();
        this.openList(it);
      } else {
        this.out.push('</li>');
      }
    } else {
      this.openList(it);
    }
    this.count(it);
    this.out.push(liStyle ? `<li style="${liStyle}">` : '<li>', content || '<br>');
  }

  /** Closes every open list (a plain paragraph or a table follows). */
  closeAll(): void {
    while (this.open.length) this.closeOne();
  }

  private closeOne(): void {
    const l = this.open.pop()!;
    this.out.push('</li></' + l.tag + '>');
  }

  private openList(it: ListItem): void {
    let attrs = '';
    if (it.type) attrs += ` style="list-style-type:${it.type}"`;
    if (it.tag === 'ol') {
      const n = (this.counts.get(it.key)?.[it.level] ?? 0) + it.start;
      if (n !== 1) attrs += ` start="${n}"`;
    }
    this.out.push('<' + it.tag + attrs + '>');
    this.open.push({ tag: it.tag, level: it.level, key: it.key });
  }

  private count(it: ListItem): void {
    let c = this.counts.get(it.key);
    if (!c) this.counts.set(it.key, (c = []));
    c[it.level] = (c[it.level] ?? 0) + 1;
    for (let l = it.level + 1; l < c.length; l++) c[l] = 0;
  }
}
