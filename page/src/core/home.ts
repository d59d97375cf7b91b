// The home screen ("Beranda"): start new work, open the recent list, the samples; the list operations.
import { APPS, APPNAME, CHANGE, CUR, DIRTY, DROP, INFILE, OPEN, ORIG, RECENT, S, TABS, UNSAVED, UNSAVED_MAX, VIEW, setRecent, type App, type Item } from './state';
import { applyApp, commitTools } from './tools';
import { blankOf, titleInfo } from './items';
import { persist, refreshRecent, syncRecent } from './persist';
import { claimNow, claimOwner, focusWindow, HELD_ELSEWHERE } from './claims';
import { LABEL, MULTI } from './inv';
import { h } from './ui/dom';
import { toast } from './ui/toast';
import { dialog } from './ui/dialog';
import { closeMenu, menu } from './ui/menu';
import { frame } from './layout';
import { KEYHOOKS } from './keys';
import { ago } from './ago';
import { addSamples } from './samples';
import { openItem, setWindowTitle, titleNode } from './tabs';
import { lang } from './i18n';
import { installChrome } from './chrome';
import './ui/home.css';

export const SHOWN_MAX = 25;
export const BADGE: Record<App, string> = { doc: 'DOK', sheet: 'LK', deck: 'PRS' };

/** The notes view's entry points; the notes area fills them in. */
export const NOTESHOOKS: {
  open?: (what: 'note' | 'notenew' | 'tpl') => void;
  /** Leaves the notes view (its open note is closed first). */
  leave?: () => void;
  /** False hides the note card (no notes feature in this shell). */
  available?: () => boolean;
  /** Note templates exist: the template entries show. */
  templates?: boolean;
} = {};

/** True when the notes view exists in this page and the shell offers notes. */
export function notesOn(): boolean {
  return !!NOTESHOOKS.open && (NOTESHOOKS.available ? NOTESHOOKS.available() : true);
}

/** The notes view comes to the front (called by the notes area). */
export function enterNotes(): void {
  commitTools();
  closeMenu();
  VIEW.home = false;
  VIEW.notes = true;
  document.body.classList.remove('onhome');
  document.body.classList.add('onnotes');
  setWindowTitle('Tulima');
}

let built: { list: HTMLElement; all: HTMLButtonElement; sample: HTMLButtonElement; main: HTMLElement; recent: HTMLElement } | null = null;
/** "Lihat semua" was pressed: the whole list shows until the home screen is left. */
let showAll = false;

/** Leaves the home screen (and the notes view) for a tool. */
export function hideHome(): void {
  if (VIEW.notes) { try { NOTESHOOKS.leave?.(); } catch (e) { console.error(e); } }
  showAll = false;
  VIEW.home = false;
  VIEW.notes = false;
  document.body.classList.remove('onhome', 'onnotes');
  closeMenu();
}

/** Shows the home screen. `quiet` (start-up): nothing has changed, so nothing is written or
 *  brought in from other windows. */
export function showHome(opts: { quiet?: boolean } = {}): void {
  installChrome();
  commitTools();
  closeMenu();
  if (VIEW.notes) { try { NOTESHOOKS.leave?.(); } catch (e) { console.error(e); } }
  VIEW.home = true;
  VIEW.notes = false;
  if (!opts.quiet) void persist();
  document.body.classList.remove('onnotes');
  document.body.classList.add('onhome');
  renderHome();
  setWindowTitle('Tulima');
  if (!opts.quiet) void refreshRecent();
}

/** Home navigation from the side bar, the quick-start buttons, the cards and "Buat baru". */
export const HOMEGO: Record<string, () => void> = {
  doc: () => openItem('doc', null),
  sheet: () => openItem('sheet', null),
  deck: () => openItem('deck', null),
  note: () => NOTESHOOKS.open?.('note'),
  notenew: () => NOTESHOOKS.open?.('notenew'),
  tpl: () => NOTESHOOKS.open?.('tpl'),
  recent: () => built?.recent.scrollIntoView({ behavior: 'smooth', block: 'start' }),
  home: () => built?.main.scrollTo({ top: 0, behavior: 'smooth' }),
  open: () => { void KEYHOOKS.open?.(); },
};
export function homeGo(key: string): void { HOMEGO[key]?.(); }

