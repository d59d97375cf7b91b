// Builds the sheet tool into its area (menu bar, toolbar, name box and formula bar, the grid, the
// sheet tabs) and wires the page's events: scrolling, the clipboard, zoom by wheel, the context menu.
import './sheet.css';
import { S, VIEW } from '../core/state';
import { toolAreaOf } from '../core/layout';
import { KEYHOOKS } from '../core/keys';
import { addSkip } from '../core/i18n';
import { atPoint, buildMenubar, h, menu, toast, dialogOpen } from '../core/ui';
import { SG, hasBook, sheet } from './editor';
import { GR, syncWindow, type GridUI } from './grid';
import { renderSel } from './sel';
import { parseAddr, jumpTo } from './nav';
import { ED, barBlur, barFocus, barInput, barKey, boxKey, commitEdit, focusGrid, onBoxBlur, onBoxInput } from './editbox';
import { copyCmd, pasteAt } from './commands';
import { clipHTML, normText, tableFields } from './clip';
import { insertPictureFile, wirePictures } from './pictures';
import { wirePointer } from './pointer';
import { sheetKeys, gridFocused } from './keys';
import { buildToolbar } from './toolbar';
import { gridMenuItems, sheetMenus } from './menus';
import { drawTabs, keepActive, setZoom } from './viewcmds';
import { GRIDHOOKS } from './grid';

/** Largest clipboard HTML read for a table (larger pastes use the plain text). */
const HTML_MAX = 20_000_000;

const div = (cls: string) => h('div', { class: cls }) as HTMLDivElement;

/** Builds the tool once; later calls return at once. */
export function mountSheet(): void {
  if (GR.ui && GR.ui.root.isConnected) return;
  const area = toolAreaOf('sheet');
  area.root.classList.add('sheettool');
  buildMenubar(area.mbar, sheetMenus());
  buildToolbar(area.tbar);

  const nbox = h('input', { class: 'gnbox notr', type: 'text', spellcheck: 'false', autocomplete: 'off', 'aria-label': 'Kotak nama', title: 'Kotak nama: ketik alamat sel lalu Enter' }) as HTMLInputElement;
  const fbar = h('textarea', { class: 'gfbar notr', rows: '1', spellcheck: 'false', 'aria-label': 'Bilah rumus' }) as HTMLTextAreaElement;
  const fxrow = h('div', { class: 'gfx' }, nbox, h('span', { class: 'gfxl notr', 'aria-hidden': 'true' }, 'fx'), fbar);

  const table = h('table', { class: 'grid' }) as HTMLTableElement;
  const cg = h('colgroup') as HTMLTableColElement;
  const thead = h('thead');
  const head = h('tr') as HTMLTableRowElement;
  thead.appendChild(head);
  const body = h('tbody') as HTMLTableSectionElement;
  const spacer = () => { const tr = h('tr', { class: 'gsp-r' }) as HTMLTableRowElement; tr.appendChild(h('td', { class: 'gsp' })); return tr; };
  const top = spacer(), bot = spacer();
  body.append(top, bot);
  table.append(cg, thead, body);
  const pics = div('gpics');
  const box = div('gbox'), fh = div('gfh'), marq = div('gmarq'), refs = div('grefs');
  const layer = h('div', { class: 'glayer' }, refs, box, marq, fh) as HTMLDivElement;
  const edit = h('textarea', { class: 'gedit notr', spellcheck: 'false', hidden: true, 'aria-label': 'Isi sel' }) as HTMLTextAreaElement;
  const cont = h('div', { class: 'gcont' }, table, pics, layer, edit) as HTMLDivElement;
  const wrap = h('div', { class: 'gwrap notr', tabindex: '0', role: 'grid', 'aria-label': 'Lembar kerja' }, cont) as HTMLDivElement;
  const tabs = h('nav', { class: 'stabs', 'aria-label': 'Lembar' });
  area.work.classList.add('sheetwork');
  area.work.replaceChildren(fxrow, wrap, tabs);

  const ui: GridUI = { root: area.root, wrap, cont, table, cg, head, body, top, bot, pics, layer, box, fh, marq, refs, edit, nbox, fbar, tabs };
  GR.ui = ui;

  wirePointer(wrap);
  wirePictures(pics);
  wire(ui);
  KEYHOOKS.tool.sheet = sheetKeys;
  GRIDHOOKS.built.push(drawTabs);
}

