// The spreadsheet grid of the built page in browser mode, driven with the real keyboard, mouse and
// clipboard: typing Indonesian numbers, references by dragging while a formula is typed, the fill
// handle, copy and paste between sheets, undo and redo, frozen panes, a 100 000-row sheet and the
// cut that a copy could not hold.
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { launch, openPage, type Session } from './browser';
import { readIdb } from './idb';
import { GRID, cellPoint, cellText, cellTexts, clickCell, drag, formulaBar, nameBox, storedBook, toastText, typeIn } from './sheet-grid';

let s: Session;
beforeEach(async () => { s = await launch(); });
afterEach(async () => { expect(s.errors).toEqual([]); await s.close(); });

/** A new blank workbook from the home screen, the grid focused on A1. */
async function newBook(): Promise<void> {
  await openPage(s, {});
  await s.page.click('.hcard[data-go="sheet"]');
  await s.page.waitForSelector(GRID + ' td.gc');
}

const press = (k: string) => s.page.keyboard.press(k);

describe('sheet grid', () => {
  it('stores typed Indonesian numbers and shows them in their format', async () => {
    await newBook();
    await typeIn(s.page, 'A1', '1.234,5');
    await typeIn(s.page, 'A2', 'Rp 150.000');
    await typeIn(s.page, 'A3', '17/08/2026');
    expect(await cellTexts(s.page, ['A1', 'A2', 'A3'])).toEqual(['1.234,50', 'Rp 150.000', '17/08/2026']);
    await clickCell(s.page, 'A1');
    expect(await formulaBar(s.page)).toBe('1234,5');
    expect(await nameBox(s.page)).toBe('A1');
    // Type mode: an arrow stores and moves; Escape leaves the cell as it was.
    await typeIn(s.page, 'B1', '5', 'ArrowRight');
    expect(await nameBox(s.page)).toBe('C1');
    await typeIn(s.page, 'B1', 'batal', 'Escape');
    expect(await cellText(s.page, 'B1')).toBe('5');
  });

  it('puts a dragged range into a formula being typed and computes it', async () => {
    await newBook();
    for (const [ref, v] of [['A1', '10'], ['A2', '20'], ['A3', '12,5']]) await typeIn(s.page, ref, v);
    await typeIn(s.page, 'B5', '=JUMLAH(', '');
    await drag(s.page, await cellPoint(s.page, 'A1'), await cellPoint(s.page, 'A3'));
    expect(await s.page.inputValue('#tool-sheet .gedit')).toBe('=JUMLAH(A1:A3');
    // The range named in the formula is outlined while it is typed.
    expect(await s.page.locator('#tool-sheet .gref').count()).toBe(1);
    await press('Enter');
    expect(await cellText(s.page, 'B5')).toBe('42,5');
    await clickCell(s.page, 'B5');
    expect(await formulaBar(s.page)).toBe('=JUMLAH(A1:A3)');
  });

  it('fills a number series and the Indonesian months with the fill handle', async () => {
    await newBook();
    await typeIn(s.page, 'A1', '1');
    await typeIn(s.page, 'A2', '2');
    await clickCell(s.page, 'A1');
    await clickCell(s.page, 'A2', ['Shift']);
    const handle = await s.page.locator('#tool-sheet .gfh').boundingBox();
    await drag(s.page, { x: handle!.x + 5, y: handle!.y + 5 }, await cellPoint(s.page, 'A10'));
    expect(await cellTexts(s.page, ['A3', 'A4', 'A9', 'A10', 'A11'])).toEqual(['3', '4', '9', '10', '']);
    await typeIn(s.page, 'B1', 'Januari');
    await clickCell(s.page, 'B1');
    const h2 = await s.page.locator('#tool-sheet .gfh').boundingBox();
    await drag(s.page, { x: h2!.x + 5, y: h2!.y + 5 }, await cellPoint(s.page, 'B12'));
    expect(await cellTexts(s.page, ['B2', 'B3', 'B12'])).toEqual(['Februari', 'Maret', 'Desember']);
    // Ctrl+D continues the list too.
    await typeIn(s.page, 'C1', 'Senin');
    await clickCell(s.page, 'C1');
    await clickCell(s.page, 'C3', ['Shift']);
    await press('Control+d');
    expect(await cellTexts(s.page, ['C2', 'C3'])).toEqual(['Selasa', 'Rabu']);
  });

  it('copies from one sheet and pastes into another with the clipboard keys; formulas follow', async () => {
    await newBook();
    await typeIn(s.page, 'A1', 'Beras');
    await typeIn(s.page, 'B1', '=A1&"!"');
    await clickCell(s.page, 'A1');
    await clickCell(s.page, 'B1', ['Shift']);
    await press('Control+c');
    expect(await toastText(s.page)).toBe('Disalin');
    await s.page.click('#tool-sheet .stab.add');
    await s.page.waitForFunction(() => document.querySelector('#tool-sheet .stab.cur')?.textContent === 'Lembar2');
    await clickCell(s.page, 'C3');
    await press('Control+v');
    expect(await cellTexts(s.page, ['C3', 'D3'])).toEqual(['Beras', 'Beras!']);
    await clickCell(s.page, 'D3');
    expect(await formulaBar(s.page)).toBe('=C3&"!"');
    // Text from another program: tab-separated fields become cells from the active cell.
    await clickCell(s.page, 'A6');
    await s.page.evaluate(() => {
      const dt = new DataTransfer();
      dt.setData('text/plain', 'Nama\tJumlah\r\nGula\t1.234,5\r\n');
      document.querySelector('#tool-sheet .gwrap')!.dispatchEvent(new ClipboardEvent('paste', { clipboardData: dt, bubbles: true, cancelable: true }));
    });
    expect(await cellTexts(s.page, ['A6', 'B6', 'A7', 'B7'])).toEqual(['Nama', 'Jumlah', 'Gula', '1.234,50']);
    await s.page.click('#tool-sheet .stab >> text=Lembar1');
    expect(await cellTexts(s.page, ['A1', 'B1', 'C3'])).toEqual(['Beras', 'Beras!', '']);
  });

  it('undoes and redoes typing, a paste and a clear', async () => {
    await newBook();
    await typeIn(s.page, 'A1', 'satu');
    await typeIn(s.page, 'A2', 'dua');
    await clickCell(s.page, 'A1');
    await clickCell(s.page, 'A2', ['Shift']);
    await press('Delete');
    expect(await cellTexts(s.page, ['A1', 'A2'])).toEqual(['', '']);
    await press('Control+z');
    expect(await cellTexts(s.page, ['A1', 'A2'])).toEqual(['satu', 'dua']);
    await press('Control+z');
    expect(await cellTexts(s.page, ['A1', 'A2'])).toEqual(['satu', '']);
    await press('Control+y');
    await press('Control+Shift+z');
    expect(await cellTexts(s.page, ['A1', 'A2'])).toEqual(['', '']);
    await press('Control+z');
    await press('Control+z');
    await press('Control+z');
    await press('Control+z');
    expect(await toastText(s.page)).toBe('Tidak ada yang bisa diurungkan');
    expect(await cellTexts(s.page, ['A1', 'A2'])).toEqual(['', '']);
  });

  it('undoes adding a sheet and what was typed there, and redoes both', async () => {
    await newBook();
    await typeIn(s.page, 'A1', 'pertama');
    await s.page.click('#tool-sheet .stab.add');
    await typeIn(s.page, 'B2', 'kedua');
    const tabs = () => s.page.locator('#tool-sheet .stab:not(.add)').allTextContents();
    expect(await tabs()).toEqual(['Lembar1', 'Lembar2']);
    await press('Control+z');
    expect(await cellText(s.page, 'B2')).toBe('');
    await press('Control+z');
    expect(await tabs()).toEqual(['Lembar1']);
    expect(await cellText(s.page, 'A1')).toBe('pertama');
    await press('Control+y');
    await press('Control+y');
    expect(await tabs()).toEqual(['Lembar1', 'Lembar2']);
    expect(await s.page.locator('#tool-sheet .stab.cur').textContent()).toBe('Lembar2');
    expect(await cellText(s.page, 'B2')).toBe('kedua');
  });

  it('keeps frozen rows and columns in place while scrolling', async () => {
    await newBook();
    await typeIn(s.page, 'A1', 'Judul');
    await typeIn(s.page, 'B2', 'isi');
    await clickCell(s.page, 'B2');
    await s.page.click('#tool-sheet .mbar .mb >> text=Tampilan');
    await s.page.click('.menu >> text=Bekukan di atas & kiri sel B2');
    const before = await cellPoint(s.page, 'A1');
    const a3 = await cellPoint(s.page, 'A3');
    await s.page.evaluate((sel) => { const w = document.querySelector(sel)!; w.scrollTop = 3000; w.scrollLeft = 900; }, GRID);
    await s.page.waitForTimeout(100);
    // A1 stays where it was; row 1 stays at the top and column A at the left while the rest scrolled:
    // K1 is up in the frozen row, and column A of a row far down sits where A3 sat.
    expect(await cellPoint(s.page, 'A1')).toEqual(before);
    expect((await cellPoint(s.page, 'K1')).y).toBe(before.y);
    expect(await cellText(s.page, 'B2')).toBeNull();
    const shown = await s.page.evaluate((sel) => [...document.querySelectorAll(sel + ' tbody th.grh')].map((th) => Number(th.textContent)), GRID);
    expect(shown[0]).toBe(1);
    expect(shown[1]).toBeGreaterThan(100);
    expect((await cellPoint(s.page, 'A' + shown[1])).x).toBe(a3.x);
  });

  it('reaches the last row of a 100 000-row sheet and shows it, with a window of rows', async () => {
    const cells: Record<string, { v: string }> = {};
    for (let r = 0; r < 100000; r++) cells[r + ',0'] = { v: String(r + 1) };
    cells['99999,1'] = { v: 'terakhir' };
    await openPage(s, storedBook('Seratus ribu', cells, 100000));
    await s.page.click('.rrow');
    await s.page.waitForSelector(GRID + ' td.gc');
    await s.page.focus(GRID);
    await press('Control+End');
    expect(await nameBox(s.page)).toBe('B100000');
    expect(await cellTexts(s.page, ['A100000', 'B100000'])).toEqual(['100000', 'terakhir']);
    const seen = await s.page.evaluate((sel) => {
      const w = document.querySelector(sel)!, r = w.getBoundingClientRect();
      const last = [...w.querySelectorAll('tbody th.grh')].find((th) => th.textContent === '100000')!.getBoundingClientRect();
      return { inView: last.top >= r.top && last.bottom <= r.bottom, tds: document.querySelectorAll('td').length };
    }, GRID);
    expect(seen.inView).toBe(true);
    expect(seen.tds).toBeLessThan(30000);
    // The name box jumps too, and Ctrl+Up goes back to the top.
    await s.page.fill('#tool-sheet .gnbox', 'A50000');
    await press('Enter');
    expect(await cellText(s.page, 'A50000')).toBe('50000');
    await press('Control+ArrowUp');
    expect(await nameBox(s.page)).toBe('A1');
  });

  it('refuses a cut larger than a copy can hold, and loses nothing', async () => {
    const cells: Record<string, { v: string }> = {};
    for (let r = 0; r < 6000; r++) cells[r + ',0'] = { v: 'baris ' + (r + 1) };
    await openPage(s, storedBook('Enam ribu', cells, 6000));
    await s.page.click('.rrow');
    await s.page.waitForSelector(GRID + ' td.gc');
    await s.page.click(GRID + ' thead th.gch >> text=A');
    expect(await nameBox(s.page)).toBe('A1:A6000');
    await press('Control+x');
    expect(await toastText(s.page)).toContain('Pilihan terlalu besar untuk dipotong');
    expect(await cellText(s.page, 'A1')).toBe('baris 1');
    await press('Control+End');
    expect(await cellText(s.page, 'A6000')).toBe('baris 6000');
    // Undo has nothing: the refusal changed nothing.
    await press('Control+z');
    expect(await toastText(s.page)).toBe('Tidak ada yang bisa diurungkan');
  });

  it('inserts a function from the catalogue at the caret', async () => {
    await newBook();
    await clickCell(s.page, 'C2');
    await s.page.click('#tool-sheet [data-k="fx"]');
    await s.page.fill('.dlg .fnq', 'hitung dengan');
    const shown = await s.page.locator('.dlg .fnit:not([hidden]) b').allTextContents();
    expect(shown).toEqual(['COUNTIF', 'COUNTIFS']);
    await s.page.click('.dlg .fnit:not([hidden]) >> nth=0');
    await s.page.waitForSelector('#tool-sheet .gedit:not([hidden])');
    expect(await s.page.inputValue('#tool-sheet .gedit')).toBe('=COUNTIF(');
    await s.page.keyboard.type('A1:A5;">0"');
    await press('Enter');
    expect(await cellText(s.page, 'C2')).toBe('0');
  });

  it('inserts a picture at the active cell, moves it by dragging to a new anchor, deletes and brings it back', async () => {
    await newBook();
    await clickCell(s.page, 'B2');
    const png = await s.page.evaluate(() => {
      const c = document.createElement('canvas'); c.width = 200; c.height = 100;
      const g = c.getContext('2d')!; g.fillStyle = '#c33'; g.fillRect(0, 0, 200, 100);
      return c.toDataURL('image/png').split(',')[1];
    });
    const chooser = s.page.waitForEvent('filechooser');
    await s.page.click('#tool-sheet [data-k="image"]');
    await (await chooser).setFiles({ name: 'merah.png', mimeType: 'image/png', buffer: Buffer.from(png, 'base64') });
    const pic = s.page.locator('#tool-sheet .gpic');
    await pic.waitFor();
    const b2 = await cellPoint(s.page, 'B2');
    let box = (await pic.boundingBox())!;
    expect([box.width, box.height]).toEqual([200, 100]);
    expect(Math.round(box.x - (b2.x - 50))).toBe(2);
    // Dragged so that its corner lands 10 pixels right of and 5 below the corner of C4.
    const c4 = await cellPoint(s.page, 'C4');
    const to = { x: c4.x - 50 + 10, y: c4.y - 12 + 5 };
    await drag(s.page, { x: box.x + 20, y: box.y + 20 }, { x: to.x + 20, y: to.y + 20 });
    box = (await pic.boundingBox())!;
    expect([Math.round(box.x), Math.round(box.y)]).toEqual([Math.round(to.x), Math.round(to.y)]);
    const stored = async () => {
      await s.page.waitForTimeout(900);
      const st = JSON.parse((await readIdb(s.page))['tulima-v1'] ?? 'null');
      return st.recent.find((it: { app: string }) => it.app === 'sheet').data.sheets[0].imgs;
    };
    const imgs = await stored();
    expect(imgs.map((p: Record<string, number>) => [p.r, p.c, p.dx, p.dy, p.w, p.h])).toEqual([[3, 2, 10, 5, 200, 100]]);
    await s.page.keyboard.press('Delete');
    expect(await pic.count()).toBe(0);
    await s.page.keyboard.press('Control+z');
    expect(await pic.count()).toBe(1);
    await s.page.keyboard.press('Control+z');
    box = (await pic.boundingBox())!;
    expect(Math.round(box.x - (b2.x - 50))).toBe(2);
  });

  it('refuses the 51st picture on a sheet', async () => {
    const tiny = 'data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==';
    const imgs = Array.from({ length: 50 }, (_, i) => ({ id: 'p' + i, src: tiny, r: i, c: 3, dx: 0, dy: 0, w: 10, h: 10 }));
    await openPage(s, storedBook('Gambar', { '0,0': { v: 'isi' } }, 1000, { imgs }));
    await s.page.click('.rrow');
    await s.page.waitForSelector(GRID + ' td.gc');
    expect(await s.page.locator('#tool-sheet .gpic').count()).toBe(50);
    await s.page.click('#tool-sheet [data-k="image"]');
    expect(await toastText(s.page)).toBe('Maksimal 50 gambar per lembar');
  });
});

