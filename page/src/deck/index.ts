// The presentation tool: registration with the core and the public face of the deck.
import { registerTool } from '../core/tools';
import { onToolShown, setTabState } from '../core/tabs';
import { addRows } from '../core/i18n';
import { provide } from '../core/hooks';
import { S } from '../core/state';
import { ROWS } from './i18n';
import { DK, fitStage, openDeck, renderDeck } from './editor';
import { mountDeck, showDeckStatus } from './view';
import { endTxEdit } from './textedit';
import { newHistory, type History } from './history';
import { DECK_DATA } from './data';
import { DECK_FORMATS, DECK_OPENER } from './io';
import type { Deck } from './model';
import { addChartSlide } from './commands';
import { registerDeckPrint } from './print';
import { startPresenterWindow } from './presenterwin';

export { DECK_RULES } from './rules';
export { blankDeck, isBlankDeck, deckTitle, deckText, THEMES, LAYOUTS, SW, SH, type Deck, type El, type DSlide } from './model';
export { drawSlide, renderSlide } from './render';
export { pictureData } from './media';
export { addEl } from './commands';
export { startShow, stopShow } from './show';
export { importDeckFile, openDeckFile, writePptx, exportPptx, DECK_FORMATS } from './io';

let registered = false;

/** Registers the presentation tool with its data hooks (once). */
export function registerDeck(): void {
  if (registered) return;
  registered = true;
  addRows(ROWS);
  // No update offer pops up over a running slideshow.
  provide({ presenting: () => DK.showing, startPresenter: startPresenterWindow });
  registerTool({
    app: 'deck',
    ...DECK_DATA,
    apply(data) {
      mountDeck();
      openDeck(data as Deck);
    },
    commit: endTxEdit,
    render() {
      mountDeck();
      if (S.deck) renderDeck();
    },
    resize: fitStage,
    // The stage is drawn before the slide is added, so showing the tool later does not open the deck afresh.
    addChart(c) {
      mountDeck();
      if (S.deck && !DK.ui?.host.firstElementChild) openDeck(S.deck as Deck);
      return !!S.deck && addChartSlide(c);
    },
    formats: DECK_FORMATS,
    opens: DECK_OPENER,
  });
  registerDeckPrint();
  setTabState('deck', {
    take: () => ({ h: DK.hist, view: null }),
    give: (s) => { if (s.h && typeof s.h === 'object') DK.hist = s.h as History; else DK.hist = newHistory(); },
  });
  // The tool can come to the front with the blank data of start-up, never applied to the page.
  onToolShown('deck', () => {
    mountDeck();
    if (S.deck && !DK.ui?.host.firstElementChild) openDeck(S.deck as Deck);
    else renderDeck();
    showDeckStatus();
  });
}
