// Modal dialogs. Several can be stacked; focus goes back to where it was when the last one closes.
import { h, add, type Kids } from './dom';

export interface DialogOpts {
  /** Title, always set as text. */
  title: string | Node;
  /** Body: a string is our own HTML (outside text must go in as nodes or through `esc`); nodes are added as they are. */
  body?: string | Kids;
  /** Main button label; null for none. */
  ok?: string | null;
  /** Cancel button label; null for none. */
  cancel?: string | null;
  extra?: { label: string; danger?: boolean } | null;
  danger?: boolean;
  wide?: boolean;
  onOpen?: (dlg: HTMLElement, close: (r: string | null) => void) => void;
  /** Runs before the main button closes the dialog: a message keeps it open and is shown in it
   *  (an interface text), so what was typed stays for the user to correct. */
  check?: (dlg: HTMLElement) => string | null;
}
export interface DialogResult { r: string; dlg: HTMLElement }

const stack: HTMLElement[] = [];
// Closers of the open dialogs, top last: Escape reaches the top one even when the focus was lost
// (a clicked control redrawn away leaves it on the page body).
const closers: Array<(r: string | null) => void> = [];
let lostKeys = false;
function installLostKeys(): void {
  if (lostKeys) return;
  lostKeys = true;
  document.addEventListener('keydown', (e) => {
    if (e.key !== 'Escape' || !closers.length || e.defaultPrevented) return;
    const t = e.target as Node;
    if (stack.some((d) => d.contains(t))) return;
    e.preventDefault();
    e.stopPropagation();
    closers[closers.length - 1](null);
  });
}

/** True while any dialog is open. */
export function dialogOpen(): boolean { return stack.length > 0; }

/** Opens a modal dialog; resolves with null when dismissed, else with the result key and the panel. */
export function dialog(o: DialogOpts): Promise<DialogResult | null> {
  const ok = o.ok === undefined ? 'OK' : o.ok;
  const cancel = o.cancel === undefined ? 'Batal' : o.cancel;
  const before = document.activeElement as HTMLElement | null;
  const title = h('h2', { class: 'dlg-t', id: 'dlgt' + stack.length });
  add(title, o.title);
  const body = h('div', { class: 'dlg-b' });
  if (typeof o.body === 'string') body.innerHTML = o.body;
  else if (o.body != null) add(body, o.body);
  const acts = h('div', { class: 'dlg-a' },
    o.extra ? h('button', { class: 'btn' + (o.extra.danger ? ' danger' : ''), 'data-r': 'extra', type: 'button' }, o.extra.label) : null,
    h('span', { class: 'grow' }),
    cancel != null ? h('button', { class: 'btn', 'data-r': 'no', type: 'button' }, cancel) : null,
    ok != null ? h('button', { class: 'btn ' + (o.danger ? 'danger' : 'primary'), 'data-r': 'ok', type: 'button' }, ok) : null,
  );
  const dlg = h('div', { class: 'dlg' + (o.wide ? ' wide' : ''), role: 'dialog', 'aria-modal': 'true', 'aria-labelledby': title.id, tabindex: '-1' }, title, body, acts);
  const ov = h('div', { class: 'dlg-ov' }, dlg);

  return new Promise((resolve) => {
    let done = false;
    const close = (r: string | null) => {
      if (done) return;
      const msg = r === 'ok' && o.check ? o.check(dlg) : null;
      if (msg) {
        let err = dlg.querySelector<HTMLElement>('.dlg-err');
        if (!err) { err = h('p', { class: 'dlg-err', role: 'alert' }); body.appendChild(err); }
        err.textContent = msg;
        const f = dlg.querySelector<HTMLElement>('input:not([type=hidden]):not([disabled]), textarea, select');
        f?.focus();
        return;
      }
      done = true;
      ov.remove();
      stack.splice(stack.indexOf(dlg), 1);
      closers.splice(closers.indexOf(close), 1);
      const active = document.activeElement;
      const lost = !active || active === document.body || !active.isConnected;
      if (!stack.length) { if (lost && before && before.isConnected) before.focus?.({ preventScroll: true }); }
      // The dialog below takes the keys again.
      else if (lost) { const top = stack[stack.length - 1]; (before && top.contains(before) ? before : top).focus({ preventScroll: true }); }
      resolve(r == null || r === 'no' ? null : { r, dlg });
    };
    // preventDefault keeps the press from moving the focus after it has been given back.
    ov.addEventListener('mousedown', (e) => { if (e.target === ov) { e.preventDefault(); close(null); } });
    dlg.addEventListener('click', (e) => {
      const t = (e.target as Element).closest('[data-r]');
      if (t && dlg.contains(t) && !(t as HTMLButtonElement).disabled) close(t.getAttribute('data-r'));
    });
    dlg.addEventListener('keydown', (e) => {
      if (stack[stack.length - 1] !== dlg) return;
      if (e.key === 'Escape') { e.preventDefault(); e.stopPropagation(); close(null); return; }
      if (e.key === 'Enter' && !e.isComposing && ok != null) {
        const t = e.target as HTMLElement;
        if (t.tagName === 'TEXTAREA' || t.tagName === 'BUTTON' || t.isContentEditable) return;
        e.preventDefault();
        close('ok');
      }
    });
    // A key pressed while this dialog is on top stays inside it.
    dlg.addEventListener('keydown', (e) => { if (e.key !== 'Tab') e.stopPropagation(); });
    stack.push(dlg);
    closers.push(close);
    installLostKeys();
    document.body.appendChild(ov);
    dlg.focus({ preventScroll: true });
    o.onOpen?.(dlg, close);
    setTimeout(() => {
      if (done || stack[stack.length - 1] !== dlg) return;
      const f = dlg.querySelector<HTMLElement>('input:not([type=hidden]):not([disabled]), textarea, select');
      if (f) { f.focus(); if (f instanceof HTMLInputElement || f instanceof HTMLTextAreaElement) f.select?.(); }
      else if (ok != null) dlg.querySelector<HTMLElement>('[data-r=ok]')?.focus({ preventScroll: true });
    }, 30);
  });
}
