// What the user does with notes in the view: new, select, leave, trash, restore, delete for good,
// archive, duplicate, pin, colour, labels, copy the text, make a document of it.
import { RECENT, TOUCH, setRecent, type Item } from '../core/state';
import { cleanHTML, sanitizeApp } from '../core/sanitize';
import { itemTitle } from '../core/items';
import { openItem } from '../core/tabs';
import { persistLater } from '../core/persist';
import { uid } from '../core/util';
import { dialog, h, toast, userText } from '../core/ui';
import { NOTES, nFlush, nKill, noteSoon, setNotes } from './store';
import { NV, REDRAW, curNote, keepOrFirst } from './nv';
import { nIsEmpty, nPlain, newNoteId, noteSan, type NColor, type Note } from './model';

export interface Template { title?: string; html?: string; color?: string }

const stickyOpen = (n: Note): boolean => n.st?.open === true;

/** Leaving a note: an empty one (without a sticky window) goes for good; otherwise changes go out. */
export function leaveNote(): void {
  const n = curNote();
  if (n && nIsEmpty(n) && !stickyOpen(n)) {
    nKill(n.id);
    if (NV.cur === n.id) NV.cur = null;
    return;
  }
  void nFlush();
}

/** Shows another note in the editor. */
export function nSelect(id: string): void {
  if (id === NV.cur) return;
  leaveNote();
  NV.cur = id;
  REDRAW.list();
  REDRAW.ed();
}

/** A new note, blank or from a template, first in the list and in the editor. */
export function nNew(tpl?: Template): Note | null {
  if (NV.view === 'trash' || NV.view === 'arch' || NV.view === 'rem') { NV.view = 'all'; NV.label = null; }
  leaveNote();
  NV.q = '';
  const n = noteSan({
    id: newNoteId(), title: tpl?.title ?? '', html: tpl?.html ?? '', color: tpl?.color ?? 'white',
    labels: NV.view === 'label' && NV.label ? [NV.label] : [],
  });
  if (!n) return null;
  setNotes([n, ...NOTES]);
  NV.cur = n.id;
  // A blank note reaches the store only once something is typed (and goes if left empty).
  if (tpl) noteSoon(n);
  REDRAW.all();
  setTimeout(() => document.getElementById(tpl ? 'ned' : 'nTitle')?.focus(), 30);
  return n;
}

/** Queues a changed note and refreshes what shows it. */
export function touched(n: Note): void {
  noteSoon(n);
  REDRAW.list();
  REDRAW.side();
  REDRAW.meta();
}

/** "Hapus": to the trash, unpinned, its sticky window closed; sent at once. */
export function nToTrash(n: Note): void {
  n.del = Date.now();
  n.pin = false;
  if (n.st) n.st = { ...n.st, open: false };
  noteSoon(n);
  void nFlush();
  keepOrFirst();
  REDRAW.all();
  toast('Dipindahkan ke Sampah', 2200);
}

/** "Pulihkan": out of the trash, into the view that holds it. */
export function nRestore(n: Note): void {
  n.del = 0;
  noteSoon(n);
  NV.view = n.arch ? 'arch' : 'all';
  NV.label = null;
  NV.cur = n.id;
  REDRAW.all();
  toast('Catatan dipulihkan', 2000);
}

/** "Hapus permanen" after asking. */
export async function nKillAsk(n: Note): Promise<void> {
  const res = await dialog({ title: 'Hapus permanen?', body: [h('p', null, 'Catatan ini tidak bisa dikembalikan lagi.')], ok: 'Hapus permanen', danger: true });
  if (!res) return;
  nKill(n.id);
  NV.cur = null;
  keepOrFirst();
  REDRAW.all();
}

/** "Kosongkan": every note in the trash goes for good, after asking. */
export async function nEmptyTrash(): Promise<void> {
  const gone = NOTES.filter((n) => n.del > 0);
  if (!gone.length) return;
  const res = await dialog({
    title: 'Kosongkan Sampah?',
    body: [h('p', null, gone.length + ' catatan akan dihapus permanen.')],
    ok: 'Hapus permanen', danger: true,
  });
  if (!res) return;
  for (const n of gone) nKill(n.id);
  NV.cur = null;
  REDRAW.all();
}

export function nArchive(n: Note): void {
  n.arch = !n.arch;
  noteSoon(n);
  keepOrFirst();
  REDRAW.all();
  toast(n.arch ? 'Catatan diarsipkan' : 'Catatan dikeluarkan dari arsip', 2200);
}

export function nPin(n: Note): void {
  n.pin = !n.pin;
  touched(n);
  REDRAW.ed();
}

export function nColor(n: Note, c: NColor): void {
  n.color = c;
  touched(n);
  REDRAW.ed();
}

export function nSetLabels(n: Note, labels: string[]): void {
  n.labels = labels;
  touched(n);
  REDRAW.ed();
}

/** "Gandakan": a copy with a new id, first and in the editor. */
export function nDuplicate(n: Note): void {
  const now = Date.now();
  const copy = noteSan({ ...n, id: newNoteId(now), title: n.title ? n.title + ' (salinan)' : '', st: null, created: now, upd: now });
  if (!copy) return;
  setNotes([copy, ...NOTES]);
  leaveNote();
  NV.cur = copy.id;
  noteSoon(copy);
  REDRAW.all();
}

/** "Salin teks": the title, a blank line and the body's text. */
export async function nCopyText(n: Note, body: HTMLElement | null): Promise<void> {
  const text = body ? body.innerText : nPlain(n);
  const all = (n.title.trim() ? n.title.trim() + '\n\n' : '') + text;
  try {
    await navigator.clipboard.writeText(all);
    toast('Teks catatan disalin', 2000);
  } catch {
    toast('Tidak bisa menyalin', 2000);
  }
}

/** The body for a document: check items become "☑ " / "☐ " lines of a plain list. */
export function docBodyOf(html: string): string {
  const box = document.createElement('template');
  box.innerHTML = html;
  for (const ul of box.content.querySelectorAll('ul.chk')) {
    for (const li of ul.querySelectorAll(':scope > li')) {
      li.prepend(document.createTextNode(li.classList.contains('on') ? '☑ ' : '☐ '));
      li.removeAttribute('class');
    }
    ul.removeAttribute('class');
    ul.setAttribute('style', 'list-style-type:none');
  }
  return box.innerHTML;
}

/** "Jadikan Dokumen": a new document work item from the note, opened; the note stays. */
export async function nToDoc(n: Note): Promise<void> {
  await nFlush();
  const title = n.title.trim();
  const head = title ? `<h1>${userText(title).innerHTML}</h1>` : '';
  const html = cleanHTML(head + docBodyOf(n.html)) || '<p><br></p>';
  const data = sanitizeApp('doc', { title, html });
  const item: Item = { id: uid(), app: 'doc', title: itemTitle('doc', data), at: Date.now(), data };
  setRecent([item, ...RECENT]);
  TOUCH.add(item.id);
  openItem('doc', item);
  persistLater();
  toast('Catatan dijadikan Dokumen. Simpan sebagai .docx bila perlu.', 3500);
}
