// Two table aids: "Format sebagai tabel" (banded colours, a header row and a filter) and "Hapus
// duplikat" (rows equal to an earlier one removed; the kept rows close up with their formulas).
import { dialog, h, toast } from '../core/ui';
import { persistSoon } from '../core/persist';
import { COLN, clearParseCache, placeRows, type Style } from './engine';
import { book, buildGrid, calc, putCell, sheet, si, step } from './editor';
import { selName } from './sel';
import { ED, commitEdit } from './editbox';
import { shownText } from './cellstyle';
import { withStyle } from './formats';
import { tableRange } from './filter';

/** Table styles: header colour, band colour. */
export const TABLE_STYLES: readonly (readonly [string, string])[] = [
  ['#4472c4', '#d9e1f2'], ['#70ad47', '#e2efda'], ['#ed7d31', '#fce4d6'],
  ['#5b5b5b', '#ededed'], ['#7030a0', '#e4dfec'], ['#c00000', '#f8d7d7'],
];

/** The style a cell of a formatted table takes: thin borders all round; the header filled with white
 *  bold text; the 1st, 3rd, 5th … rows after it banded, the others without fill (no white text). */
export function tableCellStyle(s: Style | undefined, row: number, style: readonly [string, string]): Style {
  const nu: Style = { ...s, bo: { t: 1, b: 1, l: 1, r: 1 } };
  delete nu.bd;
  if (row === 0) return { ...nu, bg: style[0], c: '#ffffff', b: 1 };
  if (row % 2 === 1) nu.bg = style[1]; else delete nu.bg;
  if (nu.c === '#ffffff') delete nu.c;
  return nu;
}

/** Rows of [r1, r2] to keep: the first of each key (the row's texts lower-cased, joined by U+0001). */
export function keptRows(r1: number, r2: number, key: (r: number) => string): number[] {
  const seen = new Set<string>();
  const out: number[] = [];
  for (let r = r1; r <= r2; r++) {
    const k = key(r);
    if (seen.has(k)) continue;
    seen.add(k);
    out.push(r);
  }
  return out;
}

const done = (): boolean => !ED.cur || commitEdit();

export async function formatAsTable(): Promise<void> {
  if (!done()) return;
  const q = tableRange();
  if (q.r1 === q.r2) { toast('Pilih tabel datanya dulu', 3000); return; }
  let chosen = -1;
  let close: ((r: string | null) => void) | null = null;
  const previews = TABLE_STYLES.map((st, i) => h('button', { type: 'button', class: 'tstyle', 'aria-label': `${i + 1}`, onclick: () => { chosen = i; close?.('ok'); } },
    ...[0, 1, 2, 3].flatMap((row) => [0, 1, 2].map(() => {
      const sp = h('span');
      sp.style.background = row === 0 ? st[0] : row % 2 === 1 ? st[1] : '#fff';
      return sp;
    }))));
  const res = await dialog({
    title: 'Format sebagai tabel', ok: null,
    body: [h('p', null, 'Rentang ', h('span', { class: 'notr' }, selName(q)), ', baris pertama jadi judul. Pilih gaya:'), h('div', { class: 'tstyles' }, ...previews)],
    onOpen: (_d, cl) => { close = cl; },
  });
  if (!res || chosen < 0) return;
  const sh = sheet(), style = TABLE_STYLES[chosen];
  step('meta');
  for (let r = q.r1; r <= q.r2; r++) {
    for (let c = q.c1; c <= q.c2; c++) {
      const cell = sh.cells[r + ',' + c];
      putCell(r, c, withStyle(cell, tableCellStyle(cell?.s, r - q.r1, style)));
    }
  }
  sh.af = { r: q.r1, c1: q.c1, c2: q.c2, crit: {} };
  calc().recalc();
  buildGrid();
  persistSoon();
  toast('Tabel diformat dan filter diaktifkan');
}

export async function removeDuplicates(): Promise<void> {
  if (!done()) return;
  const q = tableRange();
  if (q.r1 === q.r2) { toast('Pilih tabel datanya dulu', 3000); return; }
  const head = h('input', { type: 'checkbox', checked: true }) as HTMLInputElement;
  const res = await dialog({
    title: 'Hapus duplikat', ok: 'Hapus duplikat',
    body: [h('p', null, `Baris yang isinya sama persis di kolom ${COLN(q.c1)}–${COLN(q.c2)} akan dihapus; yang pertama disimpan.`),
      h('label', { class: 'chk' }, head, 'Baris pertama adalah judul')],
  });
  if (!res || res.r !== 'ok') return;
  const sh = sheet(), s = si();
  const r1 = head.checked ? q.r1 + 1 : q.r1;
  if (r1 > q.r2) { toast('Tidak ada duplikat'); return; }
  const key = (r: number) => {
    const parts: string[] = [];
    for (let c = q.c1; c <= q.c2; c++) {
      const cell = sh.cells[r + ',' + c];
      parts.push(cell && cell.v !== '' ? shownText(cell, calc().cellVal(s, r, c), false).toLowerCase() : '');
    }
    return parts.join('\u0001');
  };
  const kept = keptRows(r1, q.r2, key);
  const removed = q.r2 - r1 + 1 - kept.length;
  if (!removed) { toast('Tidak ada duplikat'); return; }
  step('book');
  placeRows(calc(), book(), s, r1, q.r2, q.c1, q.c2, kept);
  clearParseCache();
  calc().recalc();
  buildGrid();
  persistSoon();
  toast(`${removed} baris duplikat dihapus, ${kept.length} tersisa`, 3500);
}
