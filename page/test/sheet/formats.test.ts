// The pure rules of the sheet commands: border kinds on a selection's cells, font size steps, style
// cleaning, the sort order, find matching and replacing, margins read from typed text, and the table aids.
import { describe, expect, test } from 'vitest';
import { borderStyle, cleanStyle, dropSide, growSize, shrinkSize, withStyle, type Edge } from '../../src/sheet/formats';
import { sortOrder } from '../../src/sheet/engine/remap';
import { matches, replaced } from '../../src/sheet/findbar';
import { cmText, readMargin } from '../../src/sheet/pagesetup';
import { TABLE_STYLES, keptRows, tableCellStyle } from '../../src/sheet/tables';
import { FErr } from '../../src/sheet/engine/types';

/** The sides every cell of a 2 × 2 selection gets from a kind, as "t b l r" per cell (row-major). */
function onTwoByTwo(k: string, from?: Parameters<typeof borderStyle>[0]): string[] {
  const out: string[] = [];
  for (const [T, B] of [[true, false], [false, true]]) {
    for (const [L, R] of [[true, false], [false, true]]) {
      const bo = borderStyle(from, k, { T, B, L, R } as Edge)?.bo ?? {};
      out.push((['t', 'b', 'l', 'r'] as const).map((s) => bo[s] ?? 0).join(''));
    }
  }
  return out;
}

describe('border kinds on B2:C3 (cells B2, C2, B3, C3; sides t b l r)', () => {
  test.each([
    ['all', ['1111', '1111', '1111', '1111']],
    ['allThick', ['2121', '2112', '1221', '1212']],
    ['out', ['1010', '1001', '0110', '0101']],
    ['outThick', ['2020', '2002', '0220', '0202']],
    ['in', ['0101', '0110', '1001', '1010']],
    ['b', ['0000', '0000', '0100', '0100']],
    ['bThick', ['0000', '0000', '0200', '0200']],
    ['bDouble', ['0000', '0000', '0300', '0300']],
    ['tDouble', ['3000', '3000', '0000', '0000']],
    ['lDouble', ['0030', '0000', '0030', '0000']],
    ['rDouble', ['0000', '0003', '0000', '0003']],
    ['outDouble', ['3030', '3003', '0330', '0303']],
    ['t', ['1000', '1000', '0000', '0000']],
    ['tbThick', ['1000', '1000', '0200', '0200']],
    ['l', ['0010', '0000', '0010', '0000']],
    ['r', ['0000', '0001', '0000', '0001']],
    ['none', ['0000', '0000', '0000', '0000']],
  ])('%s', (k, want) => expect(onTwoByTwo(k)).toEqual(want));

  test('sides not named keep their value; the older all-thin form becomes sides and goes', () => {
    expect(onTwoByTwo('t', { bo: { b: 3, l: 2 } })).toEqual(['1320', '1320', '0320', '0320']);
    const s = borderStyle({ bd: 1, b: 1 }, 'bThick', { T: false, B: true, L: false, R: false });
    expect(s).toEqual({ b: 1, bo: { t: 1, b: 2, l: 1, r: 1 } });
    expect(borderStyle({ bo: { t: 1 } }, 'none', { T: true, B: true, L: true, R: true })).toBeUndefined();
  });

  test('"Tanpa garis" takes one side off a neighbour', () => {
    expect(dropSide({ bo: { b: 1, r: 2 }, b: 1 }, 'b')).toEqual({ bo: { r: 2 }, b: 1 });
    expect(dropSide({ bd: 1 }, 'r')).toEqual({ bo: { t: 1, b: 1, l: 1 } });
    expect(dropSide({ bo: { b: 1 } }, 'b')).toBeUndefined();
  });
});

describe('font size steps', () => {
  test.each([
    [11, 12, 10], [72, 76, 48], [8, 9, 7], [6, 8, 6], [13, 14, 12], [100, 104, 72],
  ])('from %i: up %i, down %i', (fs, up, down) => {
    expect(growSize(fs)).toBe(up);
    expect(shrinkSize(fs)).toBe(down);
  });
});

