// The Word 97–2003 reader on the page's side: the parse runs in a worker that is stopped when a file takes
// too long, then the web view redraws the bitmaps and draws the watermarks the parse left to it.
import { workerScript } from '../../core/libs';
import type { Deco } from '../paper';
import type { ReadResult } from './docx-read';
import { parseDoc, DocError, type DocParsed } from './doc/parse';
import type { WorkerReply } from './doc/reply';
import { imgTag } from './doc/story';
import { renderWatermark } from './watermark';
import { roundDeco } from './docx-deco';


/** How long a file may take before its worker is stopped. */
export const DOC_TIMEOUT_MS = 20_000;
export const DOC_TOO_SLOW = 'dokumen terlalu lama dibaca';

/** A worker as the runner uses it (a web worker in the page; tests may hand in another kind). */
export interface DocWorker {
  onmessage: ((e: { data: WorkerReply }) => void) | null;
  onerror: ((e: unknown) => void) | null;
  postMessage(m: unknown, t?: Transferable[]): void;
  terminate(): void;
}

let spawnOverride: (() => DocWorker) | null | undefined;

/** Makes the runner use `spawn` for its workers (null: parse on the page's thread); undefined restores the default. */
export function useDocWorker(spawn: (() => DocWorker) | null | undefined): void { spawnOverride = spawn; }

let workerURL: string | null = null;
async function defaultSpawn(): Promise<DocWorker | null> {
  if (typeof Worker === 'undefined') return null;
  if (!workerURL) {
    // The worker's script, carried by the built page (absent in tests).
    const src = await workerScript('doc');
    if (src === null) return null;
    workerURL ??= URL.createObjectURL(new Blob([src], { type: 'text/javascript' }));
  }
  return new Worker(workerURL) as unknown as DocWorker;
}

/** Parses in a worker, stopped after `timeout` ms; on the page's thread when no worker can be made. */
export async function runDocParse(bytes: Uint8Array, timeout = DOC_TIMEOUT_MS): Promise<DocParsed> {
  const w = spawnOverride === undefined ? await defaultSpawn() : spawnOverride ? spawnOverride() : null;
  if (!w) return parseDoc(bytes);
  return new Promise((ok, bad) => {
    const done = (f: () => void) => { clearTimeout(timer); w.terminate(); f(); };
    const timer = setTimeout(() => done(() => bad(new DocError(DOC_TOO_SLOW))), timeout);
    w.onmessage = (e) => done(() => ('ok' in e.data ? ok(e.data.ok) : bad(e.data.known ? new DocError(e.data.error) : new Error(e.data.error))));
    w.onerror = (e) => done(() => bad(new Error('pembaca dokumen gagal: ' + String((e as ErrorEvent)?.message ?? e))));
    const copy = bytes.slice();
    w.postMessage(copy, [copy.buffer]);
  });
}

/** A bitmap file redrawn as PNG by the web view, or null. */
async function bmpToPNG(bmp: Uint8Array): Promise<{ src: string; w: number; h: number } | null> {
  if (typeof document === 'undefined' || typeof createImageBitmap === 'undefined') return null;
  try {
    const img = await createImageBitmap(new Blob([bmp as BlobPart], { type: 'image/bmp' }));
    const cv = document.createElement('canvas');
    cv.width = img.width; cv.height = img.height;
    const ctx = cv.getContext('2d');
    if (!ctx) return null;
    ctx.drawImage(img, 0, 0);
    img.close();
    return { src: cv.toDataURL('image/png'), w: cv.width, h: cv.height };
  } catch {
    return null;
  }
}

/** Reads a Word 97–2003 file into the document's HTML and page setup. */
export async function readDoc(bytes: Uint8Array): Promise<ReadResult> {
  const r = await runDocParse(bytes);
  const pics = await Promise.all(r.pics.map((p) => bmpToPNG(p.bmp)));
  const html = r.html.replace(/\u0000(\d+)\u0000/g, (_, n) => {
    const p = r.pics[+n], png = pics[+n];
    return p && png ? imgTag(png.src, p.w ?? Math.min(700, png.w), p.cls) : '';
  });
  const deco: Deco[] = [];
  for (const d of r.deco) {
    try {
      if ('src' in d) deco.push(roundDeco({ ...d }));
      else if ('bmp' in d) { const png = await bmpToPNG(d.bmp); if (png) deco.push(roundDeco({ src: png.src, x: d.x, y: d.y, w: d.w, h: d.h })); }
      else {
        const m = await renderWatermark(d.mark);
        if (m) deco.push(roundDeco({ src: m.src, x: d.x + d.w / 2 - m.w / 2, y: d.y + d.h / 2 - m.h / 2, w: m.w, h: m.h }));
      }
    } catch (e) {
      console.warn('decoration skipped', e);
    }
  }
  return { html, ps: deco.length ? { ...r.ps, deco } : r.ps };
}
