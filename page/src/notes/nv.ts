// The notes view's state and what is visible in it: the chosen view, label and search, the note in
// the editor, the visible list and the side bar's counts. Redrawing is filled in by the view.
import { NOTES } from './store';
import { nSearchText, remPending, type Note } from './model';

export type View = 'all' | 'rem' | 'arch' | 'trash' | 'label';

export const NV = {
  view: 'all' as View,
  /** The chosen label in the "label" view. */
  label: null as string | null,
  q: '',
  /** The note in the editor. */
  cur: null as string | null,
  /** The view is in front. */
  shown: false,
};

/** Redrawing parts of the view (the view fills these in once it is built). */
export const REDRAW = {
  all: () => {},
  list: () => {},
  side: () => {},
  meta: () => {},
  ed: () => {},
};

export const curNote = (): Note | null => (NV.cur ? NOTES.find((n) => n.id === NV.cur) ?? null : null);

const trashed = (n: Note) => n.del > 0;

/** Works out every note's search text in short slices while the page is idle, so the first
 *  keystroke of a search does not read thousands of note bodies at once. */
export function warmSearch(list: readonly Note[] = NOTES): void {
  let i = 0;
  const slice = (): void => {
    const end = performance.now() + 8;
    while (i < list.length && performance.now() < end) nSearchText(list[i++]);
    if (i < list.length) setTimeout(slice, 0);
  };
  setTimeout(slice, 0);
}

/** The notes of the current view and search, in the view's order. */
export function nVisible(): Note[] {
  let list: Note[];
  switch (NV.view) {
    case 'trash': list = NOTES.filter(trashed); break;
    case 'arch': list = NOTES.filter((n) => !trashed(n) && n.arch); break;
    case 'rem': list = NOTES.filter((n) => !trashed(n) && remPending(n)); break;
    case 'label': list = NOTES.filter((n) => !trashed(n) && !n.arch && NV.label !== null && n.labels.includes(NV.label)); break;
    default: list = NOTES.filter((n) => !trashed(n) && !n.arch);
  }
  const q = NV.q.trim().toLowerCase();
  if (q) list = list.filter((n) => nSearchText(n).includes(q));
  if (NV.view === 'rem') return list.sort((a, b) => a.rem!.at - b.rem!.at);
  if (NV.view === 'trash') return list.sort((a, b) => b.del - a.del);
  return list.sort((a, b) => Number(b.pin) - Number(a.pin) || b.upd - a.upd);
}

/** The side bar's counts per view. */
export function nCounts(): Record<'all' | 'rem' | 'arch' | 'trash', number> {
  const c = { all: 0, rem: 0, arch: 0, trash: 0 };
  for (const n of NOTES) {
    if (trashed(n)) { c.trash++; continue; }
    if (n.arch) c.arch++; else c.all++;
    if (remPending(n)) c.rem++;
  }
  return c;
}

/** The labels of notes outside the trash with their counts, in the locale's order. */
export function nLabelCounts(locale: string): [string, number][] {
  const m = new Map<string, number>();
  for (const n of NOTES) if (!trashed(n)) for (const l of n.labels) m.set(l, (m.get(l) ?? 0) + 1);
  const coll = new Intl.Collator(locale);
  return [...m].sort((a, b) => coll.compare(a[0], b[0]));
}

/** The current note when it is still visible, else the first visible one. */
export function keepOrFirst(): void {
  const vis = nVisible();
  if (!NV.cur || !vis.some((n) => n.id === NV.cur)) NV.cur = vis[0]?.id ?? null;
}

/** The current note when it still exists, else the first visible one. */
export function ensureCur(): void {
  if (NV.cur && !NOTES.some((n) => n.id === NV.cur)) NV.cur = null;
  if (!NV.cur) NV.cur = nVisible()[0]?.id ?? null;
}
