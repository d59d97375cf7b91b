// The sticky-note window's page: one note on the desktop with its colour, keep-above and the
// way back to the notes view; and the toggle in the notes view that sticks a note there.
import { LABEL, MOBILE, SHELL, inv, listen } from '../core/inv';
import { setLang, storedLang, trS } from '../core/i18n';
import { isObj } from '../core/guards';
import { h, toast } from '../core/ui';
import { NOTES, NPEND, NSTATE, applyChange, nFlush, noteSoon, notePut, notesFeature, notesReady, setNotes } from './store';
import { NCOL, NCOLN, nIsEmpty, nTitle, newNoteId, noteSan, type NColor, type Note, type Sticky } from './model';
import { nBindEditor, syncPlaceholder } from './editor';
import './sticky.css';

export const MSG_STK_EMPTY = 'Tulis sesuatu dulu sebelum ditempel di desktop';
export const MSG_STK_DONE = 'Catatan ditempel di desktop';
export const STK_TITLE = 'Catatan tempel';

const errText = (e: unknown): string => (e instanceof Error ? e.message : String(e));

// ---- what the window shows (pure) ---------------------------------------------------------------

/** The colour a sticky window shows: "white" shows as yellow. */
export const stkColor = (c: NColor): NColor => (c === 'white' ? 'yellow' : c);
/** On top unless the note says false. */
export const stkTop = (st: Sticky | null): boolean => st?.top !== false;
/** The window's title: the note's title (or its first words), else "Catatan tempel", then the product. */
export const stkWindowTitle = (n: Note): string => (nTitle(n) || trS(STK_TITLE)) + ' · Tulima';

/** Another window's version of this window's note arrived while an edit of it is still unsent
 *  here: the edit keeps its text, but the trash and a closed window are the other's word (or the
 *  edit on its way would bring the note back out of the trash, or the window back at the next start). */
export function stkAdopt(local: Note, incoming: Note): void {
  if (incoming.del > 0) local.del = incoming.del;
  if (incoming.st?.open === false) local.st = { ...(local.st ?? {}), open: false };
}

// ---- the notes view's toggle --------------------------------------------------------------------

/** The toggle shows in the shell with the notes feature, never on a mobile device. */
export const stickyOffered = (): boolean => !!SHELL && NSTATE.feature && !NSTATE.sticky && !MOBILE;

/** "Tempel di desktop": closes the note's sticky window, or sticks the note on the desktop. */
export async function nSticky(n: Note, redraw: () => void): Promise<void> {
  if (n.st?.open === true) {
    try {
      await inv('sticky_close', { id: n.id });
      n.st = { ...n.st, open: false };
    } catch (e) {
      toast(errText(e), 4000);
    }
    redraw();
    return;
  }
  if (nIsEmpty(n)) { toast(MSG_STK_EMPTY, 3000); return; }
  if (n.color === 'white') n.color = 'yellow';
  n.st = { ...(n.st ?? {}), open: true };
  noteSoon(n);
  await nFlush();
  redraw();
  try {
    await inv('sticky_open', { id: n.id });
    toast(MSG_STK_DONE, 2200);
  } catch (e) {
    toast(errText(e), 4000);
  }
}

// ---- the sticky window ----------------------------------------------------------------------------

interface Parts { root: HTMLElement; head: HTMLElement; title: HTMLElement; top: HTMLButtonElement; swatches: HTMLElement; body: HTMLElement }
let P: Parts | null = null;
let closing = false;

const myId = (): string => LABEL.slice('sticky-'.length);
const myNote = (): Note | null => NOTES.find((n) => n.id === myId()) ?? null;

/** Closes this window for good; when the shell cannot record that, the window still goes. */
async function closeMe(): Promise<void> {
  if (closing) return;
  closing = true;
  await nFlush();
  try {
    await inv('sticky_close', { id: myId() });
  } catch (e) {
    console.error(e);
    SHELL?.window?.close();
  }
}

/** Shows the note as it is now; a note gone or in the trash closes the window. */
export function stkApply(): void {
  if (!P) return;
  const n = myNote();
  if (!n || n.del > 0) { void closeMe(); return; }
  P.root.className = 'nsticky nc-' + stkColor(n.color);
  P.title.textContent = nTitle(n);
  P.top.classList.toggle('on', stkTop(n.st));
  P.top.setAttribute('aria-pressed', String(stkTop(n.st)));
  if (document.activeElement !== P.body && P.body.innerHTML !== n.html) {
    P.body.innerHTML = n.html;
    syncPlaceholder(P.body);
  }
  SHELL?.window?.setTitle(stkWindowTitle(n));
}

