// The document tool: registration with the core and the public face of the editor.

import { registerTool } from '../core/tools';
import { onToolShown } from '../core/tabs';
import { addRows } from '../core/i18n';
import { S } from '../core/state';
import { ROWS } from './i18n';
import { DOC_DATA } from './data';
import { IO_ROWS } from './io/i18n';
import { DOC_FORMATS } from './io/formats';
import { DOC_OPENER } from './io/open';
import { applyDoc, syncDoc, ED, updDocTb, liveTitle, docChanged } from './editor';
import { mountDoc, showDocStatus } from './view';
import { registerDocPrint } from './print';
import type { DocData } from '../core/state';

export { syncDoc, docChanged, applyDocPage, dps, ex, ED } from './editor';
export { setFontSize, listStyle, caseChange, tableOfContents } from './commands';
export { DOCACT } from './actions';
export { docMenus } from './menus';
export { FONTS, fontCSS } from '../core/edit';
export { DPAPER, DPS0 } from './paper';
export { tblGrid } from './table';
export { importDocFile, DOC_EXTS, type Imported } from './io/import';
export { openDocFile } from './io/open';

let registered = false;

/** Registers the document tool (once). */
export function registerDoc(): void {
  if (registered) return;
  registered = true;
  addRows(ROWS);
  addRows(IO_ROWS);
  registerTool({
    app: 'doc',
    ...DOC_DATA,
    formats: DOC_FORMATS,
    opens: DOC_OPENER,
    apply(data: DocData) {
      mountDoc();
      applyDoc(data);
      showDocStatus();
    },
    sync: syncDoc,
    commit: syncDoc,
    liveTitle,
    focus() { ED.page?.focus(); },
    render() {
      mountDoc();
      if (S.doc) applyDoc(S.doc);
      showDocStatus();
    },
    // A chart from the spreadsheet: a paragraph of its own at the end, the picture at full width.
    addChart(c) {
      if (!S.doc) return false;
      if (!ED.page?.isConnected) { mountDoc(); applyDoc(S.doc); }
      if (!ED.page) return false;
      const img = document.createElement('img');
      img.src = c.src;
      img.alt = '';
      img.style.cssText = 'width: 100%; height: auto;';
      const p = document.createElement('p');
      p.append(img);
      ED.page.append(p);
      docChanged();
      syncDoc();
      return true;
    },
  });
  registerDocPrint();
  // The tool can come to the front with the blank data of start-up, never applied to the page.
  onToolShown('doc', () => {
    if (!ED.page?.isConnected && S.doc) { mountDoc(); applyDoc(S.doc); }
    showDocStatus();
    updDocTb();
  });
}
