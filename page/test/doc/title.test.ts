// @vitest-environment jsdom
// The tab title read from the live page while typing must be the title the stored HTML gives.
import { describe, expect, it } from 'vitest';
import { pagePlainStart } from '../../src/doc/editor';
import { plain } from '../../src/core/items';

describe('live title', () => {
  it.each<[string, string]>([
    ['paragraphs', '<p>Surat undangan</p><p>rapat warga</p>'],
    ['inline formatting', '<p>a<b>b</b><i>c</i> d</p>'],
    ['entities and no-break spaces', '<p>PT&nbsp;Maju &amp; Jaya &lt;Persero&gt;</p>'],
    ['blank blocks first', '<p><br></p><p>  </p><h1>Judul   bab</h1>'],
    ['a long run without spaces', '<p>' + 'a'.repeat(300_000) + '</p>'],
    ['many small blocks', '<ul>' + '<li>x</li>'.repeat(2000) + '</ul>'],
    ['a comment between words', '<p>satu<!-- c -->dua</p>'],
  ])('%s', (_n, html) => {
    const page = document.createElement('div');
    page.innerHTML = html;
    for (const n of [1, 60]) expect(pagePlainStart(page, n)).toBe(plain(page.innerHTML).slice(0, n));
  });
});
