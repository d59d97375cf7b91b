// The page's side of a read: the workbook built from what the worker sends. Cells are made here from the flat
// chunks (each value checked to be text, each style cleaned once and copied per cell); the sheets' other data
// passes the workbook's cleaning rules. Nothing the worker sends is used as it came.
import { clean, TEXT } from '../../core/guards';
import { MAX_SHEETS, NOTE_MAX, ROWS_MAX, COLS_MAX } from '../engine/limits';
import { SEED_COLS, type CellSeed } from '../engine/graph';
import { newSheet, type Cell, type Sheet, type Style, type Workbook } from '../engine/model';
import { STYLE_RULES, cleanSheet } from '../sanitize-rules';
import type { BookOut, Chunk } from './proto';

/** A cleaned style as a cell's own copy (nothing shared between cells, so editing one cell never touches another). */
const copyStyle = (st: Style): Style => (st.bo ? { ...st, bo: { ...st.bo } } : { ...st });

/** The key's tail for each column (",0", ",1" …): a key is then one join of two strings. */
const KEY_TAIL: string[] = Array.from({ length: COLS_MAX }, (_, c) => ',' + c);

/** One sheet's records as they are made, with their positions for the evaluator's first build (`CellSeed`). */
interface Built { cells: Record<string, Cell>; seed: { pos: ArrayLike<number>; cells: Cell[] }[] | null; last: number }
const newBuilt = (): Built => ({ cells: {}, seed: [], last: -1 });

export class Assembler {
  private readonly styles: (Style | null)[] = [];
  private readonly built: Built[] = [];

  /** Takes one chunk of cells. */
  add(ch: Chunk): void {
    for (const st of Array.isArray(ch.ns) ? ch.ns : []) {
      const s = st && typeof st === 'object' ? clean(st as Record<string, unknown>, STYLE_RULES) as Style : null;
      this.styles.push(s && Object.keys(s).length ? s : null);
    }
    const si = ch.si;
    if (!Number.isInteger(si) || si < 0 || si >= MAX_SHEETS) return;
    const b = this.built[si] ??= newBuilt();
    const cells = b.cells;
    const { r, c, v, s } = ch;
    const n = Math.min(r.length, c.length, s.length, v.length);
    const pos = new Int32Array(n), list: Cell[] = [];
    for (let i = 0; i < n; i++) {
      const row = r[i], col = c[i], val = v[i];
      if (row < 0 || row >= ROWS_MAX || col < 0 || col >= COLS_MAX || typeof val !== 'string') continue;
      const st = s[i] >= 0 ? this.styles[s[i]] : null;
      const cell: Cell = st ? { v: val, s: copyStyle(st) } : { v: val };
      const key = row + KEY_TAIL[col], at = row * SEED_COLS + col;
      // Readers send cells in reading order; a cell that comes again (a malformed file) replaces the first, and the
      // positions no longer match the keys one to one.
      if (at <= b.last && cells[key] !== undefined) b.seed = null;
      cells[key] = cell;
      if (at > b.last) b.last = at;
      pos[list.length] = at;
      list.push(cell);
    }
    b.seed?.push({ pos, cells: list });
  }

  /** Per sheet of the last finished workbook, its records' positions for the evaluator (null where unknown). */
  seeds(): (CellSeed | null)[] {
    return Array.from(this.built, (b) => b?.seed ?? null);
  }

  /** The workbook, titled `title`, once the worker has finished. */
  finish(out: BookOut, title: string): Workbook {
    const sheets: Sheet[] = (Array.isArray(out.sheets) ? out.sheets : []).slice(0, MAX_SHEETS).map((meta, i) => {
      const sh = cleanSheet({ ...meta, cells: {} }, i);
      const b = this.built[i] ??= newBuilt();
      const cells = sh.cells = b.cells;
      for (const note of Array.isArray(meta.notes) ? meta.notes : []) {
        const [r, c, t] = Array.isArray(note) ? note : [-1, -1, ''];
        const text = TEXT(t, NOTE_MAX);
        if (!Number.isInteger(r) || !Number.isInteger(c) || r < 0 || c < 0 || r >= sh.rows || c >= sh.cols || !text) continue;
        const key = r + ',' + c;
        let cell = cells[key];
        if (!cell) {
          cell = cells[key] = { v: '' };
          b.seed?.push({ pos: [r * SEED_COLS + c], cells: [cell] });
        }
        cell.n = text;
      }
      return sh;
    });
    const names = new Set<string>();
    for (const sh of sheets) {
      // Names are unique without regard to case; the reader made them so, this keeps it so after cleaning.
      while (names.has(sh.name.toUpperCase())) sh.name = sh.name.slice(0, 28) + '_' + names.size;
      names.add(sh.name.toUpperCase());
    }
    return { title: TEXT(title, 200), sheets: sheets.length ? sheets : [newSheet('Lembar1')], active: 0 };
  }
}
