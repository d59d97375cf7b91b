// The notes screen: side bar (views, labels), the searchable list, and the editor with its toolbar
// and meta line. Built once into the frame's notes area; redrawn from `NOTES` and `NV`.
import { frame } from '../core/layout';
import { lang } from '../core/i18n';
import { ago } from '../core/ago';
import { debounce } from '../core/util';
import { h, menu, toast, userText } from '../core/ui';
import { NV, REDRAW, curNote, ensureCur, keepOrFirst, nCounts, nLabelCounts, nVisible, type View } from './nv';
import { NCOL, NCOLN, nPlain, nProg, nTitle, remPending, type Note } from './model';
import { DATE_LOCALE, fmtWhenParts, remGroup, repName } from './rem';
import { bodyCommand, insertPicture, linkDialog, nBindEditor, syncPlaceholder } from './editor';
import { leaveNote, nArchive, nColor, nCopyText, nDuplicate, nEmptyTrash, nKillAsk, nNew, nPin, nRestore, nSelect, nSetLabels, nToDoc, nToTrash, touched } from './actions';
import { nLabelDlg, nRemDlg } from './dialogs';
import { nCfgDlg } from './settings';
import { nSaveTpl, nTplDlg } from './templates';
import { nBackup, nImport } from './backup';
import { nSticky, stickyOffered } from './sticky';
import { TRC_NAV } from './i18n';
import './notes.css';

/** List items drawn at once; more follow as the list is scrolled. */
export const LIST_STEP = 120;

const NAV: [View, string, string][] = [['all', 'note', 'Semua catatan'], ['rem', 'bell', 'Pengingat'], ['arch', 'archive', 'Arsip'], ['trash', 'trash', 'Sampah']];

// The toolbar: key, icon or letter, title.
const TOOLS: [string, string, string][] = [
  ['b', 'B', 'Tebal (Ctrl+B)'], ['i', 'I', 'Miring (Ctrl+I)'], ['u', 'U', 'Garis bawah (Ctrl+U)'], ['s', 'S', 'Coret'],
  ['h', 'ic:heading', 'Judul bagian'], ['ul', 'ic:ul', 'Daftar berpoin'], ['ol', 'ic:ol', 'Daftar bernomor'], ['chk', 'ic:checklist', 'Daftar centang'],
  ['link', 'ic:link', 'Tautan (Ctrl+K)'], ['img', 'ic:image', 'Gambar'], ['color', 'ic:palette', 'Warna catatan'], ['pin', 'ic:pin', 'Sematkan di atas'],
  ['label', 'ic:tag', 'Label'], ['rem', 'ic:bell', 'Pengingat'], ['stk', 'ic:sticky', 'Tempel di desktop'], ['more', 'ic:more', 'Lainnya'],
];

interface Parts {
  root: HTMLElement; nav: HTMLElement; labels: HTMLElement; q: HTMLInputElement; list: HTMLElement;
  edw: HTMLElement; tb: HTMLElement; title: HTMLInputElement; meta: HTMLElement; body: HTMLElement;
  hint: HTMLElement; img: HTMLInputElement; more?: () => void;
}
let P: Parts | null = null;

const colorClass = (n: Note) => 'nc-' + n.color;

function navButton(v: View, ic: string, label: string): HTMLElement {
  return h('button', { type: 'button', class: 'nnav', 'data-v': v, ic, onclick: () => goView(v, null) },
    h('span', { class: 'nn-t' }, label), h('span', { class: 'nn-c' }));
}

/** A view or label button: leave the note, show that view, keep the note when it is still there. */
export function goView(v: View, label: string | null): void {
  leaveNote();
  NV.view = v;
  NV.label = label;
  keepOrFirst();
  REDRAW.all();
}