function wire(ui: GridUI): void {
  let queued = false;
  ui.wrap.addEventListener('scroll', () => {
    if (queued) return;
    queued = true;
    requestAnimationFrame(() => {
      queued = false;
      syncWindow();
      // Rows that came in get their header highlight; with frozen panes the box is cut where they cover it.
      renderSel(true);
    });
  }, { passive: true });
  ui.wrap.addEventListener('wheel', (e) => {
    if (!(e.ctrlKey || e.metaKey)) return;
    e.preventDefault();
    setZoom(SG.zoom + (e.deltaY < 0 ? 0.1 : -0.1));
  }, { passive: false });
  ui.wrap.addEventListener('contextmenu', (e) => {
    if ((e.target as Element).closest('.gedit')) return;
    e.preventDefault();
    if (ED.cur && !commitEdit()) return;
    menu(atPoint(e.clientX, e.clientY), gridMenuItems(), { left: true });
  });
  new ResizeObserver(() => { if (hasBook() && S.app === 'sheet') { syncWindow(); renderSel(); } }).observe(ui.wrap);

  ui.edit.addEventListener('keydown', boxKey);
  ui.edit.addEventListener('input', onBoxInput);
  ui.edit.addEventListener('blur', onBoxBlur);
  ui.fbar.addEventListener('focus', barFocus);
  ui.fbar.addEventListener('input', barInput);
  ui.fbar.addEventListener('keydown', barKey);
  ui.fbar.addEventListener('blur', barBlur);

  ui.nbox.addEventListener('focus', () => ui.nbox.select());
  ui.nbox.addEventListener('keydown', (e) => {
    e.stopPropagation();
    if (e.key === 'Escape') { e.preventDefault(); renderSelAfter(); focusGrid(); return; }
    if (e.key !== 'Enter') return;
    e.preventDefault();
    if (ED.cur && !commitEdit()) return;
    const q = parseAddr(ui.nbox.value, sheet());
    if (!q) { toast('Alamat sel tidak dikenal', 4000); ui.nbox.select(); return; }
    focusGrid();
    jumpTo(q);
  });
  ui.nbox.addEventListener('blur', renderSelAfter);

  document.addEventListener('copy', (e) => onCopy(e, false));
  document.addEventListener('cut', (e) => onCopy(e, true));
  document.addEventListener('paste', onPaste);
  window.addEventListener('resize', () => { if (hasBook() && S.app === 'sheet' && GR.built) keepActive(); });
}

const renderSelAfter = () => setTimeout(renderSel, 0);

/** True when the page's clipboard events are the grid's: the sheet in front, the grid focused, no edit. */
function ours(): boolean {
  return hasBook() && S.app === 'sheet' && !VIEW.home && !VIEW.notes && !ED.cur && !dialogOpen() && gridFocused();
}

function onCopy(e: ClipboardEvent, cut: boolean): void {
  if (!ours() || !e.clipboardData) return;
  e.preventDefault();
  const dt = e.clipboardData;
  copyCmd(cut, (text) => { dt.setData('text/plain', text); dt.setData('text/html', clipHTML(text)); }, cut);
}

function onPaste(e: ClipboardEvent): void {
  if (!ours() || !e.clipboardData) return;
  const dt = e.clipboardData;
  const text = dt.getData('text/plain');
  const html = dt.getData('text/html');
  const file = Array.from(dt.files ?? []).find((f) => f.type.startsWith('image/'));
  e.preventDefault();
  if (file && !text && !html) { void insertPictureFile(file, 'Gambar tidak bisa ditempel'); return; }
  if (SG.clip && text && normText(text) === SG.clip.text) { pasteAt(text); return; }
  if (html && html.length <= HTML_MAX && /<table/i.test(html)) {
    const fields = tableFields(new DOMParser().parseFromString(html, 'text/html'));
    if (fields && fields.length) { pasteAt(null, false, fields); return; }
  }
  if (text) pasteAt(text);
}

// The grid body, the formula bar, the name box and the sheet tabs hold user content.
addSkip('.gwrap');
addSkip('.stabs .notr');
