// The deck's dialogs and pop-up choices: table, outline, transparency, line spacing, animation order,
// transition, footer; the layout, shape and animation menus.
import { dialog, h, menu, toast, userText, type Anchor, type MenuEntry } from '../core/ui';
import { curSlide, deck, deckChanged, selEl, step } from './editor';
import { ANIMS, LAYOUTS, TRANSITIONS, animName, elText, MAX_COLS, MAX_ROWS, type AnimKey, type El, type TransKey } from './model';
import { SHAPES, shapeName, shapePath } from './shapes';
import { animSeq, moveAnim, renumber } from './anim';
import { addShape, addTable, animate, needSel } from './commands';

const field = (label: string, input: HTMLElement) => h('label', { class: 'dfield' }, h('span', null, label), input);
const check = (label: string, on: boolean) => {
  const box = h('input', { type: 'checkbox' }) as HTMLInputElement;
  box.checked = on;
  return { box, row: h('label', { class: 'dcheck' }, box, h('span', null, label)) };
};
const num = (v: number, min: number, max: number, stepBy = 1) =>
  h('input', { type: 'number', value: String(v), min: String(min), max: String(max), step: String(stepBy) }) as HTMLInputElement;
const within = (v: string, def: number, lo: number, hi: number) => { const n = Number(v); return Number.isFinite(n) ? Math.min(hi, Math.max(lo, n)) : def; };

export async function tableDialog(): Promise<void> {
  const cols = num(3, 1, MAX_COLS), rows = num(4, 1, MAX_ROWS);
  const hdr = check('Baris pertama sebagai judul', true);
  const r = await dialog({ title: 'Sisipkan tabel', body: [field('Jumlah kolom', cols), field('Jumlah baris', rows), hdr.row], ok: 'Sisipkan' });
  if (!r) return;
  addTable(Math.round(within(cols.value, 3, 1, MAX_COLS)), Math.round(within(rows.value, 4, 1, MAX_ROWS)), hdr.box.checked);
}

export async function outlineDialog(): Promise<void> {
  const el = needSel();
  if (!el) return;
  const line = el.t === 'line';
  const color = h('input', { type: 'color', value: el.ln || '#1f2328' }) as HTMLInputElement;
  const width = num(el.lw ?? (line ? 3 : 2), 0.5, 30, 0.5);
  const kind = h('select', null, h('option', { value: '' }, 'Utuh'), h('option', { value: 'dash' }, 'Putus-putus'), h('option', { value: 'dot' }, 'Titik-titik')) as HTMLSelectElement;
  kind.value = el.ld ?? '';
  const ae = check('Kepala panah di ujung', !!el.ae), as = check('Kepala panah di pangkal', !!el.as);
  const r = await dialog({
    title: 'Garis tepi', ok: 'Terapkan',
    body: [field('Warna', color), field('Tebal (px)', width), field('Jenis', kind), line ? ae.row : null, line ? as.row : null],
    extra: line ? null : { label: 'Tanpa garis' },
  });
  if (!r || !selEl()) return;
  step();
  if (r.r === 'extra') { delete el.ln; delete el.lw; delete el.ld; }
  else {
    el.ln = color.value;
    el.lw = Math.round(within(width.value, 2, 0.5, 30) * 2) / 2;
    if (kind.value === 'dash' || kind.value === 'dot') el.ld = kind.value; else delete el.ld;
    if (line) { el.ae = ae.box.checked ? 1 : 0; el.as = as.box.checked ? 1 : 0; }
  }
  deckChanged();
}

export async function transparencyDialog(): Promise<void> {
  const el = needSel();
  if (!el) return;
  const start = Math.round((1 - (el.op ?? 1)) * 20) * 5;
  const range = h('input', { type: 'range', min: '0', max: '90', step: '5', value: String(start) }) as HTMLInputElement;
  const shown = h('span', { class: 'notr' }, start + '%');
  range.addEventListener('input', () => { shown.textContent = range.value + '%'; });
  const r = await dialog({ title: 'Transparansi', ok: 'Terapkan', body: [h('p', null, h('span', null, 'Transparansi:'), ' ', shown), range] });
  if (!r || !selEl()) return;
  step();
  const op = Math.round((1 - Number(range.value) / 100) * 100) / 100;
  if (op >= 1) delete el.op; else el.op = Math.max(0.05, op);
  deckChanged();
}

export const LINE_HEIGHTS = [1, 1.15, 1.25, 1.5, 2, 2.5];
const comma = (v: number) => String(v).replace('.', ',');

export async function lineSpacingDialog(set: (lh: number) => void): Promise<void> {
  const el = needSel();
  if (!el || (el.t !== 'text' && el.t !== 'shape')) return;
  const sel = h('select', null, ...LINE_HEIGHTS.map((v) => h('option', { value: String(v), class: 'notr' }, comma(v)))) as HTMLSelectElement;
  sel.value = String(el.lh ?? 1.25);
  const r = await dialog({ title: 'Spasi baris', ok: 'Terapkan', body: [field('Spasi baris', sel)] });
  if (r) set(Number(sel.value));
}

/** The name an element has in the animation list: user text stays untranslated. */
function nameNode(el: El): Node {
  const t = el.t === 'text' || el.t === 'shape' ? elText(el).slice(0, 40) : '';
  if (t) return userText(t);
  return h('span', null, el.t === 'img' ? 'Gambar' : el.t === 'line' ? 'Garis' : el.t === 'tbl' ? 'Tabel' : el.t === 'shape' ? shapeName(el.shape ?? 'rect') : 'Kotak teks');
}

