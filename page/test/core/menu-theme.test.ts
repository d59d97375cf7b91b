// Pure rules of the kit: menu placement and the light/dark rewriting of style sheets.
import { describe, expect, it } from 'vitest';
import { placeMenu } from '../../src/core/ui/menu';
import { pickPairs } from '../../src/core/theme';

describe('placeMenu', () => {
  const W = 1000, H = 700;
  const r = (left: number, top: number, w = 40, h = 30) => ({ left, right: left + w, top, bottom: top + h });
  it.each([
    ['left-aligned below the anchor', r(100, 50), 200, 150, true, { x: 100, y: 86 }],
    ['right-aligned to the anchor', r(500, 50), 200, 150, false, { x: 340, y: 86 }],
    ['kept 8 px inside the right edge', r(950, 50), 200, 150, true, { x: 792, y: 86 }],
    ['kept 8 px inside the left edge', r(10, 50), 200, 150, false, { x: 8, y: 86 }],
    ['opens upwards near the bottom', r(100, 600), 200, 150, true, { x: 100, y: 444 }],
    ['never above 8 px from the top', r(100, 100), 200, 650, true, { x: 100, y: 8 }],
  ])('%s', (_n, rect, w, h, left, want) => {
    expect(placeMenu(rect, w, h, W, H, left)).toEqual(want);
  });
});

describe('pickPairs', () => {
  it.each([
    ['a:light-dark(#fff, #000);', false, 'a:#fff;'],
    ['a:light-dark(#fff, #000);', true, 'a:#000;'],
    ['b:light-dark(rgba(0, 0, 0, .2), rgb(1,2,3)) x', true, 'b:rgb(1,2,3) x'],
    ['b:light-dark(rgba(0, 0, 0, .2), rgb(1,2,3)) x', false, 'b:rgba(0, 0, 0, .2) x'],
    ['c:light-dark(light-dark(#1, #2), #3)', false, 'c:#1'],
    ['none here', true, 'none here'],
    ['broken light-dark(#fff', false, 'broken light-dark(#fff'],
  ])('%s (dark %s)', (css, dark, want) => {
    expect(pickPairs(css, dark)).toBe(want);
  });
});
