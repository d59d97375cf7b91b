// Decks print without a preview: every slide, hidden ones included, on a landscape A4 page of its own.
import { S } from '../core/state';
import { commitTool } from '../core/tools';
import { h } from '../core/ui/dom';
import { registerPrinter } from '../core/print';
import { renderSlide } from './render';
import { SW } from './model';
import type { Deck } from './model';
import './deck.css';

/** Slides print 5% larger than their 960 × 540 drawing. */
const PRINT_WIDTH = SW * 1.05;

/** Page elements of the deck in front, one slide each. */
export function deckPages(): HTMLElement[] {
  commitTool('deck');
  const d = S.deck as Deck | null;
  if (!d) return [];
  return d.slides.map((_, i) => {
    const box = h('div', { class: 'dkprint-box' });
    renderSlide(d, i, box, PRINT_WIDTH, 'print');
    return h('div', { class: 'ppg dkprint notr' }, box);
  });
}

/** Makes decks printable (once, at registration). */
export function registerDeckPrint(): void {
  registerPrinter('deck', {
    note: 'Di dialog cetak, pilih "Simpan sebagai PDF" untuk membuat PDF',
    pages: async () => ({ pages: deckPages(), paper: { W: 297, H: 210, size: 'A4 landscape', margin: '8mm' } }),
  });
}
