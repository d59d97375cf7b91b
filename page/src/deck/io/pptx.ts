// The two directions without the page around them: a .pptx into a clean deck, a deck into a .pptx.
import type { Deck } from '../model';
import { readPptx, type ReadOptions } from './read';
import { libraryPackage } from './write';
import { finishPackage } from './finish';

/** Reads a .pptx into a clean deck titled after the file; throws on a file that is not one. */
export async function importDeckFile(name: string, bytes: Uint8Array | ArrayBuffer, opts?: ReadOptions): Promise<Deck> {
  return (await readPptx(bytes instanceof Uint8Array ? bytes : new Uint8Array(bytes), name, opts)).deck;
}

/** The deck as a .pptx package. */
export async function writePptx(d: Deck): Promise<Uint8Array> {
  const { bytes, plans } = await libraryPackage(d);
  return finishPackage(bytes, plans);
}
