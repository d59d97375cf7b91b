// Markdown and plain text into the document's HTML.
import { escHTML, textHTML } from './units';

const EMPTY = '<p><br></p>';

/** Inline Markdown on escaped text: `code`, **bold**, *italic*, [text](http… address). */
function inline(line: string): string {
  const codes: string[] = [];
  let s = escHTML(line).replace(/`([^`]+)`/g, (_, c) => { codes.push(c); return '\u0000' + (codes.length - 1) + '\u0000'; });
  s = s.replace(/\*\*(.+?)\*\*/g, '<b>$1</b>')
    .replace(/\*([^*]+)\*/g, '<i>$1</i>')
    .replace(/\[([^\]]+)\]\((https?:[^)\s]+)\)/gi, '<a href="$2">$1</a>');
  return s.replace(/\u0000(\d+)\u0000/g, (_, n) => '<code>' + codes[+n] + '</code>');
}

/** Markdown, line by line: code blocks, headings 1–3, lists, quotations, rules, paragraphs. */
export function md2html(md: string): string {
  const out: string[] = [];
  let list: 'ul' | 'ol' | null = null;
  let code: string[] | null = null;
  const close = (): void => { if (list) { out.push(`</${list}>`); list = null; } };
  for (const line of md.split(/\r?\n/)) {
    if (code) {
      if (line.startsWith('```')) { out.push('<pre>' + escHTML(code.join('\n')) + '</pre>'); code = null; } else code.push(line);
      continue;
    }
    if (line.startsWith('```')) { close(); code = []; continue; }
    let m: RegExpExecArray | null;
    if ((m = /^(#{1,3})\s+(.*)$/.exec(line))) { close(); out.push(`<h${m[1].length}>${inline(m[2])}</h${m[1].length}>`); continue; }
    if (/^\s*(-{3}|\*{3})\s*$/.test(line)) { close(); out.push('<hr>'); continue; }
    const ul = /^\s*[-*+]\s+(.*)$/.exec(line), ol = ul ? null : /^\s*\d+[.)]\s+(.*)$/.exec(line);
    if (ul || ol) {
      const want = ul ? 'ul' : 'ol';
      if (list !== want) { close(); out.push(`<${want}>`); list = want; }
      out.push('<li>' + inline((ul ?? ol)![1]) + '</li>');
      continue;
    }
    close();
    if ((m = /^>\s?(.*)$/.exec(line))) { out.push('<blockquote>' + (inline(m[1]) || '<br>') + '</blockquote>'); continue; }
    if (!line.trim()) continue;
    out.push('<p>' + inline(line) + '</p>');
  }
  if (code) out.push('<pre>' + escHTML(code.join('\n')) + '</pre>');
  close();
  return out.join('') || EMPTY;
}

/** Plain text: one paragraph per line, an empty line as an empty paragraph. */
export function text2html(t: string): string {
  const lines = t.split(/\r?\n/);
  // The line feed that ends the last line does not start another one.
  if (lines.length > 1 && lines[lines.length - 1] === '') lines.pop();
  return lines.map((l) => (l ? '<p>' + textHTML(l) + '</p>' : EMPTY)).join('') || EMPTY;
}
