// @vitest-environment jsdom
import { describe, it, expect } from 'vitest';
import { inflateSync } from 'node:zlib';
import { importDocFile } from '../../../src/doc/io/import';
import { lineHeight } from '../../../src/doc/io/units';
import { paraStyle, type Para } from '../../../src/doc/io/doc/story';
import { BodyWriter } from '../../../src/doc/io/doc/body';
import { CHP0, PAP0, type Pap } from '../../../src/doc/io/doc/props';
import { dibToBmp } from '../../../src/doc/io/doc/art';
import { solidPNG } from '../../../src/doc/io/png';
import type { PageSetup } from '../../../src/doc/paper';
import { fixture, rebuild, withPieces, fibAt, grow } from './doc-kit';

function dom(html: string): HTMLElement {
  const d = document.createElement('div');
  d.innerHTML = html;
  return d;
}
const texts = (root: HTMLElement, sel: string): string[] => Array.from(root.querySelectorAll(sel), (e) => e.textContent!.trim());

describe('Word 97 fixtures made with LibreOffice', () => {
  type Case = [file: string, checks: [string, string[]][], ps: Partial<PageSetup>, more?: (d: HTMLElement, ps: PageSetup) => void];
  const cases: Case[] = [
    ['judul-daftar.doc', [
      ['h1', ['Laporan Kegiatan Sekolah']], ['h2', ['Tujuan']],
      ['b', ['sangat penting']], ['i', ['seluruh warga']], ['u', ['orang tua']],
      ['ol[start="4"] > li', ['Butir empat', 'Butir lima', 'Butir enam']], ['ul > li > ul > li', ['Apel hijau']],
      ['ol[style*="lower-alpha"] > li', ['Pertama', 'Kedua']], ['a', []],
    ], { sz: 'A4', or: 'p', mt: 25, ml: 22 }, (d) => {
      expect(d.textContent).toContain('Lihat situs dinas untuk rincian.');
      expect((d.querySelector('span[style*="color"]') as HTMLElement).style.color).toBe('rgb(192, 0, 0)');
      expect((d.querySelector('span[style*="background"]') as HTMLElement).textContent).toBe('siswa');
      const ps = Array.from(d.querySelectorAll('p')) as HTMLElement[];
      expect(ps.find((e) => e.textContent === 'Paragraf rata tengah.')!.style.textAlign).toBe('center');
      expect(ps.find((e) => e.textContent!.includes('inden'))!.style.textIndent).toBe('1.27cm');
    }],
    ['tabel.doc', [['td[colspan="2"]', ['Nama siswa']], ['td[rowspan="2"]', ['Kelas 5']], ['table:first-of-type tr', ['Nama siswaNilai', 'Kelas 5Ani90', 'Budi85']]], {}, (d) => {
      expect((d.querySelector('td[style*="background"]') as HTMLElement).style.backgroundColor).toBe('rgb(255, 204, 0)');
      // The nested table's text shows inside its outer cell.
      expect(d.querySelectorAll('table').length).toBe(2);
      expect(d.querySelector('td table')).toBeNull();
      expect(texts(d, 'table:last-of-type td')[0]).toBe('Luar kiriDalam');
    }],
    ['gambar.doc', [['p', ['Foto kegiatan:', '', 'Sesudah gambar.', 'Teks di samping gambar mengambang.']]], {}, (d) => {
      // A picture anchored to its paragraph floats left of the text.
      expect(Array.from(d.querySelectorAll('img'), (i) => [i.style.width, i.className])).toEqual([['151px', ''], ['113px', 'fl']]);
      const img = d.querySelector('img')!;
      expect(img.getAttribute('src')).toMatch(/^data:image\/png;base64,iVBOR/);
      expect(img.style.width).toBe('151px');
    }],
    ['kop-halaman.doc', [['p', ['Halaman pertama.', 'Isi laporan ada di sini.']]], { hdr: 'Dinas Pendidikan Kota Contoh', ha: 'center', ftr: '', pn: 'fr', pnf: 'hn' }],
    ['mendatar.doc', [], { sz: 'A4', or: 'l', mt: 20, mb: 20, ml: 30, mr: 15 }],
    ['kop-hiasan.doc', [['p', ['Surat dengan kop dan bilah warna.']]], { sz: 'A4', or: 'p' }, (_, ps) => {
      // The header's picture first, then the footer's coloured bar, both on the page.
      expect(ps.deco!.map((x) => [Math.round(x.x), Math.round(x.y), Math.round(x.w), Math.round(x.h)])).toEqual([[0, 0, 210, 30], [0, 287, 210, 10]]);
      expect(ps.deco![0].src).toMatch(/^data:image\/png;base64,iVBOR/);
      expect(ps.deco![1].src).toMatch(/^data:image\/png;base64,/);
    }],
    ['tulima-tulis-lo.doc', [['h1', ['Laporan Tahunan']], ['h3', ['Penutup']], ['ol[start="4"] > li', ['empat']], ['td[rowspan="2"]', ['gabung']]],
      { sz: 'F4', or: 'l', mt: 30, mb: 20, ml: 40, mr: 30, hdr: 'Dinas Pendidikan', ftr: 'Rahasia', pn: 'fr', pnf: 'hn' }],
  ];
  it.each(cases)('%s', async (file, checks, ps, more) => {
    const res = await importDocFile(file, fixture(file));
    const d = dom(res.html);
    for (const [sel, want] of checks) expect(texts(d, sel), sel).toEqual(want);
    expect(res.ps).toMatchObject(ps);
    more?.(d, res.ps);
  });
});

