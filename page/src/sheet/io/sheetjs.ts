// Values and formulas of XLS and ODS files through SheetJS, with the formatting of XLS files from the own BIFF8
// reader. ODS files get values only (and the column widths SheetJS finds).
import { read, utils, type CellObject, type WorkSheet } from 'xlsx';
import { lit } from '../engine/index';
import type { Style } from '../engine/model';
import { ReadError, finishSheet, type BookSink } from './book';
import { evaluable, fromExcelF, fromOdsF } from './formula';
import { READ_COLS, READ_ROWS, STYLED_EMPTY_MAX } from './limits';
import { sheetNames } from './names';
import { nfOfCode } from './numfmt';
import type { SheetOut } from './proto';
import type { XlsSheet } from './xls-styles';

/** The value of a SheetJS cell as the sheet stores it, and whether it is text; null when it holds none. */
function valueOf(cell: CellObject): [string, boolean] | null {
  switch (cell.t) {
    case 'b': return [cell.v ? 'TRUE' : 'FALSE', false];
    case 'e': return [cell.w || '#N/A', false];
    case 'n': return typeof cell.v === 'number' && Number.isFinite(cell.v) ? [String(cell.v), false] : null;
    case 'd': {
      const d = cell.v instanceof Date ? cell.v : null;
      return d && !isNaN(+d) ? [String((+d - Date.UTC(1899, 11, 30)) / 86400000), false] : null;
    }
    case 's': return cell.v === undefined || cell.v === null ? null : [String(cell.v), true];
    default: return null;
  }
}

const withNf = (st: Style | undefined, nf: Style['nf']): Style | undefined => (nf && !st?.nf ? { ...(st ?? {}), nf } : st);

/** Column widths SheetJS found: pixel width, or characters × 7.5, 30 to 600. */
function valueWidths(ws: WorkSheet): Record<number, number> {
  const out: Record<number, number> = {};
  (ws['!cols'] ?? []).slice(0, READ_COLS).forEach((ci, c) => {
    const w = ci?.wpx ?? (ci?.wch !== undefined ? ci.wch * 7.5 : undefined);
    if (w !== undefined && Number.isFinite(w)) out[c] = Math.min(600, Math.max(30, Math.round(w)));
  });
  return out;
}

/** Reads an XLS or ODS file; `fmt` is the XLS formatting by sheet name (none for ODS). */
export function readWithSheetJS(bytes: Uint8Array, book: BookSink, fmt: XlsSheet[] | null, ods = false): SheetOut[] {
  let wb;
  try {
    wb = read(bytes, { type: 'array', cellFormula: true, cellNF: true, sheetRows: READ_ROWS + 1 });
  } catch (e) {
    throw new ReadError('SheetJS: ' + ((e as Error)?.message || e));
  }
  const names = sheetNames(wb.SheetNames);
  const upper = new Set(wb.SheetNames.map((n) => n.toUpperCase()));
  const byName = new Map((fmt ?? []).map((s) => [s.name, s]));
  const mended: string[] = [];
  const out = wb.SheetNames.map((name, si) => {
    const ws = wb.Sheets[name];
    const sink = book.sheet(si);
    const f = byName.get(name);
    if (ws && ws['!fullref'] && ws['!ref'] !== ws['!fullref']) book.truncated = true;
    const keys = ws ? Object.keys(ws).filter((k) => k[0] !== '!') : [];
    keys.forEach((key, i) => {
      if ((i & 0xffff) === 0) book.progress((si + i / keys.length) / wb.SheetNames.length);
      const at = utils.decode_cell(key);
      const cell = ws[key] as CellObject;
      if (!sink.fits(at.r, at.c)) return;
      const st = f?.styles.get(at.r + ',' + at.c);
      const val = valueOf(cell);
      if (cell.f) {
        const own = fromExcelF(ods ? fromOdsF(cell.f) : cell.f);
        if (evaluable(own, upper) || !val) { sink.put(at.r, at.c, '=' + own, book.styles.id(withNf(st, nfOfCode(cell.z as string)))); return; }
        mended.push(`${names[si]}!${key}`);
      }
      if (!val) return;
      const [v, isText] = val;
      if (isText) {
        const guard = (v.length > 1 && v[0] === '=') || typeof lit(v) !== 'string';
        sink.put(at.r, at.c, v.length > 1 && v[0] === '=' ? "'" + v : v, book.styles.id(guard ? { ...(st ?? {}), nf: 'txt' } : st));
      } else sink.put(at.r, at.c, v, book.styles.id(cell.t === 'n' || cell.t === 'd' ? withNf(st, nfOfCode(cell.z as string)) : st));
    });
    if (f) {
      // Positions with a fill or borders and no value get an empty cell of their own.
      let made = 0;
      for (const [key, st] of f.styles) {
        if (made >= STYLED_EMPTY_MAX) break;
        if (!(st.bg || st.bo) || (ws && ws[utils.encode_cell({ r: +key.split(',')[0], c: +key.split(',')[1] })])) continue;
        const [r, c] = key.split(',').map(Number);
        if (sink.put(r, c, '', book.styles.id(st))) made++;
      }
    }
    return finishSheet(sink, names[si], f?.layout ?? null, ws ? valueWidths(ws) : {});
  });
  if (mended.length) book.notes.push('rumus yang tidak bisa dihitung memakai nilai dari berkas: ' + mended.slice(0, 40).join(', '));
  return out;
}
