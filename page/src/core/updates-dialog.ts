// "Pengaturan pembaruan": versions and the last check, check now, roll back, what's new, and the
// choices of mode, schedule and channel.
import { inv } from './inv';
import { h, userText } from './ui/dom';
import { dialog } from './ui/dialog';
import { toast } from './ui/toast';
import { TIME_RE, type UpdMode, type UpdWhen } from './updates-settings';
import { TRC } from './i18n/rows-updates';
import { Tulima, check, reload, saveSettings, schedule } from './updates';

export const SAVED = 'Pengaturan pembaruan disimpan';
export const ROLLING_BACK = 'Kembali ke versi sebelumnya…';

const MODES: Array<[UpdMode, string, string]> = [
  ['auto', 'Otomatis di latar belakang', 'Unduh & pasang sendiri, aktif saat Tulima dibuka berikutnya. Tidak mengganggu pekerjaan.'],
  ['ask', 'Tanya saya dulu', 'Muncul pemberitahuan saat ada versi baru, setelah Anda selesai mengetik.'],
  ['manual', 'Manual saja', 'Hanya saat saya menekan “Cek sekarang” (pembaruan darurat tetap diberitahukan).'],
];
const WHENS: Array<[UpdWhen, string]> = [
  ['open', 'Setiap kali Tulima dibuka'], ['hourly', 'Setiap jam'], ['daily', 'Sekali sehari'], ['weekly', 'Sekali seminggu'],
];
const DAYS = ['Minggu', 'Senin', 'Selasa', 'Rabu', 'Kamis', 'Jumat', 'Sabtu'];

/** The last check as a medium date and short time in Indonesian, or null when there was none. */
export function lastCheckText(ms: number): string | null {
  if (!ms) return null;
  return new Intl.DateTimeFormat('id-ID', { dateStyle: 'medium', timeStyle: 'short' }).format(new Date(ms));
}

function whatsNew(version: string, notes: string): Promise<unknown> {
  return dialog({
    title: h('span', null, 'Yang baru di versi ', userText(version)),
    body: h('p', { class: 'upd-notes notr' }, notes), ok: null, cancel: 'Tutup',
  });
}

export async function settingsDialog(): Promise<void> {
  const s = Tulima.settings;
  const info = Tulima.info ?? {};
  const content = String(info.content_version ?? '');
  const last = lastCheckText(s.last_check);
  const line = h('p', { class: 'upd-line', 'data-trc': TRC },
    'Versi isi', ' ', userText(content), ' · ', 'aplikasi', ' ', userText(String(info.shell_version ?? '')), ' · ',
    'terakhir dicek:', ' ', last ? userText(last) : 'belum pernah');
  const acts = h('div', { class: 'upd-acts' },
    h('button', { class: 'btn', type: 'button', 'data-r': 'check' }, 'Cek sekarang'),
    info.can_rollback === true ? h('button', { class: 'btn', type: 'button', 'data-r': 'rollback' }, 'Kembali ke versi lalu') : null,
    s.last_notes ? h('button', { class: 'btn', type: 'button', 'data-r': 'notes' }, 'Yang baru') : null);

  const modes = h('div', { class: 'upd-modes', role: 'radiogroup' }, ...MODES.map(([v, label, hint]) =>
    h('label', { class: 'upd-choice' },
      h('input', { type: 'radio', name: 'upd-mode', value: v, checked: v === s.mode }),
      h('span', null, h('b', null, label), h('small', null, hint)))));
  const when = h('select', { class: 'upd-when' }, ...WHENS.map(([v, label]) => h('option', { value: v, selected: v === s.when }, label))) as HTMLSelectElement;
  const day = h('select', { class: 'upd-day', 'data-trc': TRC }, ...DAYS.map((d, i) => h('option', { value: String(i), selected: i === s.day }, d))) as HTMLSelectElement;
  const time = h('input', { class: 'upd-time', type: 'time', value: s.time }) as HTMLInputElement;
  const beta = h('input', { type: 'checkbox', class: 'upd-beta', checked: s.beta }) as HTMLInputElement;
  const dayRow = h('label', { class: 'upd-row' }, day);
  const timeRow = h('label', { class: 'upd-row' }, time);
  const showFields = () => {
    dayRow.hidden = when.value !== 'weekly';
    timeRow.hidden = when.value !== 'daily' && when.value !== 'weekly';
  };
  when.addEventListener('change', showFields);
  showFields();

  const r = await dialog({
    title: 'Pembaruan', wide: true, ok: 'Simpan',
    body: [line, acts,
      h('h3', { class: 'upd-h' }, 'Cara memperbarui'), modes,
      h('h3', { class: 'upd-h' }, 'Waktu pengecekan (saat Tulima terbuka & ada internet)'), h('div', { class: 'upd-sched' }, when, dayRow, timeRow),
      h('label', { class: 'upd-choice' }, beta, h('span', null, h('b', null, 'Ikut versi uji coba (beta)'),
        h('small', null, 'Dapat fitur baru lebih awal, mungkin masih ada kekurangan.')))],
  });
  if (!r) return;
  if (r.r === 'check') return void check({ manual: true });
  if (r.r === 'notes') return void whatsNew(content, s.last_notes);
  if (r.r === 'rollback') {
    try {
      await inv('bundle_rollback');
      toast(ROLLING_BACK);
      await reload();
    } catch (e) {
      toast(e instanceof Error ? e.message : String(e), 4500);
    }
    return;
  }
  if (r.r !== 'ok') return;
  const chosen = r.dlg.querySelector<HTMLInputElement>('input[name="upd-mode"]:checked');
  s.mode = (chosen?.value as UpdMode | undefined) ?? 'ask';
  s.when = when.value as UpdWhen;
  s.day = Number(day.value);
  s.time = TIME_RE.test(time.value) ? time.value : '12:00';
  if (beta.checked !== s.beta) {
    s.beta = beta.checked;
    s.skip = '';
  }
  await saveSettings();
  schedule();
  toast(SAVED);
}
