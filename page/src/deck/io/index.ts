// Presentation files in and out: the import entry point, opening a file as new work, and the
// PowerPoint save format.
import type { SaveFormat } from '../../core/tools';
import { applyApp, commitTool } from '../../core/tools';
import { setApp, startItem } from '../../core/tabs';
import { markClean } from '../../core/persist';
import { toast } from '../../core/ui';
import { S } from '../../core/state';
import type { Deck } from '../model';
import { readPptx, type ReadOptions, type ReadResult } from './read';
import { PPTX_MIME } from './finish';
import { importDeckFile, writePptx } from './pptx';
import { WRITE_FAILED, openedText } from './messages';

export { readPptx, importDeckFile, writePptx, PPTX_MIME };
export type { ReadOptions, ReadResult };

/** Opens a .pptx as new deck work and brings the deck tool to the front. The file is read whole
 *  before anything changes, so a bad file throws with the open work untouched. Answers what could
 *  not be kept: with skipped or cut content the file must not become the work's save target, or
 *  "Simpan" would write the loss over it. */
export async function openDeckFile(name: string, bytes: Uint8Array | ArrayBuffer, opts?: ReadOptions): Promise<Omit<ReadResult, 'deck'>> {
  const r = await readPptx(bytes instanceof Uint8Array ? bytes : new Uint8Array(bytes), name, opts);
  startItem('deck');
  applyApp('deck', r.deck);
  setApp('deck');
  markClean('deck');
  toast(openedText(r), 4500);
  return { slides: r.slides, skipped: r.skipped, cut: r.cut };
}

/** The current deck as a .pptx (after ending any text edit); a failure is logged and reported with
 *  the toast, and thrown on so that nothing is written. */
export async function exportPptx(): Promise<Uint8Array> {
  try {
    commitTool('deck');
    if (!S.deck) throw new Error('tidak ada presentasi');
    return await writePptx(S.deck as Deck);
  } catch (e) {
    console.error(e);
    toast(WRITE_FAILED, 4500);
    throw e;
  }
}

/** The deck tool's save formats: PowerPoint first (the primary one). */
export const DECK_FORMATS: readonly SaveFormat[] = [
  { ext: 'pptx', label: 'PowerPoint', mime: PPTX_MIME, build: exportPptx },
];
