// Entry of the worker that reads spreadsheet files: {name, bytes} in; progress, cell chunks and the end (or the
// error's text) out. Built as its own script; the page starts it from a blob address and stops it when a file takes
// too long. Whatever a file does to this worker's objects stays here: the page gets copies of plain data.
import { readBook } from './read';
import type { Request } from './proto';

const scope = self as unknown as { onmessage: ((e: MessageEvent<Request>) => void) | null; postMessage(m: unknown, t?: Transferable[]): void };
scope.onmessage = (e) => {
  void readBook(e.data.name, e.data.bytes, (msg, transfer) => scope.postMessage(msg, transfer ?? []));
};
