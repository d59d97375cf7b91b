// @vitest-environment jsdom
// Copy and paste as data: what a copy keeps and hands out, text and HTML tables from other programs,
// and the records a paste writes (tiled, values only, formulas moved).
import { describe, expect, it } from 'vitest';
import { newSheet, type Cell, type Sheet } from '../../src/sheet/engine/model';
import { ERR, type Value } from '../../src/sheet/engine/types';
import {
  COPY_COLS, COPY_ROWS, clipHTML, copyRange, normText, overCopyLimit, pasteClip, pasteFields, splitText, tableFields, valText,
} from '../../src/sheet/clip';

function sheetOf(cells: Record<string, Cell>): Sheet {
  const sh = newSheet('L');
  Object.assign(sh.cells, cells);
  return sh;
}

const doc = (html: string) => new DOMParser().parseFromString(html, 'text/html');

describe('copy', () => {
  it('keeps deep copies, computed values as text and the shown texts joined by tabs and lines', () => {
    const sh = sheetOf({ '0,0': { v: '1500', s: { nf: 'rp' } }, '0,1': { v: '=A1*2' }, '1,1': { v: 'teks' } });
    const vals: Record<string, Value> = { '0,0': 1500, '0,1': 3000, '1,1': 'teks' };
    const clip = copyRange(sh, 0, { r1: 0, c1: 0, r2: 1, c2: 1 }, (r, c) => vals[r + ',' + c] ?? null, (r, c) => (r === 0 && c === 0 ? 'Rp 1.500' : String(vals[r + ',' + c] ?? '')));
    expect(clip.text).toBe('Rp 1.500\t3000\n\tteks');
    expect(clip.vals).toEqual([['1500', '3000'], ['', 'teks']]);
    expect(clip.cells[0][0]).toEqual({ v: '1500', s: { nf: 'rp' } });
    expect(clip.cells[0][0]).not.toBe(sh.cells['0,0']);
    expect(clip.cells[1][0]).toBeNull();
  });

  it.each([
    [null, ''], [ERR.DIV0, ''], [true, 'TRUE'], [false, 'FALSE'], [1234.5, '1234.5'], [1e21, '1000000000000000000000'], [1e-7, '0.0000001'], ['Beras', 'Beras'],
  ] as const)('value %s as clipboard text %s', (v, want) => {
    expect(valText(v as Value)).toBe(want);
  });

  it('is cut to 5000 rows and 200 columns, and says when a range is over that', () => {
    const big = { r1: 0, c1: 0, r2: COPY_ROWS, c2: 3 };
    const clip = copyRange(newSheet('L'), 0, big, () => null, () => '');
    expect([clip.h, clip.w]).toEqual([COPY_ROWS, 4]);
    expect(overCopyLimit(big)).toBe(true);
    expect(overCopyLimit({ r1: 0, c1: 0, r2: COPY_ROWS - 1, c2: COPY_COLS - 1 })).toBe(false);
    expect(overCopyLimit({ r1: 0, c1: 0, r2: 0, c2: COPY_COLS })).toBe(true);
  });
});

