// @vitest-environment jsdom
import { beforeEach, describe, expect, it } from 'vitest';
import { useTools } from './tools';
import { cleanHTML, safeURL, sanitizeApp, sanitizeState } from '../../src/core/sanitize';
import { COLOR, IDENT, NUM, TEXT } from '../../src/core/guards';
import { DPS0, dpsOf } from '../../src/doc/paper';

const PNG = 'data:image/png;base64,iVBORw0KGgo=';
const SVG = 'data:image/svg+xml;base64,PHN2Zz48L3N2Zz4=';

beforeEach(() => useTools());

describe('guards', () => {
  it.each<[unknown, string | undefined]>([
    ['#abc', '#abc'], ['#ABCD', '#ABCD'], ['#a1b2c3', '#a1b2c3'], ['#a1b2c3d4', '#a1b2c3d4'],
    ['#abcde', undefined], ['#abcdefg', undefined], ['red', undefined], ['#ggg', undefined],
    [' #abc', undefined], ['#abc;background:url(x)', undefined], [123, undefined], [null, undefined],
  ])('COLOR(%j) → %j', (v, out) => expect(COLOR(v)).toBe(out));

  it.each<[unknown, number]>([
    ['', 0], [null, 0], [false, 0], [true, 1], ['12.5', 12.5], ['abc', 7], [undefined, 7],
    [Infinity, 7], [NaN, 7], [{}, 7], ['1e400', 7],
  ])('NUM(%j, 7) → %j', (v, out) => expect(NUM(v, 7)).toBe(out));

  it('TEXT converts and cuts; IDENT keeps letters, digits, _ and -', () => {
    expect(TEXT(null, 5)).toBe('');
    expect(TEXT(12345678, 5)).toBe('12345');
    expect(IDENT('a/b c-d_e', 20)).toBe('abc-d_e');
    expect(IDENT('x'.repeat(30), 20)).toBe('x'.repeat(20));
    expect(IDENT('/// ', 20)).toMatch(/^[0-9a-z]{1,7}$/);
    expect(IDENT(undefined, 20)).toMatch(/^[0-9a-z]{1,7}$/);
  });
});

describe('safeURL', () => {
  it.each<[string, string, boolean]>([
    ['href', 'https://contoh.id/a?b#c', true],
    ['href', 'mailto:a@b.id', true],
    ['href', '#bab-abc', true],
    ['href', 'javascript:alert(1)', false],
    ['href', ' JaVaScRiPt:alert(1)', false],
    ['href', 'java\tscript:alert(1)', false],
    ['href', 'java\nscript:alert(1)', false],
    ['href', '\u0001javascript:alert(1)', false],
    ['href', 'vbscript:msgbox(1)', false],
    ['href', 'data:text/html,<script>alert(1)</script>', false],
    ['href', 'file:///etc/passwd', false],
    ['href', 'relative/page.html', false],
    ['src', PNG, true],
    ['src', SVG, true],
    ['src', 'data:text/html;base64,PHNjcmlwdD4=', false],
    ['src', 'javascript:alert(1)', false],
    ['src', '#x', false],
    ['action', 'https://contoh.id', false],
  ])('%s=%j → %s', (attr, v, ok) => expect(safeURL(attr, v)).toBe(ok));
});

