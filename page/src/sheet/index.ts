// The spreadsheet tool: for now its data hooks and cleaning rules (the grid comes later).
import { registerTool } from '../core/tools';
import { UI } from '../core/hooks';
import { onLang } from '../core/i18n';
import { setSheetLang } from './engine/model';
import { SHEET_DATA } from './data';

let registered = false;

/** Registers the workbook's data with the core (once); default sheet names follow the language. */
export function registerSheet(): void {
  if (registered) return;
  registered = true;
  setSheetLang(UI.lang());
  onLang(setSheetLang);
  registerTool({ app: 'sheet', ...SHEET_DATA });
}
