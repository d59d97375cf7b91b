// Decks the writer tests start from. `mixedDeck` is also the source of the fixture
// tulima-resaved.pptx: written by writePptx, then opened and saved again by LibreOffice.
import { clean } from '../../../src/core/guards';
import { DECK_RULES } from '../../../src/deck/rules';
import type { Deck } from '../../../src/deck/model';

/** A 200 × 100 PNG: four vertical bands (red, green, blue, yellow). */
export const BANDS_PNG = 'data:image/png;base64,' +
  'iVBORw0KGgoAAAANSUhEUgAAAMgAAABkCAIAAABM5OhcAAABTklEQVR42u3SQQ0AIAwEsMmZCEQgETkTgQgkYOMeTSqhdbsD9VmJ9gR604FKLL' +
  'HEEkssscQSSyyxxBJLLLHEEkssscQSSyyxxBJLLLHEEkssscQSSyyxxBJLLLHEEkssscQSSyyxxBJLLLHEEkssscQSSyyxxBJLLLHEEkssscQS' +
  'SyyxxBJLLLHEEkssscQSSyyxxBJLLLHEEkssscQSSyyxxBJLLLHEEkssscQSSyyxxBJLLLHEEkssscQSSyyxxBJLLLHEEkssscQSSyyxxBJLLL' +
  'HEEkssscQSSyyxxBJLLLHEEkssscQSSyyxxBJLLLHEEkssscQSSyyxxBJLLLHEEkssscQSSyyxxBJLLLHEEkssscQSSyyxxBJLLLHEEkssscQS' +
  'SyyxxBJLLLHEEkssscQSSyyxxBJLLLHEEkssscQSSyyxxBJLLLGyY33veMiKQKFXXAAAAABJRU5ErkJggg==';

export const cleanDeck = (d: unknown): Deck => clean(d as Record<string, unknown>, DECK_RULES) as unknown as Deck;

/** Three slides with every kind of element, notes, a transition, animations and a hidden slide. */
export function mixedDeck(): Deck {
  return cleanDeck({
    title: 'Rapat RW', theme: 7,
    slides: [
      { bg: null, tr: 'fade', notes: 'Sambut warga\nPerkenalkan panitia', els: [
        { t: 'text', x: 80, y: 160, w: 800, h: 130, html: '<p>Rapat Warga RW 05</p>', fs: 58, b: 1, al: 'center', an: { t: 'fade', o: 1 } },
        { t: 'text', x: 80, y: 300, w: 800, h: 70, html: '<p>Sabtu, <b>6 Desember</b></p>', fs: 26, al: 'center' },
        { t: 'img', src: BANDS_PNG, x: 40, y: 400, w: 100, h: 100, fit: 'cover' },
      ] },
      { bg: '#fffbea', tr: 'push', notes: '', els: [
        { t: 'text', x: 60, y: 36, w: 840, h: 84, html: '<p>Agenda</p>', fs: 40, b: 1 },
        { t: 'text', x: 60, y: 132, w: 500, h: 370, html: '<ul><li>Laporan kas</li><li>Kerja bakti</li></ul>', fs: 26, an: { t: 'flyL', o: 2 } },
        { t: 'shape', shape: 'round', x: 600, y: 150, w: 280, h: 160, html: '<p>Catatan</p>', fill: '#2f5ec4', an: { t: 'zoom', o: 1 } },
        { t: 'line', x: 700, y: 400, w: -200, h: 50, ae: 1, ln: '#c24e28', lw: 4 },
        { t: 'img', src: BANDS_PNG, x: 760, y: 400, w: 160, h: 100 },
      ] },
      { bg: null, hid: 1, notes: 'Cadangan', els: [
        { t: 'tbl', x: 60, y: 60, w: 600, h: 150, cells: [['Kegiatan', 'Biaya'], ['Kerja bakti', 'Rp 500.000'], ['Posyandu', 'Rp 1.200.000']] },
        { t: 'text', x: 60, y: 300, w: 400, h: 60, html: '', ph: 'Ketik teks' },
      ] },
    ],
  });
}