function build(): NonNullable<typeof built> {
  const f = frame();
  const go = (key: string) => () => homeGo(key);
  const nav = (key: string, ic: string, label: string) => h('button', { class: 'hn', type: 'button', ic, 'data-go': key, onclick: go(key) }, h('span', null, label));
  const side = h('aside', { class: 'hside' },
    nav('home', 'home', 'Beranda'), nav('doc', 'doc', 'Dokumen'), nav('sheet', 'sheet', 'Lembar Kerja'), nav('deck', 'deck', 'Presentasi'), nav('note', 'note', 'Catatan'),
    h('div', { class: 'hsep' }),
    nav('recent', 'recent', 'Terakhir dikerjakan'), nav('open', 'open', 'Buka berkas…'), nav('tpl', 'template', 'Templat catatan'),
    h('div', { class: 'hfoot' }, h('span', { class: 'logo big', 'aria-hidden': 'true' }), h('b', { class: 'notr' }, 'Tulima'), h('small', null, 'Paket kantor sederhana, lengkap dan terjangkau')),
  );
  const card = (key: string, ic: string, name: string, cap: string) =>
    h('button', { class: 'hcard c-' + key, type: 'button', 'data-go': key, onclick: go(key) }, h('span', { class: 'hc-ic', ic }), h('b', null, name), h('small', null, cap));
  const noteCard = card('note', 'note', 'Catatan', 'Catat ide, daftar tugas, dan pengingat');
  const quick = (key: string, ic: string, label: string) => h('button', { class: 'btn hq', type: 'button', ic, 'data-go': key, onclick: go(key) }, h('span', null, label));
  const sample = h('button', { class: 'btn hq', type: 'button', ic: 'sample', id: 'sampleBtn', onclick: () => showSamples() }, h('span', null, 'Lihat contoh'));
  const list = h('div', { class: 'rlist', id: 'recentList' });
  const all = h('button', { class: 'btn rall', type: 'button', id: 'recentAll', onclick: () => { showAll = !showAll; renderHome(); } });
  const recent = h('section', { class: 'hrecent', id: 'recent' },
    h('h2', null, 'Terakhir dikerjakan'),
    h('div', { class: 'hr-row' }, h('div', { class: 'rcol' }, list, all),
      h('aside', { class: 'hinfo' }, h('h3', null, 'Ringan, Kompatibel, dan Hemat'), h('ul', null,
        ['Membuka & menyimpan format populer (.docx, .xlsx, .pptx)', 'Tampilan sederhana & mudah digunakan', 'Bekerja tanpa internet, data tetap di perangkat Anda', 'Cocok untuk sekolah, kantor, dan rumahan']
          .map((t) => h('li', { ic: 'check' }, h('span', null, t)))))));
  const main = h('div', { class: 'hmain' },
    h('h1', { class: 'hello' }, h('span', null, 'Selamat Datang di'), ' ', h('span', { class: 'brandword notr' }, 'Tulima')),
    h('p', { class: 'lead' }, 'Buat, edit, dan kelola dokumen, lembar kerja, presentasi, dan catatan dengan mudah dalam satu aplikasi yang ringan dan terjangkau.'),
    h('div', { class: 'hcards' },
      card('doc', 'doc', 'Dokumen', 'Buat dan edit dokumen (.docx)'),
      card('sheet', 'sheet', 'Lembar Kerja', 'Kelola data, hitung, dan buat laporan (.xlsx)'),
      card('deck', 'deck', 'Presentasi', 'Buat presentasi menarik dan profesional (.pptx)'),
      noteCard),
    h('section', { class: 'hquick' }, h('h2', null, 'Mulai cepat'), h('div', { class: 'hq-row' },
      quick('doc', 'doc', 'Dokumen kosong'), quick('sheet', 'sheet', 'Lembar kerja kosong'), quick('deck', 'deck', 'Presentasi kosong'),
      quick('notenew', 'note', 'Catatan baru'), quick('tpl', 'template', 'Gunakan templat'), sample)),
    recent,
  );
  f.homeArea.replaceChildren(side, main);
  return { list, all, sample, main, recent };
}

