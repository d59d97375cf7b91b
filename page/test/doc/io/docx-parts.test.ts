// @vitest-environment jsdom
import { describe, it, expect } from 'vitest';
import {
  xmlEsc, rgbHex, lengthTwips, halfPoints, olFormat, numberingXML, sectPrXML, hfParts, decoDrawing, contentTypesXML, coreXML, relsXML,
} from '../../../src/doc/io/docx-parts';
import { docHTMLFile } from '../../../src/doc/io/export';
import { dpsOf } from '../../../src/doc/paper';
import { parseXML, desc, wa } from '../../../src/doc/io/xml';

const xml = (s: string) => parseXML(s, 'test').documentElement;

describe('writer rules', () => {
  it.each([
    ['a & b < c > "d"', 'a &amp; b &lt; c &gt; &quot;d&quot;'],
    ['tab\tbaris\nbell\u0007vt\u000b', 'tab\tbaris\nbellvt'],
    ['emoji 😀 lone \ud800 end', 'emoji 😀 lone  end'],
  ])('escapes %j for XML', (s, want) => expect(xmlEsc(s)).toBe(want));

  it.each([
    ['rgb(29, 29, 31)', '1D1D1F'], ['rgba(255, 0, 0, 0.5)', 'FF0000'], ['rgba(0, 0, 0, 0)', null], ['transparent', null], ['#abcdef', 'ABCDEF'], ['', null],
  ])('colour %j → %j', (c, want) => expect(rgbHex(c)).toBe(want));

  it.each([
    ['1.27cm', 720], ['-18pt', -360], ['10mm', 567], ['40px', 600], ['2em', null], ['', null],
  ])('length %j → %j twips', (c, want) => expect(lengthTwips(c)).toBe(want));

  it('gives sizes in half-points, undoing the script reduction', () => {
    expect(halfPoints(16, false)).toBe(24);
    expect(halfPoints(12, true)).toBe(24);
  });

  it.each([['lower-roman', 'lowerRoman'], ['upper-alpha', 'upperLetter'], ['disc', 'decimal'], ['', 'decimal']])('list style %j → %j', (s, f) => expect(olFormat(s)).toBe(f));
});

describe('numbering part', () => {
  it('has eight abstract definitions of nine levels and a number per list that restarts at its start', () => {
    const root = xml(numberingXML([{ fmt: 'lowerRoman', start: 4 }, { bullet: '▪' }, { fmt: 'decimal', start: 1 }]));
    const abs = desc(root, 'abstractNum');
    expect(abs.map((a) => desc(a, 'lvl').length)).toEqual([9, 9, 9, 9, 9, 9, 9, 9]);
    const lvl = (a: number, i: number) => desc(abs[a], 'lvl')[i];
    expect([wa(desc(lvl(0, 1), 'lvlText')[0], 'val'), wa(desc(lvl(1, 2), 'numFmt')[0], 'val'), wa(desc(lvl(4, 0), 'numFmt')[0], 'val')]).toEqual(['◦', 'lowerRoman', 'lowerRoman']);
    expect(wa(desc(lvl(1, 3), 'ind')[0], 'left')).toBe('2880');
    const nums = desc(root, 'num').map((n) => [wa(n, 'numId'), wa(desc(n, 'abstractNumId')[0], 'val'), wa(desc(n, 'startOverride')[0], 'val')]);
    expect(nums).toEqual([['1', '0', null], ['2', '1', null], ['3', '4', '4'], ['4', '7', '1'], ['5', '1', '1']]);
  });
});

