// Opening a document file as new work: the file is read whole first (a bad file changes nothing),
// then it becomes a new item of the document tool, in front.
import type { FileOpener } from '../../core/tools';
import { applyApp } from '../../core/tools';
import { setApp, startItem } from '../../core/tabs';
import { h, userText } from '../../core/ui';
import type { DocData } from '../../core/state';
import { DOC_EXTS, importDocFile } from './import';

export const OPENED = 'Dibuka:';

/** Reads a document file and opens it as new work. */
export async function openDocFile(name: string, bytes: Uint8Array): Promise<{ fallback: boolean }> {
  const r = await importDocFile(name, bytes);
  startItem('doc');
  applyApp('doc', { title: r.title, html: r.html, ps: r.ps } as DocData);
  setApp('doc');
  // Notes come only from the fallback converter, which keeps the text but not the page setup.
  return { fallback: !!r.notes?.length };
}

/** The document tool's file opener. A file the fallback converter read lost its page setup, headers
 *  and the like on the way in, so it is never bound to its source. */
export const DOC_OPENER: FileOpener = {
  exts: DOC_EXTS.filter((e) => e !== 'markdown'),
  more: ['markdown'],
  async open(name, bytes) {
    const r = await openDocFile(name, bytes);
    return { bind: !r.fallback, note: h('span', null, OPENED, ' ', userText(name)) };
  },
};
