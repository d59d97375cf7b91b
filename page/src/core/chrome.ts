// Wires the window frame to the operations: top bar buttons, language flags, the "Lainnya" and
// "Buat baru" menus, the key routing, and the page facilities the state layer calls.
import { S, VIEW, type App } from './state';
import { SHELL, LABEL, inv, isStickyLabel } from './inv';
import { provide, type DialogSpec } from './hooks';
import { newWindow } from './claims';
import { h } from './ui/dom';
import { toast } from './ui/toast';
import { dialog } from './ui/dialog';
import { menu, closeMenu, onBeforeMenubar, type MenuEntry } from './ui/menu';
import { commitTools } from './tools';
import { iconizeAll, watchIcons } from './ui/icons';
import { themeDialog, keysDialog, aboutDialog } from './ui/appdialogs';
import { initTheme } from './theme';
import { frame, drawFlags, FLAGS } from './layout';
import { fitBar, type FitBar } from './ui/fitbar';
import { KEYHOOKS, installKeys, setKeyPlace } from './keys';
import { lang, onLang, setLang, storedLang, trS } from './i18n';
import { askListFull, clearRecent, homeGo, notesOn, refreshAges, renderHome, showHome } from './home';
import { closeWork, confirmClose, onFileName, onFileNameDone, openItem, renderFtabs, setApp } from './tabs';

/** Extra entries the "Lainnya" menu shows when their areas exist. */
export const MOREHOOKS: {
  /** Update settings (shell mode only); `waiting` marks the entry "● baru". */
  updates?: { open(): void; waiting(): boolean };
} = {};

initTheme();
// An edit under way (a sheet cell) ends before any menu of a menu bar opens.
onBeforeMenubar(commitTools);

/** The "Lainnya" (⋯) menu. */
export function moreItems(): MenuEntry[] {
  return [
    { label: 'Jendela baru', hint: 'Ctrl+Shift+N', ic: 'window', fn: () => void newWindow() },
    '-',
    { label: 'Cetak / PDF', hint: 'Ctrl+P', ic: 'print', dis: !KEYHOOKS.print || VIEW.home || VIEW.notes, fn: () => KEYHOOKS.print?.() },
    { label: 'Tampilan aplikasi', ic: 'sun', fn: () => void themeDialog() },
    { label: 'Pintasan keyboard', ic: 'keyboard', fn: () => void keysDialog() },
    SHELL && MOREHOOKS.updates ? { label: 'Pengaturan pembaruan', ic: 'update', hint: MOREHOOKS.updates.waiting() ? '● baru' : undefined, fn: () => MOREHOOKS.updates?.open() } : null,
    { label: 'Tentang Tulima', ic: 'info', fn: () => void showAbout() },
    '-',
    { label: 'Kosongkan “Terakhir dikerjakan”', ic: 'trash', fn: () => void clearRecent() },
  ];
}

async function showAbout(): Promise<void> {
  let versions: { shell: string; content: string } | null = null;
  if (SHELL) {
    try {
      const info = await inv<Record<string, unknown>>('app_info');
      if (info && typeof info === 'object') versions = { shell: String(info.shell_version ?? ''), content: String(info.content_version ?? '') };
    } catch (e) { console.error(e); }
  }
  await aboutDialog(versions);
}

/** The "Buat baru" menu of the home screen. */
export function createItems(): MenuEntry[] {
  return [
    { label: 'Dokumen', ic: 'doc', fn: () => homeGo('doc') },
    { label: 'Lembar Kerja', ic: 'sheet', fn: () => homeGo('sheet') },
    { label: 'Presentasi', ic: 'deck', fn: () => homeGo('deck') },
    notesOn() && { label: 'Catatan', ic: 'note', fn: () => homeGo('notenew') },
    '-',
    notesOn() && { label: 'Dari templat catatan…', ic: 'template', fn: () => homeGo('tpl') },
  ];
}

// The state layer's dialog form: text body, buttons in order; answers the button index or -1.
function specDialog(spec: DialogSpec): Promise<number> {
  const [first, ...rest] = spec.buttons;
  return dialog({
    title: spec.title,
    body: spec.body.split(/\n{2,}/).map((p) => h('p', null, p)),
    ok: first ?? 'OK', cancel: rest[0] ?? null,
  }).then((r) => (r ? 0 : rest.length ? 1 : -1));
}

