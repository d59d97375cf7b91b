// @vitest-environment jsdom
// The reminder settings dialog: sound and volume everywhere, the tray and start-with-the-computer
// only in the desktop shell, and what reaches the shell.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { setShell } from '../../src/core/inv';
import { useLang } from '../../src/core/i18n/lookup';
import { NCFG, notesReady, resetNotes } from '../../src/notes/store';
import { nCfgDlg, volumeSetting } from '../../src/notes/settings';
import { MemStorage, contractReply, fakeBridge, tick, type Handler } from '../core/fakes';

const dlg = () => document.querySelector<HTMLElement>('.dlg, [role="dialog"]');
const toastText = () => document.querySelector('.toast .toast-t')?.textContent ?? '';
/** Opens the dialog; `done` settles once it has closed and done its work. */
async function open(): Promise<{ done: Promise<void> }> {
  const done = nCfgDlg();
  for (let i = 0; i < 10 && !document.querySelector('.ncv'); i++) await tick();
  return { done };
}
function okButton(): HTMLButtonElement {
  return [...document.querySelectorAll<HTMLButtonElement>('button')].find((b) => b.textContent === 'Simpan')!;
}

function shell(handlers: Record<string, Handler>) {
  const app = contractReply('app_info') as { features: string[] };
  const f = fakeBridge({ app_info: () => app, notes_load: () => contractReply('notes_load'), notes_cfg: () => null, ...handlers });
  setShell(f.bridge);
  return f;
}

beforeEach(() => {
  resetNotes();
  setShell(null);
  useLang('id');
  vi.stubGlobal('localStorage', new MemStorage());
  document.body.replaceChildren();
  vi.spyOn(console, 'error').mockImplementation(() => {});
});
afterEach(() => { vi.unstubAllGlobals(); vi.restoreAllMocks(); });

it('shows the volume on the slider\'s steps', () => {
  expect([undefined, 0, 7, 33, 100, 250, 'x'].map(volumeSetting)).toEqual([70, 70, 10, 35, 100, 100, 70]);
});

describe('in a browser', () => {
  it('offers sound and volume only, and keeps them', async () => {
    await notesReady();
    const { done } = await open();
    expect(document.querySelector('.nctray')).toBeNull();
    expect(document.querySelector('.ncauto')).toBeNull();
    const snd = document.querySelector<HTMLSelectElement>('.ncs')!;
    expect([...snd.options].map((o) => o.textContent)).toEqual(['Bel', 'Klasik', 'Lembut']);
    snd.value = 'lembut';
    document.querySelector<HTMLInputElement>('.ncv')!.value = '40';
    okButton().click();
    await done;
    expect(NCFG).toMatchObject({ snd: 'lembut', vol: 40 });
    expect(toastText()).toBe('Pengaturan disimpan');
  });
});

describe('in the shell', () => {
  it('reads start-with-the-computer, sends a change of it and the tray setting', async () => {
    const f = shell({ autostart_get: () => true, autostart_set: () => null });
    await notesReady();
    const { done } = await open();
    const tray = document.querySelector<HTMLInputElement>('.nctray input')!;
    const auto = document.querySelector<HTMLInputElement>('.ncauto input')!;
    expect([tray.checked, auto.checked]).toEqual([true, true]);
    tray.checked = false;
    auto.checked = false;
    okButton().click();
    await done;
    expect(f.calls.filter((c) => c.cmd === 'autostart_set').map((c) => c.args)).toEqual([{ on: false }]);
    const sent = f.calls.filter((c) => c.cmd === 'notes_cfg').pop()!.args.cfg as Record<string, unknown>;
    expect(sent).toMatchObject({ tray: false, snd: 'bel', vol: 70, lang: 'id' });
    expect(toastText()).toBe('Pengaturan disimpan');
  });

  it('leaves start-with-the-computer alone when it was not changed, and says so when it fails', async () => {
    const f = shell({ autostart_get: () => false, autostart_set: () => { throw new Error('Permission denied'); } });
    await notesReady();
    let { done } = await open();
    okButton().click();
    await done;
    expect(f.names()).not.toContain('autostart_set');

    ({ done } = await open());
    document.querySelector<HTMLInputElement>('.ncauto input')!.checked = true;
    okButton().click();
    await done;
    expect(toastText()).toBe('Pengaturan saat komputer menyala gagal: Permission denied');
    expect(dlg()).toBeNull();
  });
});
