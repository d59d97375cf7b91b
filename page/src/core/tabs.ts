// The tabs of each tool and the operations on open work: bring a tool to the front, open, start,
// switch, close, ask before leaving unsaved work, and discard.
import { APPS, CUR, DIRTY, DROP, HEADNAME, INFILE, OPEN, ORIG, RECENT, S, TABS, TOUCH, UNSAVED, VIEW, setRecent, type AnyData, type App, type Item } from './state';
import { TOOLS, applyApp, commitTools } from './tools';
import { blankOf, isBlank, itemTitle, titleInfo, untitled, type TitleInfo } from './items';
import { persist, persistLater, persistSoon, syncRecent } from './persist';
import { claimNow } from './claims';
import { SHELL } from './inv';
import { clone, uid } from './util';
import { h, userText } from './ui/dom';
import { dialog } from './ui/dialog';
import { toast } from './ui/toast';
import { buildMenubar, menu, type MenuEntry } from './ui/menu';
import { frame } from './layout';
import { KEYHOOKS } from './keys';
import { hideHome, showHome } from './home';

export type GuardResult = 'none' | 'saved' | 'discarded' | false;

/** What a tool keeps per background tab besides its data: undo history and (sheet) view. */
export interface TabState { h: unknown; view: unknown }
const TABSTATE: Partial<Record<App, { take(): TabState; give(s: TabState): void }>> = {};
/** A tool registers how its undo history and view are stored with a background tab. */
export function setTabState(a: App, hooks: { take(): TabState; give(s: TabState): void }): void { TABSTATE[a] = hooks; }

const shownHooks: Partial<Record<App, () => void>> = {};
/** A tool registers what to refresh in the display frame after it comes to the front. */
export function onToolShown(a: App, fn: () => void): void { shownHooks[a] = fn; }

/** Ends a cell edit in the sheet and a text edit on a slide, when one is under way. */
export function commitPending(): void {
  commitTools();
}

function loadTab(a: App, id: string, rec: { data: AnyData; unsaved: boolean; orig: AnyData | null; infile?: boolean; h: unknown; view: unknown }): void {
  TABS.delete(id);
  CUR[a] = id;
  applyApp(a, rec.data as never);
  UNSAVED[a] = rec.unsaved;
  ORIG[a] = rec.orig;
  INFILE[a] = !!rec.infile;
  if (rec.h != null || rec.view != null) { try { TABSTATE[a]?.give({ h: rec.h, view: rec.view }); } catch (e) { console.error(e); } }
  DIRTY[a] = false;
}

function clearCurrent(a: App): void {
  CUR[a] = null;
  UNSAVED[a] = false;
  DIRTY[a] = false;
  ORIG[a] = null;
  INFILE[a] = false;
  applyApp(a, blankOf(a));
}

const builtBars = new Set<App>();
function toolMenubar(a: App): void {
  const tool = TOOLS[a];
  if (builtBars.has(a) || !tool?.menus) return;
  const defs = tool.menus();
  if (!defs.length) return;
  builtBars.add(a);
  const conv = (items: NonNullable<ReturnType<NonNullable<typeof tool.menus>>>[number]['items']): MenuEntry[] => items.map((it) =>
    it.sep ? '-' : { label: it.label, hint: it.key, fn: it.sub ? () => { const b = frame().tools[a].mbar.querySelector('.mb.open') ?? frame().tools[a].mbar; menu(b, conv(it.sub!), { left: true, cls: 'wide' }); } : it.act });
  buildMenubar(frame().tools[a].mbar, defs.map((d, i) => ({ label: d.label, items: () => conv(tool.menus!()[i]?.items ?? []) })));
}