function build(): Parts {
  const area = frame().notesArea;
  const nav = h('nav', { id: 'nNav', class: 'nnavs', 'data-trc': TRC_NAV }, NAV.map(([v, ic, label]) => navButton(v, ic, label)));
  const labels = h('div', { id: 'nLabels', class: 'nlabels' });
  const side = h('aside', { class: 'nside' },
    h('button', { type: 'button', id: 'nNewB', class: 'btn primary nnew', ic: 'plus', title: 'Catatan baru (Ctrl+N)', onclick: () => nNew() }, h('span', null, 'Catatan baru')),
    h('button', { type: 'button', id: 'nTplB', class: 'btn ntplb', ic: 'template', onclick: () => { void nTplDlg(); } }, h('span', null, 'Dari templat…')),
    nav, h('h4', { class: 'nlh' }, 'Label'), labels,
    h('div', { class: 'nfoot' },
      h('button', { type: 'button', id: 'nBakB', class: 'nnav', ic: 'archive', onclick: (e: Event) => backupMenu(e.currentTarget as HTMLElement) }, h('span', { class: 'nn-t' }, 'Cadangan')),
      h('button', { type: 'button', id: 'nCfgB', class: 'nnav', ic: 'bell', onclick: () => { void nCfgDlg(); } }, h('span', { class: 'nn-t' }, 'Pengaturan pengingat'))));
  const q = h('input', { id: 'nQ', type: 'search', class: 'nq', placeholder: 'Cari catatan…', autocomplete: 'off', spellcheck: 'false' });
  const list = h('div', { id: 'nList', class: 'nlist', role: 'list' });
  const tb = h('div', { id: 'ntb', class: 'ntb', role: 'toolbar' }, TOOLS.map(([k, face, tip]) => h('button', {
    type: 'button', class: 'nt' + (face.startsWith('ic:') ? '' : ' tx tx-' + k), 'data-a': k, title: tip,
    ic: face.startsWith('ic:') ? face.slice(3) : undefined,
  }, face.startsWith('ic:') ? null : face)));
  const title = h('input', { id: 'nTitle', class: 'ntitle', type: 'text', placeholder: 'Judul', maxlength: '300', autocomplete: 'off' });
  const meta = h('div', { id: 'nMeta', class: 'nmeta' });
  const body = h('div', { id: 'ned', class: 'ned notr', contenteditable: 'true', 'data-ph': 'Tulis catatan…', role: 'textbox', 'aria-multiline': 'true', spellcheck: 'true' });
  const hint = h('div', { class: 'nhint' }, h('p', null, 'Pilih catatan di sebelah kiri, atau buat catatan baru.'),
    h('button', { type: 'button', id: 'nNewB2', class: 'btn', ic: 'plus', onclick: () => nNew() }, h('span', null, 'Catatan baru')));
  const edw = h('div', { id: 'nEdW', class: 'nedw' }, tb, title, meta, body, hint);
  const img = h('input', { id: 'nImgIn', type: 'file', accept: 'image/*', hidden: true });
  const imp = h('input', { id: 'nImpIn', type: 'file', accept: '.json,application/json', hidden: true });
  imp.addEventListener('change', () => {
    const f = imp.files?.[0];
    imp.value = '';  // the same file can be chosen again
    if (f) void nImport(f).then((c) => { if (c) REDRAW.all(); });
  });
  const root = h('div', { class: 'nv' }, side, h('div', { class: 'ncol' }, h('div', { class: 'nsearch' }, q), list), edw, img, imp);
  area.replaceChildren(root);
  const parts: Parts = { root, nav, labels, q, list, edw, tb, title, meta, body, hint, img };
  wire(parts);
  return parts;
}

