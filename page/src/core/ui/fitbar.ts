// The priority rule of a bar that must fit its width: as the window narrows, its lowest-priority
// controls give way one by one, and what they do is offered by the bar's "⋯" menu instead, so nothing
// ever becomes unreachable. Any bar may use it (the top bar, a tool's own bar).
import type { MenuEntry } from './menu';

export interface FitItem {
  /** The control (or group of controls) in the bar. */
  el: HTMLElement;
  /** Lower gives way first. Items that never give way are simply not listed. */
  prio: number;
  /** What the "⋯" menu offers while the control is out of the bar (nothing: informational only). */
  entries: () => MenuEntry[];
}

export interface FitBar {
  /** Fits the bar again now (after its content or its screen changed). */
  refit(): void;
  /** Fits the bar before the next frame is drawn: no layout is forced on the caller. */
  refitSoon(): void;
  /** The entries of the controls that gave way, in bar order, for the top of the "⋯" menu. */
  entries(): MenuEntry[];
}

/** The class of a control that gave way (display: none). */
export const FIT_OUT = 'fit-out';

/** Keeps `bar` within its own width by the priority rule; refits when the bar is resized, when the
 *  body's classes or tool change (screens show other controls) and when `refit` is called. */
export function fitBar(bar: HTMLElement, items: FitItem[]): FitBar {
  const byPrio = [...items].sort((a, b) => a.prio - b.prio);
  const shown = (el: HTMLElement) => el.getClientRects().length > 0;
  const overflows = () => bar.scrollWidth > bar.clientWidth + 0.5;

  function refit(): void {
    for (const it of items) it.el.classList.remove(FIT_OUT);
    for (const it of byPrio) {
      if (!overflows()) break;
      if (shown(it.el)) it.el.classList.add(FIT_OUT);
    }
  }

  let queued = false;
  const soon = () => {
    if (queued) return;
    queued = true;
    requestAnimationFrame(() => { queued = false; refit(); });
  };
  if (typeof ResizeObserver === 'function') new ResizeObserver(soon).observe(bar);
  new MutationObserver(soon).observe(document.body, { attributes: true, attributeFilter: ['class', 'data-app'] });
  // The first fit waits for the first frame, so building the page forces no layout of its own.
  soon();

  return {
    refit,
    refitSoon: soon,
    entries() {
      const out: MenuEntry[] = [];
      for (const it of items) {
        if (!it.el.classList.contains(FIT_OUT)) continue;
        // Only what the screen would show: a control hidden by the screen itself offers nothing.
        it.el.classList.remove(FIT_OUT);
        const belongs = shown(it.el);
        it.el.classList.add(FIT_OUT);
        if (belongs) out.push(...it.entries());
      }
      return out;
    },
  };
}
