// Note templates: five built in and up to thirty of the user's own (kept in the notes settings as
// `tpl`), the dialog that makes a note from one, and saving a note as a template.
import { lang } from '../core/i18n';
import { isObj } from '../core/guards';
import { dialog, h, toast, userText } from '../core/ui';
import { NCFG, nCfgSave } from './store';
import { isColor, newNoteId, noteClean, type NColor, type Note } from './model';
import { DATE_LOCALE } from './rem';
import { nNew } from './actions';

export interface Tpl { k: string; name: string; desc: string; title: string; color: NColor; html: string }

export const TPL_MAX = 30;
export const TPL_BODY_MAX = 400000;
export const MSG_TPL_FULL = 'Maksimal 30 templat. Hapus salah satu dulu.';
export const MSG_TPL_BIG = 'Catatan terlalu besar untuk dijadikan templat (kurangi gambar)';
export const MSG_TPL_NONAME = 'Nama templat belum diisi';

const b = (label: string) => `<p><b>${label}</b> </p>`;
const h3 = (t: string) => `<h3>${t}</h3>`;
const chk = (...items: string[]) => `<ul class="chk">${items.map((i) => `<li>${i || '<br>'}</li>`).join('')}</ul>`;

/** The built-in templates; "today" is written long in the interface language. */
export function builtIn(now = Date.now()): Tpl[] {
  let today: string;
  try {
    today = new Date(now).toLocaleDateString(DATE_LOCALE[lang()] ?? 'id-ID', { weekday: 'long', day: 'numeric', month: 'long', year: 'numeric' });
  } catch { today = new Date(now).toDateString(); }
  const t = (k: string, name: string, desc: string, title: string, color: NColor, html: string): Tpl => ({ k, name, desc, title, color, html });
  return [
    t('notulen', 'Notulen rapat', 'Agenda, pembahasan, keputusan, tindak lanjut', 'Notulen rapat', 'blue',
      `<p><b>Tanggal:</b> ${today}</p>` + b('Tempat:') + b('Pimpinan rapat:') + b('Peserta:')
      + h3('Agenda') + '<ol><li><br></li></ol>' + h3('Pembahasan') + '<p><br></p>' + h3('Keputusan') + '<ul><li><br></li></ul>'
      + h3('Tindak lanjut') + chk('Tugas · penanggung jawab · tenggat')),
    t('jurnal', 'Jurnal mengajar harian', 'Kelas, materi, kehadiran, catatan', 'Jurnal mengajar · ' + today, 'green',
      b('Kelas:') + b('Mata pelajaran:') + b('Jam ke:') + h3('Materi') + '<p><br></p>' + h3('Kegiatan pembelajaran')
      + '<ul><li>Pendahuluan: </li><li>Inti: </li><li>Penutup: </li></ul>' + h3('Siswa tidak hadir') + '<p>Sakit: · Izin: · Alpa: </p>'
      + h3('Catatan &amp; kendala') + '<p><br></p>' + h3('Tindak lanjut') + chk('')),
    t('belanja', 'Daftar belanja', 'Daftar centang kebutuhan', 'Daftar belanja', 'yellow', chk('Beras', 'Minyak goreng', 'Telur', 'Gula', '')),
    t('kegiatan', 'Rencana kegiatan', 'Tujuan, waktu, persiapan, anggaran', 'Rencana kegiatan', 'orange',
      b('Nama kegiatan:') + b('Tujuan:') + b('Waktu &amp; tempat:') + b('Penanggung jawab:') + h3('Persiapan')
      + chk('Undangan', 'Konsumsi', 'Perlengkapan', 'Dokumentasi') + h3('Perkiraan anggaran') + '<ul><li>…: Rp </li></ul>' + h3('Catatan') + '<p><br></p>'),
    t('mingguan', 'Daftar tugas mingguan', 'Senin sampai Jumat', 'Tugas minggu ini', 'purple',
      ['Senin', 'Selasa', 'Rabu', 'Kamis', 'Jumat'].map((d) => h3(d) + chk('')).join('')),
  ];
}

/** The user's templates from the settings: objects with a text body and a key, at most 30. */
export function userTemplates(): Tpl[] {
  const out: Tpl[] = [];
  for (const x of Array.isArray(NCFG.tpl) ? NCFG.tpl : []) {
    if (!isObj(x) || typeof x.html !== 'string' || typeof x.k !== 'string' || !x.k) continue;
    out.push({
      k: x.k, name: String(x.name ?? '').slice(0, 60), desc: String(x.desc ?? '').slice(0, 80), title: String(x.title ?? ''),
      color: isColor(x.color) ? x.color : 'yellow', html: noteClean(x.html),
    });
    if (out.length === TPL_MAX) break;
  }
  return out;
}

