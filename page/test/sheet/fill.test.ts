// The fill handle's rules: number series, built-in lists in the interface language, numbered texts,
// and copies with formulas moved, from the source outward in either direction.
import { describe, expect, it } from 'vitest';
import { newSheet, type Cell, type Quad } from '../../src/sheet/engine/model';
import { fillCells, fillTarget, type Lang } from '../../src/sheet/fill';
import { a1 } from './wb';

/** Fills a one-column or one-row source (cells by address) to a target range; answers address → value. */
function fill(cells: Record<string, string | Cell>, src: string, tgt: string, lang: Lang = 'id'): Record<string, string | null> {
  const sh = newSheet('L');
  for (const [ref, v] of Object.entries(cells)) {
    const [r, c] = a1(ref);
    sh.cells[r + ',' + c] = typeof v === 'string' ? { v } : v;
  }
  const q = (t: string): Quad => { const [a, b] = t.split(':'); const [r1, c1] = a1(a); const [r2, c2] = a1(b ?? a); return [r1, c1, r2, c2]; };
  const out: Record<string, string | null> = {};
  for (const [k, cell] of fillCells(sh, q(src), q(tgt), lang)) {
    const [r, c] = k.split(',').map(Number);
    out[String.fromCharCode(65 + c) + (r + 1)] = cell ? cell.v : null;
  }
  return out;
}

describe('number series', () => {
  it.each([
    ['down from 1, 3', { A1: '1', A2: '3' }, 'A1:A2', 'A1:A5', { A3: '5', A4: '7', A5: '9' }],
    ['up from 10, 20', { A3: '10', A4: '20' }, 'A3:A4', 'A1:A4', { A2: '0', A1: '-10' }],
    ['right with a decimal step', { A1: '0.1', B1: '0.3' }, 'A1:B1', 'A1:D1', { C1: '0.5', D1: '0.7' }],
    ['1, 2 to 10', { A1: '1', A2: '2' }, 'A1:A2', 'A1:A10', { A3: '3', A4: '4', A5: '5', A6: '6', A7: '7', A8: '8', A9: '9', A10: '10' }],
    ['uneven steps copy instead', { A1: '1', A2: '2', A3: '4' }, 'A1:A3', 'A1:A5', { A4: '1', A5: '2' }],
    ['a single number copies', { A1: '2' }, 'A1', 'A1:A3', { A2: '2', A3: '2' }],
  ])('%s', (_n, cells, src, tgt, want) => {
    expect(fill(cells, src, tgt)).toEqual(want);
  });

  it('takes the style of the source cell nearest the fill direction', () => {
    const sh = newSheet('L');
    sh.cells['0,0'] = { v: '1', s: { b: 1 } };
    sh.cells['1,0'] = { v: '2', s: { nf: 'rp' } };
    const out = fillCells(sh, [0, 0, 1, 0], [0, 0, 3, 0], 'id');
    expect(out.get('2,0')).toEqual({ v: '3', s: { nf: 'rp' } });
    const up = fillCells(sh, [0, 0, 1, 0], [0, 0, 1, 0], 'id');
    expect(up.size).toBe(0);
  });
});

describe('text series', () => {
  it.each([
    ['Januari to Desember', { A1: 'Januari' }, 'A1', 'A1:A12', 'id', { A2: 'Februari', A3: 'Maret', A4: 'April', A5: 'Mei', A6: 'Juni', A7: 'Juli', A8: 'Agustus', A9: 'September', A10: 'Oktober', A11: 'November', A12: 'Desember' }],
    ['Senin goes on', { A1: 'Senin' }, 'A1', 'A1:A3', 'id', { A2: 'Selasa', A3: 'Rabu' }],
    ['upper case stays upper', { A1: 'SENIN' }, 'A1', 'A1:A2', 'id', { A2: 'SELASA' }],
    ['lower case stays lower', { A1: 'senin' }, 'A1', 'A1:A2', 'id', { A2: 'selasa' }],
    ['Jan, Mar in Indonesian gives Mei, Jul', { A1: 'Jan', A2: 'Mar' }, 'A1:A2', 'A1:A4', 'id', { A3: 'Mei', A4: 'Jul' }],
    ['Jan, Mar in English gives May, Jul', { A1: 'Jan', A2: 'Mar' }, 'A1:A2', 'A1:A4', 'en', { A3: 'May', A4: 'Jul' }],
    ['Des wraps to Jan', { A1: 'Des' }, 'A1', 'A1:A2', 'id', { A2: 'Jan' }],
    ['backwards from Rabu', { A3: 'Rabu' }, 'A3', 'A1:A3', 'id', { A2: 'Selasa', A1: 'Senin' }],
    ['quarter names with spaces', { A1: 'Triwulan III' }, 'A1', 'A1:A3', 'id', { A2: 'Triwulan IV', A3: 'Triwulan I' }],
    ['Malay months in the Malay interface', { A1: 'Mac' }, 'A1', 'A1:A2', 'ms', { A2: 'April' }],
    ['Item 9 is numbered', { A1: 'Item 9' }, 'A1', 'A1:A3', 'id', { A2: 'Item 10', A3: 'Item 11' }],
    ['leading zeros kept', { A1: 'No. 007' }, 'A1', 'A1:A2', 'id', { A2: 'No. 008' }],
    ['numbered with a step', { A1: 'Blok 2', A2: 'Blok 4' }, 'A1:A2', 'A1:A3', 'id', { A3: 'Blok 6' }],
    ['numbered never below 0', { A2: 'Lantai 1' }, 'A2', 'A1:A2', 'id', { A1: 'Lantai 0' }],
    ['different prefixes copy', { A1: 'Item 1', A2: 'Barang 2' }, 'A1:A2', 'A1:A3', 'id', { A3: 'Item 1' }],
    ['plain words copy', { A1: 'Beras' }, 'A1', 'A1:A2', 'id', { A2: 'Beras' }],
  ] as const)('%s', (_n, cells, src, tgt, lang, want) => {
    expect(fill(cells, src, tgt, lang)).toEqual(want);
  });
});

describe('copies', () => {
  it('moves formulas along the fill and removes targets under empty sources', () => {
    expect(fill({ B1: '=A1' }, 'B1', 'B1:B3')).toEqual({ B2: '=A2', B3: '=A3' });
    expect(fill({ A1: '=$A$9+B1' }, 'A1', 'A1:C1')).toEqual({ B1: '=$A$9+C1', C1: '=$A$9+D1' });
    expect(fill({ A1: 'x', A3: 'y' }, 'A1:A2', 'A1:A4')).toEqual({ A3: 'x', A4: null });
  });

  it('copies backwards in a cycle from the source end', () => {
    expect(fill({ A3: 'a', A4: 'b' }, 'A3:A4', 'A1:A4')).toEqual({ A2: 'b', A1: 'a' });
  });
});

describe('fill target', () => {
  it.each([
    ['below', 5, 1, [1, 1, 5, 2]],
    ['above', 0, 2, [0, 1, 2, 2]],
    ['right', 2, 4, [1, 1, 2, 4]],
    ['left', 1, 0, [1, 0, 2, 2]],
    ['inside', 2, 2, null],
  ] as const)('%s the source', (_n, r, c, want) => {
    expect(fillTarget([1, 1, 2, 2], r, c)).toEqual(want);
  });
});