describe('cleanHTML', () => {
  // Each payload, cleaned, must hold none of the listed fragments.
  const CORPUS: [string, string, RegExp][] = [
    ['script element', '<p>a<script>alert(1)</script>b</p>', /script|alert/i],
    ['onerror any case', '<img src="x" OnErRoR="alert(1)">', /onerror|alert/i],
    ['javascript link', '<a href="javascript:alert(1)">x</a>', /href|alert/i],
    ['entity in scheme', '<a href="jav&#x09;ascript&colon;alert(1)">x</a>', /href|alert/i],
    ['tab in scheme', '<a href="java\tscript:alert(1)">x</a>', /href|alert/i],
    ['data html link', '<a href="data:text/html;base64,PHNjcmlwdD5hbGVydCgxKTwvc2NyaXB0Pg==">x</a>', /href|data:/i],
    ['svg animate href', '<svg><a><animate attributeName="href" values="javascript:alert(1)"/><text>x</text></a></svg>', /svg|animate|javascript/i],
    ['svg set href', '<svg><set attributeName="xlink:href" to="javascript:alert(1)"/></svg>', /svg|set|javascript/i],
    ['svg onload', '<svg onload=alert(1)>', /svg|alert/i],
    ['math mutation', '<math><mtext><table><mglyph><style><img src=x onerror=alert(1)>', /onerror|alert|math|style/i],
    ['noscript mutation', '<noscript><p title="</noscript><img src=x onerror=alert(1)>">', /onerror|alert|noscript/i],
    ['iframe srcdoc', '<iframe srcdoc="<script>alert(1)</script>"></iframe>', /iframe|srcdoc|alert/i],
    ['object', '<object data="javascript:alert(1)"><param name=x></object>', /object|param|javascript/i],
    ['embed', '<embed src="javascript:alert(1)">', /embed|javascript/i],
    ['base', '<base href="javascript:alert(1)//"><a href="/x">x</a>', /base|javascript/i],
    ['meta refresh', '<meta http-equiv="refresh" content="0;url=javascript:alert(1)">', /meta|refresh|javascript/i],
    ['link import', '<link rel="stylesheet" href="https://x.test/a.css">', /link|x\.test/i],
    ['form action', '<form action="javascript:alert(1)"><input type=submit></form>after', /form|input|javascript/i],
    ['button formaction', '<button formaction="javascript:alert(1)">b</button>', /formaction|javascript/i],
    ['style element', '<style>body{background:url(javascript:alert(1))}</style><p>x</p>', /style|javascript/i],
    ['template', '<template><img src=x onerror=alert(1)></template>', /onerror|alert|template/i],
    ['xmp mutation', '<xmp><img src=x onerror=alert(1)></xmp>', /onerror|alert|xmp/i],
    ['event on div', '<div onclick="alert(1)" onMouseOver="alert(2)">x</div>', /onclick|onmouseover|alert/i],
    ['srcset', '<img srcset="javascript:alert(1) 1x" src="' + PNG + '">', /srcset|javascript/i],
    ['comment breakout', '<p><!--</p><img src=x onerror=alert(1)>--></p>', /onerror|alert/i],
  ];
  // What a cleaned fragment must never hold, read from its parsed tree (not its text: an
  // attribute value may legitimately contain the characters of a payload).
  const hazards = (html: string): string[] => {
    const d = new DOMParser().parseFromString(`<body>${html}</body>`, 'text/html');
    const out: string[] = [];
    for (const el of d.body.querySelectorAll('*')) {
      const tag = el.tagName.toLowerCase();
      if (/^(script|style|iframe|object|embed|link|meta|base|form|input|button|svg|math|noscript|template|xmp|param|set|animate)$/.test(tag)) out.push(tag);
      for (const a of el.attributes) {
        if (/^on/i.test(a.name) || /^(srcdoc|formaction|action|srcset|xlink:href)$/i.test(a.name)) out.push(`${tag}@${a.name}`);
        if (/^(href|src)$/i.test(a.name) && !safeURL(a.name, a.value)) out.push(`${tag}@${a.name}=${a.value}`);
      }
    }
    return out;
  };
  it.each(CORPUS)('%s', (_n, html, bad) => {
    const out = cleanHTML(html);
    expect(hazards(out)).toEqual([]);
    expect(out.replace(/="[^"]*"/g, '')).not.toMatch(bad);
    // Cleaning is stable: cleaning the result again changes nothing.
    expect(cleanHTML(out)).toBe(out);
  });

  it('keeps the document vocabulary, inline styles, picture data URLs and safe links', () => {
    const html =
      '<h1 id="bab-x1">Judul</h1><p style="text-align:center;line-height:1.5"><b>a</b><i>b</i><u>c</u><s>d</s>' +
      '<span style="color:#c00;font-size:14pt">e</span><sub>1</sub><sup>2</sup><a href="https://contoh.id">f</a></p>' +
      '<ol start="3" style="list-style-type:lower-alpha"><li>g</li></ol><blockquote style="margin-left:36pt">h</blockquote>' +
      '<pre>i</pre><table><tbody><tr><th colspan="2">j</th></tr><tr><td rowspan="1">k</td></tr></tbody></table><hr>' +
      `<img src="${PNG}" alt="" class="fl" style="width:50%;height:auto">` +
      '<div class="pb" contenteditable="false"></div><div class="toc" contenteditable="false"><p class="t1"><a href="#bab-x1">Judul</a></p></div>';
    const out = cleanHTML(html);
    const d = new DOMParser().parseFromString(out, 'text/html');
    expect(d.querySelector('h1')?.id).toBe('bab-x1');
    expect(d.querySelector('p')?.getAttribute('style')).toContain('text-align');
    expect(d.querySelector('span')?.getAttribute('style')).toContain('color');
    expect(d.querySelector('a')?.getAttribute('href')).toBe('https://contoh.id');
    expect(d.querySelector('.toc a')?.getAttribute('href')).toBe('#bab-x1');
    expect(d.querySelector('ol')?.getAttribute('start')).toBe('3');
    expect(d.querySelector('th')?.getAttribute('colspan')).toBe('2');
    expect(d.querySelector('img')?.getAttribute('src')).toBe(PNG);
    expect(d.querySelector('img')?.className).toBe('fl');
    expect(d.querySelector('.pb')?.getAttribute('contenteditable')).toBe('false');
    for (const t of ['b', 'i', 'u', 's', 'sub', 'sup', 'blockquote', 'pre', 'hr', 'li']) expect(d.querySelector(t), t).not.toBeNull();
  });

  it.each<[string, string, string[]]>([
    // name, style attribute, properties that stay (none: the attribute goes)
    ['fixed position over the window', 'position: fixed; top: 0; z-index: 99999; color: red', ['top', 'z-index', 'color']],
    ['fixed in another case', 'POSITION:FIXED', []],
    ['relative position stays', 'position: relative; top: 2px', ['position', 'top']],
    ['remote picture in url()', 'background-image: url("https://x.test/t.png"); color: red', ['color']],
    ['remote address through a custom property', '--k: url(//x.test/a.png); color: blue', ['color']],
    ['image-set with a bare address', 'background-image: image-set("https://x.test/a.png" 1x)', []],
    ['picture data URL stays', `background-image: url("${PNG}")`, ['background-image']],
  ])('style: %s', (_n, style, kept) => {
    const out = cleanHTML(`<div style='${style}'>x</div>`);
    const div = new DOMParser().parseFromString(out, 'text/html').querySelector('div')!;
    const text = div.getAttribute('style') ?? '';
    expect(text).not.toMatch(/fixed|x\.test/i);
    expect(Array.from(div.style)).toEqual(expect.arrayContaining(kept));
    if (!kept.length) expect(div.hasAttribute('style')).toBe(false);
    expect(cleanHTML(out)).toBe(out);
  });

  it('removes dangerous elements with their content, keeps the text of unknown harmless ones', () => {
    expect(cleanHTML('<p>a</p><form><p>isi formulir</p></form><p>b</p>')).toBe('<p>a</p><p>b</p>');
    expect(cleanHTML('<p>a<script>x</script><style>y</style>b</p>')).toBe('<p>ab</p>');
    expect(cleanHTML('<blink>teks</blink>')).toBe('teks');
    expect(cleanHTML(null)).toBe('');
    expect(cleanHTML(42)).toBe('42');
  });
});

describe('document rules', () => {
  const deco = (n: number, src = PNG) => Array.from({ length: n }, (_, i) => ({ src, x: i, y: 0, w: 10, h: 10 }));
  it('members in order with defaults; a missing or malformed part gives the clean default', () => {
    expect(sanitizeApp('doc', {})).toEqual({ title: '', html: '<p><br></p>' });
    expect(sanitizeState({ doc: 'x' }).doc).toEqual({ title: '', html: '<p><br></p>' });
    const out = sanitizeApp('doc', { ps: {}, html: '<p>x</p>', title: 't', file: '/a.docx', extra: 1 });
    expect(Object.keys(out)).toEqual(['file', 'title', 'html', 'ps']);
  });

  it.each<[string, Record<string, unknown>, Record<string, unknown>]>([
    ['file kept under 4096', { file: '/d/a.docx' }, { file: '/d/a.docx' }],
    ['file of 4096 dropped', { file: 'x'.repeat(4096) }, { file: undefined }],
    ['file not a string dropped', { file: 5 }, { file: undefined }],
    ['title cut to 200', { title: 'x'.repeat(300) }, { title: 'x'.repeat(200) }],
    ['title null', { title: null }, { title: '' }],
    ['html cleaned', { html: '<p onclick="x()">a</p><script>b</script>' }, { html: '<p>a</p>' }],
    ['html empty after cleaning', { html: '<script>x</script>' }, { html: '<p><br></p>' }],
    ['no ps when not an object', { ps: 'A4' }, { ps: undefined }],
  ])('%s', (_n, input, expected) => {
    const out = sanitizeApp('doc', input) as unknown as Record<string, unknown>;
    for (const [k, v] of Object.entries(expected)) expect(out[k], k).toEqual(v);
  });

  it.each<[string, Record<string, unknown>, Record<string, unknown>]>([
    ['paper size kept', { sz: 'F4' }, { sz: 'F4' }],
    ['unknown paper → A4', { sz: 'A3' }, { sz: 'A4' }],
    ['landscape', { or: 'l' }, { or: 'l' }],
    ['orientation other → p', { or: 'x' }, { or: 'p' }],
    ['margins "abc" → the editor\'s defaults', { mt: 'abc', mb: 'abc', ml: undefined, mr: NaN }, { mt: 25, mb: 25, ml: 22, mr: 22 }],
    ['margin 120 → 80, -5 → 0', { mt: 120, mb: -5, ml: '30', mr: 12.5 }, { mt: 80, mb: 0, ml: 30, mr: 12.5 }],
    ['header and footer cut to 300', { hdr: 'h'.repeat(400), ftr: 7 }, { hdr: 'h'.repeat(300), ftr: '7' }],
    ['alignment', { ha: 'right' }, { ha: 'right' }],
    ['alignment other → center', { ha: 'justify' }, { ha: 'center' }],
    ['page number places', { pn: 'fr' }, { pn: 'fr' }],
    ['page number other → none', { pn: 'x' }, { pn: '' }],
    ['number form', { pnf: 'hn' }, { pnf: 'hn' }],
    ['number form other → n', { pnf: 'roman' }, { pnf: 'n' }],
    ['first-page number set', { pn1: 1 }, { pn1: 1 }],
    ['first-page number unset', { pn1: 0 }, { pn1: 0 }],
    ['first-page number absent → shown', {}, { pn1: 1 }],
    ['13 decorations → 12', { deco: deco(13) }, { deco: deco(12) }],
    ['SVG decoration dropped', { deco: [...deco(1, SVG), ...deco(1)] }, { deco: deco(1) }],
    ['no decoration left → absent', { deco: deco(2, 'data:image/png;base64,@@') }, { deco: undefined }],
    ['decoration bounds and defaults', { deco: [{ src: PNG, x: -999, y: 'a', w: 0, h: 1e9, z: 1 }] },
      { deco: [{ src: PNG, x: -300, y: 0, w: 0.5, h: 900 }] }],
  ])('page setup: %s', (_n, ps, expected) => {
    const out = sanitizeApp('doc', { ps }).ps as unknown as Record<string, unknown>;
    for (const [k, v] of Object.entries(expected)) expect(out[k], k).toEqual(v);
  });

  // Cleaning runs on every start: a page setup the editor wrote must come back exactly as it was.
  it.each<[string, Record<string, unknown>]>([
    ['the editor\'s defaults', { ...DPS0 }],
    ['a header alone, stored whole', dpsOf({ hdr: 'SD Negeri 1 Contoh' })],
    ['every field set', { sz: 'F4', or: 'l', mt: 30, mb: 12.7, ml: 40, mr: 0, hdr: 'Kop', ftr: 'Kaki', ha: 'right', pn: 'hr', pnf: 'hn', pn1: 0, deco: deco(2) }],
    ['edge values', { sz: 'A5', or: 'p', mt: 0, mb: 80, ml: 25.4, mr: 80, hdr: 'h'.repeat(300), ftr: '', ha: 'left', pn: 'fc', pnf: 'h', pn1: 1 }],
  ])('cleaning keeps a valid page setup unchanged: %s', (_n, ps) => {
    expect(sanitizeApp('doc', { title: '', html: '<p>x</p>', ps }).ps).toEqual(ps);
  });

  it('a stored page setup with only some fields gets the editor\'s defaults for the rest', () => {
    expect(sanitizeApp('doc', { ps: { hdr: 'Kop' } }).ps).toEqual(dpsOf({ hdr: 'Kop' }));
  });

  it('a state always yields all three tools', () => {
    const s = sanitizeState(null);
    expect(Object.keys(s)).toEqual(['doc', 'sheet', 'deck']);
    expect(s.sheet.sheets).toHaveLength(1);
    expect(s.deck.slides).toHaveLength(1);
  });
});
