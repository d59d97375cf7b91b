// Chart texts: both translations on every row, and a text shared with another area keeps that
// area's translation (a later row would win over it everywhere).
import { describe, expect, it } from 'vitest';
import { ROWS } from '../../../src/sheet/chart/i18n';
import { ROWS as SHEET } from '../../../src/sheet/i18n';
import { ROWS as DECK } from '../../../src/deck/i18n';
import { ROWS as DOC } from '../../../src/doc/i18n';
import { NO_DATA } from '../../../src/sheet/chart/dialog';
import { TRC } from '../../../src/sheet/chart/i18n';
import { addRows, trS } from '../../../src/core/i18n';
import { useLang } from '../../../src/core/i18n/lookup';

describe('chart texts', () => {
  it('have both translations and agree with the rows of other areas', () => {
    const other = new Map([...SHEET, ...DECK, ...DOC].map(([id, en, ms]) => [id, en + '|' + ms]));
    for (const [id, en, ms] of ROWS) {
      expect(en && ms, id).toBeTruthy();
      const prev = other.get(id);
      expect(prev === undefined || prev === en + '|' + ms, id).toBe(true);
    }
    expect(ROWS.some((r) => r[0] === NO_DATA)).toBe(true);
  });

  it('words other areas use differently translate as chart words only inside the dialog', () => {
    addRows(DOC);
    addRows(ROWS);
    useLang('en');
    expect([trS('Kolom', TRC), trS('Kolom'), trS('Jenis', TRC)]).toEqual(['Column', 'Columns', 'Type']);
    expect(trS('Grafik ditambahkan sebagai slide 3')).toBe('Chart added as slide 3');
    useLang('id');
  });
});
