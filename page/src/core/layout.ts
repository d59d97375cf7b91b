// The window's frame: top bar, tab strip, workspace (home, notes, one area per tool) and status line.
// Built once; screens are switched by body classes so nothing is rebuilt on a switch.
import './ui/ui.css';
import './ui/shell.css';
import { h } from './ui/dom';
import { HEADNAME, type App } from './state';

export const FLAGS: Array<{ code: 'id' | 'en' | 'ms'; tip: string; svg: string }> = [
  { code: 'id', tip: 'Bahasa Indonesia', svg: '<rect width="30" height="10" fill="#ce1126"/><rect y="10" width="30" height="10" fill="#fff"/>' },
  { code: 'en', tip: 'English', svg: '<rect width="30" height="20" fill="#012169"/><path d="M0 0L30 20M30 0L0 20" stroke="#fff" stroke-width="4"/><path d="M0 0L30 20M30 0L0 20" stroke="#c8102e" stroke-width="1.5"/><path d="M15 0v20M0 10h30" stroke="#fff" stroke-width="6"/><path d="M15 0v20M0 10h30" stroke="#c8102e" stroke-width="3.4"/>' },
  { code: 'ms', tip: 'Bahasa Melayu', svg: '<rect width="30" height="20" fill="#fff"/>' + [0, 2, 4, 6, 8, 10, 12].map((i) => `<rect y="${i * 1.43}" width="30" height="1.43" fill="#cc0001"/>`).join('') + '<rect width="15" height="11.4" fill="#010066"/><circle cx="6.3" cy="5.7" r="3.6" fill="#fc0"/><circle cx="7.3" cy="5.7" r="3" fill="#010066"/><path d="M11.2 5.7l-1.9.5 1 -1.7-.1 2 -1-1.7z" fill="#fc0"/>' },
];

export interface ToolArea { root: HTMLElement; mbar: HTMLElement; tbar: HTMLElement; work: HTMLElement }
export interface Frame {
  bar: HTMLElement; brandIc: HTMLElement; brandTool: HTMLElement; brand: HTMLButtonElement;
  home: HTMLButtonElement; fname: HTMLInputElement; close: HTMLButtonElement;
  newBtn: HTMLButtonElement; create: HTMLButtonElement; open: HTMLButtonElement; save: HTMLButtonElement; saveAs: HTMLButtonElement;
  langs: HTMLElement; more: HTMLButtonElement;
  tabs: HTMLElement; space: HTMLElement; homeArea: HTMLElement; notesArea: HTMLElement;
  tools: Record<App, ToolArea>;
  statusL: HTMLElement; statusR: HTMLElement;
}

let F: Frame | null = null;

const tbtn = (id: string, ic: string, label: string | null, title?: string) =>
  h('button', { id, class: 'tb' + (label ? '' : ' only'), type: 'button', ic, title: title ?? null }, label ? h('span', null, label) : null);

function toolArea(a: App): ToolArea {
  const mbar = h('div', { class: 'mbar', id: 'mbar-' + a });
  const tbar = h('div', { class: 'tbar', id: 'tbar-' + a });
  const work = h('div', { class: 'work', id: 'work-' + a });
  const root = h('section', { class: 'tool', id: 'tool-' + a, 'data-tool': a, 'aria-label': HEADNAME[a] }, mbar, tbar, work);
  return { root, mbar, tbar, work };
}

/** The frame, built on first use into `#app` (or the body). */
export function frame(): Frame {
  if (F && F.bar.isConnected) return F;
  const brandIc = h('span', { class: 'brand-ic', ic: 'doc' });
  const brandTool = h('span', { class: 'brand-tool' }, HEADNAME.doc);
  const brand = h('button', { class: 'brand', type: 'button', id: 'brand' },
    h('span', { class: 'logo', 'aria-hidden': 'true' }), brandIc, h('span', { class: 'brand-n notr' }, 'Tulima'), brandTool);
  const fname = h('input', { id: 'fname', class: 'fname', type: 'text', placeholder: 'Nama berkas', maxlength: '200', spellcheck: 'false', autocomplete: 'off' });
  const langs = h('span', { class: 'langs', role: 'group' });
  const f: Frame = {
    bar: h('header', { class: 'topbar', id: 'topbar' }), brand, brandIc, brandTool,
    home: tbtn('homeBtn', 'home', null, 'Beranda'), fname, close: tbtn('closeBtn', 'x', null, 'Tutup berkas (Ctrl+W)'),
    newBtn: tbtn('newBtn', 'plus', 'Baru'), create: tbtn('createBtn', 'plus', 'Buat baru'), open: tbtn('openBtn', 'open', 'Buka'),
    save: tbtn('saveBtn', 'save', 'Simpan', 'Simpan (Ctrl+S)'), saveAs: tbtn('saveAsBtn', 'saveAs', 'Simpan sebagai', 'Simpan sebagai (Ctrl+Shift+S)'),
    langs, more: tbtn('moreBtn', 'more', null, 'Lainnya'),
    tabs: h('nav', { class: 'ftabs', id: 'ftabs', role: 'tablist', 'aria-label': 'Berkas terbuka' }),
    space: h('main', { class: 'space', id: 'space' }),
    homeArea: h('section', { class: 'home', id: 'home' }),
    notesArea: h('section', { class: 'notes-host', id: 'notes' }),
    tools: { doc: toolArea('doc'), sheet: toolArea('sheet'), deck: toolArea('deck') },
    statusL: h('span', { class: 'st-l', id: 'status-l' }, 'Beranda'),
    statusR: h('span', { class: 'st-r', id: 'autosave' }, 'Disimpan otomatis di perangkat ini'),
  };
  f.bar.append(brand, f.home, fname, f.close, h('span', { class: 'grow' }), f.newBtn, f.create, f.open, f.save, f.saveAs, langs, f.more);
  f.space.append(f.homeArea, f.notesArea, f.tools.doc.root, f.tools.sheet.root, f.tools.deck.root);
  const host = document.getElementById('app') ?? document.body;
  host.replaceChildren(f.bar, f.tabs, f.space, h('footer', { class: 'status', id: 'status' }, f.statusL, f.statusR));
  F = f;
  return f;
}

/** The area a tool draws into: its menu bar, toolbar and work area. */
export function toolAreaOf(a: App): ToolArea { return frame().tools[a]; }

/** The left part of the status line (the tool's own status). */
export function setStatus(text: string | Node): void {
  const el = frame().statusL;
  if (typeof text === 'string') el.textContent = text; else el.replaceChildren(text);
}

/** Draws the three language flags, the current one marked. */
export function drawFlags(cur: string, pick: (code: string) => void): void {
  const el = frame().langs;
  el.replaceChildren(...FLAGS.map((fl) => {
    const b = h('button', { class: 'flag' + (fl.code === cur ? ' on' : ''), type: 'button', title: fl.tip, 'aria-label': fl.tip, 'aria-pressed': String(fl.code === cur), 'data-lang': fl.code });
    b.innerHTML = `<svg viewBox="0 0 30 20" aria-hidden="true">${fl.svg}</svg>`;
    b.addEventListener('click', () => pick(fl.code));
    return b;
  }));
}
