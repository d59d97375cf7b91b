// The first-run samples ("Lihat contoh"): each tool's sample work joins the list, made only when
// asked for. Deck, sheet and document get rising times, so the document is newest and listed first.
import { APPS, RECENT, TOUCH, setRecent, type Item } from './state';
import { TOOLS } from './tools';
import { uid } from './util';

/** Adds the registered tools' samples to the work list; returns them. */
export function addSamples(now = Date.now()): Item[] {
  const made: Item[] = [];
  for (const app of [...APPS].reverse()) {
    const data = TOOLS[app]?.sample?.();
    if (!data) continue;
    made.push({ id: uid(), app, title: String(data.title ?? ''), at: now + made.length, data } as Item);
  }
  for (const it of made) TOUCH.add(it.id);
  setRecent([...made, ...RECENT].sort((x, y) => y.at - x.at));
  return made;
}