function edited(n: Note): void {
  noteSoon(n);
  if (P) P.title.textContent = nTitle(n);
  SHELL?.window?.setTitle(stkWindowTitle(n));
}

async function newSticky(): Promise<void> {
  const cur = myNote();
  const n = noteSan({ id: newNoteId(), title: '', html: '', color: cur?.color ?? 'yellow', st: { open: true, top: true } });
  if (!n) return;
  setNotes([n, ...NOTES]);
  if (!(await notePut(n))) return;
  try { await inv('sticky_open', { id: n.id }); } catch (e) { toast(errText(e), 4000); }
}

const ACTIONS: Record<string, () => void | Promise<void>> = {
  new: () => newSticky(),
  color: () => { if (P) P.swatches.hidden = !P.swatches.hidden; },
  top: () => {
    const n = myNote();
    if (!n) return;
    const on = !stkTop(n.st);
    n.st = { ...(n.st ?? {}), top: on };
    SHELL?.window?.setAlwaysOnTop?.(on);
    noteSoon(n);
    stkApply();
  },
  open: async () => {
    await nFlush();
    try { await inv('note_show', { id: myId() }); } catch (e) { console.error(e); }
  },
  close: () => closeMe(),
};

function build(): Parts {
  const btn = (k: string, ic: string, title: string) => h('button', { type: 'button', class: 'stkb', 'data-s': k, ic, title, 'aria-label': title });
  const top = btn('top', 'pin', 'Selalu di atas');
  const title = h('span', { class: 'stkt notr' });
  const head = h('header', { class: 'stkh' }, title,
    btn('new', 'plus', 'Catatan tempel baru'), btn('color', 'palette', 'Warna'), top,
    btn('open', 'note', 'Buka di Catatan'), btn('close', 'x', 'Tutup catatan tempel (catatan tetap tersimpan)'));
  const swatches = h('div', { class: 'stksw', hidden: true },
    NCOL.map((c) => h('button', { type: 'button', class: 'stkc nc-' + c, 'data-c': c, title: NCOLN[c], 'aria-label': NCOLN[c] })));
  const body = h('div', { id: 'ned', class: 'ned stkbody', contenteditable: 'true', 'data-ph': 'Tulis catatan…', role: 'textbox', 'aria-multiline': 'true', spellcheck: 'true' });
  const grip = h('div', { class: 'stkg', title: 'Ubah ukuran' });
  const root = h('div', { class: 'nsticky' }, head, swatches, body, grip);
  document.getElementById('app')?.replaceChildren(root) ?? document.body.append(root);

  head.addEventListener('mousedown', (e) => {
    if (e.button !== 0 || (e.target as Element).closest('button')) return;
    e.preventDefault();
    SHELL?.window?.startDragging?.();
  });
  grip.addEventListener('mousedown', (e) => {
    if (e.button !== 0) return;
    e.preventDefault();
    SHELL?.window?.startResizeDragging?.('southeast');
  });
  head.addEventListener('click', (e) => {
    const b = (e.target as Element).closest<HTMLElement>('button[data-s]');
    if (b) void ACTIONS[b.dataset.s!]?.();
  });
  swatches.addEventListener('click', (e) => {
    const b = (e.target as Element).closest<HTMLElement>('button[data-c]');
    const n = myNote();
    if (!b || !n) return;
    n.color = b.dataset.c as NColor;
    noteSoon(n);
    swatches.hidden = true;
    stkApply();
  });
  nBindEditor(body, myNote, edited);
  return { root, head, title, top, swatches, body };
}

/** Another window changed a note: this window's note may have moved to the trash or been closed. */
function onChanged(payload: unknown): void {
  if (isObj(payload) && payload.from !== LABEL) {
    const incoming = noteSan(payload.note);
    const mine = NPEND.get(myId());
    if (incoming && mine && incoming.id === mine.id) stkAdopt(mine, incoming);
  }
  applyChange(payload);
  stkApply();
}

/** The page of a sticky window, instead of the editor start: no work state, no tools. */
export async function stickyInit(): Promise<void> {
  NSTATE.sticky = true;
  setLang(storedLang());
  window.__TULIMA_READY = true;
  inv('bundle_ok').catch((e) => console.error(e));
  await notesFeature();
  await notesReady();
  listen('notes-changed', onChanged);
  // The system's close key, the notes view's toggle and quitting: the last edit goes first.
  listen('close-requested', () => { void nFlush().finally(() => SHELL?.window?.close()); });
  P = build();
  stkApply();
  setTimeout(() => {
    if (!P || closing) return;
    P.body.focus();
    const r = document.createRange();
    r.selectNodeContents(P.body);
    r.collapse(false);
    const sel = getSelection();
    sel?.removeAllRanges();
    sel?.addRange(r);
  }, 80);
}
