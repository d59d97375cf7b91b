import { describe, expect, test } from 'vitest';
import { ERR, RangeV } from '../../src/sheet/engine/types';
import { Calc, calcFor, cellVal } from '../../src/sheet/engine/evaluator';
import { setWb } from '../../src/sheet/engine/model';
import { registerFunctions } from '../../src/sheet/engine/fnapi';
import { clearParseCache, parseCacheSize, parseF, PARSE_CACHE_MAX } from '../../src/sheet/engine/parser';
import { calc, makeWb, show, valOf } from './wb';

describe('operators and precedence', () => {
  test.each([
    ['=1+2*3', 7], ['=(1+2)*3', 9], ['=2^3^2', 64], ['=-2^2', 4], ['=2*-3', -6], ['=--3', 3], ['=+-+3', -3],
    ['=50%', 0.5], ['=10%%', 0.001], ['=200%*3', 6], ['=1.5*2', 3], ['=.5+12.', 12.5], ['=1.5e3', 1500], ['=2E-1', 0.2],
    ['=10-4-3', 3], ['=100/10/5', 2], ['=1+2&3', '33'], ['=1&2+3', '15'], ['=1+1=2', true], ['="a"&"b"="AB"', true],
    ['=0.1+0.2', 0.30000000000000004], ['=  1 +\t2 ', 3], ['=3>2=TRUE', true], ['=-"2"', -2], ['="12%"*2', 0.24],
    ['=" 5 "+1', 6], ['=TRUE+TRUE', 2], ['=5^0', 1], ['=0^0', 1],
  ])('%s is %s', (f, want) => expect(calc(f)).toBe(want));
});

describe('error values', () => {
  test.each([
    ['=10^400', '#NUM!'], ['=(-8)^0.5', '#NUM!'], ['=1/0', '#DIV/0!'], ['=1/(2-2)', '#DIV/0!'],
    ['=1,5*2', '#ERROR!'], ['="abc', '#ERROR!'], ['=A1:B', '#ERROR!'], ['=SUM(1:3)', '#ERROR!'], ['=1+', '#ERROR!'],
    ['=(1', '#ERROR!'], ['=1)', '#ERROR!'], ['=#N/A', '#ERROR!'], ['={1}', '#ERROR!'], ['=!A1', '#ERROR!'],
    ['=$$A1', '#ERROR!'], ['=A1 B1', '#ERROR!'],
    // A reference that lost its cells reads #REF! (see refs.test.ts).
    ['=#REF!+1', '#REF!'],
    ['=FOO(1)', '#NAME?'], ['=foo', '#NAME?'], ['=foo+1', '#NAME?'], ['=Data!A1', '#REF!'], ['="a"+1', '#VALUE!'],
    ['=-"x"', '#VALUE!'], ['="x"%', '#VALUE!'], ['=1/0+FOO()', '#DIV/0!'], ['=FOO()+1/0', '#NAME?'],
  ])('%s is %s', (f, want) => expect(show(calc(f))).toBe(want));

  test('an error on the left passes before one on the right; & and comparisons pass errors', () => {
    expect(calc('=A1&B1', { A1: '=1/0', B1: '=FOO()' })).toBe(ERR.DIV0);
    expect(calc('=A1<B1', { A1: '="x"+1', B1: '=1/0' })).toBe(ERR.VALUE);
  });

  test('a range of more than 500 000 cells is #REF! before any cell is read', () => {
    const wb = makeWb({ Lembar1: { A1: '=SUM(A:F)', G1: '=COUNTA(A:E)' } }, 100000);
    expect(valOf(wb, 'A1')).toBe(ERR.REF);
    expect(valOf(wb, 'G1')).toBe(1);
  }, 60000);

  test('text longer than 32767 characters is #VALUE!', () => {
    expect(calc('=A1&A1', { A1: 'x'.repeat(20000) })).toBe(ERR.VALUE);
    expect(show(calc('=A1&A1', { A1: 'x'.repeat(16000) })).length).toBe(32000);
    expect(calc('=A1', { A1: 'x'.repeat(40000) })).toBe(ERR.VALUE);
    expect(calc('="' + 'x'.repeat(40000) + '"')).toBe(ERR.VALUE);
    expect(new Calc(makeWb({ S: { A1: 'x'.repeat(40000) } })).evalText('A1', 0)).toBe(ERR.VALUE);
  });
});

