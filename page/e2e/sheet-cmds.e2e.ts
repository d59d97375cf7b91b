// The sheet commands of the built page as a user reaches them: sorting a table whose formulas must
// follow their rows, inserting rows, deleting a sheet other formulas read, the tab menu, formatting
// from the keyboard and the toolbar, merging, and find and replace.
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { launch, openPage, type Session } from './browser';
import { GRID, cellPoint, cellText, cellTexts, clickCell, formulaBar, storedBook, toastText, typeIn } from './sheet-grid';

let s: Session;
beforeEach(async () => { s = await launch(); });
afterEach(async () => { expect(s.errors).toEqual([]); await s.close(); });

/** Opens a stored workbook holding `cells` on its first sheet. */
async function openBook(cells: Record<string, string>, more: Record<string, unknown> = {}): Promise<void> {
  const keyed: Record<string, { v: string }> = {};
  for (const [ref, v] of Object.entries(cells)) {
    const m = /^([A-Z])(\d+)$/.exec(ref)!;
    keyed[`${Number(m[2]) - 1},${m[1].charCodeAt(0) - 65}`] = { v };
  }
  await openPage(s, storedBook('Tabel', keyed, 1000, more));
  await s.page.click('.rrow');
  await s.page.waitForSelector(GRID + ' td.gc');
}

const tool = (k: string) => s.page.click(`#tool-sheet .tbar [data-k="${k}"]`);
const menuItem = (label: string) => s.page.click(`.menu .mi:has(.ml:text-is("${label}"))`);

