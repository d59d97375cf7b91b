// CSV in and out. In: the separator is ";" when the first line has more semicolons than commas, else ","; every
// field is taken as if typed (Indonesian amounts, dates, percentages). Out: the current sheet for Indonesian
// spreadsheet users — ";" between fields, decimal commas, CR LF, a byte-order mark — with text that would start a
// formula where the file is opened guarded by a leading quote.
import { normInput, numStr, isErr, type Value } from '../engine/index';
import { decodeText } from '../../core/io/bytes';
import { finishSheet, type BookSink } from './book';
import type { SheetOut } from './proto';

/** The separator of a CSV text, from its first line. */
export function csvSeparator(text: string): ';' | ',' {
  const nl = text.search(/[\r\n]/);
  const first = nl < 0 ? text : text.slice(0, nl);
  let semi = 0, comma = 0;
  for (let i = 0; i < first.length; i++) {
    const c = first.charCodeAt(i);
    if (c === 59) semi++; else if (c === 44) comma++;
  }
  return semi > comma ? ';' : ',';
}

/** Calls `field` for every field in order with its row and column; quoted fields may hold separators, line breaks
 *  and doubled quotes. Walks the text once. */
export function eachField(text: string, sep: string, field: (r: number, c: number, v: string, at: number) => void): void {
  const n = text.length, S = sep.charCodeAt(0);
  let i = 0, r = 0, c = 0;
  while (i < n) {
    let v: string;
    if (text.charCodeAt(i) === 34) {
      let out = '', j = i + 1;
      for (;;) {
        const q = text.indexOf('"', j);
        if (q < 0) { out += text.slice(j); j = n; break; }
        out += text.slice(j, q);
        if (text.charCodeAt(q + 1) === 34) { out += '"'; j = q + 2; continue; }
        j = q + 1;
        break;
      }
      // Anything between the closing quote and the separator belongs to the field.
      let k = j;
      while (k < n) { const ch = text.charCodeAt(k); if (ch === S || ch === 10 || ch === 13) break; k++; }
      v = out + text.slice(j, k);
      i = k;
    } else {
      let k = i;
      while (k < n) { const ch = text.charCodeAt(k); if (ch === S || ch === 10 || ch === 13) break; k++; }
      v = text.slice(i, k);
      i = k;
    }
    field(r, c, v, i);
    const ch = text.charCodeAt(i);
    if (ch === S) { c++; i++; if (i === n) field(r, c, '', i); continue; }
    if (ch === 13 && text.charCodeAt(i + 1) === 10) i++;
    i++; r++; c = 0;
  }
}

/** Reads a CSV file into one sheet named `name`. */
export function readCsv(bytes: Uint8Array, name: string, book: BookSink): SheetOut[] {
  const text = decodeText(bytes);
  const sink = book.sheet(0);
  let seen = 0;
  eachField(text, csvSeparator(text), (r, c, raw, at) => {
    if ((++seen & 0xffff) === 0) book.progress(at / text.length);
    if (raw === '') return;
    const t = normInput(raw);
    sink.put(r, c, t.v, t.nf ? book.styles.id({ nf: t.nf }) : -1);
  });
  return [finishSheet(sink, name, null)];
}

/** Text that a spreadsheet program would take as the start of a formula or command. */
const RISKY = /^[=+\-@\t\r]/;

/** A text value as it is written to CSV: guarded with a leading quote when it starts like a formula. Numbers are
 *  never text here, so a negative number is written as it is. */
export const guardCsv = (t: string): string => (RISKY.test(t) ? "'" + t : t);

const NEEDS_QUOTES = /[";\r\n,]/;

/** One CSV field of a computed value. */
export function csvField(v: Value): string {
  let t: string;
  if (v === null) return '';
  if (typeof v === 'number') t = numStr(v).replace('.', ',');
  else if (typeof v === 'boolean') t = v ? 'true' : 'false';
  else if (isErr(v)) t = v.t;
  else t = guardCsv(v);
  return NEEDS_QUOTES.test(t) ? '"' + t.replace(/"/g, '""') + '"' : t;
}

/** The CSV text of a grid of values (rows of fields), with its byte-order mark. */
export function csvText(rows: readonly (readonly Value[])[]): string {
  return '\ufeff' + rows.map((row) => row.map(csvField).join(';')).join('\r\n');
}