describe('literals, names and comparison', () => {
  test.each([
    ['="a""b"', 'a"b'], ['=""""', '"'], ['=""', ''], ['="abc"="ABC"', true], ['=1<"a"', true], ['=1<TRUE', true],
    ['="a"<TRUE', true], ['="z"<TRUE', false], ['=TRUE>FALSE', true], ['=BENAR', true], ['=salah', false], ['=true', true],
    ['="b">"A"', true], ['=1="1"', false], ['=A1=0', true], ['=A1=""', true], ['=A1&"x"', 'x'],
  ])('%s is %s', (f, want) => expect(calc(f)).toBe(want));

  test('an empty cell reads as 0 in a formula cell, a range result gives its top-left', () => {
    expect(calc('=A1')).toBe(0);
    expect(calc('=B2:C3', { B2: '7' })).toBe(7);
    expect(calc('=B2:C3')).toBe(0);
  });

  test('stored texts: leading zeros stay text, 1e3 is a number, 12,5 is text, txt format keeps text', () => {
    const wb = makeWb({ S: { A1: '007', A2: '1e3', A3: '12,5', A4: '12.5%', A5: ' 5 ', A6: '1500' } });
    wb.sheets[0].cells['5,0'].s = { nf: 'txt' };
    expect(valOf(wb, 'A1')).toBe('007');
    expect(valOf(wb, 'A2')).toBe(1000);
    expect(valOf(wb, 'A3')).toBe('12,5');
    expect(valOf(wb, 'A4')).toBe(0.125);
    expect(valOf(wb, 'A5')).toBe(5);
    expect(valOf(wb, 'A6')).toBe('1500');
  });
});

describe('sheets and ranges', () => {
  const wb = makeWb({
    Lembar1: { A1: "='Lembar 2'!B3", A2: '=data!A1*2', A3: '=SUM(Data!A1:A3)', A4: '=SUM(Data!A:A)', A5: '=SUM(A10:B30000)' },
    'Lembar 2': { B3: 'dua' },
    Data: { A1: '5', A2: '6', A3: '7', A1000: '1000', A10: '=A1' },
  });
  test.each([['A1', 'dua'], ['A2', 10], ['A3', 18], ['A4', 1023]])('%s', (ref, want) => expect(valOf(wb, ref)).toBe(want));

  test('a range below the last row has no cells; rows are cut to the sheet', () => {
    const w = makeWb({ S: { A1: '=COUNTBLANK(A5:A30000)', A2: '=ROWS_(A5000:A6000)' } });
    expect(valOf(w, 'A1')).toBe(996);
    registerFunctions([{ name: 'ROWS_', min: 1, max: 1, cat: 'info', fn: ([r]) => (r as RangeV).h }]);
    expect(valOf(w, 'A2')).toBe(0);
    expect(show(new Calc(w).evalText('A5000:A6000', 0))).toBe('0');
  });

  test('whole-column ranges read rows 0 to the last row', () => {
    const w = makeWb({ S: { B1: '1', B1000: '2', C1: '=SUM(B:B)', C2: '=SUM($B:$B)' } });
    expect(valOf(w, 'C1')).toBe(3);
    expect(valOf(w, 'C2')).toBe(3);
  });
});

describe('cycles', () => {
  test('a two-cell cycle shows #CIRC! in both cells', () => {
    const wb = makeWb({ S: { A1: '=B1', B1: '=A1', C1: '=A1+1', D1: '=D1' } });
    const c = new Calc(wb);
    expect(c.cellVal(0, 0, 0)).toBe(ERR.CIRC);
    expect(c.cellVal(0, 0, 1)).toBe(ERR.CIRC);
    expect(c.cellVal(0, 0, 2)).toBe(ERR.CIRC);
    expect(c.cellVal(0, 0, 3)).toBe(ERR.CIRC);
  });

  test('a range that includes its own cell is circular; IFERROR can catch it', () => {
    expect(show(calc('=SUM(ZZ1:ZZ1000)'))).toBe('#CIRC!');
    expect(calc('=IFERROR(SUM(ZZ1:ZZ1000);-1)')).toBe(-1);
  });

  test('a cycle far longer than the nesting budget ends in #CIRC!, not a hang', () => {
    const cells: Record<string, string> = {};
    for (let r = 1; r <= 5000; r++) cells['A' + r] = '=A' + (r === 5000 ? 1 : r + 1) + '+1';
    const wb = makeWb({ S: cells }, 6000);
    expect(valOf(wb, 'A1')).toBe(ERR.CIRC);
  });

  test('a lazy IF that does not take the cyclic branch is not circular', () => {
    expect(calc('=IF(TRUE;1;ZZ999)')).toBe(1);
  });
});

