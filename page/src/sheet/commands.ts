// Commands of grid editing: clearing, copy, cut and paste, fill, today's date and the time. Each
// records one undo step before it changes the workbook and ends with `sheetChanged`.
import { toast } from '../core/ui';
import { UI } from '../core/hooks';
import { editTxt, todaySerial, type Quad } from './engine';
import { SG, calc, nsel, putCell, setCell, sheet, sheetChanged, si, step } from './editor';
import { renderSel } from './sel';
import { norm, type Sel } from './merges';
import { copyRange, normText, overCopyLimit, pasteClip, pasteFields, type PastePlan } from './clip';
import { fillCells, type Lang } from './fill';
import { shownText } from './cellstyle';

const CLEAR_VISIT_ALL = 5000;

/** Clears the contents of the selection: records lose their value; those left without value, style
 *  and note go. Large selections visit only the records stored inside them. One step. */
export function clearSel(): void {
  const q = nsel(), sh = sheet();
  const n = (q.r2 - q.r1 + 1) * (q.c2 - q.c1 + 1);
  const keys: [number, number][] = [];
  if (n <= CLEAR_VISIT_ALL) {
    for (let r = q.r1; r <= q.r2; r++) for (let c = q.c1; c <= q.c2; c++) if (sh.cells[r + ',' + c]) keys.push([r, c]);
  } else {
    for (const k in sh.cells) {
      const p = k.indexOf(',');
      const r = +k.slice(0, p), c = +k.slice(p + 1);
      if (r >= q.r1 && r <= q.r2 && c >= q.c1 && c <= q.c2) keys.push([r, c]);
    }
  }
  const todo = keys.filter(([r, c]) => sh.cells[r + ',' + c].v !== '');
  if (!todo.length) return;
  step();
  for (const [r, c] of todo) {
    const cell = sh.cells[r + ',' + c];
    putCell(r, c, cell.s || cell.n ? { ...cell, v: '' } : null);
  }
  sheetChanged();
}

/** Text shown in cell (r, c) of the current sheet. */
function shownAt(r: number, c: number): string {
  const s = si(), cell = sheet().cells[r + ',' + c];
  return shownText(cell, cell && cell.v !== '' ? calc().cellVal(s, r, c) : null, false);
}

/** Copies the selection into the internal clipboard and answers the plain text for the system
 *  clipboard; a cut also removes the copied records (one step). A cut larger than what a copy
 *  holds is refused, so nothing is removed that was not copied: null. */
export function copySel(cut = false): string | null {
  const q = nsel();
  if (cut && overCopyLimit(q)) {
    toast('Pilihan terlalu besar untuk dipotong. Potong paling banyak 5.000 baris × 200 kolom sekaligus.', 4500);
    return null;
  }
  const s = si();
  SG.clip = copyRange(sheet(), s, q, (r, c) => calc().cellVal(s, r, c), shownAt);
  SG.marquee = { s, q: { ...q } };
  if (cut) {
    const sh = sheet();
    const keys: [number, number][] = [];
    for (let r = q.r1; r <= q.r2; r++) for (let c = q.c1; c <= q.c2; c++) if (sh.cells[r + ',' + c]) keys.push([r, c]);
    if (keys.length) {
      step();
      for (const [r, c] of keys) putCell(r, c, null);
      sheetChanged();
    } else renderSel();
  } else renderSel();
  return SG.clip.text;
}

/** Copy or cut for the toolbar, the menus and the clipboard events: the text goes to `put`, and a toast
 *  says what happened (`quiet`: no toast for a plain cut event). */
export function copyCmd(cut: boolean, put: (text: string) => void, quiet = false): void {
  const over = overCopyLimit(nsel());
  const text = copySel(cut);
  if (text === null) return;
  put(text);
  if (over) toast('Hanya 5.000 baris × 200 kolom pertama yang disalin', 4000);
  else if (!quiet) toast(cut ? 'Dipotong' : 'Disalin');
}

