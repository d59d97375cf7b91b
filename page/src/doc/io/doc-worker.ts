// Entry of the worker that reads Word 97–2003 files: bytes in, the parse (or the error's text) out.
// Built as its own script; the page starts it from a blob address and stops it when a file takes too long.
import { parseDoc } from './doc/parse';

const scope = self as unknown as { onmessage: ((e: MessageEvent<Uint8Array>) => void) | null; postMessage(m: unknown, t?: Transferable[]): void };
scope.onmessage = (e) => {
  try {
    const r = parseDoc(e.data);
    scope.postMessage({ ok: r }, [...r.pics.map((p) => p.bmp.buffer), ...r.deco.flatMap((d) => ('bmp' in d ? [d.bmp.buffer] : []))] as Transferable[]);
  } catch (err) {
    scope.postMessage({ error: String((err as Error)?.message || err), known: (err as Error)?.name === 'DocError' });
  }
};
