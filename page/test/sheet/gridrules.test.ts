// The grid's rules that do not need a page: sizes along an axis, merged blocks (cut rule, grown
// selections, spans of a window), how cells look (borders, colours, alignment, overflow), the
// status line, and the parentheses a typed formula left open.
import { describe, expect, it } from 'vitest';
import { newSheet, type Cell, type Quad } from '../../src/sheet/engine/model';
import { ERR } from '../../src/sheet/engine/types';
import { Axis } from '../../src/sheet/geom';
import { MergeIndex, cutSpan, fixSel, rowsCut } from '../../src/sheet/merges';
import { alignOf, bdCSS, cellCSS, effB, mayOverflow, shownText } from '../../src/sheet/cellstyle';
import { bookStatus, rangeStatus } from '../../src/sheet/status';
import { closeParens } from '../../src/sheet/editbox';
import { parseAddr } from '../../src/sheet/nav';
import { a1 } from './wb';

describe('axis', () => {
  const ax = () => { const a = new Axis(6, 24); a.set(1, 0); a.set(3, 40); return a; };
  it('adds sizes, hidden items being 0', () => {
    const a = ax();
    expect([0, 1, 2, 3, 4, 6].map((i) => a.start(i))).toEqual([0, 24, 24, 48, 88, 136]);
    expect(a.total()).toBe(136);
  });
  it.each([[0, 0], [23.9, 0], [24, 2], [47, 2], [48, 3], [87, 3], [88, 4], [500, 5], [-5, 0]])('offset %s is item %s', (y, i) => {
    expect(ax().at(y)).toBe(i);
  });
  it('recounts after a size changes', () => {
    const a = ax();
    a.start(6);
    a.set(0, 10);
    expect(a.start(6)).toBe(122);
  });
});

describe('merged blocks', () => {
  const blocks: Quad[] = [[109, 0, 129, 2], [3, 1, 3, 3], [200, 5, 260, 5]];
  it('the first build makes 131 rows when a block spans rows 110 to 130', () => {
    expect(rowsCut(120, blocks, 1000)).toBe(130);
    expect(rowsCut(120, blocks, 125)).toBe(125);
    expect(rowsCut(100, blocks, 1000)).toBe(100);
  });
  it('a window never starts or ends inside a block', () => {
    expect(cutSpan(115, 220, blocks, 0)).toEqual([109, 260]);
    expect(cutSpan(2, 4, blocks, 1, 3, 3)).toEqual([1, 4]);
    expect(cutSpan(2, 4, blocks, 1, 4, 8)).toEqual([2, 4]);
  });
  it('finds the block over a cell and the blocks in rows', () => {
    const idx = new MergeIndex(blocks);
    expect(idx.at(129, 2)).toEqual(blocks[0]);
    expect(idx.at(130, 0)).toBeNull();
    expect(idx.inRows(250, 400)).toEqual([blocks[2]]);
    expect(idx.inRows(0, 100000).length).toBe(3);
  });
  it('a selection from B2 to C3 where B3 starts B3:D4 grows to B2:D4, keeping its direction', () => {
    const idx = new MergeIndex([[2, 1, 3, 3]]);
    const [r1, c1] = a1('B2'), [r2, c2] = a1('C3');
    expect(fixSel({ r1, c1, r2, c2 }, r1, c1, idx).sel).toEqual({ r1: 1, c1: 1, r2: 3, c2: 3 });
    expect(fixSel({ r1: r2, c1: c2, r2: r1, c2: c1 }, r2, c2, idx)).toEqual({ sel: { r1: 3, c1: 3, r2: 1, c2: 1 }, ar: 2, ac: 1 });
  });
});

