// Pop-up menus (one open at a time) and the menu bar built from them.
import { h, asNode, NOTR } from './dom';

export interface MenuItem {
  label: string | Node;
  hint?: string;
  ic?: string;
  on?: boolean;
  dis?: boolean;
  /** The label is user content (a sheet name, a title) and stays untranslated. */
  notr?: boolean;
  fn?: () => void;
}
export type MenuEntry = MenuItem | '-' | null | undefined | false;
export interface MenuOpts { left?: boolean; cls?: string; ck?: boolean }
export interface Anchor { getBoundingClientRect(): { left: number; right: number; top: number; bottom: number } }

interface Open { el: HTMLElement; anchor: Anchor; onClose?: () => void }
let cur: Open | null = null;

// A menu opened by a pointer leaves the keyboard where it is; one opened from its button by the keyboard takes it.
let lastPointer = -Infinity;
if (typeof document !== 'undefined') document.addEventListener('pointerdown', () => { lastPointer = performance.now(); }, true);

/** True while a pop-up menu is open. */
export function menuOpen(): boolean { return cur != null; }

/** Closes the open menu, if any. */
export function closeMenu(): void {
  if (!cur) return;
  const c = cur;
  cur = null;
  c.el.remove();
  if (c.anchor instanceof HTMLElement) c.anchor.removeAttribute('aria-expanded');
  document.removeEventListener('pointerdown', outside, true);
  document.removeEventListener('keydown', keysAnywhere, true);
  c.onClose?.();
}

// A press on the anchor of the open menu closes it; the click that follows must not reopen it.
let pressClosed: { anchor: Anchor; t: number } | null = null;

function outside(e: Event): void {
  if (!cur) return;
  const t = e.target as Node;
  if (cur.el.contains(t)) return;
  if (cur.anchor instanceof Element && cur.anchor.contains(t)) {
    if (cur.anchor.closest('.mbar')) return; // the bar toggles itself
    pressClosed = { anchor: cur.anchor, t: performance.now() };
  }
  closeMenu();
}

// While a menu is open its keys work wherever the focus is, as in desktop menus: the arrows go into
// it (and along a menu bar), Escape closes it. Inside the menu its own handler runs first.
function keysAnywhere(e: KeyboardEvent): void {
  if (!cur || cur.el.contains(e.target as Node)) return;
  switch (e.key) {
    case 'Escape': closeMenu(); break;
    case 'ArrowDown': focusMenu(); break;
    case 'ArrowUp': focusMenu(true); break;
    case 'ArrowLeft': case 'ArrowRight':
      if (!sideStep) return;
      sideStep(e.key === 'ArrowLeft' ? -1 : 1);
      break;
    default: return;
  }
  e.preventDefault();
  e.stopPropagation();
}

/** An anchor at a screen point, for context menus. */
export function atPoint(x: number, y: number): Anchor {
  return { getBoundingClientRect: () => ({ left: x, right: x, top: y, bottom: y }) };
}

/** Places a box of size w×h next to an anchor rectangle inside a window of size W×H (8 px margin, 6 px gap). */
export function placeMenu(r: { left: number; right: number; top: number; bottom: number }, w: number, hgt: number, W: number, H: number, left: boolean): { x: number; y: number } {
  let x = left ? r.left : r.right - w;
  x = Math.max(8, Math.min(x, W - w - 8));
  let y = r.bottom + 6;
  if (y + hgt > H - 8) y = Math.max(8, r.top - 6 - hgt);
  return { x, y };
}

/** Opens a menu at `anchor`; any open menu closes first. Null when this press closed the anchor's own menu. */
export function menu(anchor: Anchor, items: MenuEntry[], opts: MenuOpts = {}, onClose?: () => void): HTMLElement | null {
  const pc = pressClosed;
  pressClosed = null;
  if (pc && pc.anchor === anchor && performance.now() - pc.t < 600) return null;
  closeMenu();
  const el = h('div', { class: 'menu' + (opts.cls ? ' ' + opts.cls : '') + (opts.ck ? ' ck' : ''), role: 'menu' });
  let lastSep = true;
  for (const it of items) {
    if (!it) continue;
    if (it === '-') {
      if (!lastSep) el.appendChild(h('div', { class: 'sep', role: 'separator' }));
      lastSep = true;
      continue;
    }
    lastSep = false;
    const b = h('button', {
      class: 'mi' + (it.on ? ' on' : ''), type: 'button', role: opts.ck ? 'menuitemcheckbox' : 'menuitem',
      'aria-checked': opts.ck ? String(!!it.on) : null, disabled: !!it.dis, tabindex: '-1',
    },
      opts.ck ? h('span', { class: 'mck' }, it.on ? '✓' : '') : null,
      h('span', { class: 'mic', ic: it.ic }),
      h('span', { class: 'ml' + (it.notr ? ' ' + NOTR : '') }, asNode(it.label)),
      it.hint ? h('span', { class: 'mh' }, it.hint) : null,
    );
    b.addEventListener('click', () => { closeMenu(); it.fn?.(); });
    el.appendChild(b);
  }
  if (el.lastElementChild?.classList.contains('sep')) el.lastElementChild.remove();
  el.addEventListener('keydown', (e) => menuKey(e, el));
  el.addEventListener('contextmenu', (e) => e.preventDefault());
  el.style.visibility = 'hidden';
  document.body.appendChild(el);
  const { x, y } = placeMenu(anchor.getBoundingClientRect(), el.offsetWidth, el.offsetHeight, window.innerWidth, window.innerHeight, !!opts.left);
  el.style.left = x + 'px';
  el.style.top = y + 'px';
  el.style.visibility = '';
  cur = { el, anchor, onClose };
  if (anchor instanceof HTMLElement) anchor.setAttribute('aria-expanded', 'true');
  document.addEventListener('pointerdown', outside, true);
  document.addEventListener('keydown', keysAnywhere, true);
  // Its own button, pressed from the keyboard: the keyboard goes into the menu. A menu some code opens
  // while the user types elsewhere leaves the focus where it is (the arrows still reach it).
  if (anchor instanceof HTMLElement && anchor === document.activeElement && performance.now() - lastPointer > 500) focusMenu();
  return el;
}

