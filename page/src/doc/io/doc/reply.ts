// The worker's answer to one file: the parse, or the error's text and whether it is one of the reader's own.
import { parseDoc, type DocParsed } from './parse';

export type WorkerReply = { ok: DocParsed } | { error: string; known: boolean };

export function replyTo(bytes: Uint8Array): { msg: WorkerReply; transfer: ArrayBuffer[] } {
  try {
    const r = parseDoc(bytes);
    const transfer = [...r.pics.map((p) => p.bmp.buffer), ...r.deco.flatMap((d) => ('bmp' in d ? [d.bmp.buffer] : []))] as ArrayBuffer[];
    return { msg: { ok: r }, transfer };
  } catch (err) {
    return { msg: { error: String((err as Error)?.message || err), known: (err as Error)?.name === 'DocError' }, transfer: [] };
  }
}
