// The alarm overlay in a browser: the page's own check rings stored reminders, the overlay
// answers done, snooze and open, speaks the interface language, and a reminder due before the
// page loaded shows as missed.
import { afterEach, describe, expect, it } from 'vitest';
import { launch, openPage, type Session } from './browser';

const NOTES_KEY = 'tlm-notes';
let s: Session | null = null;
afterEach(async () => { await s?.close(); s = null; });

const note = (id: string, title: string, at: number, extra: Record<string, unknown> = {}) => ({
  id, title, html: `<p>Isi ${id}</p>`, text: `Isi ${id}`, color: 'green', pin: false, arch: false, del: 0, labels: [],
  created: at - 60000, upd: at - 60000, rem: { at, base: at, rep: 'none', dom: 1, done: false }, st: null, ...extra,
});
const stored = (notes: unknown[]) => ({ [NOTES_KEY]: JSON.stringify({ notes, cfg: {} }) });

async function overlay() {
  return s!.page.evaluate(() => {
    const o = document.querySelector<HTMLElement>('.nalarm');
    if (!o) return null;
    const t = (sel: string) => o.querySelector(sel)?.textContent ?? null;
    return { id: o.dataset.id, head: t('.nal-h'), title: t('.nal-t'), more: t('.nal-more'), swing: !!o.querySelector('.nal-bell.swing') };
  });
}
const storedRem = (id: string) => s!.page.evaluate(([k, id]) => {
  const all = JSON.parse(localStorage.getItem(k) ?? '{}') as { notes: { id: string; rem: unknown }[] };
  return all.notes.find((n) => n.id === id)?.rem;
}, [NOTES_KEY, id] as const);

describe('the alarm overlay in a browser', () => {
  it('rings two due reminders one after the other; done, then snooze five minutes', async () => {
    s = await launch();
    const now = Date.now();
    await openPage(s, stored([note('a1', 'Minum obat', now - 20000), note('a2', 'Jemput anak', now - 10000)]));
    await s.page.waitForSelector('.nalarm');
    expect(await overlay()).toEqual({ id: 'a1', head: 'Saatnya!', title: 'Minum obat', more: '+1 pengingat lain', swing: true });
    // "Selesai" has the focus.
    await s.page.waitForFunction(() => (document.activeElement as HTMLElement | null)?.dataset.a === 'done');
    await s.page.keyboard.press('Enter');
    expect(await overlay()).toMatchObject({ id: 'a2', title: 'Jemput anak', more: null });
    await s.page.waitForFunction(([k]) =>
      (JSON.parse(localStorage.getItem(k) ?? '{}').notes ?? []).some((n: { id: string; rem: { done: boolean } }) => n.id === 'a1' && n.rem.done), [NOTES_KEY]);

    const before = Date.now();
    await s.page.click('.nalarm [data-a="s5"]');
    expect(await overlay()).toBeNull();
    await expect.poll(() => s!.page.textContent('.toast .toast-t')).toMatch(/^Ditunda sampai \d\d\.\d\d$/);
    await s.page.waitForFunction(([k]) => {
      const n = (JSON.parse(localStorage.getItem(k) ?? '{}').notes ?? []).find((x: { id: string }) => x.id === 'a2');
      return n && n.rem.at > Date.now() + 4 * 60000;
    }, [NOTES_KEY]);
    const rem = (await storedRem('a2')) as { at: number; done: boolean };
    expect(rem.done).toBe(false);
    expect(rem.at).toBeGreaterThanOrEqual(before + 5 * 60000);
    expect(rem.at).toBeLessThan(Date.now() + 5 * 60000 + 1000);
    expect(s.errors).toEqual([]);
  });

  it('a reminder that comes due while the page is open rings within the five-second check', async () => {
    s = await launch();
    await openPage(s, stored([note('b1', 'Rapat', Date.now() + 3000)]));
    expect(await overlay()).toBeNull();
    await s.page.waitForSelector('.nalarm', { timeout: 12000 });
    expect(await overlay()).toMatchObject({ id: 'b1', head: 'Saatnya!' });
  });

  it('shows a reminder due long before the page loaded as missed, in English, and opens its note', async () => {
    s = await launch();
    await openPage(s, { ...stored([note('c1', 'Bayar listrik', Date.now() - 3600000)]), 'tlm-lang': 'en' });
    await s.page.waitForSelector('.nalarm');
    expect(await overlay()).toEqual({ id: 'c1', head: 'Missed reminder', title: 'Bayar listrik', more: null, swing: false });
    const buttons = await s.page.$$eval('.nalarm .nal-b button', (b) => b.map((x) => x.textContent));
    expect(buttons).toEqual(['Done', 'Snooze 5 minutes', '10 minutes', '30 minutes', '1 hour', 'Open note']);
    await s.page.click('.nalarm [data-a="open"]');
    expect(await overlay()).toBeNull();
    await s.page.waitForSelector('.nv');
    expect(await s.page.inputValue('#nTitle')).toBe('Bayar listrik');
  });
});
