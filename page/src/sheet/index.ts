// The spreadsheet tool: for now its data hooks, cleaning rules and file formats (the grid comes later).
import { registerTool } from '../core/tools';
import { UI } from '../core/hooks';
import { addRows, onLang } from '../core/i18n';
import { setSheetLang } from './engine/model';
import { SHEET_DATA } from './data';
import { IO_ROWS } from './io/i18n';
import { SHEET_FORMATS } from './io/formats';

export { importSheetFile, type Imported, type ImportOpts } from './io/import';
export { SHEET_EXTS } from './io/read';
export { OPEN_TRUNCATED, openingText } from './io/i18n';

let registered = false;

/** Registers the workbook's data with the core (once); default sheet names follow the language. */
export function registerSheet(): void {
  if (registered) return;
  registered = true;
  setSheetLang(UI.lang());
  onLang(setSheetLang);
  addRows(IO_ROWS);
  registerTool({ app: 'sheet', ...SHEET_DATA, formats: SHEET_FORMATS });
}
