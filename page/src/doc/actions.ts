// The named document actions (`DOCACT`), used by the toolbar, the menus and the shortcuts.

import { KEYHOOKS } from '../core/keys';
import { ex } from './editor';
import { setFontSize } from './commands';
import { linkDialog, tableDialog } from './dialogs';
import { pickPicture } from './pictures';
import { pageBreak } from './commands';
import { openFind } from './findbar';
import { painter } from './painter';
import { TBL } from './tableui';

/** Colours of the two pickers. */
export const COLORS = { fc: '#c62828', hc: '#ffe14d' };

/** Actions with a special behaviour; every other toolbar command runs `ex` with its name. */
export const DOCACT: Record<string, () => void> = {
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

export { setFontSize };