describe('deep chains do not overflow', () => {
  test('a 100 000-deep chain of =previous+1 evaluates to 100000', () => {
    const wb = makeWb({ S: {} }, 100000);
    const cells = wb.sheets[0].cells;
    cells['0,0'] = { v: '1' };
    for (let r = 1; r < 100000; r++) cells[r + ',0'] = { v: '=A' + r + '+1' };
    const c = new Calc(wb);
    expect(c.cellVal(0, 99999, 0)).toBe(100000);
    expect(c.cellVal(0, 50000, 0)).toBe(50001);
  }, 60000);

  test('a deep chain across sheets and through ranges and functions', () => {
    const wb = makeWb({ A: {}, B: {} }, 30000);
    const [a, b] = wb.sheets.map(s => s.cells);
    a['0,0'] = { v: '1' };
    for (let r = 1; r < 30000; r++) {
      b[r + ',0'] = { v: '=SUM(A!A' + r + ':A' + r + ')' };
      a[r + ',0'] = { v: '=IF(TRUE;B!A' + (r + 1) + '+1)' };
    }
    expect(valOf(wb, 'A30000')).toBe(30000);
  }, 60000);

  test('a deep chain whose bottom reads a cell both directly and through another cell', () => {
    // A1 = B1 + C1 with C1 = B1 * 2: the walk meets B1 twice before computing either.
    const wb = makeWb({ S: { A1: '=B1+C1', B1: '=5', C1: '=B1*2' } }, 5000);
    const cells = wb.sheets[0].cells;
    for (let r = 1; r < 5000; r++) cells[r + ',0'] = { v: '=A' + r + '+1' };
    expect(valOf(wb, 'A5000')).toBe(15 + 4999);
  }, 60000);

  test('a deep running balance where each row reads the previous row twice', () => {
    // Balance = previous balance + interest, interest = previous balance * 1%.
    const wb = makeWb({ S: { A1: '100' } }, 20000);
    const cells = wb.sheets[0].cells;
    for (let r = 1; r < 20000; r++) {
      cells[r + ',1'] = { v: '=A' + r + '*0.01' };
      cells[r + ',0'] = { v: '=A' + r + '+B' + (r + 1) };
    }
    const got = valOf(wb, 'A20000') as number;
    expect(got / Math.pow(1.01, 19999)).toBeCloseTo(100, 6);
    expect(valOf(wb, 'A3')).toBeCloseTo(102.01, 10);
  }, 60000);

  test('an operator chain too deep for the tree limit is #ERROR!, not a crash', () => {
    expect(show(calc('=' + Array(3000).fill('1').join('+')))).toBe('#ERROR!');
    expect(calc('=' + Array(500).fill('1').join('+'))).toBe(500);
    expect(show(calc('=' + '('.repeat(300) + '1' + ')'.repeat(300)))).toBe('#ERROR!');
    expect(show(calc('=' + '-'.repeat(5000) + '1'))).toBe('#ERROR!');
  });
});

