// The sheet's undo history. A step keeps only what its command changed: the prior records of
// the cells it wrote (captured by the one cell setter just before each write), a sheet's other
// members for commands on pictures or merges, the list of sheets (the sheets themselves, by
// reference) for commands that add, remove or reorder sheets, or — for structural commands that
// keep the number of sheets — the whole workbook, put back into the same sheet objects. Both
// stacks together stay under a byte budget, the oldest steps going first, and the undo stack
// holds at most 80 steps.

export const HISTORY_MAX = 80;
export const HISTORY_BUDGET = 64 * 1024 * 1024;

/** A saved part of the workbook and what it costs to keep. */
export interface Saved { data: unknown; bytes: number }

/** What the history reads from and writes into the live workbook. */
export interface Book {
  /** The record of cell `key` ("r,c") of sheet `s` as JSON, or null when there is none. */
  cell(s: number, key: string): string | null;
  putCell(s: number, key: string, json: string | null): void;
  /** Sheet `s` without its cells. */
  meta(s: number): Saved;
  putMeta(s: number, data: unknown): void;
  /** The list of sheets and the active one. */
  list(): Saved;
  putList(data: unknown): void;
  /** The whole workbook. */
  whole(): Saved;
  putWhole(data: unknown): void;
}

export type StepKind = 'cells' | 'meta' | 'list' | 'book';

export interface Step {
  /** Prior cell records by "s|r,c". */
  cells: Map<string, string | null>;
  metas: Map<number, Saved> | null;
  list: Saved | null;
  whole: Saved | null;
  /** The view when the step was made (sheet and selection), handed back by `travel`. */
  at: unknown;
  bytes: number;
}

export interface History {
  undo: Step[];
  redo: Step[];
  /** The step that cell writes are added to; closed by the next step, undo or redo. */
  open: Step | null;
  bytes: number;
  max: number;
  budget: number;
}

export const newHistory = (budget = HISTORY_BUDGET, max = HISTORY_MAX): History =>
  ({ undo: [], redo: [], open: null, bytes: 0, max, budget });

/** Bytes a kept text costs (two per character) plus the map entry around it. */
const cost = (key: string, json: string | null): number => 2 * (key.length + (json?.length ?? 0)) + 64;

const STEP_COST = 160;

function blank(at: unknown): Step {
  return { cells: new Map(), metas: null, list: null, whole: null, at, bytes: STEP_COST };
}

function drop(h: History, from: Step[]): void {
  const s = from.shift();
  if (s) h.bytes -= s.bytes;
}

/** Keeps the limits: at most `max` undo steps; while over the budget the oldest undo steps go, then
 *  the farthest redo steps, but the newest step of each stack stays. */
function trim(h: History): void {
  while (h.undo.length > h.max) drop(h, h.undo);
  while (h.bytes > h.budget) {
    if (h.undo.length > 1) drop(h, h.undo);
    else if (h.redo.length > 1) drop(h, h.redo);
    else break;
  }
}

/** Starts a step before a command changes the workbook: `meta` keeps sheet `s` besides its cells,
 *  `list` the list of sheets, `book` the whole workbook; the redo stack empties. */
export function record(h: History, book: Book, kind: StepKind, at: unknown, s = 0): Step {
  for (const st of h.redo) h.bytes -= st.bytes;
  h.redo.length = 0;
  const step = blank(at);
  if (kind === 'meta') { const m = book.meta(s); step.metas = new Map([[s, m]]); step.bytes += m.bytes; }
  else if (kind === 'list') { step.list = book.list(); step.bytes += step.list.bytes; }
  else if (kind === 'book') { step.whole = book.whole(); step.bytes += step.whole.bytes; }
  h.undo.push(step);
  h.open = step;
  h.bytes += step.bytes;
  trim(h);
  return step;
}

/** Called by the cell setter before it writes: the open step keeps the cell's prior record once. */
export function noteCell(h: History, book: Book, s: number, key: string): void {
  const st = h.open;
  if (!st || st.whole) return;
  const k = s + '|' + key;
  if (st.cells.has(k)) return;
  const json = book.cell(s, key);
  st.cells.set(k, json);
  const b = cost(k, json);
  st.bytes += b;
  h.bytes += b;
  if (h.bytes > h.budget) trim(h);
}

/** Also keeps sheet `s` besides its cells in the open step (a command on cells that also moves pictures). */
export function noteMeta(h: History, book: Book, s: number): void {
  const st = h.open;
  if (!st || st.whole || st.metas?.has(s)) return;
  const m = book.meta(s);
  (st.metas ??= new Map()).set(s, m);
  st.bytes += m.bytes;
  h.bytes += m.bytes;
  trim(h);
}

/** No later write joins the last step. */
export function closeStep(h: History): void { h.open = null; }

/** Undo (`back`) or redo: puts the step's saved parts back and keeps what they replaced on the
 *  other stack (with `at`, the view now). Returns the step's own view, or undefined when the stack is empty. */
export function travel(h: History, book: Book, back: boolean, at: unknown): { at: unknown; kind: StepKind } | undefined {
  h.open = null;
  const from = back ? h.undo : h.redo, to = back ? h.redo : h.undo;
  const st = from.pop();
  if (!st) return undefined;
  h.bytes -= st.bytes;
  const inv = blank(at);
  let kind: StepKind = 'cells';
  if (st.whole) {
    inv.whole = book.whole();
    inv.bytes += inv.whole.bytes;
    book.putWhole(st.whole.data);
    kind = 'book';
  } else {
    if (st.list) {
      inv.list = book.list();
      inv.bytes += inv.list.bytes;
      book.putList(st.list.data);
      kind = 'list';
    }
    if (st.metas) {
      inv.metas = new Map();
      for (const [s, m] of st.metas) {
        const cur = book.meta(s);
        inv.metas.set(s, cur);
        inv.bytes += cur.bytes;
        book.putMeta(s, m.data);
      }
      if (kind === 'cells') kind = 'meta';
    }
    for (const [k, json] of st.cells) {
      const bar = k.indexOf('|');
      const s = Number(k.slice(0, bar)), key = k.slice(bar + 1);
      const cur = book.cell(s, key);
      inv.cells.set(k, cur);
      inv.bytes += cost(k, cur);
      book.putCell(s, key, json);
    }
  }
  to.push(inv);
  h.bytes += inv.bytes;
  trim(h);
  return { at: st.at, kind };
}

/** Whether there is anything to undo / redo. */
export const canUndo = (h: History): boolean => h.undo.length > 0;
export const canRedo = (h: History): boolean => h.redo.length > 0;