/** Brings tool `a` to the front. */
export function setApp(a: App): void {
  commitPending();
  if (!S[a]) applyApp(a, blankOf(a));
  if (!CUR[a]) CUR[a] = uid();
  if (!OPEN[a].includes(CUR[a]!)) OPEN[a].push(CUR[a]!);
  hideHome();
  claimNow();
  S.app = a;
  const f = frame();
  document.body.setAttribute('data-app', a);
  f.brandIc.setAttribute('data-ic', a);
  f.brandTool.textContent = HEADNAME[a];
  setWindowTitle('Tulima ' + HEADNAME[a]);
  showFileName(true);
  f.statusL.textContent = '';
  toolMenubar(a);
  renderFtabs();
  requestAnimationFrame(() => { if (S.app === a && !VIEW.home && !VIEW.notes) { try { shownHooks[a]?.(); } catch (e) { console.error(e); } } });
  persistLater();
}

/** The window title; never translated. */
export function setWindowTitle(t: string): void {
  document.title = t;
  try { void SHELL?.window?.setTitle(t); } catch { /* not available */ }
}

/** Opens a work item of the list, or new blank work when `item` is null. */
export function openItem(a: App, item: Item | null): void {
  commitPending();
  if (item && (OPEN[a].includes(item.id) || CUR[a] === item.id)) { switchTab(a, item.id); return; }
  if (!item) {
    const cur = CUR[a];
    const reuse = OPEN[a].find((id) => {
      const t = id !== cur ? TABS.get(id) : undefined;
      return !!t && !t.unsaved && isBlank(a, t.data as never);
    });
    const curBlank = !!cur && !UNSAVED[a] && isBlank(a, S[a]);
    if (reuse && !curBlank) { switchTab(a, reuse); return; }
  }
  syncRecent();
  newTabFor(a);
  const id = item ? item.id : uid();
  CUR[a] = id;
  if (!OPEN[a].includes(id)) OPEN[a].push(id);
  DIRTY[a] = false;
  UNSAVED[a] = false;
  ORIG[a] = item ? clone(item.data) : null;
  INFILE[a] = item?.f === 1;
  applyApp(a, (item ? clone(item.data) : blankOf(a)) as never);
  setApp(a);
  const focus = TOOLS[a]?.focus;
  if (!item && focus) {
    setTimeout(() => {
      // Someone already typing elsewhere (the file-name box) keeps the focus.
      const at = document.activeElement;
      if (at instanceof HTMLElement && at.matches('input, textarea, select, [contenteditable="true"]')) return;
      if (S.app === a && CUR[a]) { try { focus(); } catch (e) { console.error(e); } }
    }, 50);
  }
}

/** Starts a new item that a file-open flow is about to fill; the caller loads the data and calls `setApp`. */
export function startItem(a: App): string {
  syncRecent();
  newTabFor(a);
  const id = uid();
  CUR[a] = id;
  OPEN[a].push(id);
  DIRTY[a] = true;
  INFILE[a] = false;
  return id;
}

/** Makes room before new content: an untouched blank current tab is dropped, any other is stashed. */
export function newTabFor(a: App): void {
  const cur = CUR[a];
  if (cur) {
    if (!UNSAVED[a] && isBlank(a, S[a])) {
      OPEN[a] = OPEN[a].filter((x) => x !== cur);
      TABS.delete(cur);
    } else stashTab(a);
  }
  CUR[a] = null;
}

/** Stores the current tab of `a` as a background tab. */
export function stashTab(a: App): void {
  commitPending();
  syncRecent();
  const id = CUR[a];
  const data = S[a];
  if (!id || !data) return;
  let st: TabState = { h: null, view: null };
  try { st = TABSTATE[a]?.take() ?? st; } catch (e) { console.error(e); }
  TABS.set(id, { data, unsaved: UNSAVED[a], orig: ORIG[a], infile: INFILE[a], h: st.h, view: st.view });
  if (!OPEN[a].includes(id)) OPEN[a].push(id);
}

