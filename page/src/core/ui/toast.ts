// One short message at a time in a dark bubble; a new one replaces the current one and restarts its timer.
// A toast may offer one action (the undo of what it reports); it then takes the pointer and keys.
import { asNode, h } from './dom';

/** The one action a toast may offer, such as "Urungkan". */
export interface ToastAction { label: string; fn: () => void }

let box: HTMLElement | null = null;
let timer: ReturnType<typeof setTimeout> | undefined;

function hide(): void {
  if (!box) return;
  box.classList.remove('show', 'act');
  // A button that fades out must not keep the keyboard or run later.
  box.querySelector('button')?.remove();
}

/** Shows `text` (an interface text, or prepared nodes with user parts marked) for `ms` milliseconds. */
export function toast(text: string | Node, ms = 2600, action?: ToastAction): void {
  if (!box || !box.isConnected) {
    box = document.createElement('div');
    box.className = 'toast';
    box.setAttribute('role', 'status');
    box.setAttribute('aria-live', 'polite');
    document.body.appendChild(box);
  }
  const kids: Node[] = [h('span', { class: 'toast-t' }, asNode(text))];
  if (action) {
    kids.push(h('button', { type: 'button', class: 'toast-a', onclick: () => { hide(); clearTimeout(timer); action.fn(); } }, action.label));
  }
  box.replaceChildren(...kids);
  // Force a style flush so the fade-in runs again when a toast replaces another.
  void box.offsetWidth;
  box.classList.add('show');
  box.classList.toggle('act', !!action);
  clearTimeout(timer);
  timer = setTimeout(hide, ms);
}

/** Hides the current toast (its action is gone with it). */
export function hideToast(): void {
  clearTimeout(timer);
  hide();
}
