// Document editor in a real engine: typing, editing commands, dialogs, pictures, tables, find and replace.
// The test page is the real start-up with the document tool registered and a handle (`window.__doc`) on the
// editor's modules; each test gets a fresh page showing one new document.
import { afterAll, beforeAll, describe, it } from 'vitest';
import { mkdtemp, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { chromium, type BrowserContext, type Page } from 'playwright-core';
import { assemblePage } from '../assemble.mjs';

type DocHandle = Record<string, any>; // eslint-disable-line @typescript-eslint/no-explicit-any
declare global { interface Window { __doc: DocHandle } }

type DocTest = [name: string, run: (page: Page) => Promise<void>];

const ENTRY = `
import { start } from './src/core/start';
import { openItem } from './src/core/tabs';
import { S, UNSAVED, DIRTY } from './src/core/state';
import * as state from './src/core/state';
import { persist } from './src/core/persist';
import { registerDoc } from './src/doc/index';
import * as editor from './src/doc/editor';
import * as commands from './src/doc/commands';
import * as dialogs from './src/doc/dialogs';
import * as tableui from './src/doc/tableui';
import * as picture from './src/core/edit/picture';
import * as pictures from './src/doc/pictures';
import * as painter from './src/doc/painter';
registerDoc();
window.__doc = { editor, commands, dialogs, tableui, picture, pictures, painter, S, UNSAVED, DIRTY, state, persist, openItem,
  ready: start().then(() => openItem('doc', null)) };
`;

/** The test page as one HTML file (scripts inlined, the page's own CSP kept with the script's hash). */
async function testPage(): Promise<string> {
  const { html } = await assemblePage({ entry: { contents: ENTRY, name: 'doc-test-page.ts' }, version: '2.6.0', target: ['chrome110'] });
  return html;
}

let dir = '', url = '', ctx: BrowserContext | null = null;
beforeAll(async () => {
  dir = await mkdtemp(path.join(tmpdir(), 'tulima-doc-e2e-'));
  await writeFile(path.join(dir, 'index.html'), await testPage());
  url = 'file://' + path.join(dir, 'index.html');
  ctx = await chromium.launchPersistentContext(path.join(dir, 'profile'), {
    executablePath: '/usr/bin/chromium', headless: true, viewport: { width: 1280, height: 900 },
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run'],
  });
});
afterAll(async () => {
  await ctx?.close().catch(() => {});
  if (dir) await rm(dir, { recursive: true, force: true });
});

function eq(a: unknown, b: unknown, what: string): void {
  const x = JSON.stringify(a), y = JSON.stringify(b);
  if (x !== y) throw new Error(`${what}: expected ${y}, got ${x}`);
}
function ok(v: unknown, what: string): void { if (!v) throw new Error(what); }

const html = (p: Page) => p.evaluate(() => document.querySelector('.dpage')!.innerHTML);
const setHTML = (p: Page, h: string) => p.evaluate((h) => { const pg = document.querySelector('.dpage') as HTMLElement; pg.innerHTML = h; pg.focus(); }, h);
/** Selects text inside the page: from the n-th occurrence of `from` text node content offsets. */
const selectText = (p: Page, text: string) => p.evaluate((text) => {
  const pg = document.querySelector('.dpage')!;
  const w = document.createTreeWalker(pg, NodeFilter.SHOW_TEXT);
  const nodes: Text[] = []; let all = '';
  for (let n = w.nextNode(); n; n = w.nextNode()) { nodes.push(n as Text); all += (n as Text).data; }
  const i = all.indexOf(text);
  if (i < 0) throw new Error('no ' + text);
  const at = (off: number, end: boolean) => {
    let acc = 0;
    for (const n of nodes) { if (off < acc + n.data.length || (end && off === acc + n.data.length)) return [n, off - acc] as const; acc += n.data.length; }
    throw new Error('offset');
  };
  const [a, ao] = at(i, false), [b, bo] = at(i + text.length, true);
  const r = document.createRange(); r.setStart(a, ao); r.setEnd(b, bo);
  (pg as HTMLElement).focus();
  const s = getSelection()!; s.removeAllRanges(); s.addRange(r);
}, text);
const caretIn = (p: Page, sel: string) => p.evaluate((sel) => {
  const c = document.querySelector('.dpage ' + sel)!;
  (document.querySelector('.dpage') as HTMLElement).focus();
  const r = document.createRange(); r.selectNodeContents(c); r.collapse(true);
  const s = getSelection()!; s.removeAllRanges(); s.addRange(r);
}, sel);
const toastText = (p: Page) => p.evaluate(() => document.querySelector('.toast')?.textContent || '');

const TESTS: DocTest[] = [
  ['a new document is one empty paragraph and Enter makes paragraphs', async (p) => {
    eq(await html(p), '<p><br></p>', 'new document');
    await p.click('.dpage');
    await p.keyboard.type('Satu');
    await p.keyboard.press('Enter');
    await p.keyboard.type('Dua');
    eq(await html(p), '<p>Satu</p><p>Dua</p>', 'after Enter');
  }],

  ['a change marks the document unsaved at once and saves 300 ms later', async (p) => {
    await p.click('.dpage');
    // Read in the same task as the edit: a write may clear the change mark any time later.
    eq(await p.evaluate(() => {
      window.__doc.UNSAVED.doc = false; window.__doc.DIRTY.doc = false;
      document.execCommand('insertText', false, 'x');
      return [window.__doc.UNSAVED.doc, window.__doc.DIRTY.doc];
    }), [true, true], 'marks at once');
    await p.waitForFunction(() => /1 kata · 1 karakter/.test(document.querySelector('.dcount')?.textContent || ''), null, { timeout: 3000 });
    await p.evaluate(() => window.__doc.editor.syncDoc());
    eq(await p.evaluate(() => window.__doc.S.doc.html), '<p>x</p>', 'synced html');
  }],

  ['font size over mixed sizes gives one span and no font elements', async (p) => {
    await setHTML(p, '<p>a<span style="font-size: 10pt">bb</span><span style="font-size: 18pt">cc</span>d</p>');
    await selectText(p, 'bbcc');
    await p.evaluate(() => window.__doc.commands.setFontSize(14));
    const out = await p.evaluate(() => {
      const pg = document.querySelector('.dpage')!;
      const sized = Array.from(pg.querySelectorAll<HTMLElement>('[style*="font-size"]'));
      return { fonts: pg.querySelectorAll('font').length, sized: sized.map((s) => [s.style.fontSize, s.textContent]) };
    });
    eq(out, { fonts: 0, sized: [['14pt', 'bbcc']] }, 'sizes');
    await p.evaluate(() => window.__doc.editor.runTb());
    eq(await p.$eval('.tsel.siz', (s) => (s as HTMLSelectElement).value), '14', 'size list follows');
  }],

  ['line spacing 1.5 removes the setting; 2 writes it', async (p) => {
    await setHTML(p, '<p style="line-height: 2">a</p>');
    await caretIn(p, 'p');
    await p.evaluate(() => window.__doc.commands.lineSpacing(1.5));
    eq(await html(p), '<p>a</p>', '1.5 is the default');
    await p.keyboard.press('Control+2');
    eq(await html(p), '<p style="line-height: 2;">a</p>', 'Ctrl+2');
  }],

  ['links: bare names get https, mailto stays, script addresses never link, link text stays text', async (p) => {
    const cases: [string, string, string | null][] = [
      ['example.com', 'Contoh', 'https://example.com'],
      ['mailto:a@b.id', 'Surat', 'mailto:a@b.id'],
      ['javascript:alert(1)', 'Jahat', null],
      ['  JaVaScRiPt:alert(1)', 'Jahat2', null],
      ['example.org', '<img src=x onerror=alert(1)>', 'https://example.org'],
    ];
    for (const [addr, text, want] of cases) {
      await setHTML(p, '<p>x</p>');
      await caretIn(p, 'p');
      await p.evaluate(([a, t]) => window.__doc.dialogs.insertLink(a, t), [addr, text]);
      const got = await p.evaluate(() => {
        const a = document.querySelector('.dpage a');
        return a ? { href: a.getAttribute('href'), text: a.textContent, imgs: document.querySelectorAll('.dpage img').length } : null;
      });
      if (want === null) {
        ok(!got || !/^\s*javascript:/i.test(got.href || ''), 'no script link for ' + addr);
        ok(!(await html(p)).toLowerCase().includes('javascript:'), 'no script address in the page');
      } else eq(got, { href: want, text, imgs: 0 }, addr);
    }
    // With a selection the selection becomes the link.
    await setHTML(p, '<p>kunjungi situs kami</p>');
    await selectText(p, 'situs');
    await p.evaluate(() => window.__doc.dialogs.insertLink('example.com', null));
    eq(await p.evaluate(() => [document.querySelector('.dpage a')?.getAttribute('href'), document.querySelector('.dpage a')?.textContent]), ['https://example.com', 'situs'], 'selection link');
  }],

  ['link dialog through Ctrl+K inserts at the caret it was opened from', async (p) => {
    await setHTML(p, '<p>awal akhir</p>');
    await p.evaluate(() => {
      const t = document.querySelector('.dpage p')!.firstChild!;
      const r = document.createRange(); r.setStart(t, 5); r.collapse(true);
      getSelection()!.removeAllRanges(); getSelection()!.addRange(r);
    });
    await p.keyboard.press('Control+k');
    await p.waitForSelector('.dlg .lurl');
    await p.fill('.dlg .lurl', 'tulima.id');
    await p.fill('.dlg .ltxt', 'Tulima');
    await p.click('.dlg [data-r="ok"]');
    eq(await html(p), '<p>awal&nbsp;<a href="https://tulima.id">Tulima</a>&nbsp;akhir</p>', 'inserted at the caret');
  }],

  ['a cancelled dialog puts the caret back: the next letter lands where the caret was', async (p) => {
    const caretAt5 = () => p.evaluate(() => {
      const t = document.querySelector('.dpage p')!.firstChild!;
      const r = document.createRange(); r.setStart(t, 5); r.collapse(true);
      (document.querySelector('.dpage') as HTMLElement).focus();
      getSelection()!.removeAllRanges(); getSelection()!.addRange(r);
    });
    // Ctrl+K, then Escape.
    await setHTML(p, '<p>awal akhir</p>');
    await caretAt5();
    await p.keyboard.press('Control+k');
    await p.waitForSelector('.dlg .lurl');
    await p.keyboard.press('Escape');
    await p.waitForSelector('.dlg', { state: 'detached' });
    await p.keyboard.type('X');
    eq(await html(p), '<p>awal Xakhir</p>', 'after Ctrl+K and Escape');
    // The table dialog from the menu bar, cancelled with its button.
    await setHTML(p, '<p>awal akhir</p>');
    await caretAt5();
    await p.click('#mbar-doc .mb:text("Tabel")');
    await p.click('.menu :text("Sisipkan tabel…")');
    await p.waitForSelector('.dlg .trows');
    await p.click('.dlg [data-r="no"]');
    await p.keyboard.type('Y');
    eq(await html(p), '<p>awal Yakhir</p>', 'after the cancelled table dialog');
  }],

  ['menu-bar commands give the keyboard back to the paper', async (p) => {
    await setHTML(p, '<p>awal akhir</p>');
    await p.evaluate(() => {
      const t = document.querySelector('.dpage p')!.firstChild!;
      const r = document.createRange(); r.setStart(t, 5); r.collapse(true);
      getSelection()!.removeAllRanges(); getSelection()!.addRange(r);
    });
    await p.click('#mbar-doc .mb:text("Alat")');
    await p.click('.menu :text("Hitung kata")');
    await p.waitForSelector('.dlg table.wc');
    await p.click('.dlg [data-r="no"]');
    await p.keyboard.type('1');
    await p.click('#mbar-doc .mb:text("Tampilan")');
    await p.click('.menu :text("Perbesaran 125%")');
    await p.keyboard.type('2');
    await p.click('#mbar-doc .mb:text("Berkas")');
    await p.click('.menu :text("Pengaturan halaman…")');
    await p.waitForSelector('.dlg .pmt');
    await p.click('.dlg [data-r="ok"]');
    await p.keyboard.type('3');
    eq(await html(p), '<p>awal 123akhir</p>', 'typed after word count, zoom and page setup');
  }],

  ['a document given only a header comes back unchanged after a reload', async (p) => {
    await setHTML(p, '<p>Surat undangan rapat</p>');
    await p.evaluate(() => window.__doc.editor.docChanged());
    void p.evaluate(() => window.__doc.dialogs.headerFooterDialog()).catch(() => {});
    await p.waitForSelector('.dlg .hhdr');
    await p.fill('.dlg .hhdr', 'SD Negeri 1 Contoh');
    await p.click('.dlg [data-r="ok"]');
    const before = await p.evaluate(() => ({ ps: window.__doc.S.doc.ps, pad: (document.querySelector('.dpage') as HTMLElement).style.padding }));
    eq([before.ps.mt, before.ps.mb, before.ps.ml, before.ps.mr, before.ps.pn1, before.pad], [25, 25, 22, 22, 1, '25mm 22mm'], 'before');
    await p.evaluate(() => window.__doc.persist());
    await p.reload();
    await p.evaluate(() => window.__doc.ready);
    await p.evaluate(() => {
      const it = window.__doc.state.RECENT.find((x: { data: { html: string } }) => x.data.html.includes('Surat undangan rapat'));
      window.__doc.openItem('doc', it);
    });
    const after = await p.evaluate(() => ({ ps: window.__doc.S.doc.ps, pad: (document.querySelector('.dpage') as HTMLElement).style.padding, hdr: document.querySelector('.dhdr')!.textContent }));
    eq(after, { ...before, hdr: 'SD Negeri 1 Contoh' }, 'after the reload');
    void p.evaluate(() => window.__doc.dialogs.headerFooterDialog()).catch(() => {});
    await p.waitForSelector('.dlg .hpn1');
    eq(await p.$eval('.dlg .hpn1', (e) => (e as HTMLInputElement).checked), false, '"first page without number" stays unticked');
  }],

  ['case change keeps formatting and follows the Indonesian rules', async (p) => {
    await setHTML(p, '<p>PT <b>maju</b>-jaya (persero)</p>');
    await selectText(p, 'PT maju-jaya (persero)');
    await p.evaluate(() => window.__doc.commands.caseChange('title'));
    eq(await html(p), '<p>Pt <b>Maju</b>-Jaya (Persero)</p>', 'title case');
    await selectText(p, 'Pt Maju-Jaya');
    await p.evaluate(() => window.__doc.commands.caseChange('upper'));
    eq(await html(p), '<p>PT <b>MAJU</b>-JAYA (Persero)</p>', 'upper');
    await caretIn(p, 'p');
    await p.evaluate(() => window.__doc.commands.caseChange('lower'));
    eq(await toastText(p), 'Pilih teksnya dulu', 'no selection');
  }],

  ['page setup reads "2,54" as 25.4 mm and keeps the header', async (p) => {
    await p.evaluate(() => { window.__doc.S.doc.ps = { hdr: 'Kop', pn: 'fc' }; window.__doc.editor.applyDocPage(); });
    void p.evaluate(() => window.__doc.dialogs.pageSetupDialog()).catch(() => {});
    await p.waitForSelector('.dlg .pmt');
    await p.fill('.dlg .pmt', '2,54');
    await p.fill('.dlg .pmb', 'abc');
    await p.fill('.dlg .pml', '9');
    await p.selectOption('.dlg .psz', 'F4');
    await p.selectOption('.dlg .por', 'l');
    await p.click('.dlg [data-r="ok"]');
    const ps = await p.evaluate(() => window.__doc.S.doc.ps);
    eq([ps.mt, ps.mb, ps.ml, ps.mr, ps.sz, ps.or, ps.hdr, ps.pn], [25.4, 0, 80, 22, 'F4', 'l', 'Kop', 'fc'], 'ps');
    eq(await p.$eval('.dpage', (e) => (e as HTMLElement).style.width), '330mm', 'landscape F4 width');
    eq(await p.$eval('.dftr', (e) => e.textContent), '1', 'footer shows the page number');
  }],

  ['pictures are redrawn to at most 1600 px and inserted at the right width', async (p) => {
    const res = await p.evaluate(async () => {
      const make = async (w: number, h: number, type: string) => {
        const c = document.createElement('canvas'); c.width = w; c.height = h;
        const g = c.getContext('2d')!; g.fillStyle = '#c00'; g.fillRect(0, 0, w, h);
        return await new Promise<Blob>((ok) => c.toBlob((b) => ok(b!), type));
      };
      const big = await window.__doc.picture.readPicture(await make(2400, 1200, 'image/png'));
      const webp = await window.__doc.picture.readPicture(await make(100, 50, 'image/webp'));
      const small = await window.__doc.picture.readPicture(await make(500, 300, 'image/png'));
      const dims = async (src: string) => { const i = new Image(); i.src = src; await i.decode(); return [i.naturalWidth, i.naturalHeight]; };
      let bad = '';
      try { await window.__doc.picture.readPicture(new Blob(['no picture'], { type: 'image/png' })); } catch (e) { bad = String((e as Error).message); }
      return { big: await dims(big.src), bigType: big.src.slice(0, 15), webpType: webp.src.slice(0, 15), small: small.src.slice(0, 15), bad };
    });
    eq(res, { big: [1600, 800], bigType: 'data:image/png;', webpType: 'data:image/png;', small: 'data:image/png;', bad: 'Gambar tidak bisa dibaca' }, 'redraw');
    await caretIn(p, 'p');
    const widths = await p.evaluate(async () => {
      const make = async (w: number) => {
        const c = document.createElement('canvas'); c.width = w; c.height = 20;
        return await new Promise<Blob>((ok) => c.toBlob((b) => ok(b!), 'image/png'));
      };
      await window.__doc.pictures.insertPictureFile(await make(500));
      await window.__doc.pictures.insertPictureFile(await make(601));
      return Array.from(document.querySelectorAll<HTMLImageElement>('.dpage img')).map((i) => i.style.width);
    });
    eq(widths, ['500px', '100%'], 'insert widths');
  }],

  ['picture float: on at 100% sets 40%, at 50% keeps it, again removes it', async (p) => {
    await setHTML(p, '<p><img alt="" style="width: 100%" src="data:image/gif;base64,R0lGODlhAQABAAAAACw="><img alt="" style="width: 50%" src="data:image/gif;base64,R0lGODlhAQABAAAAACw="></p>');
    const out = await p.evaluate(() => {
      const [a, b] = Array.from(document.querySelectorAll<HTMLImageElement>('.dpage img'));
      window.__doc.pictures.float(a, 'fl'); window.__doc.pictures.float(b, 'fl');
      const r = [a.style.width, a.className, b.style.width];
      window.__doc.pictures.float(a, 'fl');
      return [...r, a.className];
    });
    eq(out, ['40%', 'fl', '50%', ''], 'float');
  }],

  ['updating the table of contents keeps the ids once given', async (p) => {
    await setHTML(p, '<p>awal</p><h1>Bab Satu</h1><h2>Sub</h2>');
    await caretIn(p, 'p');
    await p.evaluate(() => window.__doc.commands.tableOfContents());
    const first = await p.evaluate(() => Array.from(document.querySelectorAll('.dpage .toc a')).map((a) => a.getAttribute('href')));
    ok(first.length === 2 && first.every((h) => /^#bab-[0-9a-z]+$/.test(h!)), 'ids given: ' + first);
    await p.evaluate(() => document.querySelector('.dpage')!.insertAdjacentHTML('beforeend', '<h3>Baru</h3>'));
    await p.evaluate(() => window.__doc.commands.tableOfContents());
    const second = await p.evaluate(() => Array.from(document.querySelectorAll('.dpage .toc a')).map((a) => a.getAttribute('href')));
    eq(second.slice(0, 2), first, 'old links still valid');
    eq(second.length, 3, 'new heading listed');
    eq(await p.evaluate(() => document.querySelectorAll('.dpage .toc').length), 1, 'refilled in place');
    eq(await toastText(p), 'Daftar isi diperbarui', 'toast');
  }],

  ['table: Shift+click chooses, merge joins, split restores; Tab walks and grows the table', async (p) => {
    await setHTML(p, '<p>x</p>');
    await caretIn(p, 'p');
    await p.evaluate(() => window.__doc.editor.insertHTML('<table><tbody><tr><td>a</td><td>b</td><td>c</td></tr><tr><td>d</td><td>e</td><td>f</td></tr></tbody></table><p><br></p>'));
    const cells = await p.$$('.dpage td');
    await cells[1].click();
    await cells[2].click({ modifiers: ['Shift'] });
    eq(await p.evaluate(() => Array.from(document.querySelectorAll('.dpage .csel')).map((c) => c.textContent)), ['b', 'c'], 'chosen');
    await p.evaluate(() => window.__doc.tableui.TBL.merge());
    eq(await p.evaluate(() => Array.from(document.querySelectorAll('.dpage tr:first-child td')).map((c) => [c.textContent, (c as HTMLTableCellElement).colSpan])), [['a', 1], ['b c', 2]], 'merged');
    eq(await toastText(p), 'Sel digabung', 'merge toast');
    await p.evaluate(() => window.__doc.tableui.TBL.split());
    eq(await p.evaluate(() => Array.from(document.querySelectorAll('.dpage tr:first-child td')).map((c) => c.innerHTML)), ['a', 'b c', '<br>'], 'split');
    // Tab from the last cell adds a row and puts the cursor in its first cell.
    await p.click('.dpage tr:last-child td:last-child');
    await p.keyboard.press('End');
    await p.keyboard.press('Tab');
    eq(await p.evaluate(() => document.querySelectorAll('.dpage tr').length), 3, 'row added');
    await p.keyboard.type('baru');
    eq(await p.evaluate(() => (document.querySelector('.dpage tr:last-child td') as HTMLElement).textContent), 'baru', 'cursor in the new first cell');
    // Shift+Tab in the first cell selects that cell's content.
    await p.click('.dpage tr:first-child td:first-child');
    await p.keyboard.press('Shift+Tab');
    eq(await p.evaluate(() => getSelection()!.toString()), 'a', 'first cell selected');
    await p.keyboard.press('Tab');
    eq(await p.evaluate(() => getSelection()!.toString()), 'b c', 'next cell selected');
  }],

  ['table menu on a merged title row deletes a column, not the table', async (p) => {
    await setHTML(p, '<table><tbody><tr><td colspan="2">judul</td></tr><tr><td>a</td><td>b</td></tr></tbody></table><p><br></p>');
    await p.click('.dpage td[colspan]', { button: 'right' });
    await p.waitForSelector('.menu');
    await p.locator('.menu [role="menuitem"]', { hasText: 'Hapus kolom' }).click();
    eq(await p.evaluate(() => document.querySelector('.dpage table')?.outerHTML ?? null),
      '<table><tbody><tr><td>judul</td></tr><tr><td>b</td></tr></tbody></table>', 'column deleted');
  }],

  ['find runs across formatting and wraps; replace-all counts and is literal', async (p) => {
    await setHTML(p, '<p><b>a</b>bc dan abc</p><p>ABC $</p>');
    await p.click('.dpage');
    await p.keyboard.press('Control+f');
    await p.waitForSelector('.dfind:not([hidden])');
    await p.fill('.dfind .fq', 'abc');
    await p.press('.dfind .fq', 'Enter');
    eq(await p.evaluate(() => { const r = getSelection()!.getRangeAt(0); return [r.toString(), r.startContainer.parentElement!.tagName]; }), ['abc', 'B'], 'first match across bold');
    await p.press('.dfind .fq', 'Enter');
    await p.press('.dfind .fq', 'Enter');
    eq(await p.evaluate(() => getSelection()!.toString()), 'ABC', 'third match, case ignored');
    await p.press('.dfind .fq', 'Enter');
    eq(await p.evaluate(() => getSelection()!.getRangeAt(0).startContainer.parentElement!.tagName), 'B', 'wrapped to the first');
    // "Ganti" replaces the selected match in the page (never in the bar's field) and moves on.
    await p.fill('.dfind .fr', 'X');
    await p.locator('.dfind button', { hasText: /^Ganti$/ }).click();
    eq(await p.evaluate(() => [document.querySelector('.dpage')!.textContent, getSelection()!.toString()]), ['X dan abcABC $', 'abc'], 'replaced one');
    await setHTML(p, '<p><b>a</b>bc dan abc</p><p>ABC $</p>');
    await p.fill('.dfind .fr', '$&');
    await p.locator('.dfind button', { hasText: 'Ganti semua' }).click();
    eq(await toastText(p), '2 kali diganti', 'count (the split match is left)');
    eq(await p.evaluate(() => document.querySelector('.dpage')!.textContent), 'abc dan $&$& $', 'literal replacement');
    await p.fill('.dfind .fq', 'zzz');
    await p.locator('.dfind button', { hasText: 'Berikutnya' }).click();
    eq(await toastText(p), 'Tidak ditemukan: zzz', 'not found');
  }],

  ['pasted HTML is cleaned and remote pictures are dropped, never fetched', async (p) => {
    const requests: string[] = [];
    p.on('request', (r) => { if (!r.url().startsWith('file:') && !r.url().startsWith('data:')) requests.push(r.url()); });
    await setHTML(p, '<p><br></p>');
    await caretIn(p, 'p');
    await p.evaluate(() => {
      const dt = new DataTransfer();
      dt.setData('text/html', '<p onclick="alert(1)">teks <img src="https://example.invalid/a.png"><img src="data:image/gif;base64,R0lGODlhAQABAAAAACw="><script>window.__bad=1</script><a href="javascript:alert(1)">x</a></p>');
      document.querySelector('.dpage')!.dispatchEvent(new ClipboardEvent('paste', { clipboardData: dt, bubbles: true, cancelable: true }));
    });
    const h = await html(p);
    ok(!/onclick|<script|javascript:|example\.invalid/i.test(h), 'cleaned: ' + h);
    ok(h.includes('data:image/gif'), 'data picture kept');
    eq(await toastText(p), 'Gambar dari internet tidak ikut ditempel', 'toast');
    eq(requests, [], 'no fetch');
  }],

  ['the paper keeps its own colours in the dark theme', async (p) => {
    await p.evaluate(() => document.documentElement.setAttribute('data-theme', 'dark'));
    const c = await p.$eval('.dpage', (e) => [getComputedStyle(e).backgroundColor, getComputedStyle(e).color]);
    eq(c, ['rgb(255, 255, 255)', 'rgb(29, 29, 31)'], 'paper colours');
  }],
  ['list styles make, convert and mark lists', async (p) => {
    await setHTML(p, '<p>satu</p>');
    await caretIn(p, 'p');
    await p.evaluate(() => window.__doc.commands.listStyle('upper-roman'));
    eq(await p.evaluate(() => { const l = document.querySelector('.dpage ol') as HTMLElement; return [l?.tagName, l?.style.listStyleType, l?.textContent]; }), ['OL', 'upper-roman', 'satu'], 'numbered');
    await caretIn(p, 'li');
    await p.evaluate(() => window.__doc.commands.listStyle('square'));
    eq(await p.evaluate(() => { const l = document.querySelector('.dpage ul') as HTMLElement; return [document.querySelectorAll('.dpage ol').length, l?.style.listStyleType, l?.textContent]; }), [0, 'square', 'satu'], 'converted to bullets');
  }],

  ['header and footer dialog keeps the paper, and unchecking the decorations drops them', async (p) => {
    const src = 'data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==';
    await p.evaluate((src) => { window.__doc.S.doc.ps = { sz: 'A5', mt: 30, deco: [{ src, x: 0, y: 0, w: 20, h: 10 }] }; window.__doc.editor.applyDocPage(); }, src);
    ok((await p.$eval('.dpage', (e) => (e as HTMLElement).style.backgroundImage)).includes('data:image/png'), 'decoration drawn');
    void p.evaluate(() => window.__doc.dialogs.headerFooterDialog()).catch(() => {});
    await p.waitForSelector('.dlg .hdeco');
    await p.fill('.dlg .hhdr', '  Laporan  ');
    await p.selectOption('.dlg .hpn', 'hr');
    await p.selectOption('.dlg .hpnf', 'h');
    await p.click('.dlg .hdeco');
    await p.click('.dlg [data-r="ok"]');
    const ps = await p.evaluate(() => window.__doc.S.doc.ps);
    eq([ps.sz, ps.mt, ps.hdr, ps.pn, ps.pnf, 'deco' in ps], ['A5', 30, 'Laporan', 'hr', 'h', false], 'ps');
    eq(await p.$eval('.dhdr', (e) => e.textContent), 'Laporan   Halaman 1', 'header preview with page number');
    eq(await p.$eval('.dpage', (e) => (e as HTMLElement).style.backgroundImage), '', 'decoration gone');
    void p.evaluate(() => window.__doc.dialogs.headerFooterDialog()).catch(() => {});
    await p.waitForSelector('.dlg .hhdr');
    eq(await p.evaluate(() => document.querySelectorAll('.dlg .hdeco').length), 0, 'no box without decorations');
  }],

  ['moving the only picture out of a paragraph removes that paragraph; the left handle narrows', async (p) => {
    await setHTML(p, '<p>teks awal di sini</p><p><img alt="" style="width: 200px" src="data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg=="></p><p>akhir</p>');
    await p.waitForFunction(() => (document.querySelector('.dpage img') as HTMLImageElement).complete);
    const img = await p.$('.dpage img');
    const b = (await img!.boundingBox())!;
    await p.mouse.move(b.x + b.width / 2, b.y + b.height / 2);
    await p.mouse.down();
    await p.waitForSelector('.pbar:not([hidden])');
    const t = (await p.locator('.dpage p', { hasText: 'teks awal' }).boundingBox())!;
    await p.mouse.move(t.x + 30, t.y + t.height / 2, { steps: 5 });
    await p.mouse.up();
    eq(await p.evaluate(() => Array.from(document.querySelectorAll('.dpage > p')).map((x) => x.querySelector('img') ? 'img:' + x.textContent : x.textContent)), ['img:teks awal di sini', 'akhir'], 'moved');
    const fr = (await p.$('.pframe .nw'))!;
    const hb = (await fr.boundingBox())!;
    await p.mouse.move(hb.x + 5, hb.y + 5);
    await p.mouse.down();
    await p.mouse.move(hb.x + 65, hb.y + 5, { steps: 4 });
    await p.mouse.up();
    eq(await p.$eval('.dpage img', (e) => (e as HTMLElement).style.width), '140px', 'narrower');
    eq(await p.evaluate(() => { window.__doc.editor.syncDoc(); return /class="sel"|\bsel\b/.test(window.__doc.S.doc.html); }), false, 'selection mark never stored');
  }],

  ['format painter copies bold and size to the selection made with the mouse', async (p) => {
    await setHTML(p, '<p><b><span style="font-size: 18pt">Judul</span></b> biasa saja</p>');
    await caretIn(p, 'span');
    await p.evaluate(() => window.__doc.painter.painter());
    eq(await toastText(p), 'Kuas format aktif: pilih (sorot) teks tujuan', 'captured');
    await selectText(p, 'saja');
    await p.evaluate(() => document.querySelector('.dpage')!.dispatchEvent(new MouseEvent('mouseup', { bubbles: true })));
    const out = await p.evaluate(() => {
      const r = getSelection()!.getRangeAt(0);
      const el = (r.startContainer.nodeType === 1 ? r.startContainer : r.startContainer.parentElement) as Element;
      const cs = getComputedStyle(el);
      return [getSelection()!.toString(), cs.fontWeight, cs.fontSize, window.__doc.painter.painterOn()];
    });
    eq(out, ['saja', '700', '24px', false], 'applied');
    eq(await toastText(p), 'Format diterapkan', 'toast');
  }],

  ['word count dialog counts words, characters, paragraphs and the selection', async (p) => {
    await setHTML(p, '<h1>Judul</h1><p>satu dua  tiga</p><p> </p><ul><li>empat</li></ul><div class="pb" contenteditable="false"></div><p>lima</p>');
    await selectText(p, 'dua  tiga');
    const s = await p.evaluate(() => window.__doc.dialogs.wordStats());
    eq(s, { pages: 2, paras: 4, selWords: 2, words: 6, chars: 25, charsSp: 29 }, 'stats');
  }],

  ['replace-all is one undo step, and the history before it stays', async (p) => {
    await p.click('.dpage');
    await p.keyboard.press('Control+A');
    await p.keyboard.press('Delete');
    await p.keyboard.type('kucing dan kucing');
    await p.keyboard.press('Control+f');
    await p.waitForSelector('.dfind:not([hidden])');
    await p.fill('.dfind .fq', 'kucing');
    await p.fill('.dfind .fr', 'anjing');
    await p.locator('.dfind button', { hasText: 'Ganti semua' }).click();
    const text = () => p.evaluate(() => document.querySelector('.dpage')!.textContent);
    eq(await text(), 'anjing dan anjing', 'replaced');
    await p.press('.dfind .fq', 'Escape');
    await p.keyboard.press('Control+z');
    eq(await text(), 'kucing dan kucing', 'Ctrl+Z brings the text back');
    await p.keyboard.press('Control+y');
    eq(await text(), 'anjing dan anjing', 'Ctrl+Y replaces again');
    await p.click('#tbar-doc [data-act="undo"]');
    eq(await text(), 'kucing dan kucing', 'the toolbar undo too');
    await p.keyboard.press('Control+z');
    ok(!(await text())!.includes('kucing dan kucing'), 'the typing before it is undone next: ' + await text());
  }],

  ['Tab in a list item indents it and what is typed next stays in the list; Tab never leaves the paper', async (p) => {
    await setHTML(p, '<ul><li>satu</li><li>dua</li></ul><p>akhir</p>');
    await p.click('.dpage li:nth-child(2)');
    await p.keyboard.press('End');
    await p.keyboard.press('Tab');
    await p.keyboard.type('X');
    const at = () => p.evaluate(() => {
      const li = [...document.querySelectorAll('.dpage li')].find((x) => x.textContent === 'duaX');
      let depth = 0;
      for (let e = li?.parentElement; e && e !== document.querySelector('.dpage'); e = e.parentElement) if (/^(UL|OL)$/.test(e.tagName)) depth++;
      return [!!li, depth, document.activeElement?.classList.contains('dpage')];
    });
    eq(await at(), [true, 2, true], 'nested one level, still typing on the paper');
    await p.keyboard.press('Shift+Tab');
    eq(await at(), [true, 1, true], 'Shift+Tab brings it back');
    await p.click('.dpage p');
    await p.keyboard.press('Shift+Tab');
    await p.keyboard.type('Y');
    eq(await p.evaluate(() => [document.activeElement?.classList.contains('dpage'), document.querySelector('.dpage p')!.textContent!.includes('Y')]), [true, true], 'a paragraph keeps the keyboard');
  }],

  ['"Sisipkan tabel" puts the caret in the first cell', async (p) => {
    await setHTML(p, '<p>sebelum</p>');
    await caretIn(p, 'p');
    await p.keyboard.press('End');
    await p.click('#mbar-doc .mb:text("Tabel")');
    await p.click('.menu :text("Sisipkan tabel…")');
    await p.waitForSelector('.dlg .trows');
    await p.click('.dlg [data-r="ok"]');
    await p.keyboard.type('Kepala');
    eq(await p.evaluate(() => [...document.querySelectorAll('.dpage table th, .dpage table td')].map((c) => c.textContent).slice(0, 2)), ['Kepala', ''], 'typed into the first cell');
  }],

  ['the font, size and style lists follow the caret', async (p) => {
    await setHTML(p, '<h2>Judul</h2><p><span style="font-family: &quot;Times New Roman&quot;, serif; font-size: 14pt">satu</span> dua <span style="font-family: Carlito; font-size: 13pt">tiga</span></p>');
    const lists = async (sel: string) => {
      await caretIn(p, sel);
      await p.evaluate(() => window.__doc.editor.runTb());
      return p.evaluate(() => ['.sty', '.fnt', '.siz'].map((c) => { const s = document.querySelector('.tsel' + c) as HTMLSelectElement; return [s.value, s.selectedOptions[0]?.textContent]; }));
    };
    eq(await lists('p span'), [['p', 'Paragraf'], ['Times New Roman', 'Times New Roman'], ['14', '14']], 'in the first span');
    eq(await lists('h2'), [['h2', 'Judul 2'], ['Calibri', 'Calibri'], ['16', '16']], 'in the heading');
    eq(await lists('p span:last-child'), [['p', 'Paragraf'], ['Carlito', 'Carlito'], ['13', '13']], 'a font and size the lists do not offer still show');
    await selectText(p, 'satu');
    await p.selectOption('.tsel.fnt', 'Georgia');
    await p.evaluate(() => window.__doc.editor.runTb());
    eq(await p.$eval('.tsel.fnt', (s) => (s as HTMLSelectElement).value), 'Georgia', 'a chosen font stays shown');
  }],

  ['the tab title and the file-name box follow the title as it is typed', async (p) => {
    await p.click('.dpage');
    await p.keyboard.type('Notulen rapat warga', { delay: 60 });
    await p.waitForFunction(() => document.querySelector('.ftab.cur .ft-t')?.textContent === 'Notulen rapat warga', null, { timeout: 3000 });
    eq(await p.inputValue('#fname'), 'Notulen rapat warga', 'the file-name box');
    await p.keyboard.type(' RT 03', { delay: 60 });
    await p.waitForFunction(() => document.querySelector('.ftab.cur .ft-t')?.textContent === 'Notulen rapat warga RT 03', null, { timeout: 3000 });
  }],

  ['a refused link address keeps the dialog, its text and the caret; a good one then links', async (p) => {
    await setHTML(p, '<p>awal akhir</p>');
    await p.evaluate(() => {
      const t = document.querySelector('.dpage p')!.firstChild!;
      const r = document.createRange(); r.setStart(t, 5); r.collapse(true);
      getSelection()!.removeAllRanges(); getSelection()!.addRange(r);
    });
    await p.keyboard.press('Control+k');
    await p.waitForSelector('.dlg .lurl');
    await p.fill('.dlg .lurl', 'javascript:alert(1)');
    await p.fill('.dlg .ltxt', 'Klik');
    await p.keyboard.press('Enter');
    await p.waitForSelector('.dlg .dlg-err');
    eq([await p.inputValue('.dlg .lurl'), await p.inputValue('.dlg .ltxt')], ['javascript:alert(1)', 'Klik'], 'both fields kept');
    ok((await p.textContent('.dlg .dlg-err'))!.startsWith('Alamat ini tidak bisa dijadikan tautan'), 'message');
    eq(await html(p), '<p>awal akhir</p>', 'nothing inserted yet');
    await p.fill('.dlg .lurl', 'contoh.id');
    await p.click('.dlg [data-r="ok"]');
    eq(await html(p), '<p>awal&nbsp;<a href="https://contoh.id">Klik</a>&nbsp;akhir</p>', 'linked at the caret');
    await selectText(p, 'awal');
    const before = await html(p);
    eq(await p.evaluate(() => window.__doc.dialogs.insertLink('vbscript:x', null)), false, 'refused from code');
    eq(await toastText(p), 'Alamat ini tidak bisa dijadikan tautan. Gunakan alamat web (https://…), email (mailto:…), telepon (tel:…) atau penanda (#…).', 'toast');
    eq(await html(p), before, 'the selected text stays as it was');
  }],

  ['document content stays on the paper: fixed blocks and remote CSS addresses', async (p) => {
    const requests: string[] = [];
    p.on('request', (r) => { if (/x\.test/.test(r.url())) requests.push(r.url()); });
    await setHTML(p, '<p><br></p>');
    await caretIn(p, 'p');
    // Pasted: cleaned, so the fixed position and the remote picture go.
    await p.evaluate(() => {
      const dt = new DataTransfer();
      dt.setData('text/html', '<div style="position:fixed;inset:0;z-index:99999;background:#c00;color:#fff">Masukkan kata sandi</div><p style="background:url(https://x.test/track.png)">isi</p>');
      document.querySelector('.dpage')!.dispatchEvent(new ClipboardEvent('paste', { clipboardData: dt, bubbles: true, cancelable: true }));
    });
    ok(!/fixed|x\.test/i.test(await html(p)), 'cleaned: ' + await html(p));
    // Put in unclean (as if it came another way): still held inside the paper.
    await p.evaluate(() => document.querySelector('.dpage')!.insertAdjacentHTML('beforeend', '<div id="over" style="position:fixed;left:0;top:0;width:100vw;height:100vh;z-index:2147483647;background:#c00">tiruan dialog</div><div id="up" style="position:absolute;top:-400px;left:-400px;width:300px;height:300px;background:#00c"></div>'));
    const r = await p.evaluate(() => {
      const box = (s: string) => document.querySelector(s)!.getBoundingClientRect();
      const pg = box('.dpage'), bar = box('#topbar');
      const hit = document.elementFromPoint(bar.left + 5, bar.top + 5);
      const vis = (s: string) => { const b = box(s); return [Math.max(b.left, pg.left), Math.max(b.top, pg.top), Math.min(b.right, pg.right), Math.min(b.bottom, pg.bottom)]; };
      return { barHit: !!hit?.closest('#topbar'), overInside: box('#over').left >= pg.left - 0.5 && box('#over').top >= pg.top - 0.5, upClipped: vis('#up') };
    });
    eq([r.barHit, r.overInside], [true, true], 'the top bar stays uncovered; the fixed block is placed on the paper');
    await p.waitForTimeout(200);
    eq(requests, [], 'no remote address fetched');
  }],

  ['symbols and page break go in at the cursor', async (p) => {
    await setHTML(p, '<p>ab</p>');
    await p.evaluate(() => {
      const t = document.querySelector('.dpage p')!.firstChild!;
      const r = document.createRange(); r.setStart(t, 1); r.collapse(true);
      (document.querySelector('.dpage') as HTMLElement).focus(); getSelection()!.removeAllRanges(); getSelection()!.addRange(r);
      window.__doc.editor.saveSel();
    });
    void p.evaluate(() => window.__doc.dialogs.symbolDialog()).catch(() => {});
    await p.waitForSelector('.dlg .sym');
    await p.locator('.dlg .sym', { hasText: '©' }).click();
    await p.keyboard.press('Escape');
    eq(await p.evaluate(() => document.querySelector('.dpage p')!.textContent), 'a©b', 'symbol inserted');
    await p.keyboard.press('Control+Enter');
    eq(await p.evaluate(() => document.querySelectorAll('.dpage .pb[contenteditable="false"]').length), 1, 'page break');
  }],
];

describe('document editor', () => {
  for (const [name, run] of TESTS) {
    it(name, async () => {
      const page = await ctx!.newPage();
      const errors: string[] = [];
      page.on('pageerror', (e) => errors.push(String(e)));
      try {
        await page.goto(url);
        await page.evaluate(() => window.__doc.ready);
        await page.waitForSelector('.dpage');
        await run(page);
        if (errors.length) throw new Error('page errors: ' + errors.join('; '));
      } finally {
        await page.close();
      }
    });
  }
});
