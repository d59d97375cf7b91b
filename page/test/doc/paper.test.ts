import { describe, it, expect } from 'vitest';
import { DPAPER, DPS0, dpsOf, paperMM, marginMM, cmText, paperLabels, previewLines, previewAlign, decoKey, decoCSS } from '../../src/doc/paper';

describe('paper sizes and page setup', () => {
  it('swaps width and height for landscape', () => {
    expect(paperMM({ sz: 'F4', or: 'p' })).toEqual([215, 330]);
    expect(paperMM({ sz: 'F4', or: 'l' })).toEqual([330, 215]);
    expect(DPAPER.A5).toEqual([148, 210]);
  });
  it('merges a partial setup over the defaults', () => {
    const ps = dpsOf({ mt: 30, hdr: 'Kop' });
    expect(ps).toMatchObject({ sz: 'A4', or: 'p', mt: 30, mb: 25, ml: 22, mr: 22, hdr: 'Kop', pn1: 1 });
    expect(dpsOf(undefined)).toEqual(DPS0);
  });
  it.each([
    ['2,54', 25.4], ['2.54', 25.4], ['abc', 0], ['', 0], ['9', 80], ['-1', 0], ['1,27', 12.7], [' 3 ', 30], ['2,555', 25.6],
  ])('margin box %j → %s mm', (t, mm) => expect(marginMM(t)).toBe(mm));
  it.each([[25.4, '2,54'], [25, '2,5'], [30, '3'], [12.7, '1,27'], [0, '0']])('%s mm shows as %j cm', (mm, t) => expect(cmText(mm)).toBe(t));
  it('in English and Malay the boxes and paper names use the decimal point', () => {
    expect(cmText(25.4, '.')).toBe('2.54');
    expect(paperLabels('.').slice(0, 2).map(([, l]) => l)).toEqual(['A4 (21 × 29.7 cm)', 'F4 / Folio (21.5 × 33 cm)']);
    expect(paperLabels()[0][1]).toBe('A4 (21 × 29,7 cm)');
  });
});

describe('header and footer preview', () => {
  it.each([
    [{ pn: '', hdr: 'H', ftr: 'F' }, 'H', 'F'],
    [{ pn: 'fc', pnf: 'n', ftr: 'Laporan' }, '', 'Laporan   1'],
    [{ pn: 'fr', pnf: 'h', ftr: '' }, '', 'Halaman 1'],
    [{ pn: 'hr', pnf: 'hn', hdr: 'Bab' }, 'Bab   Halaman 1 dari …', ''],
  ] as const)('%j', (over, hdr, ftr) => {
    expect(previewLines(dpsOf(over as never))).toEqual({ hdr, ftr });
  });
  it('puts the number on the right for footer-right and header-right', () => {
    expect(previewAlign(dpsOf({ pn: 'fr', ha: 'left' }), 'ftr')).toBe('right');
    expect(previewAlign(dpsOf({ pn: 'fr', ha: 'left' }), 'hdr')).toBe('left');
  });
});

describe('page decorations', () => {
  const d = (x: number, src = 'data:image/png;base64,AAAA') => ({ src, x, y: 0, w: 10, h: 10 });
  it('changes key only when height, count, position, size or picture length change', () => {
    const a = dpsOf({ deco: [d(1)] });
    expect(decoKey(a)).toBe(decoKey(dpsOf({ deco: [d(1, 'data:image/png;base64,BBBB')] })));
    expect(decoKey(a)).not.toBe(decoKey(dpsOf({ deco: [d(2)] })));
    expect(decoKey(a)).not.toBe(decoKey(dpsOf({ deco: [d(1)], sz: 'F4' })));
    expect(decoKey(dpsOf({}))).toBe('');
  });
  it('lists later entries first so they lie above', () => {
    const css = decoCSS([d(1, 'data:image/png;base64,A'), d(2, 'data:image/png;base64,B')])!;
    expect(css.image.indexOf('B')).toBeLessThan(css.image.indexOf('A'));
    expect(css.position).toBe('2mm 0mm,1mm 0mm');
  });
  it('cannot break out of the url()', () => {
    expect(decoCSS([d(0, 'data:image/png;base64,A")}body{x:y')])!.image).toBe('url("data:image/png;base64,A)}body{x:y")');
  });
});
