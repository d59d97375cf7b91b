// The reading worker's runner: a read that takes too long is stopped, progress shows only for slow reads, and
// whatever the worker sends is checked and cleaned before it becomes a workbook.
import { describe, it, expect, afterEach, vi } from 'vitest';
import { importSheetFile, useSheetWorker, SHEET_TOO_SLOW, type SheetWorker } from '../../../src/sheet/io/import';
import { ReadError } from '../../../src/sheet/io/book';
import { readBook } from '../../../src/sheet/io/read';
import { threadWorker } from '../../../src/sheet/io/thread';
import type { Reply, Request } from '../../../src/sheet/io/proto';
import { Calc } from '../../../src/sheet/engine/evaluator';

/** A worker that answers with the given script: replies, each after its delay in ms. */
function scripted(script: (req: Request) => [number, Reply][]): { spawn: () => SheetWorker; stopped: () => number } {
  let stopped = 0;
  return {
    stopped: () => stopped,
    spawn: () => {
      const timers: ReturnType<typeof setTimeout>[] = [];
      const w: SheetWorker = {
        onmessage: null, onerror: null,
        postMessage(req) { for (const [ms, msg] of script(req)) timers.push(setTimeout(() => w.onmessage?.({ data: msg }), ms)); },
        terminate() { stopped++; timers.forEach(clearTimeout); },
      };
      return w;
    },
  };
}

/** The real reader, as the worker would run it, with its messages delayed by `lag` ms each. */
function realWorker(lag: number): () => SheetWorker {
  return () => {
    const w: SheetWorker = {
      onmessage: null, onerror: null,
      postMessage(req) {
        let at = 0;
        void readBook(req.name, req.bytes, (msg) => { at += lag; setTimeout(() => w.onmessage?.({ data: msg }), at); });
      },
      terminate() {},
    };
    return w;
  };
}

const sheetOut = (name: string, extra: object = {}) => ({
  name, rows: 1000, cols: 130, colW: {}, rowH: {}, merges: [], frz: null, hr: {}, hc: {}, af: null, dv: [], ps: null, imgs: [], notes: [], ...extra,
});
const bytes = new TextEncoder().encode('a;b\n1;2');

afterEach(() => {
  useSheetWorker(threadWorker);
  vi.useRealTimers();
});

