// Page facilities that the interface kit and later features provide. Core calls them through
// this table so it runs (and is tested) before they exist; `provide` fills them in.
import { S, VIEW, type App, type Item } from './state';
import { prefGet } from './prefs';

export interface DialogSpec { title: string; body: string; buttons: string[] }
export type Lang = 'id' | 'en' | 'ms';

export interface PageHooks {
  toast(text: string, ms?: number): void;
  /** Resolves with the index of the chosen button, or -1 when dismissed. */
  dialog(spec: DialogSpec): Promise<number>;
  /** The right part of the status line. */
  status(text: string): void;
  redrawTabs(): void;
  /** Brings a tool to the front (the home screen and tabs own how). */
  showApp(app: App): void;
  redrawHome(): void;
  lang(): Lang;
  /** Asks about every tab unsaved to a file; false when the user cancelled. */
  confirmClose(): Promise<boolean>;
  applyLang(): void;
  /** Notes feature (absent until the notes view lands). */
  notesAvailable(): boolean;
  startNotes(): void;
  flushNotes(): Promise<void>;
  /** The sticky-note page of a sticky window. */
  startSticky(): void;
  /** The presenter view of a slideshow shown in another window (a presenter window). */
  startPresenter(): void;
  /** Update handling of an editor window (shell mode), once its start-up has run. */
  startUpdates(): void;
  /** Something owns the whole window for the audience (the slideshow): nothing may pop up. */
  presenting(): boolean;
  /** Opens files handed over by the shell, as [path, name] pairs (the path is the shell's opaque
   *  text, sent back as it is); null until the open flow lands. */
  openFiles: ((files: [path: string, name: string][]) => Promise<void>) | null;
  /** The list holds more work never written to a file than it keeps; `over` (oldest first) would
   *  have to go. Asks the user; nothing is dropped without a yes. */
  listFull(over: Item[]): void;
  /** The shared save function (a file name, its data and type): resolves true when written. */
  saveFile: ((name: string, data: Blob, mime?: string) => Promise<boolean | undefined>) | null;
}

function fallbackDialog(spec: DialogSpec): Promise<number> {
  if (typeof document === 'undefined') return Promise.resolve(-1);
  return new Promise((resolve) => {
    const box = document.createElement('div');
    box.className = 'dlg';
    box.setAttribute('role', 'alertdialog');
    const h = document.createElement('h2');
    h.textContent = spec.title;
    const p = document.createElement('p');
    p.textContent = spec.body;
    box.append(h, p);
    spec.buttons.forEach((label, i) => {
      const b = document.createElement('button');
      b.textContent = label;
      b.addEventListener('click', () => { box.remove(); resolve(i); });
      box.append(b);
    });
    document.body.append(box);
  });
}

export const UI: PageHooks = {
  toast: (text) => console.info(text),
  dialog: fallbackDialog,
  status: (text) => {
    const el = typeof document !== 'undefined' ? document.getElementById('autosave') : null;
    if (el) el.textContent = text;
  },
  redrawTabs: () => {},
  showApp: (app) => { S.app = app; VIEW.home = false; VIEW.notes = false; },
  redrawHome: () => {},
  // Until the interface kit is in place: the stored choice, so start-up's blank data is named right.
  lang: () => { const v = prefGet('tlm-lang'); return v === 'en' || v === 'ms' ? v : 'id'; },
  confirmClose: () => Promise.resolve(true),
  applyLang: () => {},
  notesAvailable: () => false,
  startNotes: () => {},
  flushNotes: () => Promise.resolve(),
  startSticky: () => {},
  startPresenter: () => {},
  startUpdates: () => {},
  presenting: () => false,
  openFiles: null,
  listFull: () => {},
  saveFile: null,
};

export function provide(part: Partial<PageHooks>): void {
  Object.assign(UI, part);
}
