// Time slicing for long work on the page's thread (reading a big file, laying out a long printout): the
// window gets a turn between slices, so typing elsewhere never freezes for long.

const now = (): number => (typeof performance !== 'undefined' ? performance.now() : Date.now());

/** Resolves on the next turn of the event loop without the timer clamp of `setTimeout`. */
export function nextTurn(): Promise<void> {
  if (typeof MessageChannel === 'undefined') return new Promise((ok) => setTimeout(ok, 0));
  return new Promise((ok) => {
    const ch = new MessageChannel();
    ch.port1.onmessage = () => { ch.port1.close(); ok(); };
    ch.port2.postMessage(0);
  });
}

/** A ticker: `await tick()` yields when `ms` have passed since the last yield. */
export function slicer(ms = 30): () => Promise<void> | null {
  let t = now();
  return () => {
    if (now() - t < ms) return null;
    return nextTurn().then(() => { t = now(); });
  };
}