function row(it: (typeof RECENT)[number], now: number): HTMLElement {
  const age = ago(it.at, now, lang());
  const more = h('button', { class: 'rmore', type: 'button', title: 'Lainnya', ic: 'more' });
  const t = titleInfo(it.app, it.data);
  const name = titleNode(t, 'b');
  name.title = t.text;
  const r = h('div', { class: 'rrow', role: 'button', tabindex: '0', 'data-id': it.id },
    h('span', { class: 'badge b-' + it.app }, BADGE[it.app]),
    h('span', { class: 'rt' }, name, h('small', null, APPNAME[it.app])),
    h('span', { class: 'rage' + (age.date ? ' notr' : ''), 'data-at': String(it.at) }, age.text),
    more);
  r.addEventListener('click', (e) => {
    if ((e.target as Element).closest('.rmore')) {
      menu(more, [{ label: 'Buka', fn: () => void recentOpen(it.id) }, { label: 'Hapus dari daftar', ic: 'trash', fn: () => void recentDel(it.id) }]);
      return;
    }
    void recentOpen(it.id);
  });
  r.addEventListener('keydown', (e) => { if (e.key === 'Enter' && e.target === r) { e.preventDefault(); void recentOpen(it.id); } });
  return r;
}

/** Redraws the recent list. */
export function renderHome(): void {
  if (!built || !built.list.isConnected) built = build();
  syncRecent();
  const now = Date.now();
  const items = showAll ? RECENT : RECENT.slice(0, SHOWN_MAX);
  built.list.replaceChildren(...(items.length ? items.map((it) => row(it, now)) : [h('p', { class: 'rempty' }, 'Belum ada. Pekerjaan Anda tersimpan otomatis dan muncul di sini, jadi tidak hilang walau belum disimpan ke berkas.')]));
  // Everything the list holds can be reached, however long it is.
  built.all.hidden = RECENT.length <= SHOWN_MAX;
  built.all.textContent = showAll ? 'Tampilkan lebih sedikit' : 'Lihat semua (' + RECENT.length + ')';
  built.sample.hidden = RECENT.length > 0;
  const notes = notesOn();
  built.main.parentElement!.querySelectorAll<HTMLElement>('[data-go="note"], [data-go="notenew"], [data-go="tpl"]').forEach((el) => {
    el.hidden = !notes || (el.dataset.go === 'tpl' && !NOTESHOOKS.templates);
  });
  const f = frame();
  f.statusL.textContent = 'Beranda';
  f.fname.value = '';
}

/** Rewrites the ages of the shown rows (a date is written in the interface language). */
export function refreshAges(): void {
  const now = Date.now();
  built?.list.querySelectorAll<HTMLElement>('.rage[data-at]').forEach((el) => {
    const age = ago(Number(el.dataset.at), now, lang());
    el.classList.toggle('notr', age.date);
    if (el.textContent !== age.text) el.textContent = age.text;
  });
}

/** "Lihat contoh": the three samples join the list. */
export function showSamples(): void {
  addSamples();
  void persist();
  renderHome();
}

/** Opens a list entry; an item another window holds brings that window forward instead. */
export async function recentOpen(id: string): Promise<void> {
  const it = RECENT.find((x) => x.id === id);
  if (!it) return;
  if (MULTI) {
    const owner = await claimOwner(id);
    if (owner && owner !== LABEL) { void focusWindow(owner); return; }
  }
  openItem(it.app, it);
}

