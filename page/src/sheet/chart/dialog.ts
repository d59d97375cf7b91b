// The chart dialog: the settings of a new chart (from the selection) or of a chart picture, a live
// preview, and the places the chart can go.
import './chart.css';
import { dialog, h, toast } from '../../core/ui';
import { UI } from '../../core/hooks';
import { S } from '../../core/state';
import { clone } from '../../core/util';
import type { ChartSettings, Picture } from '../engine';
import { book, hasBook, nsel, si } from '../editor';
import { NEW_COLS, NEW_ROWS, type ChartData } from './data';
import { dataOf } from './source';
import { CHART_TYPES, chartType, colorOf, type ChartType } from './svg';
import { drawingOf, pngOf, svgURL } from './png';
import { TRC } from './i18n';
import { canTake, downloadPNG, insertInto, insertOnSheet, roomOnSheet, updateOnSheet } from './insert';

export const NO_DATA = 'Pilih rentang berisi angka dulu (boleh dengan judul kolom)';

const TYPE_NAMES: Record<ChartType, string> = {
  bar: 'Batang', sbar: 'Kolom bertumpuk', hbar: 'Batang mendatar bertumpuk', line: 'Garis', area: 'Area',
  pie: 'Lingkaran', radar: 'Radar (jaring laba-laba)',
};
/** The series-name fields shown at most. */
const NAME_FIELDS = 12;

/** The settings of a new chart from the selection (its first 200 rows and 50 columns). */
function fromSelection(): ChartSettings {
  const q = nsel();
  return {
    R: { si: si(), r1: q.r1, c1: q.c1, r2: Math.min(q.r2, q.r1 + NEW_ROWS - 1), c2: Math.min(q.c2, q.c1 + NEW_COLS - 1) },
    type: 'bar', title: '', xt: '', yt: '',
  };
}

const select = (opts: [string, string][], value: string): HTMLSelectElement =>
  h('select', null, ...opts.map(([v, label]) => h('option', { value: v, selected: v === value }, label)));
const field = (label: string, control: HTMLElement, cls = ''): HTMLElement =>
  h('label', { class: 'chf ' + cls }, h('span', null, label), control);

