// The sheet's undo history: steps keep what they changed (cell patches, a sheet's other members, the
// list of sheets, or the whole workbook), undo and redo replay them, and the history stays within its
// step count and byte budget.
import { describe, expect, it } from 'vitest';
import { newSheet, type Cell, type Workbook } from '../../src/sheet/engine/model';
import { HISTORY_MAX, closeStep, newHistory, noteCell, record, travel, type Book, type History } from '../../src/sheet/history';

/** A Book over a plain workbook; `put` is the one setter, as the sheet tool's. */
function fixture(budget?: number, max?: number) {
  const wb: Workbook = { title: '', sheets: [newSheet('A'), newSheet('B')], active: 0 };
  const book: Book = {
    cell: (s, k) => { const c = wb.sheets[s].cells[k]; return c ? JSON.stringify(c) : null; },
    putCell: (s, k, j) => { if (j === null) delete wb.sheets[s].cells[k]; else wb.sheets[s].cells[k] = JSON.parse(j); },
    meta: (s) => { const { cells: _c, ...rest } = wb.sheets[s]; const t = JSON.stringify(rest); return { data: t, bytes: t.length * 2 }; },
    putMeta: (s, d) => { const cells = wb.sheets[s].cells; wb.sheets[s] = { ...JSON.parse(d as string), cells }; },
    list: () => ({ data: { sheets: [...wb.sheets], active: wb.active }, bytes: 64 }),
    putList: (d) => { const x = d as { sheets: Workbook['sheets']; active: number }; wb.sheets = [...x.sheets]; wb.active = x.active; },
    whole: () => { const t = JSON.stringify(wb.sheets); return { data: t, bytes: t.length * 2 }; },
    // As the sheet tool's: contents go back into the same sheet objects.
    putWhole: (d) => { (JSON.parse(d as string) as Workbook['sheets']).forEach((sh, i) => Object.assign(wb.sheets[i], sh)); },
  };
  const h: History = newHistory(budget, max);
  const put = (s: number, key: string, cell: Cell | null) => { noteCell(h, book, s, key); book.putCell(s, key, cell ? JSON.stringify(cell) : null); };
  const v = (s: number, key: string) => wb.sheets[s].cells[key]?.v ?? null;
  return { wb, book, h, put, v };
}

describe('cell patches', () => {
  it('undo puts back the prior records of every cell a step wrote, redo the later ones', () => {
    const { h, book, put, v } = fixture();
    put(0, '0,0', { v: 'awal' });
    record(h, book, 'cells', 'view1');
    put(0, '0,0', { v: 'satu' });
    put(0, '0,0', { v: 'dua' });
    put(1, '3,3', { v: 'lain' });
    put(0, '5,5', null);
    expect(h.undo[0].cells.size).toBe(3);
    expect(travel(h, book, true, 'view2')).toEqual({ at: 'view1', kind: 'cells' });
    expect([v(0, '0,0'), v(1, '3,3')]).toEqual(['awal', null]);
    expect(travel(h, book, false, 'view3')).toEqual({ at: 'view2', kind: 'cells' });
    expect([v(0, '0,0'), v(1, '3,3')]).toEqual(['dua', 'lain']);
  });

  it('writes after undo, or after the step was closed, join no step', () => {
    const { h, book, put, v } = fixture();
    record(h, book, 'cells', null);
    put(0, '0,0', { v: 'a' });
    travel(h, book, true, null);
    put(0, '1,1', { v: 'tanpa langkah' });
    expect(h.redo[0].cells.has('0|1,1')).toBe(false);
    record(h, book, 'cells', null);
    put(0, '0,0', { v: 'b' });
    closeStep(h);
    put(0, '2,2', { v: 'sesudah' });
    travel(h, book, true, null);
    expect([v(0, '0,0'), v(0, '2,2')]).toEqual([null, 'sesudah']);
  });

  it('a new step empties the redo stack', () => {
    const { h, book, put } = fixture();
    record(h, book, 'cells', null); put(0, '0,0', { v: 'a' });
    travel(h, book, true, null);
    expect(h.redo.length).toBe(1);
    record(h, book, 'cells', null);
    expect(h.redo.length).toBe(0);
  });
});

describe('snapshots', () => {
  it('meta steps keep a sheet\'s other members, list steps the sheets, book steps everything', () => {
    const { h, book, put, wb, v } = fixture();
    record(h, book, 'meta', null, 0);
    wb.sheets[0].merges.push([0, 0, 1, 1]);
    put(0, '0,0', { v: 'x' });
    record(h, book, 'list', null);
    wb.sheets.push(newSheet('C'));
    record(h, book, 'book', null);
    wb.sheets[1].cells['9,9'] = { v: 'dalam' };
    wb.sheets[1].name = 'Baru';
    expect(travel(h, book, true, null)?.kind).toBe('book');
    expect([wb.sheets[1].name, v(1, '9,9')]).toEqual(['B', null]);
    expect(travel(h, book, true, null)?.kind).toBe('list');
    expect(wb.sheets.map((s) => s.name)).toEqual(['A', 'B']);
    expect(travel(h, book, true, null)?.kind).toBe('meta');
    expect([wb.sheets[0].merges, v(0, '0,0')]).toEqual([[], null]);
    for (let i = 0; i < 3; i++) travel(h, book, false, null);
    expect([wb.sheets.length, wb.sheets[1].name, wb.sheets[0].merges.length, v(0, '0,0')]).toEqual([3, 'Baru', 1, 'x']);
  });
});

describe('limits', () => {
  it('goes back 80 steps, not 81', () => {
    const { h, book, put, v } = fixture();
    for (let i = 1; i <= HISTORY_MAX + 1; i++) { record(h, book, 'cells', null); put(0, '0,0', { v: String(i) }); }
    let n = 0;
    while (travel(h, book, true, null)) n++;
    expect(n).toBe(80);
    expect(v(0, '0,0')).toBe('1');
  });

  it('drops the oldest steps to stay within the byte budget, never the newest', () => {
    const { h, book, put, v } = fixture(20_000);
    const big = 'x'.repeat(1000);
    for (let r = 0; r < 40; r++) put(0, r + ',0', { v: big });
    // Each step overwrites a large record: the prior record is what the step keeps.
    for (let i = 0; i < 10; i++) { record(h, book, 'cells', null); put(0, i + ',0', { v: 'kecil' }); }
    expect(h.bytes).toBeLessThanOrEqual(20_000);
    const kept = h.undo.length;
    expect(kept).toBeGreaterThan(1);
    expect(kept).toBeLessThan(10);
    // What is kept replays: the newest steps come back in order.
    for (let i = 0; i < kept; i++) travel(h, book, true, null);
    expect(v(0, '9,0')).toBe(big);
    expect(v(0, (9 - kept) + ',0')).toBe('kecil');
    // One step larger than the whole budget is still undoable; everything older goes.
    record(h, book, 'cells', null);
    for (let r = 10; r < 40; r++) put(0, r + ',0', null);
    expect(h.undo.length).toBe(1);
    expect(h.redo.length).toBe(0);
    travel(h, book, true, null);
    expect(v(0, '39,0')).toBe(big);
  });

  it('counts what both stacks hold', () => {
    const { h, book, put } = fixture();
    record(h, book, 'cells', null); put(0, '0,0', { v: 'abc' });
    const before = h.bytes;
    travel(h, book, true, null);
    travel(h, book, false, null);
    expect(h.bytes).toBe(before);
  });
});