describe('reading in a worker', () => {
  it('stops a read that takes too long and reports it as a file that cannot be opened', async () => {
    vi.useFakeTimers();
    const w = scripted(() => [[60_000, { ok: { sheets: [], notes: [], truncated: false } }]]);
    useSheetWorker(w.spawn);
    const read = importSheetFile('lambat.xlsx', bytes);
    const caught = read.catch((e) => e);
    await vi.advanceTimersByTimeAsync(30_000);
    const e = await caught;
    expect(e).toBeInstanceOf(ReadError);
    expect(e.message).toBe(SHEET_TOO_SLOW);
    expect(w.stopped()).toBe(1);
  });

  it('reports progress only once a read has taken half a second', async () => {
    vi.useFakeTimers();
    const seen: number[] = [];
    useSheetWorker(realWorker(0));
    const fast = importSheetFile('cepat.csv', bytes, { onProgress: (p) => seen.push(p) });
    await vi.runAllTimersAsync();
    await fast;
    expect(seen).toEqual([]);
    const slow = scripted(() => [[200, { p: 0.1 }], [700, { p: 0.6 }], [900, { ok: { sheets: [sheetOut('A')], notes: [], truncated: false } }]]);
    useSheetWorker(slow.spawn);
    const read = importSheetFile('lambat.csv', bytes, { onProgress: (p) => seen.push(p) });
    await vi.advanceTimersByTimeAsync(1000);
    await read;
    expect(seen).toEqual([0.1, 0.6]);
  });

  it('builds the whole workbook from a read that comes in many chunks', async () => {
    const text = new TextEncoder().encode('Nama;Jumlah\nBeras;1.500\n' + 'x;1\n'.repeat(70_000));
    useSheetWorker(realWorker(1));
    const { wb } = await importSheetFile('data.csv', text);
    const cells = wb.sheets[0].cells;
    expect(Object.keys(cells)).toHaveLength(140_004);
    expect([cells['1,1'], cells['70001,0'], cells['70001,1']]).toEqual([{ v: '1500', s: { nf: 'n0' } }, { v: 'x' }, { v: '1' }]);
  });

  it('has no reader without a worker', async () => {
    useSheetWorker(undefined);
    await expect(importSheetFile('data.csv', bytes)).rejects.toThrow(/tidak tersedia/);
  });

  it.each([
    ['a known error', { error: 'isi berkas terlalu besar', known: true }, ReadError],
    ['a fault of the reader', { error: 'TypeError: x is undefined', known: false }, Error],
  ] as const)('passes %s on as a failure', async (_, msg, kind) => {
    useSheetWorker(scripted(() => [[0, msg]]).spawn);
    const e = await importSheetFile('x.xlsx', bytes).catch((err) => err);
    expect(e).toBeInstanceOf(kind);
    expect(e.message).toBe(msg.error);
  });

  it('cleans what the worker sends: cell values, positions, styles and sheet data', async () => {
    const evil = { ...sheetOut('Data:[1]'), rows: 1e9, merges: [[0, 0, 0, 0], [5, 5, 1, 1], [0, 0, 2, 2]], notes: [[0, 0, 'ok'], [-1, 0, 'x'], [0, 1, { toString: 1 }], [2, 2, 'n'.repeat(6000)]], frz: { r: 999, c: 1 } };
    const chunk = {
      si: 0, r: Int32Array.from([0, 1, -1, 200_000, 2, 3]), c: Int32Array.from([0, 0, 0, 0, 5_000, 0]), s: Int32Array.from([0, 1, 0, 0, 0, 0]),
      v: ['satu', 2 as unknown as string, 'x', 'y', 'z', 'dua'],
      ns: [{ b: 1, bg: 'url(x)', fs: 1e6, ff: 'Comic<script>', nf: 'bogus', bo: { t: 9, b: 2 } }, { __proto__: { polluted: 1 }, i: 1 }],
    };
    useSheetWorker(scripted(() => [[0, { chunk } as Reply], [0, { chunk: { ...chunk, si: 500 } } as Reply], [0, { ok: { sheets: [evil, sheetOut('data:[1]')], notes: [], truncated: false } } as unknown as Reply]]).spawn);
    const { wb } = await importSheetFile('x.xlsx', bytes);
    const [a, b] = wb.sheets;
    const st = { b: 1, fs: 409, bo: { b: 2 } };
    expect(a.cells).toEqual({ '0,0': { v: 'satu', s: st, n: 'ok' }, '3,0': { v: 'dua', s: st }, '2,2': { v: '', n: 'n'.repeat(5000) } });
    // Every cell's style is its own object, so editing one cell never touches another.
    expect(a.cells['0,0'].s).not.toBe(a.cells['3,0'].s);
    expect(a.cells['0,0'].s!.bo).not.toBe(a.cells['3,0'].s!.bo);
    expect(({} as Record<string, unknown>).polluted).toBeUndefined();
    expect([a.name, b.name]).toEqual(['Data1', 'data1_1']);
    expect(a.rows).toBe(100_000);
    expect(a.merges).toEqual([[0, 0, 2, 2]]);
    expect(a.frz).toEqual({ r: 200, c: 1 });
  });

  // The evaluator that comes with a read is built from the cells as they were made, not from the finished workbook:
  // it must hold exactly what one built from the workbook holds, whatever order or repeats the cells came in.
  it.each([
    ['cells in reading order', [[0, 0, '2'], [0, 1, '=A1*3'], [1, 0, '=SUM(A1:B1)'], [1, 2, 'teks']]],
    ['a cell that comes again', [[0, 0, '2'], [0, 1, '=A1*3'], [0, 0, '5'], [2, 0, '=A1+B1']]],
    ['a cell that comes again, emptied', [[0, 0, '2'], [0, 1, '=A1*3'], [1, 1, '9'], [1, 1, ''], [2, 1, '=COUNTA(B1:B2)']]],
    ['cells out of order', [[3, 3, '1'], [0, 0, '=D4+1'], [1, 0, '4']]],
  ] as const)('gives the workbook its evaluator: %s', async (_, cells) => {
    const chunk = {
      si: 0, r: Int32Array.from(cells.map((x) => x[0])), c: Int32Array.from(cells.map((x) => x[1])), s: Int32Array.from(cells.map(() => -1)),
      v: cells.map((x) => x[2]), ns: [],
    };
    // A note on a cell the chunks never named makes a cell too.
    const out = { sheets: [sheetOut('A', { notes: [[4, 4, 'catatan'], [0, 0, 'di A1']] })], notes: [], truncated: false };
    useSheetWorker(scripted(() => [[0, { chunk } as Reply], [0, { ok: out } as unknown as Reply]]).spawn);
    const { wb, calc } = await importSheetFile('x.xlsx', bytes);
    const fresh = new Calc(wb);
    expect(calc.wb).toBe(wb);
    expect(calc.recordCount(0)).toBe(Object.keys(wb.sheets[0].cells).length);
    expect(calc.usedExtent(0)).toEqual(fresh.usedExtent(0));
    for (let r = 0; r < 5; r++) for (let c = 0; c < 5; c++) expect([r, c, calc.cellVal(0, r, c)]).toEqual([r, c, fresh.cellVal(0, r, c)]);
    // Rows moved by an evaluator built this way land under the keys a fresh one would write.
    const keysBefore = Object.keys(wb.sheets[0].cells).length;
    calc.insDel(0, { axis: 'r', at: 1, n: 2, del: false });
    expect(Object.keys(wb.sheets[0].cells).length).toBe(keysBefore);
    const moved = new Calc(wb);
    for (let r = 0; r < 7; r++) for (let c = 0; c < 5; c++) expect([r, c, calc.cellVal(0, r, c)]).toEqual([r, c, moved.cellVal(0, r, c)]);
  });
});