describe('cell look', () => {
  const sheet = (cells: Record<string, Cell>) => { const sh = newSheet('L'); for (const [ref, c] of Object.entries(cells)) { const [r, col] = a1(ref); sh.cells[r + ',' + col] = c; } return sh; };
  it('the heavier of two touching sides is drawn once, by the cell above or left', () => {
    const sh = sheet({ B2: { v: '', s: { bo: { b: 4 } } }, B3: { v: '', s: { bo: { t: 1 } } }, C5: { v: '', s: { bo: { t: 2, l: 3 } } }, A5: { v: '', s: { bo: { l: 1 } } } });
    expect(effB(sh, 1, 1)).toEqual({ b: 4 });
    expect(effB(sh, 2, 1)).toEqual({});
    // A top border on C5 alone is drawn by C4, even with no record there; a left one by B5.
    expect(effB(sh, 3, 2)).toEqual({ b: 2 });
    expect(effB(sh, 4, 1)).toEqual({ r: 3 });
    // Column 0 draws its own left side.
    expect(effB(sh, 4, 0)).toEqual({ l: 1 });
  });
  it('the older all-thin flag and a block\'s far edges', () => {
    const sh = sheet({ A1: { v: '', s: { bd: 1 } }, C2: { v: '', s: { bo: { b: 2 } } } });
    expect(effB(sh, 0, 0)).toEqual({ t: 1, b: 1, l: 1, r: 1 });
    expect(effB(sh, 0, 1, 1, 2)).toEqual({ b: 2 });
  });
  it.each([
    ['thin bottom reuses the grid line', { b: 1 }, 'border-bottom-color:#1f1f1f;'],
    ['medium bottom adds one inner line', { b: 2 }, 'border-bottom-color:#1f1f1f;box-shadow:inset 0px -1px 0 #1f1f1f;'],
    ['double right: line, gap in the fill, line', { r: 3 }, 'border-right-color:#1f1f1f;box-shadow:inset -1px 0px 0 #ffee00,inset -2px 0px 0 #1f1f1f;'],
    ['thick top of row 0 is three pixels of shadow', { t: 4 }, 'box-shadow:inset 0px 3px 0 #1f1f1f;'],
  ] as const)('%s', (_n, sides, css) => {
    expect(bdCSS(sides, '#ffee00')).toBe(css);
  });
  it('print form: real black borders, double as a double line', () => {
    expect(bdCSS({ t: 1, b: 3, r: 4 }, undefined, true)).toBe('border-top:1px solid #000;border-bottom:3px double #000;border-right:3px solid #000;');
  });
  it('an error without a colour is red and centred; numbers right, logicals centred', () => {
    expect(cellCSS(undefined, ERR.DIV0)).toBe('color:#c62828;text-align:center;');
    expect(cellCSS({ c: '#123456' }, ERR.DIV0)).toBe('color:#123456;text-align:center;');
    expect([alignOf(undefined, 5), alignOf(undefined, true), alignOf(undefined, 'x'), alignOf({ al: 'center' }, 5)]).toEqual(['right', 'center', '', 'center']);
    expect(cellCSS({ b: 1, i: 1, u: 1, st: 1, bg: '#eeeeee', fs: 14, ff: 'Arial', va: 'top' }, 'x'))
      .toBe('font-weight:700;font-style:italic;text-decoration:underline line-through;background-color:#eeeeee;font-family:"Arial", "Liberation Sans", Arimo, Helvetica, sans-serif;font-size:14pt;vertical-align:top;');
  });
  it('a conditional format overrides colour and fill, adds bold and draws its bar', () => {
    expect(cellCSS({ c: '#000000', bg: '#ffffff' }, 5, { c: '#ff0000', b: 1, bg: '#00ff00', bar: { color: '#638ec6', pct: 40 } }))
      .toBe('font-weight:700;color:#ff0000;background-image:linear-gradient(90deg,#638ec6 40%,transparent 40%);background-color:#00ff00;text-align:right;');
  });
  it('only left or unaligned, unwrapped, unmerged texts run over their neighbours', () => {
    expect(mayOverflow(undefined, 'panjang', 'panjang', false)).toBe(true);
    expect(mayOverflow({ al: 'right' }, 'panjang', 'panjang', false)).toBe(false);
    expect(mayOverflow({ wr: 1 }, 'panjang', 'panjang', false)).toBe(false);
    expect(mayOverflow(undefined, 'panjang', 'panjang', true)).toBe(false);
    expect(mayOverflow(undefined, 12345678, '12345678', false)).toBe(false);
  });
  it('shows formulas or their results', () => {
    const cell = { v: '=TODAY()' };
    expect(shownText(cell, 46251, true)).toBe('=TODAY()');
    expect(shownText(cell, 46251, false)).toBe('17/08/2026');
    expect(shownText({ v: '1234.5', s: { nf: 'n2' } }, 1234.5, false)).toBe('1.234,50');
  });
});

describe('status line', () => {
  const vals: Record<string, unknown> = { '0,0': 1000.5, '1,0': 'teks', '2,0': 2, '3,0': ERR.NA };
  const at = (r: number, c: number) => (vals[r + ',' + c] ?? null) as never;
  it('sums and averages numbers and counts every non-empty value, with Indonesian marks', () => {
    expect(rangeStatus({ r1: 0, c1: 0, r2: 5, c2: 1 }, at)).toBe('Jumlah: 1.002,50 · Rata-rata: 501,25 · Hitung: 4');
    expect(rangeStatus({ r1: 1, c1: 0, r2: 1, c2: 0 }, at)).toBe('Jumlah: 0,00 · Rata-rata: – · Hitung: 1');
  });
  it('does not scan ranges over 200 000 cells', () => {
    let reads = 0;
    expect(rangeStatus({ r1: 0, c1: 0, r2: 99999, c2: 2 }, () => { reads++; return 1; })).toBe('Jumlah: 0,00 · Rata-rata: – · Hitung: 0');
    expect(reads).toBe(0);
  });
  it('names the workbook\'s size for one cell', () => {
    expect(bookStatus(2, 15)).toBe('2 lembar · 15 sel terisi');
  });
});

describe('typed formulas and addresses', () => {
  it.each([
    ['=JUMLAH(B2:B5', '=JUMLAH(B2:B5)'],
    ['=IF(A1>0;ROUND(A1;2', '=IF(A1>0;ROUND(A1;2))'],
    ['=CONCAT("(";A1', '=CONCAT("(";A1)'],
    ['=SUM(A1))', '=SUM(A1))'],
    ['(teks', '(teks'],
    ['="tanpa tutup', '="tanpa tutup'],
  ])('%s is stored as %s', (typed, stored) => {
    expect(closeParens(typed)).toBe(stored);
  });
  it('reads a name box address or range of the sheet', () => {
    const sh = newSheet('L');
    sh.rows = 100000;
    expect(parseAddr('b7', sh)).toEqual({ r1: 6, c1: 1, r2: 6, c2: 1 });
    expect(parseAddr(' $A$1:C5 ', sh)).toEqual({ r1: 0, c1: 0, r2: 4, c2: 2 });
    expect(parseAddr('A100000', sh)).toEqual({ r1: 99999, c1: 0, r2: 99999, c2: 0 });
    for (const bad of ['A100001', 'A0', 'Kas', 'A1:B2:C3', 'EA1']) expect(parseAddr(bad, sh)).toBeNull();
  });
});