describe('the same file as DOC and as DOCX', () => {
  const blocks = (html: string) => Array.from(dom(html).querySelectorAll('h1,h2,h3,p,li'), (e) => {
    const s = (e as HTMLElement).style;
    const own = Array.from(e.childNodes).filter((n) => n.nodeName !== 'UL' && n.nodeName !== 'OL').map((n) => n.textContent).join('');
    return [e.tagName, own.trim(), s.lineHeight, s.textIndent, s.textAlign, s.marginBottom];
  });
  it.each(['judul-daftar', 'gambar', 'kop-halaman', 'mendatar', 'kop-hiasan', 'tanda-air'])('%s reads the same', async (name) => {
    const doc = await importDocFile(name + '.doc', fixture(name + '.doc'));
    const docx = await importDocFile(name + '.docx', fixture(name + '.docx'));
    const { deco: _a, ...psDoc } = doc.ps;
    const { deco: _b, ...psDocx } = docx.ps;
    expect(psDoc).toEqual(psDocx);
    expect(blocks(doc.html)).toEqual(blocks(docx.html));
  });

  it('turns line spacing into the same factor', () => {
    const p = (line: number | null): Para => ({ pap: { ...PAP0, line }, sti: 0, base: { ...CHP0, sz: 12 }, html: 'x', text: 'x', cell: false, pb: false });
    // No space after set is Word's none, unlike the editor's 8 pt below a paragraph.
    expect(paraStyle(p(240), false).css).toBe('margin-bottom:0pt;line-height:1.2');
    expect(paraStyle(p(300), false).css).toBe('margin-bottom:0pt');
    expect(paraStyle(p(276), false).css).toBe('margin-bottom:0pt;line-height:1.38');
    expect([240, 276, 300, 360].map((l) => lineHeight(l))).toEqual([1.2, 1.38, null, 1.8]);
  });
});

