import { describe, it, expect } from 'vitest';
import { paginate, pageNumber, type PBlock } from '../../src/doc/paginate';

// Blocks of the given heights stacked from the top, each with an 8 px bottom margin inside its extent.
function stack(heights: number[]): PBlock[] {
  let y = 0;
  return heights.map((hgt) => { const b = { t: y, b: y + hgt + 8 }; y += hgt + 8; return b; });
}

// A table or list of `n` parts of height `ph` starting at `top`, with `head` px of header rows.
function tall(top: number, n: number, ph: number, head = 0): PBlock {
  const parts = Array.from({ length: n }, (_, k) => ({ t: top + head + k * ph, b: top + head + (k + 1) * ph }));
  return { t: top, b: top + head + n * ph + 8, parts, head };
}

const shape = (pages: ReturnType<typeof paginate>) => pages.map((p) => p.map((x) => (x.from === undefined ? x.i : `${x.i}:${x.from}-${x.to}`)));

describe('document pages from measured blocks', () => {
  it.each<[string, PBlock[], number, (number | string)[][]]>([
    ['nothing gives one empty page', [], 100, [[]]],
    ['blocks that fit stay on one page', stack([20, 20, 20]), 100, [[0, 1, 2]]],
    ['a block past the bottom starts the next page', stack([40, 40, 40]), 100, [[0, 1], [2]]],
    ['a block exactly at the bottom still fits', stack([42, 42]), 100, [[0, 1]]],
    ['a block taller than a page sits on a page of its own', stack([20, 300, 20]), 100, [[0], [1], [2]]],
    ['one page break and little text give exactly two pages', [...stack([20]), { t: 28, b: 28, pb: true }, { t: 28, b: 56 }], 100, [[0], [2]]],
    ['a break at the end leaves no empty page', [...stack([20]), { t: 28, b: 28, pb: true }], 100, [[0]]],
    ['two breaks in a row leave an empty page between', [...stack([20]), { t: 28, b: 28, pb: true }, { t: 28, b: 28, pb: true }, { t: 28, b: 56 }], 100, [[0], [], [3]]],
    ['a short table that does not fit moves whole', [...stack([60]), tall(68, 3, 20)], 100, [[0], [1]]],
  ])('%s', (_, blocks, h, want) => expect(shape(paginate(blocks, h))).toEqual(want));

  it('splits a long table by rows, repeating and reserving its header rows on every later page', () => {
    const head = 24, rowH = 20, contentH = 500;
    const pages = paginate([...stack([100]), tall(108, 200, rowH, head)], contentH);
    const pieces = pages.flat().filter((x) => x.i === 1);
    // Every row placed once, in order, with no gaps.
    expect(pieces[0].from).toBe(0);
    pieces.forEach((p, k) => { if (k) expect(p.from).toBe(pieces[k - 1].to); });
    expect(pieces[pieces.length - 1].to).toBe(200);
    // Later pages: the header plus their rows stay within the content height.
    for (const p of pieces.slice(1)) expect(head + (p.to! - p.from!) * rowH).toBeLessThanOrEqual(contentH);
    expect(pieces[1].to! - pieces[1].from!).toBe(Math.floor((contentH - head) / rowH));
    // The first piece shares the page with the block above it.
    expect(pages[0].map((x) => x.i)).toEqual([0, 1]);
  });

  it('a split list keeps every item once, in order, before the block below', () => {
    // A list without a bottom margin, 30 items of 10 px, then a paragraph.
    const pages = paginate([{ ...tall(0, 30, 10), b: 300 }, { t: 300, b: 320 }], 100);
    const pieces = pages.flat().filter((x) => x.i === 0);
    expect(pieces.map((p) => [p.from, p.to])).toEqual([[0, 10], [10, 20], [20, 30]]);
    expect(pages.map((p) => p.map((x) => x.i))).toEqual([[0], [0], [0], [1]]);
  });

  it('a table or list of one row is never split', () => {
    expect(shape(paginate([tall(0, 1, 300)], 100))).toEqual([[0]]);
  });
});

// A paragraph at `top` of `n` lines of `lh` px with an 8 px bottom margin.
function para(top: number, n: number, lh = 10): PBlock {
  const L = Array.from({ length: n }, (_, k) => ({ t: top + k * lh, b: top + (k + 1) * lh }));
  return { t: top, b: top + n * lh + 8, lines: () => L };
}

describe('paragraphs broken between lines', () => {
  it.each<[string, PBlock[], (number | string)[][]]>([
    ['the lines that fit stay, the rest opens the next page', [...stack([60]), para(68, 10)], [[0, '1:0-3'], ['1:3-10']]],
    ['one line at the foot is too few: the paragraph moves whole', [...stack([75]), para(83, 10)], [[0], [1]]],
    ['one line at the head is too few: a line goes along', [...stack([50]), para(58, 5)], [[0, '1:0-3'], ['1:3-5']]],
    ['three lines cannot keep two at each end: moved whole', [...stack([70]), para(78, 3)], [[0], [1]]],
    ['a paragraph longer than a page runs over several', [para(0, 25)], [['0:0-10'], ['0:10-20'], ['0:20-25']]],
    ['a one-line paragraph moves whole', [...stack([85]), para(93, 1)], [[0], [1]]],
    ['a paragraph that fits is placed whole, its lines never asked for', [...stack([20]), { ...para(28, 3), lines: () => { throw new Error('asked'); } }], [[0, 1]]],
  ])('%s', (_, blocks, want) => expect(shape(paginate(blocks, 100))).toEqual(want));
});

describe('page number forms', () => {
  it.each([['n', '3'], ['h', 'Halaman 3'], ['hn', 'Halaman 3 dari 7']] as const)('%s → %j', (f, text) => expect(pageNumber(f, 3, 7)).toBe(text));
});
