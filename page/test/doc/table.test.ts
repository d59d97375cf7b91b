// @vitest-environment jsdom
import { describe, it, expect } from 'vitest';
import {
  tblGrid, cellsInRect, mergeCells, splitCell, equalWidths, toggleHeaderRow, insertRow, insertColumn,
  deleteRow, deleteColumn, tableHTML, tableSize, type Cell,
} from '../../src/doc/table';

/** A table from rows of cell specs: "a" plain, "a:2x1" rowspan 2, "a:1x2" colspan 2, "#a" a th. */
function make(rows: string[][]): HTMLTableElement {
  const t = document.createElement('table');
  const tb = t.createTBody();
  for (const r of rows) {
    const tr = tb.insertRow();
    for (const spec of r) {
      const [txt, span] = spec.split(':');
      const c = document.createElement(txt.startsWith('#') ? 'th' : 'td');
      c.textContent = txt.replace('#', '');
      if (span) { const [rs, cs] = span.split('x').map(Number); if (rs > 1) c.rowSpan = rs; if (cs > 1) c.colSpan = cs; }
      tr.appendChild(c);
    }
  }
  document.body.replaceChildren(t);
  return t;
}
const cell = (t: HTMLTableElement, text: string) => Array.from(t.querySelectorAll('td,th')).find((c) => c.textContent === text) as Cell;
/** The grid as text, one string per row; "." where no cell covers a position. */
function shape(t: HTMLTableElement): string[] {
  const g = tblGrid(t);
  return g.at.map((row) => Array.from({ length: g.ncol }, (_, c) => row[c]?.textContent || (row[c] ? '_' : '.')).join('|'));
}
const rectangular = (t: HTMLTableElement) => shape(t).every((r) => !r.split('|').includes('.'));

describe('tblGrid', () => {
  it('places cells the HTML way around spans', () => {
    const t = make([['a:2x1', 'b', 'c'], ['d', 'e'], ['f:1x3']]);
    expect(shape(t)).toEqual(['a|b|c', 'a|d|e', 'f|f|f']);
    expect(tblGrid(t).pos.get(cell(t, 'd'))).toEqual({ r: 1, c: 1, rs: 1, cs: 1 });
  });
  it('clips a row span that runs past the last row', () => {
    const t = make([['a:5x1', 'b'], ['c']]);
    expect(tblGrid(t).pos.get(cell(t, 'a'))!.rs).toBe(2);
  });
});

describe('choosing and merging', () => {
  it('Shift-choice from top-left to bottom-right of 3×3 takes all nine; merge joins texts with spaces', () => {
    const t = make([['a', '', 'c'], ['d', 'e', ''], ['g', 'h', 'i']]);
    const all = t.querySelectorAll('td');
    const chosen = cellsInRect(t, all[0] as Cell, all[8] as Cell);
    expect(chosen).toHaveLength(9);
    const keep = mergeCells(t, chosen)!;
    expect(keep.rowSpan).toBe(3);
    expect(keep.colSpan).toBe(3);
    expect(keep.textContent).toBe('a c d e g h i');
    expect(t.querySelectorAll('td')).toHaveLength(1);
  });
  it('refuses fewer than two cells', () => {
    const t = make([['a', 'b']]);
    expect(mergeCells(t, [cell(t, 'a')])).toBeNull();
  });
  it('grows the rectangle over a span that sticks into it, so the grid stays rectangular', () => {
    const t = make([['a', 'b:2x1', 'c'], ['d', 'e'], ['f', 'g', 'h']]);
    mergeCells(t, [cell(t, 'f'), cell(t, 'g')]); // b ends above row 2: nothing grows
    expect(shape(t)).toEqual(['a|b|c', 'd|b|e', 'f g|f g|h']);
    const t2 = make([['a', 'b:2x1', 'c'], ['d', 'e']]);
    mergeCells(t2, [cell(t2, 'd'), cell(t2, 'e')]); // b reaches down between d and e
    const all = 'a b c d e';
    expect(shape(t2)).toEqual([`${all}|${all}|${all}`, `${all}|${all}|${all}`]);
  });
});

