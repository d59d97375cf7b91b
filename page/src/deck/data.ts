// The deck's data hooks: blank data, the blank test, a title from the content, the sample.
// The deck editor arrives later; until it has cleaning rules, stored decks pass through as they are.
import type { DeckData, Element, Slide } from '../core/state';
import type { ToolData } from '../core/tools';
import { isObj } from '../core/guards';
import { plain } from '../core/items';
import { uid } from '../core/util';

function textBox(x: number, y: number, w: number, h: number, fs: number, b: 0 | 1, al: string, ph: string): Element {
  return { id: uid(), t: 'text', x, y, w, h, html: '', fs, b, al, ph, fill: '' };
}

/** A slide of the "title" layout: no background, empty notes. */
export function titleSlide(): Slide {
  return {
    bg: null,
    els: [
      textBox(80, 160, 800, 130, 58, 1, 'center', 'Judul presentasi'),
      textBox(80, 300, 800, 70, 26, 0, 'center', 'Subjudul'),
    ],
    notes: '',
  };
}

function elText(el: Record<string, unknown>): string {
  if (Array.isArray(el.cells)) return plain(el.cells.map((r) => (Array.isArray(r) ? r.filter((x) => typeof x === 'string').join(' ') : '')).join(' '));
  return plain(el.html);
}

const elsOf = (s: unknown): unknown[] => (isObj(s) && Array.isArray(s.els) ? s.els : []);

/** At most one slide, no speaker notes, and no picture, table or element with text. */
function blankDeck(d: DeckData): boolean {
  const slides = Array.isArray(d.slides) ? d.slides : [];
  return slides.length <= 1 && slides.every((s) =>
    !(isObj(s) && s.notes) &&
    elsOf(s).every((el) => isObj(el) && el.t !== 'img' && el.t !== 'tbl' && !elText(el)));
}

/** The first text of an element, slides and elements in order. */
function firstText(d: DeckData): string {
  for (const s of Array.isArray(d.slides) ? d.slides : []) {
    for (const el of elsOf(s)) {
      const t = isObj(el) ? elText(el) : '';
      if (t) return t;
    }
  }
  return '';
}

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
  blank: () => ({ title: '', theme: 0, cur: 0, slides: [titleSlide()] }),
  isBlank: blankDeck,
  title: firstText,
  sample: sampleDeck,
};