describe('sheet commands', () => {
  it('sorts a table by the active column; formulas follow their rows', async () => {
    await openBook({
      A1: 'Nama', B1: 'Harga', C1: 'Jumlah', D1: 'Total',
      A2: 'Teh', B2: '3000', C2: '2', D2: '=B2*C2',
      A3: 'Kopi', B3: '5000', C3: '1', D3: '=B3*C3',
      A4: 'Gula', B4: '1000', C4: '4', D4: '=B4*C4',
    });
    // The column with its header: the whole table is sorted, the header stays on top.
    await clickCell(s.page, 'B1');
    await clickCell(s.page, 'B4', ['Shift']);
    await tool('sortA');
    expect(await cellTexts(s.page, ['A2', 'A3', 'A4'])).toEqual(['Gula', 'Teh', 'Kopi']);
    expect(await cellTexts(s.page, ['D2', 'D3', 'D4'])).toEqual(['4000', '6000', '5000']);
    await clickCell(s.page, 'D2');
    expect(await formulaBar(s.page)).toBe('=B2*C2');
    // The header row stayed; descending puts the dearest first; undo brings the order back.
    expect(await cellText(s.page, 'A1')).toBe('Nama');
    await clickCell(s.page, 'B1');
    await clickCell(s.page, 'B4', ['Shift']);
    await tool('sortD');
    expect(await cellTexts(s.page, ['A2', 'D2'])).toEqual(['Kopi', '5000']);
    await s.page.keyboard.press('Control+z');
    expect(await cellTexts(s.page, ['A2', 'A3', 'A4'])).toEqual(['Gula', 'Teh', 'Kopi']);
  });

  it('inserts rows above the selection and formulas keep reading their cells', async () => {
    await openBook({ A1: '5', A2: '7', B1: '=A1+A2' });
    await clickCell(s.page, 'A2');
    await s.page.click('#tool-sheet .gwrap', { button: 'right', position: await pos('A2') });
    await menuItem('Sisipkan baris di atas');
    expect(await cellTexts(s.page, ['A2', 'A3', 'B1'])).toEqual(['', '7', '12']);
    await clickCell(s.page, 'B1');
    expect(await formulaBar(s.page)).toBe('=A1+A3');
  });

  it('inserts cells shifting down: only the selected column moves and formulas follow', async () => {
    await openBook({ A1: '5', A2: '7', B2: '100', C1: '=A2+B2' });
    await clickCell(s.page, 'A2');
    await s.page.click('#tool-sheet .gwrap', { button: 'right', position: await pos('A2') });
    await menuItem('Sisipkan sel…');
    await s.page.click('.dlg label:has-text("Geser sel ke bawah") input');
    await s.page.click('.dlg [data-r="ok"]');
    expect(await cellTexts(s.page, ['A2', 'A3', 'B2', 'C1'])).toEqual(['', '7', '100', '107']);
    await clickCell(s.page, 'C1');
    expect(await formulaBar(s.page)).toBe('=A3+B2');
    // One step: undo puts the cell back.
    await s.page.keyboard.press('Control+z');
    expect(await cellTexts(s.page, ['A2', 'A3'])).toEqual(['7', '']);
  });

  it('deleting a sheet that another sheet reads turns those references into #REF!', async () => {
    await openBook({ A1: '41' });
    await s.page.click('#tool-sheet .stab.add');
    await typeIn(s.page, 'A1', '=Lembar1!A1+1');
    expect(await cellText(s.page, 'A1')).toBe('42');
    // The front tab opens its menu; the first sheet comes to the front by a click first.
    await s.page.click('#tool-sheet .stab[data-i="0"]');
    await s.page.click('#tool-sheet .stab[data-i="0"]');
    await menuItem('Hapus lembar');
    await s.page.click('.dlg [data-r="ok"]');
    expect(await s.page.locator('#tool-sheet .stab[data-i]').count()).toBe(1);
    expect(await cellText(s.page, 'A1')).toBe('#REF!');
    await clickCell(s.page, 'A1');
    expect(await formulaBar(s.page)).toBe('=#REF!+1');
    // Undo brings the sheet and the reference back.
    await s.page.keyboard.press('Control+z');
    expect(await s.page.locator('#tool-sheet .stab[data-i]').count()).toBe(2);
    await s.page.click('#tool-sheet .stab[data-i="1"]');
    expect(await cellText(s.page, 'A1')).toBe('42');
  });

  it('renames and duplicates a sheet from its tab menu', async () => {
    await openBook({ A1: '1' });
    await s.page.click('#tool-sheet .stab[data-i="0"]');
    await menuItem('Ganti nama…');
    await s.page.fill('.dlg input', 'Anggaran');
    await s.page.click('.dlg [data-r="ok"]');
    await s.page.click('#tool-sheet .stab[data-i="0"]');
    await menuItem('Gandakan lembar');
    await s.page.click('#tool-sheet .stab[data-i="0"]');
    await s.page.click('#tool-sheet .stab[data-i="0"]');
    await menuItem('Gandakan lembar');
    // The copy comes after its source and to the front.
    expect(await s.page.locator('#tool-sheet .stab[data-i]').allTextContents()).toEqual(['Anggaran', 'Anggaran (3)', 'Anggaran (2)']);
    expect(await s.page.locator('#tool-sheet .stab.cur').textContent()).toBe('Anggaran (3)');
  });

  it('formats from the keyboard and the toolbar, and merges after asking', async () => {
    await openBook({ A1: 'judul', B1: 'lain' });
    await clickCell(s.page, 'A1');
    await s.page.keyboard.press('Control+b');
    expect(await s.page.locator('#tool-sheet .tbar [data-k="b"]').getAttribute('class')).toContain('on');
    await clickCell(s.page, 'B1', ['Shift']);
    await tool('merge');
    await s.page.click('.dlg [data-r="ok"]');
    expect(await cellText(s.page, 'A1')).toBe('judul');
    expect(await s.page.locator('#tool-sheet .tbar [data-k="merge"]').getAttribute('class')).toContain('on');
  });

  it('finds and replaces over the sheet', async () => {
    await openBook({ A1: 'apel merah', A2: 'Apel hijau', A3: 'jeruk' });
    await clickCell(s.page, 'A3');
    await s.page.keyboard.press('Control+h');
    await s.page.fill('#tool-sheet .gfind input[type="search"]', 'apel');
    await s.page.fill('#tool-sheet .gfind input[type="text"]', 'pir');
    await s.page.click('#tool-sheet .gfind button:has-text("Ganti semua")');
    expect(await cellTexts(s.page, ['A1', 'A2', 'A3'])).toEqual(['pir merah', 'pir hijau', 'jeruk']);
    expect(await toastText(s.page)).toContain('2 sel diganti');
  });

  it('finds over all sheets, bringing the found sheet to the front, and replaces in one step', async () => {
    await openBook({ B2: 'apel' });
    await s.page.click('#tool-sheet .stab.add');
    await typeIn(s.page, 'C3', 'apel hijau');
    await s.page.click('#tool-sheet .stab[data-i="0"]');
    await clickCell(s.page, 'B2');
    await s.page.keyboard.press('Control+h');
    await s.page.fill('#tool-sheet .gfind input[type="search"]', 'apel');
    await s.page.selectOption('#tool-sheet .gfind select', 'book');
    await s.page.click('#tool-sheet .gfind button:has-text("Berikutnya")');
    expect(await s.page.locator('#tool-sheet .stab.cur').textContent()).toContain('Lembar2');
    expect(await s.page.locator('#tool-sheet .gfind .finfo').textContent()).toBe('2 ditemukan');
    await s.page.fill('#tool-sheet .gfind input[type="text"]', 'pir');
    await s.page.click('#tool-sheet .gfind button:has-text("Ganti semua")');
    expect(await toastText(s.page)).toContain('2 sel diganti');
    expect(await cellText(s.page, 'C3')).toBe('pir hijau');
    await clickCell(s.page, 'A1');
    await s.page.keyboard.press('Control+z');
    expect(await cellText(s.page, 'C3')).toBe('apel hijau');
    await s.page.click('#tool-sheet .stab[data-i="0"]');
    expect(await cellText(s.page, 'B2')).toBe('apel');
  });
});

