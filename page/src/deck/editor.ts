// The deck editor's register and its drawing: the current deck and slide, the selection, the stage
// fitted to its area, the change handling and the undo history.
import { S } from '../core/state';
import { persistSoon } from '../core/persist';
import { toast } from '../core/ui';
import { clamp } from '../core/util';
import { SW, SH, type Deck, type DSlide, type El } from './model';
import { drawSlide, keepLive } from './render';
import { adoptMedia, syncMedia } from './media';
import { decodeAhead } from './pictures';
import { newHistory, record, travel, type History } from './history';
import type { Painter } from './ops';

/** Text editing under way: the element, its node on the stage and the editable part (text area or table). */
export interface TxEdit { id: string; el: El; node: HTMLElement; area: HTMLElement; before: string }

export interface DeckUI {
  root: HTMLElement; thumbs: HTMLElement; side: HTMLElement; area: HTMLElement; frame: HTMLElement;
  stage: HTMLElement; host: HTMLElement; over: HTMLElement; notes: HTMLTextAreaElement;
}

/** Editor state that is not stored. */
export const DK = {
  sel: null as string | null,
  tx: null as TxEdit | null,
  clip: null as El | null,
  painter: null as Painter | null,
  sc: 1,
  hist: newHistory() as History,
  notesShown: true,
  ui: null as DeckUI | null,
  /** The slideshow is running (it owns the keys and the window). */
  showing: false,
};

export const deck = (): Deck => S.deck as Deck;
export const curSlide = (): DSlide => { const d = deck(); return d.slides[clamp(d.cur, 0, d.slides.length - 1)]; };
/** The selected element of the current slide, if any. */
export function selEl(): El | null {
  if (!DK.sel || !S.deck) return null;
  return curSlide().els.find((e) => e.id === DK.sel) ?? null;
}
/** The stage node of an element. */
export const nodeOf = (id: string): HTMLElement | null =>
  DK.ui?.host.querySelector<HTMLElement>(`.de[data-id="${CSS.escape(id)}"]`) ?? null;

// ---- listeners --------------------------------------------------------------------------------

const drawn: Array<() => void> = [];
/** Runs after every stage drawing (toolbar state, status line). */
export function onStageDrawn(fn: () => void): void { drawn.push(fn); }
let thumbsFn: (() => void) | null = null;
/** The thumbnail list registers its drawing. */
export function setThumbs(fn: () => void): void { thumbsFn = fn; }
let overlayFn: (() => void) | null = null;
/** The stage's selection overlay registers its drawing. */
export function setOverlay(fn: () => void): void { overlayFn = fn; }
export const drawOverlay = (): void => overlayFn?.();

// ---- drawing ----------------------------------------------------------------------------------

/** Scales the stage to its area: sc = min((W − 32) ÷ 960, (H − 32) ÷ 540). */
export function fitStage(): void {
  const ui = DK.ui;
  if (!ui || !ui.area.isConnected) return;
  const W = ui.area.clientWidth, H = ui.area.clientHeight;
  if (!W || !H) return;
  const sc = Math.max(0.05, Math.min((W - 32) / SW, (H - 32) / SH));
  DK.sc = sc;
  ui.frame.style.width = SW * sc + 'px';
  ui.frame.style.height = SH * sc + 'px';
  ui.stage.style.transform = `scale(${sc})`;
  ui.stage.style.setProperty('--isc', String(1 / sc));
  drawOverlay();
}

let drawnAt = -1;

/** Draws the current slide on the stage. An element whose text is being edited keeps its live node. */
export function renderStage(): void {
  const ui = DK.ui;
  if (!ui || !S.deck) return;
  const d = deck();
  d.cur = clamp(Math.round(d.cur) || 0, 0, d.slides.length - 1);
  if (DK.sel && !selEl()) DK.sel = null;
  const fresh = drawSlide(d, d.cur, 'stage');
  const tx = DK.tx;
  const old = ui.host.firstElementChild as HTMLElement | null;
  const live = tx && old?.contains(tx.node) ? tx.node : null;
  const twin = live ? fresh.querySelector<HTMLElement>(`.de[data-id="${CSS.escape(tx!.id)}"]`) : null;
  if (old && live && twin) {
    // The edited node is never taken out of the page (that would end the typing); its neighbours are replaced around it.
    keepLive(live, twin);
    const kids = [...fresh.children];
    const at = kids.indexOf(twin);
    for (const c of [...old.children]) if (c !== live) c.remove();
    live.before(...kids.slice(0, at));
    live.after(...kids.slice(at + 1));
    old.style.cssText = fresh.style.cssText;
  } else ui.host.replaceChildren(fresh);
  if (!ui.notes.matches(':focus')) ui.notes.value = curSlide().notes;
  // One slide on from the last drawn: the one after it in the same direction is decoded ahead.
  const dir = d.cur - drawnAt;
  drawnAt = d.cur;
  if (dir === 1 || dir === -1) decodeAhead(d, d.cur + dir);
  selectionDrawn();
}

/** The selection changed on the drawn slide: its overlay, the toolbar and status line follow. */
export function selectionDrawn(): void {
  drawOverlay();
  for (const f of drawn) { try { f(); } catch (e) { console.error(e); } }
}

let thumbTimer: ReturnType<typeof setTimeout> | undefined;
/** The thumbnail list 250 ms after the last call. */
export function renderThumbsSoon(): void {
  clearTimeout(thumbTimer);
  thumbTimer = setTimeout(() => { thumbTimer = undefined; thumbsFn?.(); }, 250);
}
/** The thumbnail list now. */
export function renderThumbs(): void {
  clearTimeout(thumbTimer);
  thumbTimer = undefined;
  thumbsFn?.();
}

/** Everything: current slide clamped, stage fitted and drawn, thumbnails, toolbar. */
export function renderDeck(): void {
  if (!S.deck) return;
  fitStage();
  renderStage();
  renderThumbs();
}

/** Every change of the deck: the stage now, the thumbnails soon, the media table kept to what is used, a save scheduled. */
export function deckChanged(): void {
  if (!S.deck) return;
  syncMedia(deck());
  renderStage();
  renderThumbsSoon();
  persistSoon();
}

// ---- history ----------------------------------------------------------------------------------

/** Records one undo step before a change. */
export function step(): void {
  if (S.deck) record(DK.hist, deck());
}

/** Undo (`back`) or redo of the deck. */
export function undoRedo(back: boolean): void {
  if (!S.deck) return;
  if (!travel(DK.hist, deck(), back)) {
    toast(back ? 'Tidak ada yang bisa diurungkan' : 'Tidak ada yang bisa diulang');
    return;
  }
  DK.sel = null;
  renderDeck();
  persistSoon();
}

/** A deck becomes the editor's: empty history, no selection, pictures into the pool, drawn. */
export function openDeck(d: Deck): void {
  DK.tx = null;
  DK.sel = null;
  DK.painter = null;
  DK.hist = newHistory();
  adoptMedia(d);
  renderDeck();
}
