// Print preview and printing. A tool registers its paginator (or its direct print) here; the first
// registration makes Ctrl+P, "Cetak / PDF" and every print entry live.
import { KEYHOOKS } from '../keys';
import { addRows } from '../i18n';
import type { App } from '../state';
import { registerPrinter as register, type Paginator, type DirectPrint } from './registry';
import { doPrint } from './preview';
import { ROWS } from './i18n';

export { doPrint, openPreview, closePreview, previewOpen, buildPages, printPages } from './preview';
export { printOut, clearPrint, PRINT_UNAVAILABLE, type Paper } from './print';
export { MPRESET, mmPx, contentPx, paperOf, boxMM, boxCM, presetOf, type PvConf, type Preset } from './conf';
export type { Paginator, DirectPrint } from './registry';

let installed = false;

/** Registers a tool's print step and, once, the print shortcut and texts. */
export function registerPrinter(app: App, p: Paginator | DirectPrint): void {
  register(app, p);
  if (installed) return;
  installed = true;
  addRows(ROWS);
  KEYHOOKS.print = doPrint;
}
