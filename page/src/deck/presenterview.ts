// The presenter view's parts and their places: the current slide with "Slide n dari total" above
// it, and the panel with the elapsed time, the next shown slide and the speaker notes. Shared by
// the show's own window and the presenter window on a second monitor.
import { h } from '../core/ui';
import { SW, SH, type Deck } from './model';
import { renderSlide } from './render';
import { nextShown } from './showlogic';

export interface PresenterParts {
  view: HTMLElement; label: HTMLElement; panel: HTMLElement; time: HTMLElement; next: HTMLElement; notes: HTMLElement;
}

export function presenterParts(): PresenterParts {
  const time = h('div', { class: 'dsh-time notr' });
  const next = h('div', { class: 'dsh-next' });
  const notes = h('div', { class: 'dsh-notes' });
  const panel = h('div', { class: 'dsh-panel' }, time, next, notes);
  const view = h('div', { class: 'dsh-view notr' });
  const label = h('div', { class: 'dsh-label' });
  return { view, label, panel, time, next, notes };
}

/** Fills and places the presenter view for slide `i` in a W × H window; returns the slide's scale. */
export function placePresenter(p: PresenterParts, d: Deck, i: number, W: number, H: number): number {
  const k = Math.max(0.05, Math.min((W * 0.62) / SW, (H - 80) / SH));
  p.label.replaceChildren(h('span', null, 'Slide'), ` ${i + 1} `, h('span', null, 'dari'), ` ${d.slides.length}`);
  const L = 20 + SW * k + 20;
  Object.assign(p.panel.style, { left: L + 'px', top: '56px', width: Math.max(0, W - L - 20) + 'px', height: Math.max(0, H - 76) + 'px' });
  const j = nextShown(d, i, 1);
  const pw = Math.max(40, W - L - 20);
  if (j >= 0) renderSlide(d, j, p.next, pw, 'show');
  else { p.next.style.width = pw + 'px'; p.next.style.height = ''; p.next.replaceChildren(h('div', { class: 'dsh-end' }, 'Akhir tayangan')); }
  const text = d.slides[i].notes;
  p.notes.classList.toggle('notr', !!text);
  p.notes.replaceChildren(text ? text : h('span', null, '(Tidak ada catatan untuk slide ini)'));
  Object.assign(p.view.style, { left: '20px', top: '56px', width: SW * k + 'px', height: SH * k + 'px' });
  return k;
}
