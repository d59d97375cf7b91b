// The reader on the page's own thread, speaking the worker's protocol: for tests and for a runtime without workers.
// Kept apart from the runner so the page's own script does not carry the readers (they travel in the worker's).
import { readBook } from './read';
import type { SheetWorker } from './import';

/** A "worker" that reads on this thread; its messages arrive asynchronously, in order, as a worker's would. */
export function threadWorker(): SheetWorker {
  let stopped = false;
  const w: SheetWorker = {
    onmessage: null,
    onerror: null,
    postMessage(req) {
      const queue = Promise.resolve();
      void readBook(req.name, req.bytes, (msg) => { void queue.then(() => { if (!stopped) w.onmessage?.({ data: msg }); }); });
    },
    terminate() { stopped = true; },
  };
  return w;
}