describe('text from other programs', () => {
  it('drops carriage returns and one final line break, then splits lines and tabs', () => {
    expect(normText('a\tb\r\nc\td\r\n')).toBe('a\tb\nc\td');
    expect(splitText('a\tb\r\nc\td\r\n')).toEqual([['a', 'b'], ['c', 'd']]);
    expect(splitText('x\n\n')).toEqual([['x'], ['']]);
  });

  it('stores fields as typed text from the active cell; empty fields remove records', () => {
    const sh = sheetOf({ '1,2': { v: 'lama', s: { b: 1 } }, '2,3': { v: 'x', s: { nf: 'txt' } } });
    const plan = pasteFields(sh, splitText('1.234,5\tRp 150.000\n\t17/08/2026\n\t\t007'), 0, 1);
    expect(plan.writes.get('0,1')).toEqual({ v: '1234.5', s: { nf: 'n2' } });
    expect(plan.writes.get('0,2')).toEqual({ v: '150000', s: { nf: 'rp' } });
    expect(plan.writes.get('1,1')).toBeNull();
    expect(plan.writes.get('1,2')).toEqual({ v: '46251', s: { b: 1, nf: 'date' } });
    expect(plan.writes.get('2,3')).toEqual({ v: '007', s: { nf: 'txt' } });
    expect(plan.area).toEqual({ r1: 0, c1: 1, r2: 2, c2: 3 });
  });

  it('skips fields beyond the sheet', () => {
    const sh = newSheet('L');
    sh.rows = 2; sh.cols = 2;
    const plan = pasteFields(sh, splitText('a\tb\tc\nd\te\tf\ng'), 1, 0);
    expect([...plan.writes.keys()].sort()).toEqual(['1,0', '1,1']);
    expect(plan.area).toEqual({ r1: 1, c1: 0, r2: 1, c2: 1 });
  });

  it('reads the first HTML table: cell texts, line breaks, spans as empty fields', () => {
    const f = tableFields(doc(`<p>x</p><table><tr><td>Nama</td><th colspan="2">Jumlah <b>total</b></th></tr>
      <tr><td rowspan="2">Beras<br>premium</td><td>1.500</td><td><script>bad()</script>2</td></tr>
      <tr><td>3</td><td>4</td></tr></table><table><tr><td>kedua</td></tr></table>`));
    expect(f).toEqual([['Nama', 'Jumlah total', ''], ['Beras\npremium', '1.500', '2'], ['', '3', '4']]);
    expect(tableFields(doc('<p>tanpa tabel</p>'))).toBeNull();
  });

  it('hands other programs an HTML table with the texts escaped', () => {
    expect(clipHTML('a<b\tc\n&')).toBe('<table><tr><td>a&lt;b</td><td>c</td></tr><tr><td>&amp;</td></tr></table>');
  });
});

describe('internal paste', () => {
  const src = () => sheetOf({ '0,0': { v: '1' }, '0,1': { v: '=A1*2', s: { b: 1 } }, '1,0': { v: 'x' } });
  const clipOf = (sh: Sheet) => copyRange(sh, 0, { r1: 0, c1: 0, r2: 1, c2: 1 }, (r, c) => (r === 0 && c === 1 ? 2 : sh.cells[r + ',' + c]?.v ?? null), () => '');

  it('tiles a selection that is a whole multiple of the copy and moves formulas per tile', () => {
    const sh = src();
    const plan = pasteClip(sh, clipOf(sh), { r1: 0, c1: 3, r2: 3, c2: 6 }, false);
    expect(plan.area).toEqual({ r1: 0, c1: 3, r2: 3, c2: 6 });
    expect(plan.writes.size).toBe(16);
    expect(plan.writes.get('0,4')).toEqual({ v: '=D1*2', s: { b: 1 } });
    expect(plan.writes.get('2,6')).toEqual({ v: '=F3*2', s: { b: 1 } });
    expect(plan.writes.get('1,4')).toBeNull();
  });

  it('pastes once into a selection that is no whole multiple', () => {
    const sh = src();
    const plan = pasteClip(sh, clipOf(sh), { r1: 0, c1: 3, r2: 3, c2: 5 }, false);
    expect(plan.area).toEqual({ r1: 0, c1: 3, r2: 1, c2: 4 });
    expect(plan.writes.size).toBe(4);
  });

  it('pastes values into the targets\' own style; an empty value on a bare target removes it', () => {
    const sh = src();
    sh.cells['5,1'] = { v: 'tua', s: { c: '#ff0000' } };
    sh.cells['6,1'] = { v: 'hapus' };
    const plan = pasteClip(sh, clipOf(sh), { r1: 5, c1: 0, r2: 5, c2: 0 }, true);
    expect(plan.writes.get('5,0')).toEqual({ v: '1' });
    expect(plan.writes.get('5,1')).toEqual({ v: '2', s: { c: '#ff0000' } });
    expect(plan.writes.get('6,0')).toEqual({ v: 'x' });
    expect(plan.writes.get('6,1')).toBeNull();
  });
});