describe('split', () => {
  it('merging two cells of the first row and splitting restores two cells, the new one empty', () => {
    const t = make([['a', 'b', 'c'], ['d', 'e', 'f']]);
    const keep = mergeCells(t, [cell(t, 'b'), cell(t, 'c')])!;
    expect(splitCell(keep)).toBe(true);
    expect(shape(t)).toEqual(['a|b c|_', 'd|e|f']);
    expect(t.rows[0].cells[2].innerHTML).toBe('<br>');
  });
  it('puts the new cell into the second row at the right column even when that row has fewer cells', () => {
    const t = make([['a', 'b:2x1', 'c'], ['d', 'e']]);
    expect(splitCell(cell(t, 'b'))).toBe(true);
    expect(shape(t)).toEqual(['a|b|c', 'd|_|e']);
    const t2 = make([['x:2x1', 'b:2x1', 'c'], ['e']]);
    splitCell(cell(t2, 'b'));
    expect(shape(t2)).toEqual(['x|b|c', 'x|_|e']);
  });
  it('keeps the kind of the cell', () => {
    const t = make([['#h:1x2'], ['a', 'b']]);
    splitCell(cell(t, 'h'));
    expect(t.rows[0].cells[1].tagName).toBe('TH');
  });
  it('refuses a cell that is not merged', () => {
    const t = make([['a']]);
    expect(splitCell(cell(t, 'a'))).toBe(false);
  });
});

describe('widths and header row', () => {
  it('gives 33.33% to plain cells and 66.67% to a two-column cell', () => {
    const t = make([['a', 'b', 'c'], ['d:1x2', 'e']]);
    equalWidths(t);
    expect(cell(t, 'a').style.width).toBe('33.33%');
    expect(cell(t, 'd').style.width).toBe('66.67%');
  });
  it('toggles the first row between th and td, keeping spans, styles and content', () => {
    const t = make([['a:1x2', 'b'], ['c', 'd', 'e']]);
    cell(t, 'a').style.backgroundColor = 'rgb(1, 2, 3)';
    toggleHeaderRow(t);
    expect(Array.from(t.rows[0].cells).map((c) => c.tagName)).toEqual(['TH', 'TH']);
    expect(t.rows[0].cells[0].colSpan).toBe(2);
    expect(t.rows[0].cells[0].style.backgroundColor).toBe('rgb(1, 2, 3)');
    toggleHeaderRow(t);
    expect(t.querySelectorAll('th')).toHaveLength(0);
    expect(t.rows[0].cells[0].textContent).toBe('a');
  });
});

