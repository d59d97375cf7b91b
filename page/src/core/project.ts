// The project file (*.tulima.json): the current item of each tool, to carry to another device.
import { APPS, CUR, DIRTY, INFILE, OPEN, S, type App } from './state';
import { applyApp, commitTools } from './tools';
import { UI } from './hooks';
import { claimNow } from './claims';
import { sanitizeState } from './sanitize';
import { isBlank } from './items';
import { syncRecent, persist } from './persist';
import { isObj } from './guards';
import { uid } from './util';

export const NOT_PROJECT = 'bukan proyek';
export const PROJECT_SUFFIX = '.tulima.json';
const MARKERS = ['tulima', 'mejalipat'];

/** The project file's text. */
export function projectJSON(): string {
  commitTools();
  const out: Record<string, unknown> = { app: 'tulima', schema: 2 };
  for (const a of APPS) out[a] = S[a];
  return JSON.stringify(out);
}

/** Suggested file name: the first tool's (the document's) title, or "Tulima". */
export function projectName(): string {
  const t = String(S[APPS[0]]?.title ?? '').trim();
  return (t || 'Tulima') + PROJECT_SUFFIX;
}

/** Opens a parsed project: each tool with content gets it as a new current item.
 *  The earlier current items stay in the work list. A project never binds a file path. */
export async function loadProject(obj: unknown): Promise<void> {
  if (!isObj(obj) || !MARKERS.includes(obj.app as string) || !APPS.some((a) => a in obj)) {
    throw new Error(NOT_PROJECT);
  }
  // A work-state snapshot is not a project; it holds no tool data for us.
  const clean = sanitizeState('recent' in obj ? {} : obj);
  syncRecent();
  let front: App | null = null;
  for (const a of APPS) {
    const data = clean[a];
    if (isBlank(a, data)) continue;
    delete (data as { file?: string }).file;
    // The earlier current item leaves its tab (it stays in the work list); the project takes it.
    const id = uid();
    const at = CUR[a] ? OPEN[a].indexOf(CUR[a]!) : -1;
    if (at >= 0) OPEN[a][at] = id;
    else OPEN[a].push(id);
    CUR[a] = id;
    DIRTY[a] = true;
    INFILE[a] = false;
    applyApp(a, data);
    front ??= a;
  }
  UI.showApp(front ?? APPS[0]);
  claimNow();
  await persist();
}