function wire(p: Parts): void {
  const search = debounce(() => { NV.q = p.q.value; renderList(); }, 150);
  p.q.addEventListener('input', () => search());
  // A press on the toolbar keeps the body's selection.
  p.tb.addEventListener('mousedown', (e) => { if ((e.target as Element).closest('button')) e.preventDefault(); });
  p.tb.addEventListener('click', (e) => {
    const b = (e.target as Element).closest<HTMLButtonElement>('button[data-a]');
    if (b && !b.disabled) void toolbar(b.dataset.a!, b);
  });
  p.title.addEventListener('input', () => {
    const n = curNote();
    if (!n || n.del > 0) return;
    n.title = p.title.value.slice(0, 300);
    touched(n);
  });
  p.title.addEventListener('keydown', (e) => {
    if (e.key === 'Enter' && !e.isComposing) { e.preventDefault(); p.body.focus(); }
  });
  nBindEditor(p.body, curNote, (n) => touched(n));
  p.img.addEventListener('change', () => {
    const f = p.img.files?.[0];
    p.img.value = '';
    if (!f) return;
    void insertPicture(p.body, f).then((ok) => { if (!ok) toast('Gambar tidak bisa dibuka', 4000); else p.body.dispatchEvent(new Event('input', { bubbles: true })); });
  });
  p.list.addEventListener('click', (e) => {
    if ((e.target as Element).closest('[data-empty]')) { void nEmptyTrash(); return; }
    const it = (e.target as Element).closest<HTMLElement>('.nitem');
    if (it) nSelect(it.dataset.id!);
  });
  p.list.addEventListener('keydown', (e) => {
    const it = (e.target as Element).closest<HTMLElement>('.nitem');
    if (it && e.key === 'Enter' && e.target === it) { e.preventDefault(); nSelect(it.dataset.id!); }
  });
  p.labels.addEventListener('click', (e) => {
    const b = (e.target as Element).closest<HTMLElement>('[data-label]');
    if (b) goView('label', b.dataset.label!);
  });
  p.meta.addEventListener('click', (e) => {
    const n = curNote();
    const t = (e.target as Element).closest<HTMLElement>('[data-m]');
    if (!n || !t) return;
    const act = t.dataset.m;
    if (act === 'rem') void nRemDlg(n, () => REDRAW.all());
    else if (act === 'label') void labels(n);
    else if (act === 'restore') nRestore(n);
    else if (act === 'kill') void nKillAsk(n);
  });
}

async function labels(n: Note): Promise<void> {
  const out = await nLabelDlg(n);
  if (out) nSetLabels(n, out);
}

function backupMenu(anchor: HTMLElement): void {
  menu(anchor, [
    { label: 'Ekspor semua catatan…', ic: 'save', fn: () => void nBackup() },
    { label: 'Impor catatan…', ic: 'open', fn: () => document.getElementById('nImpIn')?.click() },
  ]);
}

function moreMenu(n: Note, anchor: HTMLElement): void {
  menu(anchor, [
    { label: n.arch ? 'Keluarkan dari arsip' : 'Arsipkan', ic: 'archive', fn: () => nArchive(n) },
    { label: 'Gandakan', ic: 'copy', fn: () => nDuplicate(n) },
    { label: 'Jadikan Dokumen', ic: 'doc', fn: () => void nToDoc(n) },
    { label: 'Salin teks', ic: 'copy', fn: () => void nCopyText(n, P?.body ?? null) },
    { label: 'Simpan sebagai templat…', ic: 'template', fn: () => void nSaveTpl(n) },
    '-',
    { label: 'Hapus', ic: 'trash', fn: () => nToTrash(n) },
  ], { left: false });
}

async function toolbar(a: string, b: HTMLElement): Promise<void> {
  const n = curNote();
  if (!n || n.del > 0 || !P) return;
  switch (a) {
    case 'link': await linkDialog(P.body); P.body.dispatchEvent(new Event('input', { bubbles: true })); return;
    case 'img': P.img.click(); return;
    case 'color':
      menu(b, NCOL.map((c) => ({ label: NCOLN[c], hint: c === n.color ? '✓' : undefined, fn: () => nColor(n, c) })), { cls: 'ncolors' });
      return;
    case 'pin': nPin(n); return;
    case 'label': await labels(n); return;
    case 'rem': await nRemDlg(n, () => REDRAW.all()); return;
    case 'stk': await nSticky(n, () => REDRAW.all()); return;
    case 'more': moreMenu(n, b); return;
    default: bodyCommand(P.body, a);
  }
}

// ---- drawing -----------------------------------------------------------------------------------

function renderSide(): void {
  if (!P) return;
  const c = nCounts();
  for (const b of P.nav.querySelectorAll<HTMLElement>('.nnav')) {
    const v = b.dataset.v as keyof typeof c;
    b.classList.toggle('on', NV.view === v);
    b.querySelector('.nn-c')!.textContent = c[v] ? String(c[v]) : '';
  }
  const labels = nLabelCounts(DATE_LOCALE[lang()] ?? 'id-ID');
  P.labels.replaceChildren(...(labels.length ? labels.map(([l, count]) => h('button', {
    type: 'button', class: 'nnav nlab' + (NV.view === 'label' && NV.label === l ? ' on' : ''), 'data-label': l, ic: 'tag',
  }, userText(l, 'span'), h('span', { class: 'nn-c' }, String(count)))) : [h('p', { class: 'nnone' }, 'Belum ada label')]));
}

