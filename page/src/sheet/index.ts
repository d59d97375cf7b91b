// The spreadsheet tool: registration with the core and the public face of the grid.
import { registerTool } from '../core/tools';
import { onToolShown, setTabState } from '../core/tabs';
import { UI } from '../core/hooks';
import { addRows, onLang } from '../core/i18n';
import { S, VIEW } from '../core/state';
import { persistLater } from '../core/persist';
import { relangSheets, setSheetLang, type Workbook } from './engine/model';
import { SHEET_DATA } from './data';
import { ROWS } from './i18n';
import { SG, book, calc, hasBook, openBook, sheet, view, type View } from './editor';
import { GR, buildGrid, syncWindow } from './grid';
import { renderSel, showStatus } from './sel';
import { ED, cancelEdit, commitEdit, focusGrid } from './editbox';
import { drawTabs } from './viewcmds';
import { mountSheet } from './view';
import { newHistory, type History } from './history';

export { SG, putCell, setCell, step, sheetChanged, undoRedo } from './editor';
export { buildGrid, paintCells, refreshCells, td, tdIf, visTd, rectOf, ensure, applyFreeze, GRIDHOOKS } from './grid';
export { renderSel, SELHOOKS } from './sel';
export { TOOLBAR } from './toolbar';
export { sheetMenus, SHEETHOST } from './menus';
export { sheetAddImage, renderSheetImgs, PICHOOKS } from './pictures';

let registered = false;

/** A background tab keeps its history and where it was looking. */
interface TabView extends View { zoom: number; showF: boolean; top: number; left: number }

/** Registers the spreadsheet tool with its data hooks (once); default sheet names follow the language. */
export function registerSheet(): void {
  if (registered) return;
  registered = true;
  setSheetLang(UI.lang());
  addRows(ROWS);
  registerTool({
    app: 'sheet',
    ...SHEET_DATA,
    apply(data) {
      mountSheet();
      GR.ui!.wrap.scrollTop = 0;
      GR.ui!.wrap.scrollLeft = 0;
      openBook(data as unknown as Workbook);
    },
    // A cell being edited is stored; text a dropdown list refuses is left out rather than forced in.
    commit() { if (ED.cur && !commitEdit()) cancelEdit(); },
    focus: focusGrid,
    render() {
      mountSheet();
      if (hasBook()) buildGrid();
    },
    resize() { if (hasBook() && S.app === 'sheet') { syncWindow(); renderSel(); } },
  });
  setTabState('sheet', {
    take: () => ({ h: SG.hist, view: { ...view(), zoom: SG.zoom, showF: SG.showF, top: GR.ui?.wrap.scrollTop ?? 0, left: GR.ui?.wrap.scrollLeft ?? 0 } satisfies TabView }),
    give: (s) => {
      SG.hist = s.h && typeof s.h === 'object' ? s.h as History : newHistory();
      const v = s.view as TabView | null;
      if (!v || !hasBook()) return;
      const wb = book();
      if (v.s >= 0 && v.s < wb.sheets.length) wb.active = v.s;
      SG.ar = v.ar; SG.ac = v.ac; SG.sel = { ...v.sel };
      SG.zoom = v.zoom || 1; SG.showF = !!v.showF;
      buildGrid();
      if (GR.ui) { GR.ui.wrap.scrollTop = v.top; GR.ui.wrap.scrollLeft = v.left; syncWindow(); }
    },
  });
  // The tool can come to the front with the blank data of start-up, never applied to the grid.
  onToolShown('sheet', () => {
    mountSheet();
    if (!hasBook()) return;
    if (GR.built !== sheet()) openBook(book());
    else { syncWindow(); renderSel(); }
    showStatus();
  });
  onLang((l) => {
    setSheetLang(l);
    // Program-made sheet names follow the language; not a user edit, so the item stays as it was.
    if (!hasBook() || !relangSheets(l === 'en' || l === 'ms' ? l : 'id', book())) return;
    calc().reload();
    if (S.app === 'sheet' && !VIEW.home && !VIEW.notes) drawTabs();
    persistLater();
  });
}
