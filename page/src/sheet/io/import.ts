// The import entry point of the sheet tool: a file's name and bytes into a workbook. The file is read in a worker
// that is stopped when it takes too long; the workbook is built on the page from what the worker sends. Throws on a
// file that is not a readable workbook; the open flow then reports "Berkas tidak bisa dibuka: " with the name.
import { workerScript } from '../../core/libs';
import { Calc } from '../engine/evaluator';
import type { Workbook } from '../engine/model';
import { Assembler } from './assemble';
import { ReadError } from './book';
import { PROGRESS_AFTER_MS, READ_TIMEOUT_MS } from './limits';
import type { Reply, Request } from './proto';
import { routeOf, titleOf } from './read';


export interface ImportOpts {
  /** Called with the share read (0 to 1) once a read has taken longer than half a second, then as it goes on. */
  onProgress?(done: number): void;
  /** Milliseconds before the read is stopped (default 30 s). */
  timeout?: number;
}

export interface Imported {
  wb: Workbook;
  /** What the console should know (formulas kept as their values, formatting that could not be read …). */
  notes: string[];
  /** Some sheet held more than a workbook keeps (rows, columns or cells beyond the limits): the open flow shows
   *  the truncation message and must not let "Simpan" write over the file it came from. */
  truncated: boolean;
  /** The workbook's evaluator, built from the cells as they were made (cheaper than from the finished workbook); the
   *  open flow hands it to the sheet tool (`adoptCalc`) with the workbook. */
  calc: Calc;
}

/** A read stopped because it took too long. */
export const SHEET_TOO_SLOW = 'lembar kerja terlalu lama dibaca';

/** A worker as the runner uses it (a web worker in the page; tests may hand in another kind). */
export interface SheetWorker {
  onmessage: ((e: { data: Reply }) => void) | null;
  onerror: ((e: unknown) => void) | null;
  postMessage(m: Request, t?: Transferable[]): void;
  terminate(): void;
}

let spawnOverride: (() => SheetWorker) | undefined;

/** Makes reads use `spawn` for their workers (tests; `threadWorker` reads on the page's thread); undefined restores
 *  the default, the worker built into the page. */
export function useSheetWorker(spawn: (() => SheetWorker) | undefined): void { spawnOverride = spawn; }

let workerURL: string | null = null;
async function defaultSpawn(): Promise<SheetWorker | null> {
  if (typeof Worker === 'undefined') return null;
  if (!workerURL) {
    // The worker's script, carried by the built page (absent in tests).
    const src = await workerScript('sheet');
    if (src === null) return null;
    workerURL ??= URL.createObjectURL(new Blob([src], { type: 'text/javascript' }));
  }
  return new Worker(workerURL) as unknown as SheetWorker;
}

/** Reads a spreadsheet file (XLSX, XLSM, XLS, ODS or CSV, by its extension) into a workbook. */
export async function importSheetFile(name: string, data: Uint8Array | ArrayBuffer, opts: ImportOpts = {}): Promise<Imported> {
  if (!routeOf(name)) throw new ReadError('format belum didukung: ' + name);
  const bytes = data instanceof Uint8Array ? data : new Uint8Array(data);
  const w = spawnOverride ? spawnOverride() : await defaultSpawn();
  if (!w) throw new Error('pembaca lembar kerja tidak tersedia');
  const asm = new Assembler();
  const started = Date.now();
  let last = 0, shown = false;
  return new Promise<Imported>((ok, bad) => {
    let done = false;
    const progressTimer = setTimeout(() => { shown = true; opts.onProgress?.(last); }, PROGRESS_AFTER_MS);
    const stopTimer = setTimeout(() => end(() => bad(new ReadError(SHEET_TOO_SLOW))), opts.timeout ?? READ_TIMEOUT_MS);
    const end = (f: () => void) => {
      if (done) return;
      done = true;
      clearTimeout(progressTimer);
      clearTimeout(stopTimer);
      w?.terminate();
      f();
    };
    const take = (msg: Reply) => {
      if (done) return;
      try {
        if ('p' in msg) {
          last = typeof msg.p === 'number' ? msg.p : last;
          if (shown || Date.now() - started >= PROGRESS_AFTER_MS) { shown = true; opts.onProgress?.(last); }
        } else if ('chunk' in msg) asm.add(msg.chunk);
        else if ('ok' in msg) {
          // The worker has sent everything: its memory goes before the page builds the rest.
          w.terminate();
          const out = msg.ok;
          const notes = (Array.isArray(out.notes) ? out.notes : []).map(String);
          for (const n of notes) console.warn(name + ': ' + n);
          const wb = asm.finish(out, titleOf(name));
          const calc = new Calc(wb, asm.seeds());
          end(() => ok({ wb, notes, truncated: out.truncated === true, calc }));
        } else end(() => bad(msg.known ? new ReadError(String(msg.error)) : new Error(String(msg.error))));
      } catch (e) {
        end(() => bad(e));
      }
    };
    w.onmessage = (e) => take(e.data);
    w.onerror = (e) => end(() => bad(new Error('pembaca lembar kerja gagal: ' + String((e as ErrorEvent)?.message ?? e))));
    const copy = bytes.slice();
    w.postMessage({ name, bytes: copy }, [copy.buffer]);
  });
}