describe('table features', () => {
  const TABLE = {
    A1: 'Nama', B1: 'Status',
    A2: 'Ani', B2: 'Lunas', A3: 'Budi', B3: 'Belum lunas', A4: 'ani', B4: 'lunas', A5: 'Cici', B5: 'Lunas', A6: 'Budi', B6: 'Belum lunas',
  };
  const rowShown = (n: number) => s.page.evaluate((n) => {
    const tr = [...document.querySelectorAll('#tool-sheet .gwrap tbody tr')].find((r) => (r as HTMLTableRowElement).cells[0]?.textContent === String(n)) as HTMLElement | undefined;
    return !!tr && tr.getBoundingClientRect().height > 0;
  }, n);

  it('filters a column by one value and clears it', async () => {
    await openBook(TABLE);
    await clickCell(s.page, 'A1');
    await s.page.keyboard.press('Control+Shift+L');
    expect(await s.page.locator('#tool-sheet .tbar [data-k="filter"]').getAttribute('class')).toContain('on');
    await s.page.locator('#tool-sheet .gfb').nth(1).click();
    // Untick everything, then tick "Lunas" alone.
    await s.page.click('.dlg .fval:has-text("(Pilih semua)") input');
    await s.page.click('.dlg .fvals .fval:has(span:text-is("Lunas")) input');
    await s.page.click('.dlg [data-r="ok"]');
    expect(await toastText(s.page)).toContain('3 baris disembunyikan oleh filter');
    expect(await Promise.all([2, 3, 4, 5, 6].map(rowShown))).toEqual([true, false, false, true, false]);
    await s.page.locator('#tool-sheet .gfb').nth(1).click();
    await s.page.click('.dlg [data-r="extra"]');
    expect(await Promise.all([2, 3, 4, 5, 6].map(rowShown))).toEqual([true, true, true, true, true]);
  });

  it('a dropdown list refuses a typed value and takes one of its items', async () => {
    await openBook(TABLE);
    await clickCell(s.page, 'C2');
    await s.page.click('#tool-sheet .gwrap', { button: 'right', position: await pos('C2') });
    await menuItem('Daftar pilihan (dropdown)…');
    await s.page.fill('.dlg textarea', 'Ya\nTidak\nYa');
    await s.page.click('.dlg [data-r="ok"]');
    await typeIn(s.page, 'C2', 'Mungkin');
    expect(await toastText(s.page)).toContain('Isi harus salah satu dari daftar pilihan: Ya, Tidak');
    await s.page.keyboard.press('Escape');
    expect(await cellText(s.page, 'C2')).toBe('');
    await typeIn(s.page, 'C2', 'tidak');
    expect(await cellText(s.page, 'C2')).toBe('tidak');
    await clickCell(s.page, 'C2');
    await s.page.click('#tool-sheet .gdd');
    await menuItem('Ya');
    expect(await cellText(s.page, 'C2')).toBe('Ya');
  });

  it('"Hapus duplikat" reports the count and closes up the rows', async () => {
    await openBook(TABLE);
    await clickCell(s.page, 'A1');
    await s.page.click('#tool-sheet .mbar .mb >> text=Data');
    await menuItem('Hapus duplikat…');
    await s.page.click('.dlg [data-r="ok"]');
    expect(await toastText(s.page)).toContain('2 baris duplikat dihapus, 3 tersisa');
    expect(await cellTexts(s.page, ['A2', 'A3', 'A4', 'A5'])).toEqual(['Ani', 'Budi', 'Cici', '']);
  });

  it('a conditional format paints the cells its rule matches', async () => {
    await openBook({ A1: '5', A2: '1500', A3: '20' });
    await clickCell(s.page, 'A1');
    await clickCell(s.page, 'A3', ['Shift']);
    await s.page.click('#tool-sheet .mbar .mb >> text=Format');
    await menuItem('Format bersyarat…');
    await s.page.fill('.dlg input[type="text"]', '1.000');
    await s.page.click('.dlg button:has-text("Tambahkan aturan")');
    await s.page.keyboard.press('Escape');
    const bg = (ref: string) => s.page.evaluate((ref) => {
      const m = /^([A-Z])(\d+)$/.exec(ref)!;
      const tr = [...document.querySelectorAll('#tool-sheet .gwrap tbody tr')].find((r) => (r as HTMLTableRowElement).cells[0]?.textContent === m[2]) as HTMLTableRowElement;
      return getComputedStyle(tr.cells[m[1].charCodeAt(0) - 64]).backgroundColor;
    }, ref);
    expect([await bg('A1'), await bg('A2'), await bg('A3')]).toEqual(['rgb(255, 255, 255)', 'rgb(255, 199, 206)', 'rgb(255, 255, 255)']);
  });
});

/** A cell's point relative to the grid's wrapper (for a right-click there). */
async function pos(ref: string): Promise<{ x: number; y: number }> {
  const pt = await cellPoint(s.page, ref);
  const box = (await s.page.locator(GRID).boundingBox())!;
  return { x: pt.x - box.x, y: pt.y - box.y };
}