/** The reminder time as a chip text (a date is written in the interface language, never translated). */
function whenNode(t: number, now: number, cls: string): HTMLElement {
  const w = fmtWhenParts(t, now, lang());
  return h('span', { class: cls + (w.date ? ' notr' : '') + (t < now ? ' late' : '') }, w.text);
}

function item(n: Note, now: number): HTMLElement {
  const title = nTitle(n);
  const text = nPlain(n);
  const snip = n.title.trim() ? text.slice(0, 140) : text.slice(60, 200);
  const chips: HTMLElement[] = [];
  if (remPending(n)) chips.push(whenNode(n.rem!.at, now, 'chip rem'));
  const prog = nProg(n);
  if (prog) chips.push(h('span', { class: 'chip notr' }, prog[0] + '/' + prog[1]));
  if (n.st?.open) chips.push(h('span', { class: 'chip stk', ic: 'sticky', title: 'Tertempel di desktop' }));
  for (const l of n.labels) chips.push(h('span', { class: 'chip lab notr' }, l));
  return h('div', { class: 'nitem ' + colorClass(n) + (n.id === NV.cur ? ' cur' : ''), role: 'button', tabindex: '0', 'data-id': n.id },
    h('div', { class: 'nit-h' }, n.pin ? h('span', { class: 'npin', ic: 'pin' }) : null,
      title ? h('b', { class: 'nit-t notr' }, title) : h('b', { class: 'nit-t' }, 'Catatan kosong')),
    snip ? h('p', { class: 'nit-s notr' }, snip) : null,
    chips.length ? h('div', { class: 'nchips' }, chips) : null);
}

/** Headings of the list: reminder groups, or pinned and other notes when both are there. */
function headingOf(n: Note, now: number): string | null {
  if (NV.view === 'rem') return remGroup(n.rem!.at, now);
  if (NV.view === 'trash') return null;
  return n.pin ? 'Disematkan' : 'Catatan lain';
}

function emptyText(): string {
  if (NV.q.trim()) return 'Tidak ada catatan yang cocok.';
  return NV.view === 'trash' ? 'Sampah kosong.' : NV.view === 'arch' ? 'Belum ada catatan di arsip.'
    : NV.view === 'rem' ? 'Belum ada pengingat. Buka catatan, lalu tekan ikon lonceng.' : 'Belum ada catatan.';
}

let more: IntersectionObserver | null = null;

export function renderList(): void {
  if (!P) return;
  more?.disconnect();
  const vis = nVisible();
  const now = Date.now();
  const out: HTMLElement[] = [];
  if (NV.view === 'trash' && vis.length) {
    out.push(h('div', { class: 'ntrash' }, h('span', null, 'Dihapus otomatis setelah 30 hari'), h('button', { type: 'button', class: 'btn', 'data-empty': '1' }, 'Kosongkan')));
  }
  if (!vis.length) {
    P.list.replaceChildren(...out, h('p', { class: 'nempty' }, emptyText()));
    return;
  }
  const grouped = NV.view === 'rem' || (NV.view !== 'trash' && vis[0].pin && !vis[vis.length - 1].pin);
  let last: string | null = null;
  let shown = 0;
  const draw = (upto: number, into: HTMLElement[]) => {
    for (; shown < Math.min(upto, vis.length); shown++) {
      const n = vis[shown];
      if (grouped) {
        const g = headingOf(n, now);
        if (g && g !== last) into.push(h('h5', { class: 'ngroup' + (g === 'Terlewat' ? ' late' : '') }, g));
        last = g;
      }
      into.push(item(n, now));
    }
  };
  // The current note is always drawn, however far down it is.
  const curAt = vis.findIndex((n) => n.id === NV.cur);
  draw(Math.max(LIST_STEP, curAt + 1), out);
  P.list.replaceChildren(...out);
  if (shown < vis.length && typeof IntersectionObserver !== 'undefined') {
    const tail = h('div', { class: 'nmore', 'aria-hidden': 'true' });
    P.list.append(tail);
    more = new IntersectionObserver((e) => {
      if (!e.some((x) => x.isIntersecting)) return;
      const next: HTMLElement[] = [];
      draw(shown + LIST_STEP, next);
      tail.before(...next);
      if (shown >= vis.length) { more?.disconnect(); tail.remove(); }
    }, { root: P.list, rootMargin: '400px' });
    more.observe(tail);
  }
}

