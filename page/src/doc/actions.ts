// The named document actions (`DOCACT`), used by the toolbar, the menus and the shortcuts.

import { KEYHOOKS } from '../core/keys';
import { menu, type MenuEntry } from '../core/ui';
import { ex } from './editor';
import { setFontSize, lineSpacing, paraSpacing } from './commands';
import { linkDialog, tableDialog } from './dialogs';
import { pickPicture } from './pictures';
import { pageBreak } from './commands';
import { openFind } from './findbar';
import { painter } from './painter';
import { TBL } from './tableui';
import { factorText } from './text';
import { decimalSign } from '../core/i18n';
import { ownRedo, ownUndo } from './history';

/** Colours of the two pickers. */
export const COLORS = { fc: '#c62828', hc: '#ffe14d' };

/** Actions with a special behaviour; every other toolbar command runs `ex` with its name. */
export const DOCACT: Record<string, () => void> = {
  // The editor's own steps (replace-all) sit on top of the web view's history.
  undo: () => { if (!ownUndo()) ex('undo'); },
  redo: () => { if (!ownRedo()) ex('redo'); },
  fc: () => ex('foreColor', COLORS.fc),
  hc: () => ex('hiliteColor', COLORS.hc),
  removeFormat: () => { ex('removeFormat'); ex('unlink'); },
  link: () => void linkDialog(),
  image: pickPicture,
  table: () => void tableDialog(),
  pb: pageBreak,
  find: () => openFind(false),
  print: () => KEYHOOKS.print?.(),
  painter,
  lsp: () => {
    const b = document.querySelector<HTMLElement>('.doctool [data-act="lsp"]');
    if (b) menu(b, lspMenu(), { left: true });
  },
  rowAdd: TBL.rowBelow,
  colAdd: TBL.colRight,
  rowDel: TBL.rowDel,
  colDel: TBL.colDel,
  merge: TBL.merge,
  tblDel: TBL.tblDel,
};

/** Runs a named action, or the editing command of that name. */
export function runAct(name: string): void {
  const f = DOCACT[name];
  if (f) f(); else ex(name);
}

/** Line spacing factors of the toolbar menu. */
export const LSP = [1, 1.15, 1.5, 2, 2.5, 3];

/** The toolbar's line-spacing menu. */
export function lspMenu(): MenuEntry[] {
  return [
    ...LSP.map((f) => ({ label: factorText(f, decimalSign()), fn: () => lineSpacing(f) })),
    '-',
    { label: 'Tanpa jarak antar paragraf', fn: () => paraSpacing(true) },
    { label: 'Jarak antar paragraf normal', fn: () => paraSpacing(false) },
  ];
}

export { setFontSize };