describe('function calls', () => {
  test.each([
    ['=SUM(1;2)', 3], ['=SUM(1,2)', 3], ['=JUMLAH(1;2)', 3], ['=jumlah(1;2)', 3], ['=IF(1;;1)', 0], ['=IF(0;1)', false],
    ['=IF(1)', true], ['=IFERROR(1/0;"x")', 'x'], ['=IFERROR(1/0)', 0], ['=IFNA(1/0;1)', '#DIV/0!'],
    ['=IFS(0;1;1;2)', 2], ['=IFS(0;1)', '#N/A'], ['=IF(1/0;1;2)', '#DIV/0!'],
  ])('%s is %s', (f, want) => expect(show(calc(f))).toBe(show(want as never)));

  test('a body that throws gives #VALUE!, a non-finite number #NUM!, wrong arity #VALUE!', () => {
    registerFunctions([
      { name: 'T_THROW', min: 0, max: 0, cat: 'math', fn: () => { throw new Error('x'); } },
      { name: 'T_INF', min: 0, max: 0, cat: 'math', fn: () => Infinity },
      { name: 'T_ARGS', min: 0, max: 9, cat: 'info', fn: args => args.map(a => (a === undefined ? 'U' : a === null ? 'B' : 'V')).join('') },
    ]);
    expect(calc('=T_THROW()')).toBe(ERR.VALUE);
    expect(calc('=T_INF()')).toBe(ERR.NUM);
    expect(calc('=T_THROW(1)')).toBe(ERR.VALUE);
    expect(calc('=T_ARGS()')).toBe('');
    expect(calc('=T_ARGS(1;)')).toBe('VB');
    expect(calc('=T_ARGS(;1;;)')).toBe('BVBB');
  });
});

describe('parse cache', () => {
  test('equal texts share one tree; the cache empties past its size', () => {
    clearParseCache();
    expect(parseF('A1+1')).toBe(parseF('A1+1'));
    for (let i = 0; i < PARSE_CACHE_MAX + 10; i++) parseF('A' + (i + 1));
    expect(parseCacheSize()).toBeLessThanOrEqual(PARSE_CACHE_MAX);
    expect(parseF('1+')).toEqual({ k: 'err', v: ERR.ERROR });
  });

  test('a changed formula in the same cell record is parsed again', () => {
    const wb = makeWb({ S: { A1: '=1+1' } });
    const c = new Calc(wb);
    expect(c.cellVal(0, 0, 0)).toBe(2);
    const cell = wb.sheets[0].cells['0,0'];
    cell.v = '=2+2';
    c.setCell(0, 0, 0, cell);
    expect(c.cellVal(0, 0, 0)).toBe(4);
  });

  test('values are kept between reads; volatile functions change only at a recalculation', () => {
    const wb = makeWb({ S: { A1: '=RAND()', A2: '=A1=A1', A3: '=A1*0+1', B1: '=RAND()' } });
    const c = new Calc(wb);
    const v = c.cellVal(0, 0, 0);
    expect(c.cellVal(0, 0, 0)).toBe(v);
    expect(c.cellVal(0, 1, 0)).toBe(true);
    expect(c.cellVal(0, 2, 0)).toBe(1);
    const w = c.cellVal(0, 0, 1);
    for (let i = 0; i < 5; i++) expect([c.cellVal(0, 0, 0), c.cellVal(0, 0, 1)]).toEqual([v, w]);
    const seen = new Set<unknown>();
    for (let i = 0; i < 5; i++) { c.recalc(); seen.add(c.cellVal(0, 0, 0)); }
    expect(seen.size).toBeGreaterThan(1);
    expect(c.cellVal(0, 1, 0)).toBe(true);
  });
});

describe('the sheet tool evaluator', () => {
  test('writes go through the setter; a change made around it shows after reload; a new workbook gets a new evaluator', () => {
    const wb = makeWb({ S: { A1: '2', B1: '=A1*10' } });
    setWb(wb);
    expect(cellVal(0, 0, 1)).toBe(20);
    calcFor(wb).setCell(0, 0, 0, { v: '3' });
    expect(cellVal(0, 0, 1)).toBe(30);
    wb.sheets[0].cells['0,0'].v = '4';
    expect(cellVal(0, 0, 1)).toBe(30);
    calcFor(wb).reload();
    expect(cellVal(0, 0, 1)).toBe(40);
    const other = makeWb({ S: { B1: '=1' } });
    expect(calcFor(other)).not.toBe(calcFor(wb));
    setWb(null);
    expect(cellVal(0, 0, 1)).toBeNull();
  });

  test('formula text evaluated in place of a cell, without storing it', () => {
    const wb = makeWb({ S: { A1: '4', A2: '6' } });
    const c = new Calc(wb);
    expect(c.evalText('SUM(A1:A2)>9', 0, 5, 5)).toBe(true);
    expect(c.evalText('A1:A2', 0)).toBe(4);
    expect(c.evalText('1+', 0)).toBe(ERR.ERROR);
  });
});