function tplButton(t: Tpl, user: boolean, pick: (t: Tpl) => void, remove: (t: Tpl) => void): HTMLElement {
  const main = h('button', { type: 'button', class: 'ntpl nc-' + t.color, 'data-k': t.k, onclick: () => pick(t) },
    user ? userText(t.name, 'b') : h('b', null, t.name), user ? (t.desc ? userText(t.desc) : null) : h('span', null, t.desc));
  if (!user) return main;
  return h('div', { class: 'ntplw' }, main,
    h('button', { type: 'button', class: 'ntplx', title: 'Hapus templat', 'aria-label': 'Hapus templat', onclick: () => remove(t) }, '×'));
}

/** "Buat dari templat": picking one makes a new note from it. */
export async function nTplDlg(): Promise<void> {
  let close: ((r: string | null) => void) | null = null;
  const mine = h('div', { class: 'ntpls', id: 'nTplMine' });
  const pick = (t: Tpl) => {
    close?.(null);
    nNew({ title: t.title, html: t.html, color: t.color });
  };
  const remove = (t: Tpl) => {
    NCFG.tpl = userTemplates().filter((x) => x.k !== t.k);
    void nCfgSave();
    drawMine();
    toast(h('span', null, 'Templat “', userText(t.name), '” dihapus'), 2200);
  };
  const drawMine = () => {
    const list = userTemplates();
    mine.replaceChildren(...(list.length ? list.map((t) => tplButton(t, true, pick, remove))
      : [h('p', { class: 'nnone' }, 'Belum ada. Buka catatan yang ingin dijadikan templat, lalu pilih ⋯ → Simpan sebagai templat.')]));
  };
  drawMine();
  const builtin = h('div', { class: 'ntpls' }, builtIn().map((t) => tplButton(t, false, pick, remove)));
  await dialog({
    title: 'Buat dari templat', wide: true, ok: null,
    body: [h('h4', { class: 'nlh' }, 'Templat saya'), mine, h('h4', { class: 'nlh' }, 'Templat bawaan'), builtin],
    onOpen: (_dlg, c) => { close = c; },
  });
}

/** "Simpan sebagai templat…" for the note `n`. */
export async function nSaveTpl(n: Note): Promise<void> {
  const list = userTemplates();
  if (list.length >= TPL_MAX) { toast(MSG_TPL_FULL, 3500); return; }
  if (n.html.length > TPL_BODY_MAX) { toast(MSG_TPL_BIG, 4000); return; }
  const name = h('input', { type: 'text', class: 'ntn', maxlength: '60', value: n.title.slice(0, 60), placeholder: 'mis. Daftar belanja bulanan' });
  const desc = h('input', { type: 'text', class: 'ntd', maxlength: '80', placeholder: 'mis. Kebutuhan dapur tiap bulan' });
  const res = await dialog({
    title: 'Simpan sebagai templat', ok: 'Simpan',
    body: [h('label', { class: 'nfld' }, h('span', null, 'Nama templat'), name), h('label', { class: 'nfld' }, h('span', null, 'Keterangan (boleh kosong)'), desc),
      h('p', { class: 'nhintp' }, 'Judul, isi, dan warna catatan ini akan dipakai setiap kali Anda membuat catatan dari templat ini.')],
  });
  if (!res) return;
  const nm = name.value.trim().slice(0, 60);
  if (!nm) { toast(MSG_TPL_NONAME, 3000); return; }
  const same = list.findIndex((t) => t.name.toLocaleLowerCase() === nm.toLocaleLowerCase());
  const tpl: Tpl = { k: same >= 0 ? list[same].k : 'u' + newNoteId(), name: nm, desc: desc.value.trim().slice(0, 80), title: n.title, color: n.color, html: noteClean(n.html) };
  if (same >= 0) list[same] = tpl; else list.push(tpl);
  NCFG.tpl = list;
  await nCfgSave();
  toast(h('span', null, same >= 0 ? 'Templat “' : 'Disimpan sebagai templat “', userText(nm), same >= 0 ? '” diperbarui' : '”'), 2600);
}
