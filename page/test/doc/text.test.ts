import { describe, it, expect } from 'vitest';
import { normLink, countText, statusText, fmtInt, dateForms, lspText, SYMBOLS } from '../../src/doc/text';
import { changeCase, fontCSS, FONTS } from '../../src/core/edit';

describe('case change', () => {
  it.each([
    ['title', ['PT maju-jaya (persero)'], ['Pt Maju-Jaya (Persero)']],
    ['title', ['“halo” dunia'], ['“Halo” Dunia']],
    ['title', ['ABC', 'DEF ghi'], ['Abc', 'Def Ghi']],
    ['sentence', ['INI KALIMAT. itu juga! apa? ya'], ['Ini kalimat. Itu juga! Apa? Ya']],
    ['sentence', ['  halo', ' DUNIA'], ['  Halo', ' Dunia']],
    ['upper', ['istimewa'], ['ISTIMEWA']],
    ['lower', ['JAKARTA', 'Ibu'], ['jakarta', 'ibu']],
  ] as const)('%s %j', (mode, inp, out) => expect(changeCase(inp, mode)).toEqual(out));
  it('keeps the piece count so each piece keeps its formatting', () => {
    expect(changeCase(['a', 'b', 'c'], 'upper')).toHaveLength(3);
  });
});

describe('link addresses', () => {
  it.each([
    ['example.com', 'https://example.com'],
    ['  example.com/a b ', 'https://example.com/a b'],
    ['http://x.id', 'http://x.id'],
    ['HTTPS://X.ID', 'HTTPS://X.ID'],
    ['mailto:a@b.id', 'mailto:a@b.id'],
    ['tel:+6221', 'tel:+6221'],
    ['#bab-1', '#bab-1'],
    ['', ''],
    ['   ', ''],
  ])('%j → %j', (t, out) => expect(normLink(t)).toBe(out));
  it.each(['javascript:alert(1)', 'JavaScript:alert(1)', ' java\tscript:alert(1)', 'java\nscript:x', 'vbscript:x', 'data:text/html,<b>'])(
    '%j never becomes a script link', (t) => {
      const out = normLink(t);
      expect(out === '' || /^https:\/\//.test(out)).toBe(true);
      if (out) expect(new URL(out).protocol).toBe('https:');
    });
});

describe('counts', () => {
  it('counts words as runs of non-space and never line breaks', () => {
    expect(countText('Halo  dunia\nini\u00a0kami')).toEqual({ words: 4, chars: 16, charsSp: 19 });
    expect(countText('')).toEqual({ words: 0, chars: 0, charsSp: 0 });
  });
  it('formats the status line with Indonesian grouping', () => {
    expect(statusText({ words: 1234, chars: 5678, charsSp: 0 })).toBe('1.234 kata · 5.678 karakter');
    expect(fmtInt(1234567)).toBe('1.234.567');
    expect(fmtInt(999)).toBe('999');
  });
});

describe('small tables', () => {
  it('offers each symbol once, as one character, in the dialog\'s order', () => {
    expect(SYMBOLS.join('')).toBe('©®™°±×÷≠≈≤≥∞√∑πΩµ½¼¾²³€£¥₹¢§¶†•…–—«»“”‘’→←↑↓↔⇒✓✗☐☑★☆♥☺☎✉✂♪∆∠∴αβγδθλσφ');
    expect(SYMBOLS.every((c) => [...c].length === 1)).toBe(true);
    expect(new Set(SYMBOLS).size).toBe(SYMBOLS.length);
  });
  it('gives the four date forms', () => {
    expect(dateForms(new Date(2026, 11, 5, 14, 30))).toEqual(['5 Desember 2026', 'Sabtu, 5 Desember 2026', '5/12/2026', '14.30']);
  });
  it('writes line spacing with a decimal comma, or the point where the language writes one', () => {
    expect(lspText(1.15)).toBe('Spasi baris 1,15');
    expect(lspText(2.5, '.')).toBe('Spasi baris 2.5');
  });
  it('gives every font a stack ending in a generic family, and quotes names safely', () => {
    expect(new Set(FONTS.map(([n]) => n)).size).toBe(FONTS.length);
    for (const [name] of FONTS) expect(fontCSS(name), name).toMatch(new RegExp(`^"${name}", (.+, )?(serif|sans-serif|monospace|cursive)$`));
    expect(fontCSS('Times New Roman')).toBe('"Times New Roman", "Liberation Serif", Tinos, Times, serif');
    expect(fontCSS('X";}<b>')).toBe('"Xb", sans-serif');
  });
});
