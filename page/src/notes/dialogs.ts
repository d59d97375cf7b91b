// The reminder dialog and the label dialog of a note.
import { SHELL } from '../core/inv';
import { lang } from '../core/i18n';
import { dialog, h, toast, userText } from '../core/ui';
import { notePut } from './store';
import { nLabelCounts } from './nv';
import { LABELS_MAX, LABEL_MAX, labelsFrom, type Note } from './model';
import { TRC_REM } from './i18n';
import { DATE_LOCALE, NREP, dateField, fmtWhen, quickTime, remFromFields, timeField, type RepKey } from './rem';

export const NO_DATE = 'Tanggal belum diisi';
export const PAST = 'Waktu pengingat sudah lewat. Pilih waktu yang akan datang.';
export const HINT_SHELL = 'Saat waktunya tiba, alarm berbunyi dan notifikasi muncul. Tulima harus sedang berjalan (boleh di tray).';
export const HINT_BROWSER = 'Di versi browser, pengingat hanya berbunyi selama halaman ini terbuka.';

const QUICK: [string, string][] = [['1h', '1 jam lagi'], ['ev', 'Nanti malam 19.00'], ['tm', 'Besok 08.00'], ['mon', 'Senin 08.00']];

const field = (label: string, input: HTMLElement, trc?: string) => h('label', { class: 'nfld', 'data-trc': trc ?? null }, h('span', null, label), input);

/** "Atur pengingat": sets, changes or removes a note's reminder, then puts the note at once. */
export async function nRemDlg(n: Note, after: () => void): Promise<void> {
  const pending = !!n.rem && !n.rem.done;
  const start = pending ? new Date(n.rem!.base) : quickTime('1h', Date.now());
  const date = h('input', { type: 'date', class: 'nrd', value: dateField(start) });
  const time = h('input', { type: 'time', class: 'nrt', value: timeField(start) });
  const rep = h('select', { class: 'nrr' }, ...NREP.map(([k, name]) => h('option', { value: k, selected: (pending ? n.rem!.rep : 'none') === k }, name)));
  const quick = h('div', { class: 'nrq' }, ...QUICK.map(([k, label]) => h('button', {
    type: 'button', class: 'btn', 'data-q': k,
    onclick: () => { const d = quickTime(k, Date.now()); date.value = dateField(d); time.value = timeField(d); },
  }, label)));
  let made = 'nodate' as ReturnType<typeof remFromFields>;
  const res = await dialog({
    title: 'Atur pengingat',
    body: [quick, h('div', { class: 'nrow' }, field('Tanggal', date), field('Jam', time)), field('Ulangi', rep, TRC_REM),
      h('p', { class: 'nhintp' }, SHELL ? HINT_SHELL : HINT_BROWSER)],
    ok: 'Simpan',
    extra: pending ? { label: 'Hapus pengingat', danger: true } : null,
    // A date missing or a time past keeps the dialog open with what was typed.
    check: () => {
      made = remFromFields(date.value, time.value, rep.value as RepKey, Date.now());
      return made === 'nodate' ? NO_DATE : made === 'past' ? PAST : null;
    },
  });
  if (!res) return;
  if (res.r === 'extra') n.rem = null;
  else if (typeof made === 'object') {
    n.rem = made;
    toast('Pengingat: ' + fmtWhen(made.at, Date.now(), lang()), 2500);
  } else return;
  n.upd = Date.now();
  await notePut(n);
  after();
}

/** "Label": the existing labels as check boxes and a field for new ones (commas between). */
export async function nLabelDlg(n: Note): Promise<string[] | null> {
  const known = nLabelCounts(DATE_LOCALE[lang()] ?? 'id-ID').map(([l]) => l);
  for (const l of n.labels) if (!known.includes(l)) known.push(l);
  const boxes = known.map((l) => {
    const cb = h('input', { type: 'checkbox', value: l, checked: n.labels.includes(l) });
    return { l, cb, row: h('label', { class: 'nlrow' }, cb, userText(l)) };
  });
  const add = h('input', { type: 'text', class: 'nlnew', maxlength: String(LABEL_MAX), placeholder: 'Label baru, misalnya Sekolah', 'aria-label': 'Label baru, misalnya Sekolah' });
  const res = await dialog({ title: 'Label', body: [h('div', { class: 'nllist' }, boxes.map((b) => b.row)), add], ok: 'Simpan' });
  if (!res) return null;
  const chosen = boxes.filter((b) => b.cb.checked).map((b) => b.l);
  return labelsFrom([...chosen, ...add.value.split(',')]).slice(0, LABELS_MAX);
}