/** Makes the background tab `id` current. */
export function switchTab(a: App, id: string): void {
  if (id === CUR[a]) { setApp(a); return; }
  const rec = TABS.get(id);
  if (!rec) return;
  stashTab(a);
  loadTab(a, id, rec);
  setApp(a);
}

/** The question before leaving unsaved work of tool `a`. */
export async function guardUnsaved(a: App): Promise<GuardResult> {
  commitPending();
  const data = S[a];
  if (!UNSAVED[a] || !CUR[a] || !data || isBlank(a, data)) return 'none';
  if (VIEW.home || VIEW.notes || S.app !== a) setApp(a);
  const res = await dialog({
    title: 'Simpan perubahan?',
    body: h('p', null, titleNode(titleInfo(a, data), 'b'), ' ', h('span', null, 'Perubahan belum disimpan ke berkas. Simpan dulu?')),
    ok: 'Simpan', cancel: 'Batal', extra: { label: 'Jangan simpan', danger: true },
  });
  if (!res) return false;
  if (res.r === 'extra') {
    const title = titleInfo(a, data);
    const undo = discardWork(a);
    await persist();
    // A destructive click can be taken back: the work comes back whole, unsaved mark included.
    if (undo) toast(h('span', null, titleNode(title, 'b'), ' ', h('span', null, 'ditutup tanpa disimpan')), UNDO_MS, { label: 'Urungkan', fn: undo });
    return 'discarded';
  }
  let ok: unknown = false;
  try { ok = await KEYHOOKS.save?.(); } catch (e) { console.error(e); }
  return ok === true && !UNSAVED[a] ? 'saved' : false;
}

/** How long the toast of "Jangan simpan" offers to bring the work back. */
export const UNDO_MS = 10000;

/** A title as a node: the user's text is never translated, the placeholder is. */
export function titleNode(t: TitleInfo, tag: 'span' | 'b' = 'span'): HTMLElement {
  return t.user ? userText(t.text, tag) : h(tag, null, t.text);
}

/** What "Jangan simpan" dropped, to bring back whole. */
interface Discarded { data: AnyData; orig: AnyData | null; infile: boolean; pos: number; at: number | null }

/** "Jangan simpan": drops the current tab's changes. Answers the undo that brings them back, or
 *  null when there was no current item. */
export function discardWork(a: App): (() => void) | null {
  const id = CUR[a];
  let undo: (() => void) | null = null;
  if (id && S[a]) {
    const snap: Discarded = {
      data: clone(S[a] as AnyData), orig: ORIG[a], infile: INFILE[a], pos: OPEN[a].indexOf(id),
      at: RECENT.find((x) => x.id === id)?.at ?? null,
    };
    undo = () => restoreDiscarded(a, id, snap);
  }
  if (id) {
    OPEN[a] = OPEN[a].filter((x) => x !== id);
    TABS.delete(id);
    const orig = ORIG[a];
    if (orig) {
      const data = clone(orig);
      const it = RECENT.find((x) => x.id === id);
      if (it) { it.data = data as never; it.title = itemTitle(a, data as never); }
      else if (!isBlank(a, data as never)) {
        // Emptied meanwhile (and so dropped from the list): the original comes back.
        DROP.delete(id);
        setRecent([{ id, app: a, title: itemTitle(a, data as never), at: Date.now(), data } as Item, ...RECENT]);
      }
      const back = RECENT.find((x) => x.id === id);
      if (back) { if (INFILE[a]) back.f = 1; else delete back.f; }
      TOUCH.add(id);
    } else {
      setRecent(RECENT.filter((x) => x.id !== id));
      DROP.add(id);
    }
  }
  CUR[a] = null;
  claimNow();
  clearCurrent(a);
  return undo;
}

/** Undo of "Jangan simpan": the discarded content goes back into the list and into its tab, still
 *  marked unsaved, with what "Jangan simpan" would go back to. A tab of it opened meanwhile and
 *  changed there keeps those changes. */
