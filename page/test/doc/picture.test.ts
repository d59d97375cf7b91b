import { describe, it, expect } from 'vitest';
import { plan, insertWidth, keepPastedSrc } from '../../src/core/edit/picture';

describe('picture intake', () => {
  it.each([
    ['small PNG kept', 'image/png', 1000, 800, 600, { keep: true }],
    ['small GIF kept', 'image/gif', 1000, 100, 100, { keep: true }],
    ['JPEG at exactly 1600 kept', 'image/jpeg', 899_999, 1600, 900, { keep: true }],
    ['wide PNG redrawn as PNG', 'image/png', 1000, 3200, 1000, { keep: false, w: 1600, h: 500, type: 'image/png' }],
    ['tall JPEG redrawn as JPEG', 'image/jpeg', 1000, 1000, 4000, { keep: false, w: 400, h: 1600, type: 'image/jpeg' }],
    ['big file redrawn at its own size', 'image/jpeg', 900_000, 800, 600, { keep: false, w: 800, h: 600, type: 'image/jpeg' }],
    ['WebP becomes PNG', 'image/webp', 10, 100, 50, { keep: false, w: 100, h: 50, type: 'image/png' }],
    ['SVG becomes PNG', 'image/svg+xml', 10, 100, 50, { keep: false, w: 100, h: 50, type: 'image/png' }],
    ['BMP becomes JPEG', 'image/bmp', 10, 100, 50, { keep: false, w: 100, h: 50, type: 'image/jpeg' }],
  ] as const)('%s', (_n, type, bytes, w, h, want) => expect(plan(type, bytes, w, h)).toEqual(want));
  it('inserts beyond 600 px at 100%, else at its own width', () => {
    expect([insertWidth(500), insertWidth(600), insertWidth(601)]).toEqual(['500px', '600px', '100%']);
  });
  it.each([
    ['data:image/png;base64,iVBORw0KGgo=', true],
    ['data:image/svg+xml;base64,PHN2Zz4=', false],
    ['https://example.com/a.png', false],
    ['//example.com/a.png', false],
    ['data:image/png;base64,AAA"onerror', false],
  ])('pasted source %j kept: %s', (src, kept) => expect(keepPastedSrc(src)).toBe(kept));
});
