// Builds the deck tool into its area (menu bar, toolbar, thumbnails, stage, speaker notes) and wires
// the page's events: notes, paste, context menus, the stage area's size.
import './deck.css';
import { S, VIEW } from '../core/state';
import { persistSoon } from '../core/persist';
import { toolAreaOf, setStatus } from '../core/layout';
import { KEYHOOKS } from '../core/keys';
import { addSkip, onLang, trS } from '../core/i18n';
import { buildMenubar, h, menu, atPoint } from '../core/ui';
import { DK, curSlide, deck, fitStage, onStageDrawn } from './editor';
import { THEMES, transName } from './model';
import { wireStage } from './stage';
import { wireThumbs } from './thumbs';
import { buildToolbar } from './toolbar';
import { deckMenus, stageMenuItems } from './menus';
import { deckKeys } from './keys';
import { insertPicture } from './commands';

const NOTES_PH = 'Catatan pembicara untuk slide ini…';

/** Builds the tool once; later calls return at once. */
export function mountDeck(): void {
  if (DK.ui && DK.ui.root.isConnected) return;
  const area = toolAreaOf('deck');
  area.root.classList.add('decktool');
  buildMenubar(area.mbar, deckMenus());
  buildToolbar(area.tbar);
  const thumbs = h('div', { class: 'dthumbs', role: 'list', 'aria-label': 'Slide' });
  const side = h('aside', { class: 'dside' }, thumbs);
  const host = h('div', { class: 'dhost' });
  const over = h('div', { class: 'dover' });
  const stage = h('div', { class: 'dstage notr', tabindex: '-1' }, host, over);
  const frame = h('div', { class: 'dframe' }, stage);
  const stageArea = h('div', { class: 'darea' }, frame);
  const notes = h('textarea', { class: 'dnotes notr', spellcheck: 'true', 'aria-label': 'Catatan pembicara' }) as HTMLTextAreaElement;
  notes.placeholder = trS(NOTES_PH);
  const main = h('div', { class: 'dmain' }, stageArea, notes);
  area.work.classList.add('deckwork');
  area.work.replaceChildren(side, main);
  DK.ui = { root: area.root, thumbs, side, area: stageArea, frame, stage, host, over, notes };
  notes.hidden = !DK.notesShown;

  wireStage(stage);
  wireThumbs(thumbs);
  notes.addEventListener('input', () => {
    if (!S.deck) return;
    curSlide().notes = notes.value;
    persistSoon();
  });
  stage.addEventListener('contextmenu', (e) => {
    e.preventDefault();
    const at = atPoint(e.clientX, e.clientY);
    menu(at, stageMenuItems(at), { left: true });
  });
  new ResizeObserver(() => fitStage()).observe(stageArea);
  document.addEventListener('paste', onPaste);
  KEYHOOKS.tool.deck = deckKeys;
  onLang(() => { notes.placeholder = trS(NOTES_PH); });
}

/** A picture pasted while the deck is in front and no text is being edited becomes a picture element. */
function onPaste(e: ClipboardEvent): void {
  if (S.app !== 'deck' || VIEW.home || VIEW.notes || DK.tx || DK.showing || !S.deck) return;
  const t = e.target as HTMLElement | null;
  if (t && (t.closest('input, textarea, [contenteditable="true"]'))) return;
  const f = Array.from(e.clipboardData?.files ?? []).find((x) => x.type.startsWith('image/'));
  if (!f) return;
  e.preventDefault();
  void insertPicture(f, { k: 'new' }, 'Gambar tidak bisa ditempel');
}

/** Shows or hides the speaker-notes field and refits the stage. */
export function toggleNotes(): void {
  DK.notesShown = !DK.notesShown;
  if (DK.ui) DK.ui.notes.hidden = !DK.notesShown;
  fitStage();
}

/** The status line: "Slide n dari m · Tema x", hidden and transition marks. */
export function showDeckStatus(): void {
  if (!S.deck || S.app !== 'deck' || VIEW.home || VIEW.notes) return;
  const d = deck(), s = curSlide();
  const w = (t: string) => h('span', null, t);
  const theme = THEMES[d.theme] ?? THEMES[0];
  setStatus(h('span', null, w('Slide'), ` ${d.cur + 1} `, w('dari'), ` ${d.slides.length} · `, w('Tema'), ' ', w(theme.name),
    s.hid ? [' · ', w('tersembunyi')] : null, s.tr ? [' · ', w('transisi'), ' ', w(transName(s.tr))] : null));
}

onStageDrawn(showDeckStatus);
// Slides, thumbnails and the stage are user content: never translated.
addSkip('.dslide');