/** "Hapus dari daftar": removes an entry after asking (refused while another window has it open). */
export async function recentDel(id: string): Promise<void> {
  const it = RECENT.find((x) => x.id === id);
  if (!it) return;
  const res = await dialog({
    title: 'Hapus dari daftar?',
    body: h('p', null, titleNode(titleInfo(it.app, it.data), 'b'), ' ', h('span', null, 'akan dihapus dari Tulima. Berkas yang pernah Anda simpan dengan “Simpan sebagai” tidak terpengaruh.')),
    ok: 'Hapus', danger: true, cancel: 'Batal',
  });
  if (!res) return;
  if (MULTI) {
    const owner = await claimOwner(id);
    if (owner && owner !== LABEL) { toast(HELD_ELSEWHERE, 4000); return; }
  }
  setRecent(RECENT.filter((x) => x.id !== id));
  DROP.add(id);
  for (const a of APPS) {
    OPEN[a] = OPEN[a].filter((x) => x !== id);
    if (CUR[a] === id) dropCurrent(a);
  }
  TABS.delete(id);
  claimNow();
  renderHome();
  void persist();
}

function dropCurrent(a: App): void {
  CUR[a] = null;
  UNSAVED[a] = false;
  DIRTY[a] = false;
  ORIG[a] = null;
  INFILE[a] = false;
  applyApp(a, blankOf(a));
}

// The question about a full list is asked once at a time, and not again after "Biarkan".
let asking = false;
let keepAll = false;

/** The list holds more work never written to a file than it keeps: asks before any of it goes.
 *  `over` is oldest first. "Biarkan" keeps everything for the rest of this page's life. */
export async function askListFull(over: Item[]): Promise<void> {
  if (asking || keepAll || !over.length) return;
  asking = true;
  try {
    const shown = over.slice(0, 5);
    const res = await dialog({
      title: 'Daftar pekerjaan penuh',
      body: [
        h('p', null, over.length + UNSAVED_MAX + ' pekerjaan belum pernah disimpan ke berkas.'),
        h('p', null, 'Daftar menyimpan paling banyak 200 pekerjaan seperti ini. Pekerjaan paling lama berikut akan dihapus dari daftar:'),
        h('ul', { class: 'fulllist' }, shown.map((it) => h('li', null, titleNode(titleInfo(it.app, it.data), 'b')))),
        over.length > shown.length ? h('p', null, over.length - shown.length + ' lainnya') : null,
        h('p', null, 'Simpan dulu ke berkas yang masih Anda perlukan, atau pilih Biarkan agar semuanya tetap di daftar.'),
      ],
      ok: 'Hapus dari daftar', danger: true, cancel: 'Biarkan',
    });
    if (!res) { keepAll = true; return; }
    const gone = new Set(over.map((x) => x.id));
    // Only what is still closed and still never written to a file goes.
    const open = new Set(APPS.flatMap((a) => [...OPEN[a], CUR[a]]));
    const drop = (x: Item) => gone.has(x.id) && !open.has(x.id) && x.f !== 1;
    for (const x of RECENT) if (drop(x)) DROP.add(x.id);
    setRecent(RECENT.filter((x) => !drop(x)));
    if (VIEW.home) renderHome();
    void persist();
  } finally {
    asking = false;
  }
}

/** "Kosongkan “Terakhir dikerjakan”": empties the list and closes every tab. */
export async function clearRecent(): Promise<void> {
  const res = await dialog({
    title: 'Kosongkan daftar?',
    body: h('p', null, 'Semua pekerjaan yang tersimpan otomatis di Tulima akan dihapus. Berkas yang pernah Anda simpan dengan “Simpan sebagai” tidak terpengaruh.'),
    ok: 'Hapus semua', danger: true, cancel: 'Batal',
  });
  if (!res) return;
  setRecent([]);
  CHANGE.clear = true;
  TABS.clear();
  for (const a of APPS) { OPEN[a] = []; dropCurrent(a); }
  claimNow();
  showHome();
  void persist();
  toast('Daftar dikosongkan');
}

/** The tool in front ("doc" behind the home screen at start). */
export function appInFront(): App { return S.app; }