function restoreDiscarded(a: App, id: string, snap: Discarded): void {
  commitPending();
  const data = clone(snap.data);
  let it = RECENT.find((x) => x.id === id);
  if (it) {
    it.data = data as never;
    it.title = itemTitle(a, data as never);
    delete it.f;
  } else {
    DROP.delete(id);
    it = { id, app: a, title: itemTitle(a, data as never), at: snap.at ?? Date.now(), data } as Item;
    setRecent([it, ...RECENT].sort((x, y) => y.at - x.at));
  }
  TOUCH.add(id);
  if (OPEN[a].includes(id) || CUR[a] === id) {
    if (CUR[a] !== id) switchTab(a, id);
    if (CUR[a] !== id) return;
    if (!UNSAVED[a]) applyApp(a, clone(snap.data) as never);
    setApp(a);
  } else {
    openItem(a, it);
    const at = OPEN[a].indexOf(id);
    if (at >= 0 && snap.pos >= 0 && snap.pos < OPEN[a].length) {
      OPEN[a].splice(at, 1);
      OPEN[a].splice(snap.pos, 0, id);
    }
  }
  UNSAVED[a] = true;
  ORIG[a] = snap.orig;
  INFILE[a] = snap.infile;
  renderFtabs();
  claimNow();
  void persist();
}

/** Closes the current tab of the tool in front, asking first. */
export async function closeWork(): Promise<void> {
  if (VIEW.home || VIEW.notes) return;
  const a = S.app;
  const id = CUR[a];
  const pos = id ? OPEN[a].indexOf(id) : -1;
  const g = await guardUnsaved(a);
  if (g === false) return;
  if (g !== 'discarded') {
    syncRecent();
    if (id) TOUCH.add(id);
    clearCurrent(a);
  }
  if (id) {
    OPEN[a] = OPEN[a].filter((x) => x !== id);
    TABS.delete(id);
  }
  const list = OPEN[a];
  const next = pos >= 0 && pos < list.length ? list[pos] : list[list.length - 1];
  const rec = next ? TABS.get(next) : undefined;
  if (next && rec) {
    loadTab(a, next, rec);
    setApp(a);
    claimNow();
    return;
  }
  claimNow();
  showHome();
}

/** Closes tab `id` of tool `a` (made current first). */
export async function closeTab(a: App, id: string): Promise<void> {
  if (S.app !== a || VIEW.home || VIEW.notes) setApp(a);
  if (id !== CUR[a]) switchTab(a, id);
  if (CUR[a] !== id) return;
  await closeWork();
}

/** Asks about every unsaved tab of every tool; false as soon as one question is cancelled. */
export async function confirmClose(): Promise<boolean> {
  for (const a of APPS) {
    const ids = [...OPEN[a]];
    const c = CUR[a];
    if (c && !ids.includes(c)) ids.push(c);
    for (const id of ids) {
      const unsaved = id === CUR[a] ? UNSAVED[a] : !!TABS.get(id)?.unsaved;
      if (!unsaved) continue;
      if (id !== CUR[a]) switchTab(a, id);
      if (CUR[a] !== id) continue;
      if ((await guardUnsaved(a)) === false) return false;
    }
  }
  return true;
}

/** True when the tab shows the unsaved dot. */
export function tabUnsaved(a: App, id: string): boolean {
  if (id === CUR[a]) return UNSAVED[a] && !isBlank(a, S[a]);
  return !!TABS.get(id)?.unsaved;
}

function tabData(a: App, id: string): AnyData | null {
  return id === CUR[a] ? S[a] : TABS.get(id)?.data ?? null;
}

/** A tab's title: the whole typed title, trimmed (the strip shortens it; the tooltip shows it all),
 *  else the title taken from the content, else the placeholder. */
export function tabTitle(a: App, data: AnyData | null): TitleInfo {
  return titleInfo(a, data as never, Infinity);
}

