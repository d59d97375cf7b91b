// The deck's data hooks: cleaning rules, blank data, the blank test, a title from the content, the sample.
import type { DeckData } from '../core/state';
import type { ToolData } from '../core/tools';
import { uid } from '../core/util';
import { DECK_RULES } from './rules';
import { blankDeck, deckTitle, isBlankDeck } from './model';


/** The "Lihat contoh" deck: three slides for the residents' meeting. */
const box = (x: number, y: number, w: number, hh: number, html: string, more: Record<string, unknown> = {}) =>
  ({ id: uid(), t: 'text', x, y, w, h: hh, html, fs: 24, b: 0, al: 'left', ph: '', fill: null, ...more });

function sampleDeck(): DeckData {
  return {
    title: 'Presentasi Bakti Sosial',
    theme: 1,
    cur: 0,
    slides: [
      {
        bg: null,
        els: [
          box(80, 170, 800, 120, '<p>Bakti Sosial RW 05</p>', { fs: 58, b: 1, al: 'center' }),
          { id: uid(), t: 'shape', shape: 'round', x: 420, y: 300, w: 120, h: 8, fill: null, html: '', fs: 24, b: 0, al: 'center', ph: '' },
          box(80, 325, 800, 60, '<p>Rapat warga · Sabtu, 6 Desember 2026</p>', { fs: 26, al: 'center' }),
        ],
        notes: 'Sambut warga, jelaskan singkat mengapa bakti sosial diadakan tahun ini.',
      },
      {
        bg: null,
        els: [
          box(60, 40, 840, 90, '<p>Tujuan kegiatan</p>', { fs: 40, b: 1 }),
          box(60, 150, 840, 330, '<ul><li>Lingkungan bersih sebelum musim hujan</li><li>Pemeriksaan kesehatan gratis untuk lansia dan anak</li><li>Sembako untuk 60 keluarga</li></ul>', { fs: 28 }),
        ],
        notes: '',
      },
      {
        bg: null,
        els: [
          box(60, 40, 840, 90, '<p>Anggaran &amp; waktu</p>', { fs: 40, b: 1 }),
          { id: uid(), t: 'shape', shape: 'round', x: 60, y: 160, w: 400, h: 220, fill: null, html: '<p><b>Rp 20,3 juta</b></p><p><span style="font-size:18px">dari dana tersedia Rp 21 juta</span></p>', fs: 40, b: 0, al: 'center', ph: '' },
          box(500, 160, 400, 220, '<p><b>Sabtu, 6 Desember 2026</b></p><p>07.00 – 12.00 WITA</p><p>Balai warga RW 05</p>', { fs: 24 }),
        ],
        notes: 'Rincian anggaran ada di lembar kerja “Anggaran Bakti Sosial”; grafiknya bisa dibuat dengan fitur grafik di Lembar Kerja.',
      },
    ],
  } as DeckData;
}

export const DECK_DATA: ToolData<'deck'> = {
  rules: DECK_RULES,
  blank: () => blankDeck() as unknown as DeckData,
  isBlank: isBlankDeck,
  title: deckTitle,
  sample: sampleDeck,
};
