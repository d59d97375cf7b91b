// Entry of the worker that reads Word 97–2003 files: bytes in, the parse (or the error's text) out.
// Built as its own script; the page starts it from a blob address and stops it when a file takes too long.
import { replyTo } from './doc/reply';

const scope = self as unknown as { onmessage: ((e: MessageEvent<Uint8Array>) => void) | null; postMessage(m: unknown, t?: Transferable[]): void };
scope.onmessage = (e) => {
  const { msg, transfer } = replyTo(e.data);
  scope.postMessage(msg, transfer);
};
