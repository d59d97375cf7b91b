// The sheet tool's file opener: a workbook read in its worker becomes new sheet work in front. A read that
// fails leaves the open work untouched; a workbook cut to the limits is never bound to its source, or
// "Simpan" would write the loss over the file.
import type { FileOpener } from '../../core/tools';
import { applyApp } from '../../core/tools';
import { setApp, startItem } from '../../core/tabs';
import { h, toast, userText } from '../../core/ui';
import type { SheetData } from '../../core/state';
import { importSheetFile } from './import';
import { adoptCalc } from '../engine/evaluator';
import { SHEET_EXTS } from './read';
import { OPEN_TRUNCATED } from './i18n';

export const SHEET_OPENER: FileOpener = {
  exts: SHEET_EXTS,
  async open(name, bytes) {
    const onProgress = (done: number) =>
      toast(h('span', null, 'Membuka', ' ', userText(name), ` … ${Math.round(done * 100)}%`), 30_000);
    const r = await importSheetFile(name, bytes, { onProgress });
    for (const n of r.notes) console.info(name + ': ' + n);
    startItem('sheet');
    adoptCalc(r.calc);
    applyApp('sheet', r.wb as unknown as SheetData);
    setApp('sheet');
    return r.truncated
      ? { bind: false, note: OPEN_TRUNCATED, ms: 4500 }
      : { bind: true, note: h('span', null, 'Dibuka:', ' ', userText(name)) };
  },
};
