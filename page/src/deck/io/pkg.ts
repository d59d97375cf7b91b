// A presentation package: parts read by path (text and XML parsed once), relationships beside each
// part, targets resolved against the referring part's folder.
import { Zip, PackageError } from './zip';
import { XML_MAX, decodeText, parseXml, kids, attr } from './xml';
import type { Stop } from './stop';

export interface Rel { id: string; type: string; target: string; external: boolean }

/** Joins a relationship target to the folder of `from` (a leading "/" is a package path). */
export function resolveTarget(from: string, target: string): string {
  let t = target;
  try { t = decodeURIComponent(target); } catch { /* kept as written */ }
  t = t.replace(/\\/g, '/');
  const base = t.startsWith('/') ? [] : from.split('/').slice(0, -1);
  for (const seg of t.split('/')) {
    if (seg === '' || seg === '.') continue;
    if (seg === '..') base.pop();
    else base.push(seg);
  }
  return base.join('/');
}

/** The relationships part of a part: "a/b/c.xml" → "a/b/_rels/c.xml.rels". */
export const relsPath = (part: string): string => {
  const i = part.lastIndexOf('/');
  return `${part.slice(0, i + 1)}_rels/${part.slice(i + 1)}.rels`;
};

export class Pkg {
  private readonly docs = new Map<string, Document | null>();
  private readonly relsOf = new Map<string, Rel[]>();
  constructor(readonly zip: Zip, readonly stop: Stop) {}

  /** A part parsed as XML, or null when it is missing (cached). */
  async xml(path: string): Promise<Document | null> {
    if (this.docs.has(path)) return this.docs.get(path)!;
    this.stop.check();
    const b = await this.zip.bytes(path, XML_MAX);
    const doc = b ? parseXml(decodeText(b), path) : null;
    this.docs.set(path, doc);
    return doc;
  }

  /** The relationships of a part (none when it has no relationships part). */
  async rels(path: string): Promise<Rel[]> {
    const have = this.relsOf.get(path);
    if (have) return have;
    const doc = await this.xml(relsPath(path));
    const out: Rel[] = [];
    for (const r of kids(doc?.documentElement, 'Relationship')) {
      const id = attr(r, 'Id'), type = attr(r, 'Type') ?? '', target = attr(r, 'Target');
      if (!id || target === null) continue;
      const external = attr(r, 'TargetMode') === 'External';
      out.push({ id, type, target: external ? target : resolveTarget(path, target), external });
    }
    this.relsOf.set(path, out);
    return out;
  }

  /** The internal target of relationship `id` of `path`. */
  async target(path: string, id: string | null): Promise<string | null> {
    if (!id) return null;
    const r = (await this.rels(path)).find((x) => x.id === id);
    return r && !r.external ? r.target : null;
  }

  /** The internal target of the first relationship whose type ends with `suffix`. */
  async targetByType(path: string, suffix: string): Promise<string | null> {
    const r = (await this.rels(path)).find((x) => !x.external && x.type.endsWith('/' + suffix));
    return r ? r.target : null;
  }

  /** A part's bytes within `max` (null when missing). */
  bytes(path: string, max: number): Promise<Uint8Array | null> {
    return this.zip.bytes(path, max);
  }
}

export { PackageError };
