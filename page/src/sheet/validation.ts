// Dropdown lists: the dialog that sets or removes the list of the selection, the ▾ button beside an
// active cell that has a list, and its menu (also Alt+↓). Typed values are tested by the edit box.
import { dialog, h, menu, toast } from '../core/ui';
import { DV_MAX, type DvList } from './engine';
import { SG, hasBook, nsel, setCell, sheet, step, sheetChanged } from './editor';
import { GR, rectOf } from './grid';
import { SELHOOKS, selName } from './sel';
import { ED, focusGrid, listAt } from './editbox';

const ITEMS_MAX = 500, ITEM_MAX = 200;

/** The distinct trimmed non-empty lines of a text, in their first order, at most 500. */
export function listItems(text: string): string[] {
  const out: string[] = [];
  const seen = new Set<string>();
  for (const line of text.split('\n')) {
    const t = line.trim().slice(0, ITEM_MAX);
    if (!t || seen.has(t)) continue;
    seen.add(t);
    out.push(t);
    if (out.length >= ITEMS_MAX) break;
  }
  return out;
}

const meets = (d: DvList, q: { r1: number; c1: number; r2: number; c2: number }): boolean =>
  !(d.r[2] < q.r1 || d.r[0] > q.r2 || d.r[3] < q.c1 || d.r[1] > q.c2);

/** "Daftar pilihan (dropdown)…": sets the list of the selection, or removes it. One step. */
export async function dvDialog(): Promise<void> {
  const q = nsel(), sh = sheet();
  const cur = listAt(SG.ar, SG.ac);
  const ta = h('textarea', { rows: 7, class: 'notr', placeholder: 'Lunas\nBelum lunas\nCicil' }) as HTMLTextAreaElement;
  ta.value = cur ? cur.join('\n') : '';
  const res = await dialog({
    title: 'Daftar pilihan (dropdown)', ok: 'Simpan',
    body: [h('p', null, 'Sel ', h('span', { class: 'notr' }, selName(q)), ' hanya bisa diisi dengan pilihan di bawah. Tulis satu pilihan per baris.'), ta],
    extra: cur ? { label: 'Hapus daftar', danger: true } : null,
    onOpen: () => ta.focus(),
  });
  if (!res) return;
  const drop = res.r === 'extra';
  const items = drop ? [] : listItems(ta.value);
  step('meta');
  const own = sh.dv.find((d) => SG.ar >= d.r[0] && SG.ar <= d.r[2] && SG.ac >= d.r[1] && SG.ac <= d.r[3]);
  sh.dv = sh.dv.filter((d) => d !== own && !meets(d, q));
  if (items.length && sh.dv.length < DV_MAX) sh.dv = [...sh.dv, { r: [q.r1, q.c1, q.r2, q.c2], l: items }];
  sheetChanged();
  toast(drop ? 'Daftar pilihan dihapus' : 'Daftar pilihan disimpan');
}

/** The items of the active cell's list and "(Kosongkan)"; choosing stores through `setCell`. */
export function openDropdown(anchor?: HTMLElement): boolean {
  const list = listAt(SG.ar, SG.ac);
  if (!list) return false;
  const r = SG.ar, c = SG.ac;
  const at = anchor ?? GR.ui?.layer.querySelector<HTMLElement>('.gdd') ?? GR.ui!.box;
  menu(at, [
    ...list.map((it) => ({ label: it, notr: true, fn: () => { setCell(r, c, it); focusGrid(); } })),
    '-' as const,
    { label: '(Kosongkan)', fn: () => { setCell(r, c, ''); focusGrid(); } },
  ], { left: true });
  return true;
}

let btn: HTMLButtonElement | null = null;

/** The ▾ button at the right edge of an active cell that has a list. */
function placeButton(): void {
  const ui = GR.ui;
  if (!ui || !hasBook()) return;
  const list = !ED.cur && sheet().dv.length ? listAt(SG.ar, SG.ac) : null;
  if (!list) { if (btn) btn.hidden = true; return; }
  if (!btn) {
    const b = h('button', { type: 'button', class: 'gdd', title: 'Daftar pilihan', 'aria-label': 'Daftar pilihan' }, '▾') as HTMLButtonElement;
    b.addEventListener('pointerdown', (e) => { e.stopPropagation(); e.preventDefault(); });
    b.addEventListener('click', (e) => { e.stopPropagation(); openDropdown(b); });
    btn = b;
  }
  if (!btn.isConnected) ui.layer.appendChild(btn);
  const rc = rectOf(SG.ar, SG.ac, SG.ar, SG.ac);
  if (!rc) { btn.hidden = true; return; }
  btn.hidden = false;
  btn.style.left = rc.x + rc.w + 1 + 'px';
  btn.style.top = rc.y + Math.max(0, rc.h - 20) + 'px';
}
SELHOOKS.push(placeButton);
