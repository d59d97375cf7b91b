// Reading and pointing at the sheet grid of the built page in browser mode: cells by address, the
// edit box, the name box and formula bar, the toast; and a stored work list holding one workbook.
import type { Page } from 'playwright-core';

export const GRID = '#tool-sheet .gwrap';

/** Row and column of an address ("B7" → 7, "B"). */
const parts = (ref: string): [string, number] => { const m = /^([A-Z]+)(\d+)$/.exec(ref)!; return [m[1], Number(m[2])]; };

/** The rendered cell element of an address, found by its headers, or null. */
const FIND = `(ref) => {
  const m = /^([A-Z]+)(\\d+)$/.exec(ref);
  const grid = document.querySelector('#tool-sheet .gwrap table');
  if (!m || !grid) return null;
  const head = [...grid.querySelectorAll('thead th')].findIndex((th) => th.firstChild && th.firstChild.nodeValue === m[1]);
  const tr = [...grid.querySelectorAll('tbody tr')].find((r) => r.cells[0] && r.cells[0].tagName === 'TH' && r.cells[0].textContent === m[2]);
  return head >= 0 && tr ? tr.cells[head] : null;
}`;

/** The text a cell shows (null when it is not rendered). */
export async function cellText(p: Page, ref: string): Promise<string | null> {
  return p.evaluate(`(${FIND})(${JSON.stringify(ref)})?.textContent ?? null`) as Promise<string | null>;
}

export async function cellTexts(p: Page, refs: string[]): Promise<(string | null)[]> {
  const out: (string | null)[] = [];
  for (const r of refs) out.push(await cellText(p, r));
  return out;
}

/** The centre of a rendered cell on the screen. */
export async function cellPoint(p: Page, ref: string): Promise<{ x: number; y: number }> {
  const b = await p.evaluate(`(() => { const el = (${FIND})(${JSON.stringify(ref)}); if (!el) return null; const r = el.getBoundingClientRect(); return { x: r.left + r.width / 2, y: r.top + r.height / 2, w: r.width, h: r.height }; })()`) as { x: number; y: number } | null;
  if (!b) throw new Error('cell not rendered: ' + ref + ' (' + parts(ref).join('') + ')');
  return b;
}

export async function clickCell(p: Page, ref: string, mods: ('Shift')[] = []): Promise<void> {
  const pt = await cellPoint(p, ref);
  for (const m of mods) await p.keyboard.down(m);
  await p.mouse.click(pt.x, pt.y);
  for (const m of mods) await p.keyboard.up(m);
}

/** Drags with the mouse in steps, as a hand would. */
export async function drag(p: Page, from: { x: number; y: number }, to: { x: number; y: number }, steps = 8): Promise<void> {
  await p.mouse.move(from.x, from.y);
  await p.mouse.down();
  for (let i = 1; i <= steps; i++) await p.mouse.move(from.x + ((to.x - from.x) * i) / steps, from.y + ((to.y - from.y) * i) / steps);
  await p.mouse.up();
}

/** Types into the grid as a user does: the text, then a key (Enter by default). */
export async function typeIn(p: Page, ref: string, text: string, end = 'Enter'): Promise<void> {
  await clickCell(p, ref);
  await p.keyboard.type(text);
  if (end) await p.keyboard.press(end);
}

export const nameBox = (p: Page) => p.inputValue('#tool-sheet .gnbox');
export const formulaBar = (p: Page) => p.inputValue('#tool-sheet .gfbar');
export const toastText = (p: Page) => p.evaluate(() => document.querySelector('.toast')?.textContent ?? '');

/** A stored work list (browser mode) holding one workbook with one sheet of `rows` rows. */
export function storedBook(title: string, cells: Record<string, { v: string }>, rows = 1000, more: Record<string, unknown> = {}): Record<string, string> {
  const sheet = { name: 'Lembar1', cells, colW: {}, rowH: {}, merges: [], frz: null, hr: {}, hc: {}, af: null, cf: [], dv: [], ps: {}, rows, cols: 130, ...more };
  const item = { id: 'bk' + rows, app: 'sheet', title, at: Date.now(), data: { title, sheets: [sheet], active: 0 } };
  return { 'tulima-v1': JSON.stringify({ schema: 3, app: 'sheet', recent: [item] }) };
}
