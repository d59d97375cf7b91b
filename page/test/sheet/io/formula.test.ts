// Formula text between the sheet's dialect and the files' one.
import { describe, it, expect } from 'vitest';
import { evaluable, fromExcelF, fromOdsF, toExcelF } from '../../../src/sheet/io/formula';

describe('writing formulas for other programs', () => {
  it.each([
    ['JUMLAH(A1:A3;1)', 'SUM(A1:A3,1)'],
    ['JIKA(A1>1;BENAR;SALAH)', 'IF(A1>1,TRUE,FALSE)'],
    ['jika(a1>1;benar;salah)', 'IF(a1>1,TRUE,FALSE)'],
    ['A1&";"&B1', 'A1&";"&B1'],
    ["'Data;kas'!A1+1", "'Data;kas'!A1+1"],
    ['RATA.RATA (B2:B9)', 'AVERAGE(B2:B9)'],
    ['STDEV.S(A1:A5)', 'STDEV(A1:A5)'],
    ['BENAR1+BENAR.X', 'BENAR1+BENAR.X'],
    ['Benar!A1', 'Benar!A1'],
    // Functions newer than the base file format carry their prefix, or those programs show #NAME?.
    ['IFS(A1>1;"a";BENAR;"b")', '_xlfn.IFS(A1>1,"a",TRUE,"b")'],
    ['IFNA(VLOOKUP(1;A:B;2;0);0)', '_xlfn.IFNA(VLOOKUP(1,A:B,2,0),0)'],
    ['CONCAT(A1;TEXTJOIN(",";BENAR;B1:B3))', '_xlfn.CONCAT(A1,_xlfn.TEXTJOIN(",",TRUE,B1:B3))'],
    ['SWITCH(A1;1;"x";"y")+MAXIFS(B:B;C:C;">0")+MINIFS(B:B;C:C;1)', '_xlfn.SWITCH(A1,1,"x","y")+_xlfn.MAXIFS(B:B,C:C,">0")+_xlfn.MINIFS(B:B,C:C,1)'],
    ['DAYS(B1;A1)+XOR(A1;B1)', '_xlfn.DAYS(B1,A1)+_xlfn.XOR(A1,B1)'],
    ['XLOOKUP(1;A:A;B:B)', '_xlfn.XLOOKUP(1,A:A,B:B)'],
    ['FILTER(A1:A9;B1:B9>0)', '_xlfn._xlws.FILTER(A1:A9,B1:B9>0)'],
    ['"IFS(" & SUM(1)', '"IFS(" & SUM(1)'],
  ])('%s → %s', (ours, theirs) => {
    expect(toExcelF(ours)).toBe(theirs);
  });
});

describe('reading formulas from files', () => {
  it.each([
    ['_xlfn.IFS(A1>1,"a",TRUE,"b")', 'IFS(A1>1,"a",TRUE,"b")'],
    ['_xlfn._xlws.SORT(A1:A3)', 'SORT(A1:A3)'],
    ['_XLFN.concat(A1,"_xlfn.X")', 'concat(A1,"_xlfn.X")'],
    ['IF(TRUE(),FALSE( ),1)', 'IF(TRUE,FALSE,1)'],
    ["'_xlfn.Sheet'!A1", "'_xlfn.Sheet'!A1"],
  ])('%s → %s', (theirs, ours) => {
    expect(fromExcelF(theirs)).toBe(ours);
  });

  it.each([
    ["[$'Data Kas'.C7]*2", "'Data Kas'!C7*2"],
    ["SUM([$'Data Kas'.B3:.B4])", "SUM('Data Kas'!B3:B4)"],
    ['[$Lembar2.$A$1]+[.B2]', 'Lembar2!$A$1+B2'],
    ["[$A.A1:$B.B2]", "[$A.A1:$B.B2]"],
  ])('ODS references as SheetJS leaves them: %s → %s', (theirs, ours) => {
    expect(fromOdsF(theirs)).toBe(ours);
  });

  it.each([
    ['SUM(A1:A3)*2', true],
    ["'Data Kas'!A1+1", true],
    ['IFS(A1>1,"a",TRUE,"b")', true],
    ['FILTER(A1:A9,B1:B9>0)', false],
    ['Harga*2', false],
    ['SUM(A1:A3', false],
    ['Lain!A1', false],
    ['[1]Sheet1!A1', false],
  ])('the engine computes %s: %s', (f, ok) => {
    expect(evaluable(f, new Set(['DATA KAS', 'LEMBAR1']))).toBe(ok);
  });
});