/** Opens the dialog for a chart picture, or for the selection when there is none. */
export async function chartDialog(pic?: Picture): Promise<void> {
  if (!hasBook()) return;
  const wb = book();
  const edit = pic?.ch ? pic : null;
  const st: ChartSettings = edit ? clone(edit.ch!) : fromSelection();
  let data: ChartData | null = dataOf(wb, st, !edit);
  if (!data) { toast(NO_DATA, 4000); return; }
  st.by = data.by;
  st.type = chartType(st.type);
  // Automatic names of the current orientation, for the name fields and their overrides.
  let auto: string[] = [];
  const rebuild = () => {
    const plain = { ...st, sn: undefined };
    auto = dataOf(wb, plain, !edit)?.series.map((s) => s.name) ?? [];
    data = dataOf(wb, st, !edit);
  };
  rebuild();

  const type = select(CHART_TYPES.map((t) => [t, TYPE_NAMES[t]]), st.type);
  const by = select([['col', 'Kolom'], ['row', 'Baris']], st.by ?? 'col');
  const title = h('input', { type: 'text', maxlength: '200', placeholder: 'Judul grafik', value: st.title ?? '' });
  const xt = h('input', { type: 'text', maxlength: '80', placeholder: 'mis. Bulan', value: st.xt ?? '' });
  const yt = h('input', { type: 'text', maxlength: '80', placeholder: 'mis. Jumlah (Rp)', value: st.yt ?? '' });
  const xtF = field('Nama kategori (sumbu mendatar)', xt, 'ax');
  const ytF = field('Nama nilai (sumbu tegak)', yt, 'ax');
  const names = h('div', { class: 'chn' });
  const namesF = h('div', { class: 'chf wide' }, h('span', null, 'Nama seri (keterangan warna)'), names);
  const preview = h('div', { class: 'chp' });

  const drawNames = () => {
    names.replaceChildren(...auto.slice(0, NAME_FIELDS).map((a, i) => {
      const own = st.sn?.[i];
      const inp = h('input', { type: 'text', maxlength: '80', value: typeof own === 'string' && own ? own : a, style: `border-left:4px solid ${colorOf(i)}` });
      inp.addEventListener('input', () => {
        const v = inp.value.trim();
        const sn = [...(st.sn ?? [])];
        while (sn.length < auto.length) sn.push(null);
        sn[i] = v && v !== a ? inp.value.slice(0, 80) : null;
        st.sn = sn.some((x) => x) ? sn.slice(0, 50) : undefined;
        redraw();
      });
      return inp;
    }));
  };
  const redraw = () => {
    rebuild();
    const t = chartType(st.type), hb = t === 'hbar';
    xtF.hidden = ytF.hidden = t === 'pie' || t === 'radar';
    xtF.firstElementChild!.textContent = hb ? 'Nama kategori (sumbu tegak)' : 'Nama kategori (sumbu mendatar)';
    ytF.firstElementChild!.textContent = hb ? 'Nama nilai (sumbu mendatar)' : 'Nama nilai (sumbu tegak)';
    namesF.hidden = t === 'pie' || !auto.length;
    preview.replaceChildren(data
      ? h('img', { src: svgURL(drawingOf(st, data)), alt: '', class: 'chimg' })
      : h('p', { class: 'chnone' }, 'Tidak ada angka untuk digambar'));
  };
  type.addEventListener('change', () => { st.type = chartType(type.value); redraw(); });
  by.addEventListener('change', () => { st.by = by.value === 'row' ? 'row' : 'col'; st.sn = undefined; rebuild(); drawNames(); redraw(); });
  title.addEventListener('input', () => { st.title = title.value.slice(0, 200); redraw(); });
  xt.addEventListener('input', () => { st.xt = xt.value.slice(0, 80); redraw(); });
  yt.addEventListener('input', () => { st.yt = yt.value.slice(0, 80); redraw(); });
  drawNames();
  redraw();

  const onSheet = S.app === 'sheet';
  const acts = h('div', { class: 'cha' },
    edit ? h('button', { type: 'button', class: 'btn primary', 'data-r': 'upd' }, 'Perbarui grafik') : null,
    !edit && onSheet ? h('button', { type: 'button', class: 'btn primary', 'data-r': 'ins' }, 'Sisipkan ke lembar kerja') : null,
    canTake('deck') ? h('button', { type: 'button', class: 'btn', 'data-r': 'deck' }, 'Sisipkan ke slide') : null,
    canTake('doc') ? h('button', { type: 'button', class: 'btn', 'data-r': 'doc' }, 'Sisipkan ke dokumen') : null,
    UI.saveFile ? h('button', { type: 'button', class: 'btn', 'data-r': 'png' }, 'Unduh PNG') : null,
  );
  const body = h('div', { class: 'chd', 'data-trc': TRC },
    h('div', { class: 'chfs' },
      field('Jenis', type), field('Data per', by), field('Judul', title, 'wide'), xtF, ytF, namesF),
    preview, acts);

  const res = await dialog({ title: edit ? 'Ubah grafik' : 'Grafik', body, ok: null, cancel: 'Tutup', wide: true });
  const d = data as ChartData | null;
  if (!res || !d) return;
  // A sheet insert refused at the limit draws nothing.
  if (res.r === 'ins' && !roomOnSheet()) return;
  let src: string;
  try { src = await pngOf(drawingOf(st, d)); } catch (e) { console.error(e); toast('Grafik tidak bisa digambar', 4000); return; }
  // The workbook may have been closed or switched while the picture was drawn.
  if (res.r !== 'png' && res.r !== 'deck' && res.r !== 'doc' && (!hasBook() || book() !== wb)) return;
  if (res.r === 'ins') insertOnSheet(st, d, src);
  else if (res.r === 'upd' && edit) updateOnSheet(edit.id, st, d, src);
  else if (res.r === 'deck' || res.r === 'doc') insertInto(res.r, st.title || 'Grafik', src);
  else if (res.r === 'png') await downloadPNG(src);
}