describe('Word 97 text, refusals and page setup', () => {
  const base = fixture('mendatar.doc');
  it.each([
    ['8-bit pieces through Windows-1252', [{ text: 'café €\r', wide: false }], 'café €'],
    ['an 8-bit piece and a Unicode piece', [{ text: 'Satu ', wide: false }, { text: 'dua ✓\r', wide: true }], 'Satu dua ✓'],
    ['tabs, line breaks and non-breaking hyphens', [{ text: 'a\tb\u000bc\u001ed\r', wide: true }], 'a\u2003bc\u2011d'],
  ])('%s', async (_, pieces, text) => {
    const res = await importDocFile('x.doc', rebuild(base, (s) => withPieces(s, pieces)));
    expect(dom(res.html).textContent).toBe(text);
  });

  it('shows a field\'s result and drops its instruction', async () => {
    const res = await importDocFile('x.doc', rebuild(base, (s) => withPieces(s, [{ text: 'Lihat \u0013 HYPERLINK "https://a.id" \u0014situs\u0015.\r', wide: true }])));
    expect(dom(res.html).textContent).toBe('Lihat situs.');
  });

  const flags = (set: number, clear = 0) => (s: { wd: Uint8Array }) => { const v = new DataView(s.wd.buffer); v.setUint16(0x0a, (v.getUint16(0x0a, true) | set) & ~clear, true); };
  it.each([
    ['an encrypted file', () => rebuild(base, flags(0x0100)), 'Dokumen berkata sandi (terenkripsi) belum bisa dibuka'],
    ['a DOCX named .doc', () => fixture('mendatar.docx'), 'bukan dokumen Word 97–2003'],
    ['no compound file at all', () => new TextEncoder().encode('bukan dokumen'.repeat(100)), 'bukan dokumen Word 97–2003'],
    ['a wrong identifier', () => rebuild(base, (s) => { s.wd[0] = 0; }), 'bukan dokumen Word 97–2003'],
    ['a missing table stream', () => rebuild(base, flags(0, 0x0200)), 'tabel dokumen tidak ada'],
    ['no piece table', () => rebuild(base, (s) => { new DataView(s.wd.buffer).setUint32(fibAt(s.wd).pair(33) + 4, 0, true); }), 'struktur dokumen tidak dikenali'],
  ])('refuses %s', async (_, make, msg) => {
    await expect(importDocFile('x.doc', make())).rejects.toThrow(msg);
  });

  /** Points the first section at new section properties appended to the main stream. */
  const section = (sprms: [number, number, number][]) => (s: { wd: Uint8Array; table: Uint8Array }) => {
    const grp: number[] = [];
    for (const [code, size, v] of sprms) { grp.push(code & 255, code >> 8); for (let i = 0; i < size; i++) grp.push((v >> (8 * i)) & 255); }
    const at = s.wd.length;
    s.wd = grow(s.wd, Uint8Array.from([grp.length & 255, grp.length >> 8, ...grp]));
    const fib = fibAt(s.wd), v = new DataView(s.wd.buffer), t = new DataView(s.table.buffer);
    const fc = v.getUint32(fib.pair(6), true), lcb = v.getUint32(fib.pair(6) + 4, true);
    const n = Math.floor((lcb - 4) / 16);
    t.setUint32(fc + 4 * (n + 1) + 2, at, true);
  };
  it.each([
    ['A4 portrait', [[0xb01f, 2, 11906], [0xb020, 2, 16838]], { sz: 'A4', or: 'p', mt: 25.4, ml: 31.7 }],
    ['Letter turned landscape', [[0xb01f, 2, 12240], [0xb020, 2, 15840], [0x301d, 1, 2]], { sz: 'Letter', or: 'l' }],
    ['margins and the cover', [[0xb021, 2, 1134], [0xb022, 2, 567], [0x9023, 2, 0x10000 - 1701], [0x9024, 2, 6000], [0x300a, 1, 1]], { ml: 20, mr: 10, mt: 30, mb: 80, pn1: 0 }],
  ] as [string, [number, number, number][], Partial<PageSetup>][])('page setup: %s', async (_, sprms, want) => {
    const res = await importDocFile('x.doc', rebuild(base, section(sprms)));
    expect(res.ps).toMatchObject(want);
  });
});