/** Applies a paste plan: one step, the records written, the selection over the pasted area. */
function applyPlan(plan: PastePlan): void {
  const sh = sheet();
  const changes = [...plan.writes].filter(([k, cell]) => {
    const old = sh.cells[k];
    return cell === null ? !!old : !old || JSON.stringify(old) !== JSON.stringify(cell);
  });
  if (changes.length) {
    step();
    for (const [k, cell] of changes) {
      const p = k.indexOf(',');
      putCell(+k.slice(0, p), +k.slice(p + 1), cell);
    }
  }
  SG.ar = plan.active[0]; SG.ac = plan.active[1];
  SG.sel = { ...plan.area };
  if (changes.length) sheetChanged(); else renderSel();
}

/**
 * Pastes at the selection (`pasteAt`). With no text, or text equal to the internal clipboard's, the
 * internal clipboard is pasted (tiled, formulas moved; `values` pastes values only); other text
 * (tab-separated lines, or `fields` already read from an HTML table) is placed from the active cell.
 * False when there was nothing to paste.
 */
export function pasteAt(text: string | null, values = false, fields?: string[][]): boolean {
  const clip = SG.clip;
  if (!fields && clip && (text === null || normText(text) === clip.text)) {
    applyPlan(pasteClip(sheet(), clip, nsel(), values));
    return true;
  }
  if (text === null && !fields) return false;
  const rows = fields ?? normText(text!).split('\n').map((l) => l.split('\t'));
  applyPlan(pasteFields(sheet(), rows, SG.ar, SG.ac));
  return true;
}

/** "Tempel" and "Tempel nilai saja" of the toolbar and menus: the internal clipboard only. */
export function pasteCmd(values: boolean): void {
  if (!SG.clip) { toast(values ? 'Salin sel dulu' : 'Salin sel dulu, atau tekan Ctrl+V'); return; }
  pasteAt(null, values);
}

/** Fills `tgt` from `src` (`doFill`); a missing target or one equal to the source only restores the selection. */
export function doFill(src: Sel, tgt: Sel | null): void {
  const s = norm(src);
  if (!tgt) { SG.sel = { ...src }; renderSel(); return; }
  const t = norm(tgt);
  if (t.r1 === s.r1 && t.r2 === s.r2 && t.c1 === s.c1 && t.c2 === s.c2) { SG.sel = { ...src }; renderSel(); return; }
  const sh = sheet();
  const writes = fillCells(sh, [s.r1, s.c1, s.r2, s.c2] as Quad, [t.r1, t.c1, t.r2, t.c2] as Quad, UI.lang() as Lang);
  step();
  for (const [k, cell] of writes) {
    const p = k.indexOf(',');
    const r = +k.slice(0, p), c = +k.slice(p + 1);
    if (r >= sh.rows || c >= sh.cols) continue;
    if (cell === null && !sh.cells[k]) continue;
    putCell(r, c, cell);
  }
  SG.sel = { ...t };
  if (!(SG.ar >= t.r1 && SG.ar <= t.r2 && SG.ac >= t.c1 && SG.ac <= t.c2)) { SG.ar = t.r1; SG.ac = t.c1; }
  sheetChanged();
}

/** Ctrl+D: the selection's first row filled down over the whole selection. */
export function fillDown(): void {
  const q = nsel();
  if (q.r2 <= q.r1) return;
  doFill({ r1: q.r1, c1: q.c1, r2: q.r1, c2: q.c2 }, q);
}

const pad = (n: number) => String(n).padStart(2, '0');

/** Ctrl+; stores today's date with the date format; Ctrl+Shift+; the time of day as if "HH:MM" were
 *  typed (a time, with the time format when the cell has none). One step each. */
export function stamp(time: boolean): void {
  const r = SG.ar, c = SG.ac;
  if (time) {
    const d = new Date();
    setCell(r, c, pad(d.getHours()) + ':' + pad(d.getMinutes()));
    return;
  }
  const cell = sheet().cells[r + ',' + c];
  const v = String(todaySerial());
  if (cell?.v === v && cell.s?.nf === 'date') return;
  step();
  putCell(r, c, { ...(cell ?? {}), v, s: { ...cell?.s, nf: 'date' } });
  sheetChanged();
}

/** The edit text of the active cell (formula bar, edit mode). */
export const activeEditText = (): string => editTxt(sheet().cells[SG.ar + ',' + SG.ac]);
