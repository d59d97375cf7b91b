// The import entry point of the document tool: a file's name and bytes into the document model, routed by
// extension. Every reader's HTML is cleaned before use; readers throw on a bad file, and the open flow
// reports "Berkas tidak bisa dibuka: " with the name.
import { cleanHTML } from '../../core/sanitize';
import { lib } from '../../core/libs';
import { DPS0, type PageSetup } from '../paper';
import { openZip, FileRefused } from './zip';
import { readDocx, XML_MAX } from './docx-read';
import { readDoc } from './doc-run';
import { decodeText } from './bytes';
import { md2html, text2html } from './textimport';

export interface Imported {
  html: string;
  ps: PageSetup;
  title: string;
  /** What the console should know (the own reader failed and the fallback converter was used …). */
  notes?: string[];
}

/** The extensions the document tool opens. */
export const DOC_EXTS = ['docx', 'doc', 'html', 'htm', 'txt', 'md', 'markdown'] as const;

/** The title of an opened file: its name without folders and without its last extension. */
export function titleOf(name: string): string {
  const base = name.split(/[\\/]/).pop() ?? name;
  const i = base.lastIndexOf('.');
  return (i > 0 ? base.slice(0, i) : base).slice(0, 200);
}

/** The reader for a file name (lower-cased): docx, doc, html, md or txt (anything else is text). */
export function routeOf(name: string): 'docx' | 'doc' | 'html' | 'md' | 'txt' {
  const n = name.toLowerCase();
  if (n.endsWith('.docx')) return 'docx';
  if (n.endsWith('.doc')) return 'doc';
  if (n.endsWith('.html') || n.endsWith('.htm')) return 'html';
  if (n.endsWith('.md') || /\.[^.]*markdown$/.test(n)) return 'md';
  return 'txt';
}

const bytesOf = (b: Uint8Array | ArrayBuffer): Uint8Array => (b instanceof Uint8Array ? b : new Uint8Array(b));

/** Reads a document file of any kind the tool opens. */
export async function importDocFile(name: string, data: Uint8Array | ArrayBuffer): Promise<Imported> {
  const bytes = bytesOf(data);
  const notes: string[] = [];
  let html: string, ps: PageSetup = { ...DPS0 };
  switch (routeOf(name)) {
    case 'docx': ({ html, ps } = await docx(bytes, notes)); break;
    case 'doc': ({ html, ps } = await readDoc(bytes)); break;
    case 'html': html = decodeText(bytes); break;
    case 'md': html = md2html(decodeText(bytes)); break;
    default: html = text2html(decodeText(bytes));
  }
  html = cleanHTML(html).trim() || '<p><br></p>';
  for (const n of notes) console.warn(name + ': ' + n);
  return { html, ps, title: titleOf(name), ...(notes.length ? { notes } : {}) };
}

/** The own reader; when it fails on the content, mammoth with the default page setup. A package refused for
 *  its container (damaged, beyond the limits) is never handed on. */
async function docx(bytes: Uint8Array, notes: string[]): Promise<{ html: string; ps: PageSetup }> {
  const pkg = await openZip(bytes);
  try {
    return await readDocx(pkg);
  } catch (e) {
    if (e instanceof FileRefused) throw e;
    notes.push('pembaca DOCX sendiri gagal (' + ((e as Error)?.message || e) + '); dibuka dengan mammoth');
    // mammoth inflates and parses everything again by itself: only parts that stay within their declared sizes,
    // and XML small enough to parse in one step, get there.
    await pkg.verifyAll();
    if (pkg.names().some((n) => /\.(xml|rels)$/i.test(n) && (pkg.size(n) ?? 0) > XML_MAX)) throw e;
    // The browser build takes an array buffer, the node build (tests, benchmarks) a buffer.
    const input = { arrayBuffer: bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength) as ArrayBuffer, buffer: bytes };
    const mammoth = (await lib('mammoth')).default;
    const r = await mammoth.convertToHtml(input as unknown as { arrayBuffer: ArrayBuffer });
    for (const m of r.messages ?? []) if (m.type === 'error') notes.push(m.message);
    return { html: r.value, ps: { ...DPS0 } };
  }
}
