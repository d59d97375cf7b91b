// @vitest-environment jsdom
import { describe, it, expect } from 'vitest';
import { textIndex, findIn, locate, offsetOf, replaceAll, foldCase } from '../../src/doc/find';
import { tocHeads, ensureIds, tocBlock, refillTOC } from '../../src/doc/toc';
import { fixFontSize } from '../../src/doc/fontsize';

const page = (html: string) => { const d = document.createElement('div'); d.innerHTML = html; return d; };

describe('find', () => {
  it('finds across formatting and blocks and maps back to nodes', () => {
    const root = page('<p><b>a</b>bc</p><p>x</p>');
    const ix = textIndex(root);
    expect(ix.text).toBe('abcx');
    const m = findIn(ix.text, 'ABC', false, 0)!;
    expect(m).toEqual([0, 3]);
    const s = locate(ix, m[0])!, e = locate(ix, m[1], true)!;
    expect([s.node.data, s.offset, e.node.data, e.offset]).toEqual(['a', 0, 'bc', 2]);
    expect(offsetOf(ix, e.node, e.offset)).toBe(3);
  });
  it('wraps around and honours match case', () => {
    expect(findIn('Ab ab', 'ab', false, 4)).toEqual([0, 2]);
    expect(findIn('Ab ab', 'ab', true, 0)).toEqual([3, 5]);
    expect(findIn('Ab', 'x', false, 0)).toBeNull();
    expect(findIn('Ab', '', false, 0)).toBeNull();
  });
  it('folds case without changing lengths, so offsets stay right after a dotted capital I', () => {
    expect(foldCase('İstanbul').length).toBe('İstanbul'.length);
    expect(findIn('İ x', 'x', false, 0)).toEqual([2, 3]);
  });
});

describe('replace all', () => {
  it.each([
    ['literal replacement text', '<p>a.b a.b</p>', 'a.b', '$&-$1', false, 2, '$&-$1 $&-$1'],
    ['query taken literally', '<p>a+b aab</p>', 'a+b', 'X', false, 1, 'X aab'],
    ['without Aa also replaces capitals already there', '<p>a A</p>', 'a', 'A', false, 2, 'A A'],
    ['with Aa only exact', '<p>a A</p>', 'a', 'b', true, 1, 'b A'],
    ['a match split between formatted pieces stays', '<p><b>a</b>bc abc</p>', 'abc', 'Z', false, 1, 'abc Z'],
  ])('%s', (_n, html, q, r, mc, count, text) => {
    const root = page(html);
    expect(replaceAll(root, q, r, mc)).toBe(count);
    expect(root.textContent).toBe(text);
  });
  it('finds nothing for an empty query', () => expect(replaceAll(page('<p>a</p>'), '', 'x', false)).toBe(0));
});

describe('table of contents', () => {
  it('lists h1–h3 with text outside the contents, keeps ids once given, escapes heading text', () => {
    const root = page('<h1>Satu</h1><h2 id="bab-old">&lt;b&gt;Dua</h2><h3> </h3><h4>Empat</h4>');
    let n = 0;
    const uid = () => 'u' + ++n;
    const heads = tocHeads(root);
    expect(heads.map((h) => h.tagName)).toEqual(['H1', 'H2']);
    ensureIds(heads, uid);
    expect(heads.map((h) => h.id)).toEqual(['bab-u1', 'bab-old']);
    root.insertAdjacentHTML('afterbegin', tocBlock(heads));
    expect(root.querySelector('.toc')!.innerHTML).toBe(
      '<p class="tt">Daftar Isi</p><p class="t1"><a href="#bab-u1">Satu</a></p><p class="t2"><a href="#bab-old">&lt;b&gt;Dua</a></p>');
    root.insertAdjacentHTML('beforeend', '<h2>Tiga</h2>');
    expect(refillTOC(root, uid)).toBe('updated');
    expect(Array.from(root.querySelectorAll('.toc a')).map((a) => a.getAttribute('href'))).toEqual(['#bab-u1', '#bab-old', '#bab-u2']);
    expect(root.querySelector('h1')!.id).toBe('bab-u1');
  });
  it('never hands out an id already in use', () => {
    const root = page('<h1 id="bab-a">x</h1><h1>y</h1>');
    document.body.replaceChildren(root);
    const ids = ['a', 'a', 'b'];
    ensureIds(tocHeads(root), () => ids.shift()!);
    expect(root.querySelectorAll('h1')[1].id).toBe('bab-b');
  });
});

describe('font size placeholder', () => {
  it('turns size-7 font elements into one span in points and removes inner sizes', () => {
    const root = page('<p><font size="7"><span style="font-size:10pt">a</span></font><font size="7"><span style="font-size: 18pt; color: red">b</span><font size="3">c</font></font> d</p>');
    fixFontSize(root, 14);
    expect(root.querySelectorAll('font')).toHaveLength(0);
    const spans = root.querySelectorAll('span[style*="font-size"]');
    expect(spans).toHaveLength(1);
    expect((spans[0] as HTMLElement).style.fontSize).toBe('14pt');
    expect(root.innerHTML).toBe('<p><span style="font-size: 14pt;">a<span style="color: red;">b</span>c</span> d</p>');
  });
});
