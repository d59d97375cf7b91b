import { describe, expect, test } from 'vitest';
import { Calc } from '../../src/sheet/engine/evaluator';
import {
  COLI, COLN, blankWb, cur, defaultSheet, fitRows, isBlankWb, newSheet, nextSheetName, relangSheets, renameSheet,
  setSheetLang, setWb, sheetIdx, shName, wbLabel, type Workbook,
} from '../../src/sheet/engine/model';
import { makeWb } from './wb';

describe('column names', () => {
  test.each([[0, 'A'], [25, 'Z'], [26, 'AA'], [27, 'AB'], [701, 'ZZ'], [702, 'AAA'], [18277, 'ZZZ']])('%i ↔ %s', (i, n) => {
    expect(COLN(i)).toBe(n);
    expect(COLI(n)).toBe(i);
    expect(COLI(n.toLowerCase())).toBe(i);
  });
  test('a name with other characters is -1', () => expect(COLI('A1')).toBe(-1));
});

describe('sheets', () => {
  test('a new sheet has exactly the default fields', () => {
    expect(newSheet('X')).toEqual({
      name: 'X', cells: {}, colW: {}, rowH: {}, merges: [], frz: null, hr: {}, hc: {},
      af: null, cf: [], dv: [], ps: {}, rows: 1000, cols: 130,
    });
  });

  test('default names per language; the next free number for an added sheet', () => {
    expect([shName(1, 'id'), shName(2, 'en'), shName(3, 'ms')]).toEqual(['Lembar1', 'Sheet2', 'Helaian3']);
    const wb = blankWb('id');
    expect(wb.sheets[0].name).toBe('Lembar1');
    wb.sheets.push(newSheet('lembar3'));
    expect(nextSheetName(wb, 'id')).toBe('Lembar4');
    wb.sheets.push(defaultSheet(wb, 'id'));
    expect(wb.sheets[2].name).toBe('Lembar4');
  });

  test('sheetIdx ignores case; cur follows active', () => {
    const wb = makeWb({ Data: {}, Kas: {} });
    wb.active = 1;
    setWb(wb);
    expect(sheetIdx('kAS')).toBe(1);
    expect(sheetIdx('none')).toBe(-1);
    expect(cur().name).toBe('Kas');
    setWb(null);
  });

  test('blank test and the home-screen label', () => {
    const wb = blankWb();
    expect(isBlankWb(wb)).toBe(true);
    wb.sheets[0].cells['0,1'] = { v: '', s: { b: 1 } };
    expect(isBlankWb(wb)).toBe(true);
    wb.sheets[0].cells['2,0'] = { v: 'Kas bulan ' + 'x'.repeat(80) };
    wb.sheets[0].cells['1,5'] = { v: '=1+1' };
    wb.sheets[0].cells['10,0'] = { v: 'Later' };
    expect(isBlankWb(wb)).toBe(false);
    expect(wbLabel(wb)).toBe(('Kas bulan ' + 'x'.repeat(80)).slice(0, 60));
    const pic = blankWb();
    pic.sheets[0].imgs = [{ id: 'a', src: 'data:image/png;base64,AA==', r: 0, c: 0, dx: 0, dy: 0, w: 10, h: 10 }];
    expect(isBlankWb(pic)).toBe(false);
  });
});

describe('language switch renames program-made sheet names', () => {
  function wbOf(names: string[], program: boolean[]): Workbook {
    const wb = makeWb(Object.fromEntries(names.map(n => [n, {}])));
    wb.sheets.forEach((s, i) => { if (program[i]) s.dn = 1; });
    return wb;
  }

  test('Lembar1 becomes Sheet1 and formulas follow', () => {
    const wb = wbOf(['Lembar1', 'Data'], [true, false]);
    wb.sheets[1].cells['0,0'] = { v: '=Lembar1!A1*2' };
    expect(relangSheets('en', wb)).toBe(true);
    expect(wb.sheets.map(s => s.name)).toEqual(['Sheet1', 'Data']);
    expect(wb.sheets[1].cells['0,0'].v).toBe('=Sheet1!A1*2');
    expect(relangSheets('ms', wb)).toBe(true);
    expect(wb.sheets[0].name).toBe('Helaian1');
  });

  test('a clash with an existing name leaves the sheet alone', () => {
    const wb = wbOf(['Lembar1', 'sheet1'], [true, false]);
    expect(relangSheets('en', wb)).toBe(false);
    expect(wb.sheets.map(s => s.name)).toEqual(['Lembar1', 'sheet1']);
  });

  test("a user's own Sheet2024 is content and stays, also after a user rename", () => {
    const wb = wbOf(['Sheet2024', 'Lembar2'], [false, true]);
    renameSheet(wb, 1, 'Lembar9');
    expect(relangSheets('ms', wb)).toBe(false);
    expect(wb.sheets.map(s => s.name)).toEqual(['Sheet2024', 'Lembar9']);
  });

  test('the language register picks the word', () => {
    setSheetLang('en');
    expect(shName(2)).toBe('Sheet2');
    setSheetLang('xx');
    expect(shName(2)).toBe('Lembar2');
  });
});

describe('the row count of a loaded sheet covers its cells', () => {
  test('a cell below the stored row count reads alike through a reference and through ranges', () => {
    const sh = newSheet('S');
    sh.cells['1499,0'] = { v: '5' };
    const fs = ['=A1500', '=SUM(A1:A2000)', '=SUM(A:A)', '=COUNTIF(A:A;5)'];
    fs.forEach((v, r) => { sh.cells[r + ',1'] = { v }; });
    fitRows(sh);
    expect(sh.rows).toBe(1500);
    const c = new Calc({ title: '', sheets: [sh], active: 0 });
    expect(fs.map((_, r) => c.cellVal(0, r, 1))).toEqual([5, 5, 5, 1]);
  });

  test('records at or past the model\'s last row are dropped; a sheet already big enough keeps its rows', () => {
    const sh = newSheet('S');
    sh.rows = 5000;
    Object.assign(sh.cells, { '10,0': { v: '1' }, '99999,0': { v: '2' }, '100000,0': { v: '3' }, '250000,3': { v: '4' } });
    fitRows(sh);
    expect([sh.rows, Object.keys(sh.cells).sort()]).toEqual([100000, ['10,0', '99999,0']]);
    const small = newSheet('T');
    small.rows = 5000;
    small.cells['10,0'] = { v: '1' };
    fitRows(small);
    expect(small.rows).toBe(5000);
  });
});