/** Moves the keyboard focus into the open menu (first enabled entry). */
export function focusMenu(last = false): void {
  const list = entries(cur?.el);
  (last ? list[list.length - 1] : list[0])?.focus();
}

function entries(el?: HTMLElement | null): HTMLButtonElement[] {
  return el ? [...el.querySelectorAll<HTMLButtonElement>('.mi:not(:disabled)')] : [];
}

// Side steps (left / right) in a menu bar; set by the bar that owns the open menu.
let sideStep: ((dir: number) => void) | null = null;

function menuKey(e: KeyboardEvent, el: HTMLElement): void {
  const list = entries(el);
  const i = list.indexOf(document.activeElement as HTMLButtonElement);
  const go = (j: number) => list[(j + list.length) % list.length]?.focus();
  switch (e.key) {
    case 'ArrowDown': go(i + 1); break;
    case 'ArrowUp': go(i < 0 ? -1 : i - 1); break;
    case 'Home': go(0); break;
    case 'End': go(-1); break;
    case 'ArrowLeft': case 'ArrowRight': if (sideStep) sideStep(e.key === 'ArrowLeft' ? -1 : 1); else return; break;
    case 'Escape': {
      const a = cur?.anchor;
      closeMenu();
      if (a instanceof HTMLElement) a.focus();
      break;
    }
    case 'Tab': closeMenu(); return;
    default: return;
  }
  e.preventDefault();
  e.stopPropagation();
}

export interface BarMenu { label: string; items: () => MenuEntry[] }

// Work to finish before any bar menu opens (a sheet cell edit under way).
const beforeBar: Array<() => void> = [];
/** Registers work to run before a menu of any menu bar opens. */
export function onBeforeMenubar(fn: () => void): void { beforeBar.push(fn); }

/** Builds a menu bar into `el`: one button per menu; its items are produced when the menu opens. */
export function buildMenubar(el: HTMLElement, menus: BarMenu[]): void {
  el.replaceChildren();
  el.classList.add('mbar');
  el.setAttribute('role', 'menubar');
  let openIdx = -1;
  const btns = menus.map((m, i) => {
    const b = h('button', { class: 'mb', type: 'button', role: 'menuitem', 'aria-haspopup': 'true' }, m.label);
    b.addEventListener('pointerdown', (e) => {
      if (e.button !== 0) return;
      e.preventDefault();
      if (openIdx === i && menuOpen()) closeMenu(); else show(i);
    });
    b.addEventListener('click', (e) => { if (e.detail === 0) { show(i); focusMenu(); } }); // keyboard activation
    b.addEventListener('pointerenter', () => { if (openIdx >= 0 && openIdx !== i && menuOpen()) show(i); });
    b.addEventListener('keydown', (e) => {
      if (e.key === 'ArrowDown') { e.preventDefault(); show(i); focusMenu(); }
      else if (e.key === 'ArrowRight' || e.key === 'ArrowLeft') { e.preventDefault(); btns[(i + (e.key === 'ArrowLeft' ? -1 : 1) + btns.length) % btns.length].focus(); }
    });
    el.appendChild(b);
    return b;
  });
  function show(i: number): void {
    for (const f of beforeBar) { try { f(); } catch (err) { console.error(err); } }
    const b = btns[i];
    openIdx = i;
    btns.forEach((x) => x.classList.toggle('open', x === b));
    menu(b, menus[i].items(), { left: true, cls: 'wide', ck: true }, () => {
      b.classList.remove('open');
      if (openIdx === i) openIdx = -1;
      sideStep = null;
    });
    sideStep = (d) => { const j = (i + d + btns.length) % btns.length; show(j); focusMenu(); };
  }
}