export async function animOrderDialog(): Promise<void> {
  const s = curSlide();
  const list = h('div', { class: 'danims' });
  const draw = () => {
    const seq = animSeq(s);
    if (!seq.length) { list.replaceChildren(h('p', null, 'Belum ada animasi di slide ini. Pilih objek lalu klik tombol Animasi.')); return; }
    list.replaceChildren(...seq.map((el, i) => {
      const act = (label: string, fn: () => void, dis = false) => h('button', { type: 'button', class: 'btn sm', disabled: dis, onclick: () => { step(); fn(); renumber(s); deckChanged(); draw(); } }, label);
      return h('div', { class: 'darow' },
        h('span', { class: 'dan notr' }, String(i + 1) + '.'), h('span', { class: 'dname' }, nameNode(el), ' — ', h('span', null, animName(el.an!.t))),
        act('▲', () => moveAnim(s, el.id, -1), i === 0), act('▼', () => moveAnim(s, el.id, 1), i === seq.length - 1), act('Hapus', () => { delete el.an; }));
    }));
  };
  draw();
  await dialog({
    title: h('span', null, h('span', null, 'Urutan animasi'), ' ', h('span', { class: 'notr' }, `(slide ${deck().cur + 1})`)),
    body: [h('p', null, 'Objek muncul satu per satu setiap kali diklik saat tayangan, sesuai urutan ini.'), list],
    ok: 'Selesai', cancel: null, wide: true,
  });
}

export async function transitionDialog(): Promise<void> {
  const s = curSlide();
  const name = 'dtr' + Math.random().toString(36).slice(2, 6);
  const radios = TRANSITIONS.map(([k, label]) => {
    const r = h('input', { type: 'radio', name, value: k }) as HTMLInputElement;
    r.checked = (s.tr ?? '') === k;
    return { r, row: h('label', { class: 'dcheck' }, r, h('span', null, label)) };
  });
  const res = await dialog({
    title: 'Transisi slide', ok: 'Terapkan', extra: { label: 'Terapkan ke semua slide' },
    body: [h('p', null, h('span', null, 'Efek saat masuk ke slide'), ' ', h('span', { class: 'notr' }, String(deck().cur + 1))), h('div', { class: 'dradios' }, radios.map((x) => x.row))],
  });
  if (!res) return;
  const k = (radios.find((x) => x.r.checked)?.r.value ?? '') as TransKey | '';
  step();
  for (const t of res.r === 'extra' ? deck().slides : [curSlide()]) { if (k) t.tr = k; else delete t.tr; }
  deckChanged();
  toast(res.r === 'extra' ? 'Transisi diterapkan ke semua slide' : 'Transisi disimpan');
}

export async function footerDialog(): Promise<void> {
  const ft = deck().ft;
  const n = check('Nomor slide', !!ft?.num), d = check('Tanggal hari ini', !!ft?.date), skip = check('Jangan tampilkan di slide judul (slide 1)', ft ? !!ft.skip1 : true);
  const txt = h('input', { type: 'text', maxlength: '120', placeholder: 'mis. SMP Negeri 1 · Rapat Komite', value: ft?.txt ?? '' }) as HTMLInputElement;
  const r = await dialog({ title: 'Nomor slide & catatan kaki', ok: 'Terapkan ke semua', body: [n.row, d.row, field('Teks catatan kaki', txt), skip.row] });
  if (!r) return;
  step();
  const text = txt.value.trim().slice(0, 120);
  if (!n.box.checked && !d.box.checked && !text) delete deck().ft;
  else deck().ft = { num: n.box.checked ? 1 : 0, date: d.box.checked ? 1 : 0, txt: text, skip1: skip.box.checked ? 1 : 0 };
  deckChanged();
}

// ---- pop-up choices --------------------------------------------------------------------------------

/** The layouts as a menu; `pick` gets the chosen key. */
export function layoutMenu(at: Anchor, pick: (key: string) => void): void {
  menu(at, LAYOUTS.map(([k, name]) => ({ label: name, fn: () => pick(k) })), { left: true });
}

/** The shape palette: six columns of outline icons, the names as tooltips. */
export function shapeMenu(at: Anchor): void {
  const icon = (key: string) => {
    const s = document.createElementNS('http://www.w3.org/2000/svg', 'svg');
    s.setAttribute('viewBox', '-2 -2 28 24');
    s.setAttribute('class', 'dsic');
    const p = document.createElementNS('http://www.w3.org/2000/svg', 'path');
    p.setAttribute('d', shapePath(key, 24, 20));
    s.append(p);
    return s;
  };
  const m = menu(at, SHAPES.map((s) => ({ label: icon(s.key), fn: () => addShape(s.key) })), { left: true, cls: 'dshapes' });
  m?.querySelectorAll<HTMLElement>('.mi').forEach((b, i) => { b.title = SHAPES[i].name; b.setAttribute('aria-label', SHAPES[i].name); });
}

export function animMenuItems(): MenuEntry[] {
  const el = selEl();
  const cur = el?.an?.t;
  return [
    { label: 'Tanpa animasi', on: !cur, dis: !el, fn: () => animate(null) },
    ...ANIMS.map(([k, name]) => ({ label: name, on: cur === k, dis: !el, fn: () => animate(k as AnimKey) })),
    '-',
    { label: 'Urutan animasi…', fn: () => void animOrderDialog() },
  ];
}

export function animMenu(at: Anchor): void {
  if (!needSel()) return;
  menu(at, animMenuItems(), { left: true, ck: true });
}

