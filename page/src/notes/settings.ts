// "Pengaturan pengingat": the alarm sound and its volume, keeping the program in the tray when its
// window closes, and starting with the computer (the shell's autostart entry, not part of `cfg`).
import { MOBILE, SHELL, inv } from '../core/inv';
import { dialog, h, toast } from '../core/ui';
import { NCFG, NSTATE, nCfgSave } from './store';
import { NSND, tone, volumeOf } from './sound';

export const SAVED = 'Pengaturan disimpan';
export const AUTOSTART_FAILED = 'Pengaturan saat komputer menyala gagal: ';

/** The stored volume as the slider shows it: 10–100 in steps of 5. */
export function volumeSetting(vol: unknown): number {
  return Math.min(100, Math.max(10, Math.round((volumeOf(vol) * 100) / 5) * 5));
}

const check = (cls: string, on: boolean, label: string, note: string) => h('label', { class: 'ncheck ' + cls },
  h('input', { type: 'checkbox', checked: on }), h('span', null, h('span', null, label), h('small', null, note)));

/** Opens the reminder settings; what is chosen is stored and sent to the shell on "Simpan". */
export async function nCfgDlg(): Promise<void> {
  const desktop = !!SHELL && NSTATE.feature && !MOBILE;
  const autoWas = desktop ? await inv<unknown>('autostart_get').then((r) => r === true, () => false) : false;
  const current = Object.hasOwn(NSND, String(NCFG.snd)) ? String(NCFG.snd) : 'bel';
  const snd = h('select', { class: 'ncs' }, ...Object.entries(NSND).map(([k, s]) => h('option', { value: k, selected: k === current }, s.name)));
  const vol = h('input', { type: 'range', class: 'ncv', min: '10', max: '100', step: '5', value: String(volumeSetting(NCFG.vol)) });
  const tray = check('nctray', NCFG.tray !== false, 'Tetap berjalan di tray saat jendela ditutup', 'Hanya bila ada pengingat yang akan datang, agar alarm tetap berbunyi.');
  const auto = check('ncauto', autoWas, 'Jalankan Tulima saat komputer menyala', 'Tulima mulai diam-diam di tray, sehingga pengingat dan catatan tempel langsung aktif.');
  const body = [
    h('label', { class: 'nfld' }, h('span', null, 'Bunyi alarm'), h('div', { class: 'nrow' }, snd,
      h('button', { type: 'button', class: 'btn nctry', onclick: () => tone(snd.value, Number(vol.value) / 100) }, 'Coba bunyi'))),
    h('label', { class: 'nfld' }, h('span', null, 'Volume'), vol),
    desktop ? tray : null,
    desktop ? auto : null,
  ];
  const res = await dialog({ title: 'Pengaturan pengingat', body, ok: 'Simpan' });
  if (!res) return;
  NCFG.snd = snd.value;
  NCFG.vol = Number(vol.value);
  if (desktop) {
    NCFG.tray = tray.querySelector('input')!.checked;
    const on = auto.querySelector('input')!.checked;
    if (on !== autoWas) {
      try {
        await inv('autostart_set', { on });
      } catch (e) {
        toast(AUTOSTART_FAILED + (e instanceof Error ? e.message : String(e)), 4500);
        await nCfgSave();
        return;
      }
    }
  }
  await nCfgSave();
  toast(SAVED, 1800);
}
