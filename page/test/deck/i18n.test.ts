// The presentation tool's texts: every row has both translations, no key is given two, the limit
// messages match the limits, and the status line's words translate one by one.
import { describe, expect, it } from 'vitest';
import { ROWS } from '../../src/deck/i18n';
import { addRows, trS } from '../../src/core/i18n';
import { useLang } from '../../src/core/i18n/lookup';
import { TOO_BIG_PICTURE, TOO_MANY_COLS, TOO_MANY_ELS, TOO_MANY_ROWS, TOO_MANY_SLIDES, NEED_SEL } from '../../src/deck/limits';
import { ANIMS, LAYOUTS, TRANSITIONS } from '../../src/deck/model';
import { SHAPES } from '../../src/deck/shapes';

describe('presentation texts', () => {
  it('has both translations and one meaning per key', () => {
    const seen = new Map<string, string>();
    for (const [id, en, ms] of ROWS) {
      expect(en && ms, id).toBeTruthy();
      const prev = seen.get(id);
      expect(prev === undefined || prev === en + '|' + ms, id).toBe(true);
      seen.set(id, en + '|' + ms);
    }
  });

  it('covers the names of layouts, shapes, animations and transitions, and the limit messages', () => {
    const ids = new Set(ROWS.map((r) => r[0]));
    const names = [...LAYOUTS.map((l) => l[1]), ...SHAPES.map((s) => s.name), ...ANIMS.map((a) => a[1]), ...TRANSITIONS.map((t) => t[1]),
      TOO_MANY_SLIDES, TOO_MANY_ELS, TOO_MANY_ROWS, TOO_MANY_COLS, TOO_BIG_PICTURE, NEED_SEL];
    for (const n of names) expect(ids.has(n), n).toBe(true);
  });

  it('translates the theme list entries through their prefix', () => {
    addRows(ROWS);
    useLang('en');
    expect(trS('Tema: Laut')).toBe('Theme: Ocean');
    expect(trS('Slide dihapus · Ctrl+Z untuk mengembalikan')).toBe('Slide deleted · Ctrl+Z to undo');
    useLang('ms');
    expect(trS('Semua slide disembunyikan')).toBe('Semua slaid disembunyikan');
    useLang('id');
  });
});
