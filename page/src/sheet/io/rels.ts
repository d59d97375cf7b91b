// Relationships of package parts: which part an id or a type leads to.
import { desc, tree } from './xml';

export interface Rel { target: string; type: string; external: boolean }

/** The relationships of a relationships part's text (none for null). */
export function readRels(xml: string | null, part: string): Map<string, Rel> {
  const out = new Map<string, Rel>();
  if (!xml) return out;
  for (const r of desc(tree(xml, part), 'Relationship')) {
    const id = r.a.Id;
    if (!id || out.has(id)) continue;
    out.set(id, { target: r.a.Target ?? '', type: r.a.Type ?? '', external: (r.a.TargetMode ?? '').toLowerCase() === 'external' });
  }
  return out;
}

/** The first relationship whose type ends with "/" + `kind` ("worksheet", "comments", "drawing" …). */
export function relOfType(rels: Map<string, Rel>, kind: string): Rel | undefined {
  for (const r of rels.values()) if (!r.external && r.type.endsWith('/' + kind)) return r;
  return undefined;
}

/** The part a relationship of `base` points to ("xl/worksheets/sheet1.xml" + "../comments1.xml"). */
export function resolvePart(base: string, target: string): string {
  const t = target.replace(/\\/g, '/');
  const parts = t.startsWith('/') ? [] : base.split('/').slice(0, -1);
  for (const seg of t.split('/')) {
    if (seg === '' || seg === '.') continue;
    if (seg === '..') parts.pop(); else parts.push(seg);
  }
  return parts.join('/');
}

/** The relationships part of a part ("xl/workbook.xml" → "xl/_rels/workbook.xml.rels"). */
export function relsOf(part: string): string {
  const i = part.lastIndexOf('/');
  return part.slice(0, i + 1) + '_rels/' + part.slice(i + 1) + '.rels';
}
