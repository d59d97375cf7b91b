// One short message at a time in a dark bubble; a new one replaces the current one and restarts its timer.
import { asNode } from './dom';

let box: HTMLElement | null = null;
let timer: ReturnType<typeof setTimeout> | undefined;

/** Shows `text` (an interface text, or prepared nodes with user parts marked) for `ms` milliseconds. */
export function toast(text: string | Node, ms = 2600): void {
  if (!box || !box.isConnected) {
    box = document.createElement('div');
    box.className = 'toast';
    box.setAttribute('role', 'status');
    box.setAttribute('aria-live', 'polite');
    document.body.appendChild(box);
  }
  box.replaceChildren(asNode(text));
  // Force a style flush so the fade-in runs again when a toast replaces another.
  void box.offsetWidth;
  box.classList.add('show');
  clearTimeout(timer);
  timer = setTimeout(() => box?.classList.remove('show'), ms);
}
