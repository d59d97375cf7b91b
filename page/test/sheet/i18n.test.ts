// The sheet tool's texts: every row has both translations and one meaning per key, the limit and
// refusal messages have rows, and the composed status line and zoom toast translate part by part.
import { describe, expect, it } from 'vitest';
import { ROWS } from '../../src/sheet/i18n';
import { addRows, trS } from '../../src/core/i18n';
import { useLang } from '../../src/core/i18n/lookup';
import { bookStatus, rangeStatus } from '../../src/sheet/status';
import { FNHELP } from '../../src/sheet/engine/functions/fnhelp';

describe('sheet texts', () => {
  it('has both translations and one meaning per key', () => {
    const seen = new Map<string, string>();
    for (const [id, en, ms] of ROWS) {
      expect(en && ms, id).toBeTruthy();
      const prev = seen.get(id);
      expect(prev === undefined || prev === en + '|' + ms, id).toBe(true);
      seen.set(id, en + '|' + ms);
    }
    for (const f of FNHELP) expect(seen.has(f.help), f.name).toBe(true);
  });

  it.each([
    ['en', bookStatus(2, 15), '2 sheets · 15 cells filled'],
    ['ms', bookStatus(2, 15), '2 helaian · 15 sel terisi'],
    ['en', rangeStatus({ r1: 0, c1: 0, r2: 0, c2: 1 }, () => 2.5), 'Sum: 5,00 · Average: 2,50 · Count: 2'],
    ['ms', rangeStatus({ r1: 0, c1: 0, r2: 0, c2: 0 }, () => 'x'), 'Jumlah: 0,00 · Purata: – · Kiraan: 1'],
    ['en', 'Perbesaran 150%', 'Zoom 150%'],
    ['ms', 'Bekukan di atas & kiri sel C7', 'Bekukan di atas & kiri sel C7'],
    ['en', 'Bekukan di atas & kiri sel C7', 'Freeze above & left of cell C7'],
    ['en', 'Isi harus salah satu dari daftar pilihan: Lunas, Belum lunas', 'Value must be one of the list items: Lunas, Belum lunas'],
  ] as const)('%s: %s', (l, text, want) => {
    addRows(ROWS);
    useLang(l);
    expect(trS(text)).toBe(want);
    useLang('id');
  });
});
