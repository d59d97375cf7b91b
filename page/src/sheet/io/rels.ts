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

export { resolvePart, relsOf } from '../../core/io/parts';
