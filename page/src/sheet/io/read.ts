// Reading one spreadsheet file, as the worker runs it: routed by the file's extension, cells sent in chunks as they
// are read, the end (or the error) posted last. Runs without the web view: no DOM, no page state.
import { FileRefused, openZip } from '../../core/io/zip';
import { BookSink, ReadError, type Post } from './book';
import { readCsv } from './csv';
import type { Reply } from './proto';
import { readWithSheetJS } from './sheetjs';
import { readXlsStyles } from './xls-styles';
import { readXlsx } from './xlsx-read';
import { sheetNames } from './names';
import { BadPart } from './xml';

/** The extensions the sheet tool opens. */
export const SHEET_EXTS = ['xlsx', 'xlsm', 'xls', 'ods', 'csv'] as const;
export type SheetExt = (typeof SHEET_EXTS)[number];

/** The reader for a file name, by its extension (any case), or null. */
export function routeOf(name: string): SheetExt | null {
  const ext = name.slice(name.lastIndexOf('.') + 1).toLowerCase();
  return (SHEET_EXTS as readonly string[]).includes(ext) ? ext as SheetExt : null;
}

/** The name of an opened file without folders and without its extension. */
export function titleOf(name: string): string {
  const base = name.split(/[\\/]/).pop() ?? name;
  const i = base.lastIndexOf('.');
  return (i > 0 ? base.slice(0, i) : base).slice(0, 200);
}

/** Errors that mean "not a workbook we can read", as opposed to a fault of the reader itself. */
export const isKnown = (e: unknown): boolean => e instanceof ReadError || e instanceof FileRefused || e instanceof BadPart;

/** A package SheetJS is to read (ODS, or a package under another name) goes through the ZIP intake first: every
 *  part inflated once within its declared size and the limits, so SheetJS, which inflates by itself, never meets a
 *  bomb. Other files pass. */
async function checkZip(bytes: Uint8Array): Promise<void> {
  if (bytes[0] !== 0x50 || bytes[1] !== 0x4b || bytes[2] !== 3 || bytes[3] !== 4) return;
  await (await openZip(bytes)).verifyAll();
}

/** Reads a file and posts its chunks, then `{ok}` or `{error}`. */
export async function readBook(name: string, bytes: Uint8Array, post: Post): Promise<void> {
  const book = new BookSink(post);
  try {
    const route = routeOf(name);
    let sheets;
    switch (route) {
      case 'csv': sheets = readCsv(bytes, sheetNames([titleOf(name)])[0], book); break;
      case 'xlsx': case 'xlsm': sheets = await readXlsx(await openZip(bytes), book); break;
      case 'xls': {
        await checkZip(bytes);
        let fmt = null;
        try {
          fmt = readXlsStyles(bytes);
        } catch (e) {
          console.warn('format lembar tidak terbaca', e);
        }
        sheets = readWithSheetJS(bytes, book, fmt);
        break;
      }
      case 'ods': await checkZip(bytes); sheets = readWithSheetJS(bytes, book, null, true); break;
      default: throw new ReadError('format belum didukung');
    }
    post({ ok: { sheets, notes: book.notes, truncated: book.truncated } } satisfies Reply);
  } catch (e) {
    post({ error: String((e as Error)?.message || e), known: isKnown(e) });
  }
}
