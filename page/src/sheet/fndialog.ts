// "Sisipkan fungsi": the catalogue of functions with their help texts (in the interface language) and
// examples, a search over what each entry shows, and the chosen function typed into the active cell.
import { dialog, h } from '../core/ui';
import { FNHELP } from './engine/functions/fnhelp';
import { GR } from './grid';
import { ED, focusGrid, onBoxInput, startEdit } from './editbox';

/** Entries whose shown text contains `q` (without regard to case); all for an empty search. */
export function matchEntries(texts: readonly string[], q: string): boolean[] {
  const n = q.trim().toLowerCase();
  return texts.map((t) => !n || t.toLowerCase().includes(n));
}

/** Opens the dialog. The chosen function goes in with its parenthesis: at the caret of a cell being
 *  edited (after "=" when the box is empty), else into the active cell as "=NAME(". */
export function insertFunction(): void {
  const box = GR.ui?.edit;
  const at = ED.cur && box ? [box.selectionStart, box.selectionEnd] as const : null;
  ED.hold = true;
  const search = h('input', { type: 'search', class: 'fnq', placeholder: 'Cari fungsi…', 'aria-label': 'Cari fungsi…' }) as HTMLInputElement;
  const items = FNHELP.map((f) => h('button', { type: 'button', class: 'fnit', 'data-r': 'fn:' + f.name },
    h('span', { class: 'fnl' }, h('b', { class: 'notr' }, f.name), h('span', { class: 'notr' }, ' — '), h('span', null, f.help)),
    h('code', { class: 'fnex notr' }, f.ex)));
  const list = h('div', { class: 'fnlist', role: 'list' }, ...items);
  search.addEventListener('input', () => {
    const shown = matchEntries(items.map((el) => el.textContent ?? ''), search.value);
    items.forEach((el, i) => { el.hidden = !shown[i]; });
  });
  void dialog({
    title: 'Sisipkan fungsi',
    body: [h('p', { class: 'fnhint' }, 'Gunakan koma atau titik koma sebagai pemisah argumen.'), search, list],
    ok: null,
    cancel: 'Tutup',
  }).then((res) => {
    ED.hold = false;
    const name = res?.r.startsWith('fn:') ? res.r.slice(3) : null;
    setTimeout(() => {
      if (ED.cur && box && at) {
        box.focus({ preventScroll: true });
        if (!name) return;
        box.setSelectionRange(at[0], at[1]);
        box.setRangeText((box.value.trim() === '' ? '=' : '') + name + '(', at[0], at[1], 'end');
        onBoxInput();
        return;
      }
      if (name) startEdit(true, '=' + name + '(');
      else focusGrid();
    }, 30);
  });
}