describe('section, header and footer', () => {
  const attrs = (el: Element | undefined) => Object.fromEntries(Array.from(el?.attributes ?? [], (a) => [a.localName, a.value]));

  it('writes the default page: A4 portrait, margins and header distances in twips', () => {
    const s = xml(`<x xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" xmlns:r="r">${sectPrXML(dpsOf({}), {})}</x>`);
    expect(attrs(desc(s, 'pgSz')[0])).toEqual({ w: '11907', h: '16840' });
    expect(attrs(desc(s, 'pgMar')[0])).toEqual({ top: '1418', right: '1247', bottom: '1418', left: '1247', header: '709', footer: '709', gutter: '0' });
    expect(desc(s, 'titlePg')).toHaveLength(0);
  });

  it('swaps the paper for landscape and marks the cover', () => {
    const x = sectPrXML(dpsOf({ or: 'l', mt: 10 }), { hdr: 'rId101', hdr1: 'rId102' });
    expect(x).toContain('<w:pgSz w:w="16840" w:h="11907" w:orient="landscape"/>');
    expect(x).toContain('w:header="284"');
    expect(x).toMatch(/<w:headerReference w:type="default" r:id="rId101"\/><w:headerReference w:type="first" r:id="rId102"\/>.*<w:titlePg\/>/);
  });

  const paras = (partXml: string) => desc(xml(partXml), 'p').map((p) => ({
    jc: wa(desc(p, 'jc')[0], 'val'),
    text: desc(p, 't').map((t) => t.textContent).join(''),
    page: desc(p, 'instrText').map((t) => t.textContent!.trim()).join(','),
  }));

  it.each([
    ['number right in the footer with text, none on the cover', { ftr: 'Rahasia', hdr: 'Kop', pn: 'fr', pn1: 0, ha: 'left' }, {
      'header1.xml': [{ jc: 'left', text: 'Kop', page: '' }],
      'footer1.xml': [{ jc: 'left', text: 'Rahasia', page: '' }, { jc: 'right', text: '1', page: 'PAGE' }],
      'header2.xml': [{ jc: 'left', text: 'Kop', page: '' }],
      'footer2.xml': [{ jc: 'left', text: '', page: '' }],
    }],
    ['number alone in the header, "Halaman N dari M"', { pn: 'hr', pnf: 'hn' }, {
      'header1.xml': [{ jc: 'right', text: 'Halaman 1 dari 1', page: 'PAGE,NUMPAGES' }],
    }],
    ['header text with the number', { hdr: 'Laporan', pn: 'hr', pnf: 'h', ha: 'center' }, {
      'header1.xml': [{ jc: 'right', text: 'LaporanHalaman 1', page: 'PAGE' }],
    }],
    ['centred number only', { pn: 'fc' }, { 'footer1.xml': [{ jc: 'center', text: '1', page: 'PAGE' }] }],
    ['nothing', {}, {}],
  ] as const)('%s', (_, ps, want) => {
    const parts = hfParts(dpsOf(ps as never), '');
    expect(Object.fromEntries(parts.map((p) => [p.name, paras(p.xml)]))).toEqual(want);
  });

  it('anchors decorations behind the text on the page, in list order', () => {
    const runs = [0, 1, 2].map((i) => decoDrawing({ src: '', x: 10, y: 5, w: 20, h: 4 }, i, 'rIdH' + (i + 1), `hias${i + 1}.png`)).join('');
    const [part] = hfParts(dpsOf({}), runs);
    expect(part.name).toBe('header1.xml');
    const anchors = desc(xml(part.xml), 'anchor');
    expect(anchors.map((a) => a.getAttribute('relativeHeight'))).toEqual(['251658240', '251658241', '251658242']);
    expect(anchors.every((a) => a.getAttribute('behindDoc') === '1')).toBe(true);
    expect(desc(anchors[0], 'posOffset').map((e) => e.textContent)).toEqual(['360000', '180000']);
    expect(attrs(desc(anchors[0], 'extent')[0])).toEqual({ cx: '720000', cy: '144000' });
    expect(desc(anchors[2], 'docPr')[0].getAttribute('name')).toBe('Hiasan 3');
  });
});

describe('package parts', () => {
  it('lists the header and footer parts in the content types', () => {
    const x = contentTypesXML(['header1.xml', 'footer1.xml']);
    expect(x).toContain('PartName="/word/header1.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.header+xml"');
    expect(x).toContain('PartName="/word/footer1.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.footer+xml"');
  });
  it('names the title and the time in UTC to the second', () => {
    expect(coreXML('Laporan <1>', new Date(Date.UTC(2026, 0, 2, 3, 4, 5, 678)))).toContain('<dc:title>Laporan &lt;1&gt;</dc:title><dc:creator>Tulima</dc:creator><dcterms:created xsi:type="dcterms:W3CDTF">2026-01-02T03:04:05Z</dcterms:created>');
  });
  it('marks links as external and escapes their targets', () => {
    expect(relsXML([{ id: 'rId101', type: 'hyperlink', target: 'https://a.id/?x=1&y=2', external: true }])).toContain('Target="https://a.id/?x=1&amp;y=2" TargetMode="External"');
  });
  it('exports a web page with the title and the document as stored', () => {
    const h = docHTMLFile('Surat <dinas>', '<p>isi</p>');
    expect(h.startsWith('<!DOCTYPE html>\n<html lang="id"><head><meta charset="UTF-8">')).toBe(true);
    expect(h).toContain('<title>Surat &lt;dinas&gt;</title>');
    expect(h).toContain('<body><p>isi</p></body>');
    expect(docHTMLFile('', '')).toContain('<title>Dokumen</title>');
  });
});

describe('texts of import and export', () => {
  it('have English and Malay rows that agree with the document tool\'s', async () => {
    const { IO_ROWS } = await import('../../../src/doc/io/i18n');
    const { ROWS } = await import('../../../src/doc/i18n');
    const known = new Map(ROWS.map(([id, en, ms]) => [id, en + '|' + ms]));
    for (const [id, en, ms] of IO_ROWS) {
      expect(en && ms, id).toBeTruthy();
      if (known.has(id)) expect(known.get(id), id).toBe(en + '|' + ms);
    }
  });
});
