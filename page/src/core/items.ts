// Work-item data helpers shared by every tool: blank data, the blank test, titles. What each
// tool's data holds is the tool's business (its hooks); core only asks.
import { APPNAME, type App, type DataOf } from './state';
import { TOOLS } from './tools';
import { isObj } from './guards';

/** Fresh data for a new item of the tool (a bare titled object while no tool says more). */
export function blankOf<A extends App>(app: A): DataOf[A] {
  const own = TOOLS[app]?.blank;
  return own ? own() : ({ title: '' } as DataOf[A]);
}

/** Text of an HTML fragment: tags and named entities out, white space collapsed. */
export function plain(html: unknown): string {
  return String(typeof html === 'string' ? html : '')
    .replace(/<[^>]*>/g, ' ')
    .replace(/&nbsp;/gi, ' ')
    .replace(/&[A-Za-z]+;/g, '')
    .replace(/\s+/g, ' ')
    .trim();
}

/** The first `n` characters of `plain(html)`, reading only as much of the HTML as that takes, so a
 *  title or a blank test costs the same for a line as for a book. */
export function plainStart(html: unknown, n: number): string {
  const s = typeof html === 'string' ? html : '';
  for (let len = Math.max(256, n * 4); ; len *= 4) {
    if (len >= s.length) return plain(s).slice(0, n);
    // No tag or entity is read in halves: cut before a tag still open, then before an entity not closed.
    let cut = len;
    const lt = s.lastIndexOf('<', cut - 1);
    if (lt > s.lastIndexOf('>', cut - 1)) cut = lt;
    const amp = s.lastIndexOf('&', cut - 1);
    if (amp > s.lastIndexOf(';', cut - 1)) cut = amp;
    const head = plain(s.slice(0, cut));
    // One character past `n`: a space at the cut would otherwise be lost to trimming.
    if (head.length > n) return head.slice(0, n);
  }
}

/** True when the item holds nothing worth keeping (a title alone does not count). */
export function isBlank<A extends App>(app: A, data: DataOf[A] | null | undefined): boolean {
  if (!isObj(data)) return true;
  const test = TOOLS[app]?.isBlank;
  if (test) return test(data as DataOf[A]);
  // A tool nobody registered: only an object without members is blank.
  return !Object.keys(data).some((k) => k !== 'title' && k !== 'file');
}

/** A title and whether it is the user's (typed, or taken from the content: never translated) or
 *  the placeholder for work without one ("<tool> tanpa judul": interface text). */
export interface TitleInfo { text: string; user: boolean }

/** The placeholder title of a tool's work without a title. */
export const untitled = (app: App): string => APPNAME[app] + ' tanpa judul';

/** The display title: the typed title, else one taken from the content, else the placeholder. */
export function titleInfo<A extends App>(app: A, data: DataOf[A] | null | undefined, ownMax = 80): TitleInfo {
  const own = isObj(data) && typeof data.title === 'string' ? data.title.trim() : '';
  if (own) return { text: own.slice(0, ownMax), user: true };
  let fromContent = '';
  if (isObj(data)) {
    try { fromContent = (TOOLS[app]?.title?.(data as DataOf[A]) ?? '').slice(0, 60); } catch (e) { console.error(e); }
  }
  return fromContent ? { text: fromContent, user: true } : { text: untitled(app), user: false };
}

/** The display title as text (stored with the item). */
export function itemTitle<A extends App>(app: A, data: DataOf[A] | null | undefined): string {
  return titleInfo(app, data).text;
}
