import { describe, expect, it, vi } from 'vitest';
import { clamp, clone, debounce, esc, range, uid } from '../../src/core/util';
import { shownPath } from '../../src/core/paths';

describe('util', () => {
  it('esc escapes the five HTML characters and nothing else', () => {
    expect(esc(`<a href="x" title='y'>&amp;</a> ü`)).toBe('&lt;a href=&quot;x&quot; title=&#39;y&#39;&gt;&amp;amp;&lt;/a&gt; ü');
    expect(esc(null)).toBe('');
  });

  it('debounce runs once after the last call, with its arguments; flush and cancel', () => {
    vi.useFakeTimers();
    const f = vi.fn();
    const d = debounce(f, 100);
    d(1); vi.advanceTimersByTime(60); d(2); vi.advanceTimersByTime(99);
    expect(f).not.toHaveBeenCalled();
    vi.advanceTimersByTime(1);
    expect(f).toHaveBeenCalledExactlyOnceWith(2);
    d(3); d.flush();
    expect(f).toHaveBeenLastCalledWith(3);
    d(4); d.cancel(); vi.advanceTimersByTime(500);
    expect(f).toHaveBeenCalledTimes(2);
    vi.useRealTimers();
  });

  it('clone is deep; uid is 1-7 base-36 characters; clamp and range', () => {
    const a = { x: [{ y: 1 }] };
    const b = clone(a);
    b.x[0].y = 2;
    expect(a.x[0].y).toBe(1);
    for (let i = 0; i < 200; i++) expect(uid()).toMatch(/^[0-9a-z]{1,7}$/);
    expect([clamp(-1, 0, 5), clamp(9, 0, 5), clamp(3, 0, 5)]).toEqual([0, 5, 3]);
    expect(range(3)).toEqual([0, 1, 2]);
    expect(range(2, 5)).toEqual([2, 3, 4]);
  });
});

describe('shownPath', () => {
  it.each([
    ['/home/ani/Laporan.docx', 'Laporan.docx', '/home/ani/Laporan.docx'],
    ['bytes:%2Fhome%2Fani%2FLaporan-%FF.docx', 'Laporan-\ufffd.docx', 'Laporan-\ufffd.docx'],
    ['content://media/12', 'Foto.png', 'Foto.png'],
  ])('%s shows as %s', (path, name, shown) => expect(shownPath(path, name)).toBe(shown));
});