describe('Word 97 tables', () => {
  /** A row-end paragraph carrying a table definition: cell boundaries and merge flags. */
  function rowEnd(bounds: number[], flags: number[] = [], shd: number[] = []): Para {
    const n = bounds.length - 1;
    const def = new Uint8Array(1 + 2 * (n + 1) + 20 * n);
    const v = new DataView(def.buffer);
    def[0] = n;
    bounds.forEach((b, i) => v.setInt16(1 + 2 * i, b, true));
    flags.forEach((f, i) => v.setUint16(1 + 2 * (n + 1) + 20 * i, f, true));
    const s = shd.length ? new Uint8Array(10 * n) : null;
    shd.forEach((c, i) => new DataView(s!.buffer).setUint32(10 * i + 4, c, true));
    return para('', { ttp: true, tdef: def, tshd: s }, true);
  }
  function para(html: string, pap: Partial<Pap> = {}, cell = false): Para {
    return { pap: { ...PAP0, inTable: true, ...pap }, sti: 0, base: { ...CHP0, sz: 12 }, html, text: html, cell, pb: false };
  }
  const cell = (t: string) => para(t, {}, true);
  const shape = (html: string) => html.replace(/<colgroup>.*<\/colgroup>/, '');

  it('merges a first column over two rows', () => {
    const html = new BodyWriter(new Map(), []).write([
      cell('m'), cell('b'), cell('c'), rowEnd([0, 1000, 2000, 3000], [0x60, 0, 0], [0x0000ccff, 0, 0xffffff]),
      cell(''), cell('e'), cell('f'), rowEnd([0, 1000, 2000, 3000], [0x20, 0, 0]),
    ]);
    expect(shape(html)).toBe('<table><tbody><tr><td rowspan="2" style="background-color:#ffcc00">m</td><td>b</td><td>c</td></tr><tr><td>e</td><td>f</td></tr></tbody></table>');
    expect(html).toContain('<col style="width:33.33%">');
  });

  it('spans the columns a wider cell covers and pads rows without a definition', () => {
    const html = new BodyWriter(new Map(), []).write([
      cell('lebar'), cell('c'), rowEnd([0, 2000, 3000]),
      cell('a'), cell('b'), cell('c'), rowEnd([0, 1000, 2000, 3000]),
      cell('sisa'),
    ]);
    expect(shape(html)).toBe('<table><tbody><tr><td colspan="2">lebar</td><td>c</td></tr><tr><td>a</td><td>b</td><td>c</td></tr><tr><td>sisa</td><td><br></td><td><br></td></tr></tbody></table>');
  });

  it('ignores a row definition whose count does not fit it', () => {
    const bad = rowEnd([0, 1000]);
    bad.pap.tdef![0] = 200;
    expect(shape(new BodyWriter(new Map(), []).write([cell('a'), bad]))).toBe('<table><tbody><tr><td>a</td></tr></tbody></table>');
  });
});

describe('Word 97 pictures', () => {
  it('gives a bitmap of 8 bits and no colour count a full palette in its file header', () => {
    const dib = new Uint8Array(40 + 1024 + 16);
    const v = new DataView(dib.buffer);
    v.setUint32(0, 40, true); v.setUint16(14, 8, true); v.setUint32(32, 0, true);
    const bmp = dibToBmp(dib);
    const w = new DataView(bmp.buffer);
    expect([bmp[0], bmp[1], w.getUint32(2, true), w.getUint32(10, true)]).toEqual([0x42, 0x4d, 14 + dib.length, 14 + 40 + 1024]);
  });

  it('makes coloured blocks as real PNG pictures', () => {
    const b = Buffer.from(solidPNG(0x1f, 0x4e, 0x79).split(',')[1], 'base64');
    expect(b.subarray(1, 4).toString()).toBe('PNG');
    const idat = b.indexOf('IDAT');
    const raw = inflateSync(b.subarray(idat + 4, idat + 4 + b.readUInt32BE(idat - 4)));
    expect(Array.from(raw.subarray(0, 4))).toEqual([0, 0x1f, 0x4e, 0x79]);
  });
});