function renderMeta(): void {
  if (!P) return;
  const n = curNote();
  if (!n) { P.meta.replaceChildren(); return; }
  const now = Date.now();
  const parts: (HTMLElement | null)[] = [];
  if (n.del > 0) {
    parts.push(h('div', { class: 'nbar' }, h('span', null, 'Catatan ini ada di Sampah.'),
      h('button', { type: 'button', class: 'btn', 'data-m': 'restore' }, 'Pulihkan'),
      h('button', { type: 'button', class: 'btn danger', 'data-m': 'kill' }, 'Hapus permanen')));
  }
  if (remPending(n)) {
    const chip = h('button', { type: 'button', class: 'chip rem', 'data-m': 'rem', title: 'Ubah pengingat', ic: 'bell' }, whenNode(n.rem!.at, now, 'nw'));
    if (n.rem!.rep !== 'none') chip.append(' · ', h('span', null, repName(n.rem!.rep)));
    parts.push(chip);
  }
  const prog = nProg(n);
  if (prog) {
    parts.push(h('span', { class: 'nprog' }, h('span', { class: 'nbarw' }, h('span', { class: 'nbarf', style: `width:${Math.round((prog[0] / prog[1]) * 100)}%` })),
      h('span', { class: 'notr' }, prog[0] + '/' + prog[1])));
  }
  for (const l of n.labels) parts.push(h('button', { type: 'button', class: 'chip lab notr', 'data-m': 'label' }, l));
  const age = ago(n.upd, now, lang());
  parts.push(h('span', { class: 'nage' }, h('span', null, 'Diubah'), ' ', h('span', { class: age.date ? 'notr' : '' }, age.text)));
  P.meta.replaceChildren(...parts.filter((x): x is HTMLElement => !!x));
}

/** The editor: the body and title are replaced only when another note is shown or they are not being typed in. */
let edShown: string | null = null;
function renderEd(): void {
  if (!P) return;
  const n = curNote();
  P.edw.classList.toggle('none', !n);
  P.hint.hidden = !!n;
  for (const el of [P.tb, P.title, P.meta, P.body]) el.hidden = !n;
  if (!n) { edShown = null; P.body.innerHTML = ''; P.title.value = ''; return; }
  const other = edShown !== n.id;
  edShown = n.id;
  const ro = n.del > 0;
  P.body.contentEditable = ro ? 'false' : 'true';
  P.title.readOnly = ro;
  P.edw.className = 'nedw ' + colorClass(n) + (ro ? ' ro' : '');
  if (other || document.activeElement !== P.body) { if (P.body.innerHTML !== n.html) P.body.innerHTML = n.html; }
  if (other || document.activeElement !== P.title) { if (P.title.value !== n.title) P.title.value = n.title; }
  syncPlaceholder(P.body);
  const on: Record<string, boolean> = { pin: n.pin, rem: remPending(n), stk: !!n.st?.open, label: n.labels.length > 0 };
  for (const b of P.tb.querySelectorAll<HTMLButtonElement>('button[data-a]')) {
    b.disabled = ro;
    b.classList.toggle('on', !!on[b.dataset.a!]);
    if (b.dataset.a === 'stk') b.hidden = !stickyOffered();
  }
  renderMeta();
}

export function renderAll(): void {
  if (!P || !P.root.isConnected) P = build();
  ensureCur();
  renderSide();
  renderList();
  renderEd();
  if (P.q.value !== NV.q) P.q.value = NV.q;
}

REDRAW.all = () => { if (NV.shown) renderAll(); };
REDRAW.list = () => { if (NV.shown) renderList(); };
REDRAW.side = () => { if (NV.shown) renderSide(); };
REDRAW.meta = () => { if (NV.shown) renderMeta(); };
REDRAW.ed = () => { if (NV.shown) renderEd(); };

/** The body and title being typed in (a change from elsewhere then redraws only the meta line). */
export const typingIn = (): boolean => !!P && (document.activeElement === P.body || document.activeElement === P.title);
export const searchField = (): HTMLInputElement | null => P?.q ?? null;
export const bodyEl = (): HTMLElement | null => P?.body ?? null;
