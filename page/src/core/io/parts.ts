// Part names inside packages (DOCX, XLSX): where a relationship leads and where a part's relationships are.

/** The part a relationship of `base` (a part name such as "word/document.xml") points to; a target starting with
 *  "/" is a package path. */
export function resolvePart(base: string, target: string): string {
  const t = target.replace(/\\/g, '/');
  const parts = t.startsWith('/') ? [] : base.split('/').slice(0, -1);
  for (const seg of t.split('/')) {
    if (seg === '' || seg === '.') continue;
    if (seg === '..') parts.pop(); else parts.push(seg);
  }
  return parts.join('/');
}

/** The relationships part that belongs to a part ("word/header1.xml" → "word/_rels/header1.xml.rels"). */
export function relsOf(part: string): string {
  const i = part.lastIndexOf('/');
  return part.slice(0, i + 1) + '_rels/' + part.slice(i + 1) + '.rels';
}