describe('rows and columns keep the grid rectangular', () => {
  it.each([
    ['row below, plain', [['a', 'b'], ['c', 'd']], 'a', (c: Cell) => insertRow(c, true), ['a|b', '_|_', 'c|d']],
    ['row above, plain', [['a', 'b'], ['c', 'd']], 'c', (c: Cell) => insertRow(c, false), ['a|b', '_|_', 'c|d']],
    ['row below through a row span', [['a:2x1', 'b'], ['c']], 'a', (c: Cell) => insertRow(c, true), ['a|b', 'a|_', 'a|c']],
    ['row below a colspan row', [['a:1x2'], ['c', 'd']], 'a', (c: Cell) => insertRow(c, true), ['a|a', '_|_', 'c|d']],
    ['row above a row covered from above', [['a:2x1', 'b'], ['c']], 'c', (c: Cell) => insertRow(c, false), ['a|b', 'a|_', 'a|c']],
    ['column right, plain', [['a', 'b'], ['c', 'd']], 'a', (c: Cell) => insertColumn(c, true), ['a|_|b', 'c|_|d']],
    ['column left, plain', [['a', 'b'], ['c', 'd']], 'b', (c: Cell) => insertColumn(c, false), ['a|_|b', 'c|_|d']],
    ['column right through a col span', [['a:1x2'], ['c', 'd']], 'c', (c: Cell) => insertColumn(c, true), ['a|a|a', 'c|_|d']],
    ['column right of a merged cell', [['a:1x2', 'b'], ['c', 'd', 'e']], 'a', (c: Cell) => insertColumn(c, true), ['a|a|_|b', 'c|d|_|e']],
    ['column right in a row covered from above', [['a:2x1', 'b'], ['c']], 'b', (c: Cell) => insertColumn(c, true), ['a|b|_', 'a|c|_']],
    ['column left next to a row span', [['a:2x1', 'b'], ['c']], 'b', (c: Cell) => insertColumn(c, false), ['a|_|b', 'a|_|c']],
    ['delete row with a span starting in it (content moves down)', [['a:2x1', 'b'], ['c']], 'b', (c: Cell) => deleteRow(c), ['a|c']],
    ['delete row crossed by a span', [['a:3x1', 'b'], ['c'], ['d']], 'c', (c: Cell) => deleteRow(c), ['a|b', 'a|d']],
    ['delete column through a col span', [['a:1x3'], ['b', 'c', 'd']], 'c', (c: Cell) => deleteColumn(c), ['a|a', 'b|d']],
    ['delete column in a merged title row keeps the table', [['t:1x3'], ['b', 'c', 'd']], 't', (c: Cell) => deleteColumn(c), ['t|t', 'c|d']],
    ['delete column of a row-spanning cell', [['a:2x1', 'b'], ['c']], 'a', (c: Cell) => deleteColumn(c), ['b', 'c']],
  ] as [string, string[][], string, (c: Cell) => unknown, string[]][])('%s', (_n, rows, at, op, want) => {
    const t = make(rows);
    op(cell(t, at));
    expect(shape(t)).toEqual(want);
    expect(rectangular(t)).toBe(true);
  });
  it('keeps every text when deleting a row with a merged cell that starts in it', () => {
    const t = make([['a:2x1', 'b'], ['c']]);
    deleteRow(cell(t, 'b'));
    expect(t.textContent).toBe('ac');
  });
  it('removes the whole table only when it has one grid row or one grid column', () => {
    const one = make([['a', 'b']]);
    expect(deleteRow(cell(one, 'a'))).toBe(true);
    expect(one.isConnected).toBe(false);
    const col = make([['a'], ['b']]);
    expect(deleteColumn(cell(col, 'a'))).toBe(true);
    const merged = make([['t:1x2'], ['b', 'c']]);
    expect(deleteColumn(cell(merged, 't'))).toBe(false);
    expect(merged.isConnected).toBe(true);
  });
  it('does not copy spans or kinds into an inserted row', () => {
    const t = make([['#a', '#b']]);
    const nr = insertRow(cell(t, 'a'), true)!;
    expect(Array.from(nr.cells).map((c) => c.outerHTML)).toEqual(['<td><br></td>', '<td><br></td>']);
    insertColumn(cell(t, 'a'), true);
    expect(t.rows[0].cells[1].tagName).toBe('TH');
  });
});

describe('insert dialog', () => {
  it.each([[['3', '3'], [3, 3]], [['x', ''], [3, 3]], [['100', '0'], [60, 1]], [['2', '25'], [2, 20]]] as const)('%j → %j', (inp, out) => {
    expect(tableSize(inp[0], inp[1])).toEqual(out);
  });
  it('builds th first row when asked, a line break in each cell, a paragraph after', () => {
    expect(tableHTML(2, 2, true)).toBe('<table><tbody><tr><th><br></th><th><br></th></tr><tr><td><br></td><td><br></td></tr></tbody></table><p><br></p>');
  });
});