function saveAsAt(anchor: HTMLElement): void {
  if (KEYHOOKS.saveAsMenu) KEYHOOKS.saveAsMenu(anchor); else void KEYHOOKS.saveAs?.();
}

/** The top bar's priority rule: the language flags give way first, then "Baru", "Buat baru", "Buka",
 *  "Simpan sebagai", "Simpan", the close button and the home button; the "⋯" menu offers them. */
function fitTopBar(): FitBar {
  const f = frame();
  const one = (label: string, ic: string, fn: () => void, hint?: string): MenuEntry[] => [{ label, ic, hint, fn }];
  return fitBar(f.bar, [
    { el: f.brandTool, prio: 0, entries: () => [] },
    { el: f.langs, prio: 1, entries: () => FLAGS.map((fl) => ({ label: fl.tip, notr: true, hint: fl.code === lang() ? '✓' : undefined, fn: () => setLang(fl.code) })) },
    { el: f.newBtn, prio: 2, entries: () => one('Baru', 'plus', () => openItem(S.app, null)) },
    { el: f.create, prio: 3, entries: () => one('Buat baru', 'plus', () => menu(f.more, createItems(), { left: false })) },
    { el: f.open, prio: 4, entries: () => one('Buka', 'open', () => void KEYHOOKS.open?.(), 'Ctrl+O') },
    { el: f.saveAs, prio: 5, entries: () => one('Simpan sebagai', 'saveAs', () => saveAsAt(f.more), 'Ctrl+Shift+S') },
    { el: f.save, prio: 6, entries: () => one('Simpan', 'save', () => void KEYHOOKS.save?.(), 'Ctrl+S') },
    { el: f.close, prio: 7, entries: () => one('Tutup berkas', 'x', () => void closeWork(), 'Ctrl+W') },
    { el: f.home, prio: 8, entries: () => one('Beranda', 'home', () => showHome()) },
  ]);
}

let installed = false;
/** Builds the frame and connects it (once). */
export function installChrome(): void {
  if (installed) return;
  installed = true;
  const f = frame();
  f.brand.addEventListener('click', () => { if (!VIEW.home) showHome(); });
  f.home.addEventListener('click', () => showHome());
  f.fname.addEventListener('input', () => onFileName(f.fname.value));
  f.fname.addEventListener('blur', () => onFileNameDone());
  f.close.addEventListener('click', () => void closeWork());
  f.newBtn.addEventListener('click', () => openItem(S.app, null));
  f.create.addEventListener('click', () => menu(f.create, createItems(), { left: false }));
  f.open.addEventListener('click', () => void KEYHOOKS.open?.());
  f.save.addEventListener('click', () => void KEYHOOKS.save?.());
  f.saveAs.addEventListener('click', () => saveAsAt(f.saveAs));
  const flags = () => drawFlags(lang(), (c) => setLang(c));
  flags();
  const fit = fitTopBar();
  f.more.addEventListener('click', () => menu(f.more, [...fit.entries(), '-', ...moreItems()], { cls: 'wide' }));
  onLang(() => { flags(); fit.refitSoon(); });
  // Dates in the recent list are written in the interface language.
  onLang(() => refreshAges());

  provide({
    toast: (text, ms) => toast(text, ms),
    dialog: specDialog,
    status: (text) => { f.statusR.textContent = text; },
    redrawTabs: () => { if (!VIEW.home && !VIEW.notes) renderFtabs(); },
    showApp: (a: App) => setApp(a),
    redrawHome: () => { if (VIEW.home) renderHome(); },
    lang: () => lang(),
    confirmClose,
    applyLang: () => setLang(storedLang()),
    listFull: (over) => { void askListFull(over); },
  });
  (window as unknown as { trS: typeof trS }).trS = trS;

  KEYHOOKS.sticky = () => !!SHELL && isStickyLabel(LABEL);
  KEYHOOKS.newWindow ??= () => void newWindow();
  KEYHOOKS.close ??= () => void closeWork();
  setKeyPlace(() => ({ screen: VIEW.notes ? 'notes' : VIEW.home ? 'home' : 'tool', app: S.app }));
  installKeys();
  iconizeAll(document.body);
  watchIcons(document.body);
  window.addEventListener('blur', () => closeMenu());
}