/** The current tab's title, from the live content when the tool can give it, so it follows typing. */
export function currentTitle(a: App): TitleInfo {
  const data = S[a];
  const live = TOOLS[a]?.liveTitle;
  const own = data && typeof data.title === 'string' ? data.title.trim() : '';
  if (own || !live) return tabTitle(a, data);
  let text = '';
  try { text = live().slice(0, 60); } catch (e) { console.error(e); }
  return text ? { text, user: true } : { text: untitled(a), user: false };
}

/** Redraws the tab strip of the tool in front. */
export function renderFtabs(): void {
  const f = frame();
  const a = S.app;
  const strip = f.tabs;
  const tabs = OPEN[a].map((id) => {
    const cur = id === CUR[a];
    const t = cur ? currentTitle(a) : tabTitle(a, tabData(a, id));
    const tab = h('div', { class: 'ftab' + (cur ? ' cur' : ''), role: 'tab', 'aria-selected': String(cur), tabindex: cur ? '0' : '-1', 'data-id': id },
      tabUnsaved(a, id) ? h('span', { class: 'dot', title: 'Belum disimpan' }) : null,
      h('span', { class: 'ft-t' + (t.user ? ' notr' : ''), title: t.text }, t.text),
      h('button', { class: 'ft-x', type: 'button', title: 'Tutup', ic: 'x', tabindex: '-1' }),
    );
    tab.addEventListener('click', (e) => {
      if ((e.target as Element).closest('.ft-x')) { void closeTab(a, id); return; }
      if (id !== CUR[a]) switchTab(a, id);
    });
    tab.addEventListener('mousedown', (e) => { if (e.button === 1) e.preventDefault(); });
    tab.addEventListener('auxclick', (e) => { if (e.button === 1) { e.preventDefault(); void closeTab(a, id); } });
    tab.addEventListener('keydown', (e) => {
      if (e.key === 'Enter' || e.key === ' ') { e.preventDefault(); if (id !== CUR[a]) switchTab(a, id); }
    });
    return tab;
  });
  const plus = h('button', { class: 'ft-plus', type: 'button', title: 'Baru', ic: 'plus', onclick: () => openItem(S.app, null) });
  strip.replaceChildren(...tabs, plus);
  strip.querySelector('.ftab.cur')?.scrollIntoView({ block: 'nearest', inline: 'nearest' });
  showFileName(false);
}

/** The file-name box shows the current item's title: the typed one, else the one taken from the
 *  content; work without either shows the placeholder of its tool (interface text). While the user
 *  types in the box it is left alone, unless `force`. */
let placeholderFor: [App, HTMLInputElement] | null = null;
export function showFileName(force: boolean): void {
  const f = frame();
  if (VIEW.home || VIEW.notes) return;
  const a = S.app;
  // Set only when the tool changes: the translation layer keeps its own copy of the attribute.
  if (placeholderFor?.[0] !== a || placeholderFor[1] !== f.fname) { placeholderFor = [a, f.fname]; f.fname.placeholder = untitled(a); }
  if (!force && document.activeElement === f.fname) return;
  const t = currentTitle(a);
  const v = t.user ? t.text : '';
  if (f.fname.value !== v) f.fname.value = v;
}

let ftabsQueued = false;
/** Redraws the tab strip once in the next display frame. */
export function ftabsSoon(): void {
  if (ftabsQueued) return;
  ftabsQueued = true;
  requestAnimationFrame(() => { ftabsQueued = false; renderFtabs(); });
}

/** The file-name box: typing names the current item. */
export function onFileName(value: string): void {
  if (VIEW.home || VIEW.notes) return;
  const d = S[S.app];
  if (!d) return;
  d.title = value.slice(0, 200);
  persistSoon();
  renderFtabs();
}

/** Leaving the file-name box: it shows the title again (taken from the content when emptied). */
export function onFileNameDone(): void {
  showFileName(true);
}