describe('styled records', () => {
  test('empty keys go, an empty style goes, a record without value, style and note goes', () => {
    expect(cleanStyle({ b: 1, i: null, al: '', u: false } as Record<string, unknown>)).toEqual({ b: 1 });
    expect(withStyle({ v: 'x', s: { b: 1 } }, {})).toEqual({ v: 'x' });
    expect(withStyle({ v: '', s: { b: 1 } }, { b: null } as never)).toBeNull();
    expect(withStyle({ v: '', n: 'catatan' }, undefined)).toEqual({ v: '', n: 'catatan' });
    expect(withStyle(undefined, { bg: '#fff3b0' })).toEqual({ v: '', s: { bg: '#fff3b0' } });
  });
});

describe('sort order', () => {
  test('numbers before texts, texts without case, empty keys last both ways, stable', () => {
    const keys = ['beras', 5, null, 'Apel', 2, '', 5, true];
    expect(sortOrder(keys, 10, false)).toEqual([14, 11, 16, 13, 10, 17, 12, 15]);
    expect(sortOrder(keys, 10, true)).toEqual([17, 10, 13, 11, 16, 14, 12, 15]);
  });

  test('an error key sorts among the texts, not lost', () => {
    expect(sortOrder([new FErr('#N/A'), 1], 0, false)).toEqual([1, 0]);
  });
});

describe('find and replace', () => {
  const o = (q: string, mc = false, whole = false) => ({ q, mc, whole });
  test.each([
    ['Rp 1.500', o('1.500'), true],
    ['Rp 1.500', o('1500', false, true), false],
    ['1500', o('1500', false, true), true],
    ['Beras', o('beras'), true],
    ['Beras', o('beras', true), false],
    ['Beras', o(''), false],
  ])('%s against %j → %s', (text, opts, want) => expect(matches(text, opts)).toBe(want));

  test('occurrences are replaced literally, case-insensitively unless asked', () => {
    expect(replaced('Apel apel APEL', o('apel'), '$&')).toBe('$& $& $&');
    expect(replaced('Apel apel', o('apel', true), 'pir')).toBe('Apel pir');
    expect(replaced('Apel', o('ap', false, true), 'pir')).toBe('pir');
  });
});

describe('page margins', () => {
  test.each([
    ['2,5', 19, 25], ['1.27', 19, 12.7], ['abc', 19, 19], ['', 18, 18], ['9', 19, 80], ['-1', 19, 0],
  ])('%s cm (before %i mm) → %d mm', (text, prev, want) => expect(readMargin(text, prev)).toBe(want));

  test('shown in centimetres with a decimal comma', () => {
    expect([19, 12.7, 25, 0].map(cmText)).toEqual(['1,9', '1,27', '2,5', '0']);
  });
});

describe('table aids', () => {
  test('a formatted table: the header white and bold on the header colour, rows 2 and 4 banded, 3 and 5 plain', () => {
    const blue = TABLE_STYLES[0];
    const rows = [0, 1, 2, 3, 4].map((i) => tableCellStyle(i === 2 ? { bg: '#123456', c: '#ffffff', bd: 1 } : undefined, i, blue));
    expect(rows[0]).toEqual({ bo: { t: 1, b: 1, l: 1, r: 1 }, bg: '#4472c4', c: '#ffffff', b: 1 });
    expect(rows.map((s) => s.bg)).toEqual(['#4472c4', '#d9e1f2', undefined, '#d9e1f2', undefined]);
    // White text from an earlier header style goes; the older border form is replaced.
    expect(rows[2]).toEqual({ bo: { t: 1, b: 1, l: 1, r: 1 } });
  });

  test('removing duplicates keeps the first row of each key', () => {
    const texts = ['ani|lunas', 'budi|belum', 'ani|lunas', 'cici|lunas', 'ani|lunas'];
    expect(keptRows(1, 5, (r) => texts[r - 1])).toEqual([1, 2, 4]);
  });
});
