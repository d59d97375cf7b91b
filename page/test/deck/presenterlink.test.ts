// The slideshow and its presenter window in another window: the messages between the two pages and
// the view the presenter window keeps from them.
import { describe, expect, it } from 'vitest';
import { applyMsg, decodeMsg, elapsed, encodeMsg, keyName, type LinkMsg, type RemoteView } from '../../src/deck/presenterlink';
import { stepShow, type ShowPos } from '../../src/deck/showlogic';
import type { Deck, DSlide, El } from '../../src/deck/model';

const el = (id: string, o?: number): El => ({ id, t: 'text', x: 0, y: 0, w: 100, h: 50, ...(o !== undefined ? { an: { t: 'fade', o } } : {}) });
const slide = (els: El[], more: Partial<DSlide> = {}): DSlide => ({ bg: null, els, notes: '', ...more });
// Slide 2 reveals two elements, slide 3 is hidden.
const DECK: Deck = {
  title: 'Rapat', theme: 0, cur: 0, media: { m1: 'data:image/png;base64,AAAA' },
  slides: [slide([el('a')], { notes: 'Sambutan' }), slide([el('b', 2), el('c', 1)]), slide([], { hid: 1 }), slide([el('d')])],
};

/** What travels through the shell: a JSON text each way. */
const wire = (m: LinkMsg): LinkMsg | null => decodeMsg(encodeMsg(m));

describe('presenter window link', () => {
  it('keeps the presenter window on the slide and step of the show through every key', () => {
    let view: RemoteView | null = null;
    const show: ShowPos = { i: 0, step: 0 };
    // The window says hello; the show answers with the deck and where it stands.
    expect(wire({ k: 'hello' })).toEqual({ k: 'hello' });
    view = applyMsg(view, wire({ k: 'deck', deck: DECK, i: show.i, step: show.step, t0: 1000 })!);
    expect(view?.d.media).toEqual(DECK.media);
    // Keys pressed in the presenter window reach the show, which steps and reports back.
    const seen: [number, number][] = [];
    for (const key of ['ArrowRight', ' ', 'n', 'PageDown', 'ArrowLeft', 'Enter']) {
      const m = wire({ k: 'key', key: keyName(key) });
      expect(m?.k).toBe('key');
      const st = stepShow(DECK, show, ['arrowleft', 'pageup', 'backspace', 'p'].includes((m as { key: string }).key) ? -1 : 1);
      if (st.k === 'reveal') show.step = st.at + 1;
      else if (st.k === 'unreveal') show.step = st.at;
      else if (st.k === 'go') { show.i = st.i; show.step = st.step; }
      view = applyMsg(view, wire({ k: 'pos', ...show })!);
      seen.push([view!.i, view!.step]);
    }
    // Right: slide 2; two reveals; past the hidden slide to slide 4; back onto slide 2 complete; forward again.
    expect(seen).toEqual([[1, 0], [1, 1], [1, 2], [3, 0], [1, 2], [3, 0]]);
    expect(view).toMatchObject({ i: show.i, step: show.step, t0: 1000, ended: false });
  });

  it('ignores moves before the deck and after the end, and keeps the slide inside the deck', () => {
    expect(applyMsg(null, { k: 'pos', i: 2, step: 0 })).toBeNull();
    const v = applyMsg(null, { k: 'deck', deck: DECK, i: 9, step: 0, t0: 0 })!;
    expect(v.i).toBe(3);
    expect(applyMsg(v, { k: 'pos', i: 40, step: 1 })).toMatchObject({ i: 3, step: 1 });
    const ended = applyMsg(v, { k: 'end' })!;
    expect(ended.ended).toBe(true);
    expect(applyMsg(ended, { k: 'pos', i: 0, step: 0 })).toBe(ended);
  });

  it.each<[string, unknown]>([
    ['not JSON', '{"k":'],
    ['not an object', '[1,2]'],
    ['an unknown kind', '{"k":"format-disk"}'],
    ['a negative slide', '{"k":"pos","i":-1,"step":0}'],
    ['a fractional step', '{"k":"pos","i":1,"step":0.5}'],
    ['a key that is no key', JSON.stringify({ k: 'key', key: 'x'.repeat(200) })],
    ['a deck without slides', JSON.stringify({ k: 'deck', deck: { slides: [] }, i: 0, step: 0, t0: 0 })],
    ['a deck that is no object', JSON.stringify({ k: 'deck', deck: 'x', i: 0, step: 0, t0: 0 })],
    ['nothing', null],
  ])('refuses %s', (_n, payload) => expect(decodeMsg(payload)).toBeNull());

  it.each<[number, string]>([[0, '0:00'], [999, '0:00'], [61_000, '1:01'], [3_600_000, '60:00'], [-5000, '0:00']])(
    'shows %i ms as %s', (ms, text) => expect(elapsed(10_000, 10_000 + ms)).toBe(text));
});
