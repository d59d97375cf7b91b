// The recent list's ages, and outside titles shown literally wherever they appear.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startHarness, openPage, stateWith, docData, storedList, type Harness } from './core-harness';

let hs: Harness;
beforeAll(async () => { hs = await startHarness(); }, 60000);
afterAll(async () => { await hs?.close(); });

describe('ages', () => {
  it('reads "baru saja", minutes, hours, "kemarin" and a long date, each in the interface language', async () => {
    const now = Date.now();
    const ages: Array<[string, number]> = [['j', 10e3], ['m', 5 * 60e3 + 5e3], ['h', 3 * 3600e3 + 60e3], ['y', 30 * 3600e3], ['d', 50 * 3600e3]];
    const seed = stateWith(ages.map(([id, back], i) => ({ id, app: 'doc' as const, at: now - back, data: docData('Item ' + i, 'x') })));
    const { page, ctx } = await openPage(hs, { seed: { 'tulima-v1': seed } });
    const read = () => page.$$eval('.rrow .rage', (e) => e.map((x) => x.textContent));
    const dates = await page.evaluate((t) => {
      const d = new Date(t);
      const m = (names: string) => `${d.getDate()} ${names.split(' ')[d.getMonth()]} ${d.getFullYear()}`;
      return {
        id: m('Januari Februari Maret April Mei Juni Juli Agustus September Oktober November Desember'),
        en: m('January February March April May June July August September October November December'),
        ms: m('Januari Februari Mac April Mei Jun Julai Ogos September Oktober November Disember'),
      };
    }, now - 50 * 3600e3);
    expect(await read()).toEqual(['baru saja', '5 menit lalu', '3 jam lalu', 'kemarin', dates.id]);
    await page.click('.flag[data-lang="en"]');
    expect(await read()).toEqual(['just now', '5 minutes ago', '3 hours ago', 'yesterday', dates.en]);
    await page.click('.flag[data-lang="ms"]');
    expect(await read()).toEqual(['baru sahaja', '5 minit lalu', '3 jam lalu', 'semalam', dates.ms]);
    await page.click('.flag[data-lang="id"]');
    expect(await read()).toEqual(['baru saja', '5 menit lalu', '3 jam lalu', 'kemarin', dates.id]);
    await ctx.close();
  });

  it('shows 25 rows, and "Lihat semua" every item the list holds', async () => {
    const now = Date.now();
    // 60 pieces of work that exist nowhere else and 40 kept in files: the list drops the latter first.
    const items = Array.from({ length: 100 }, (_, i) => ({ id: 'i' + i, app: 'doc' as const, at: now - i * 1000, data: docData('T' + i, 'x'), ...(i % 5 < 2 ? { f: 1 } : {}) }));
    const { page, ctx } = await openPage(hs, { seed: { 'tulima-v1': JSON.stringify({ schema: 3, app: 'doc', recent: items.map((x) => ({ ...x, title: '' })) }) } });
    expect(await page.$$eval('.rrow', (e) => e.length)).toBe(25);
    expect(await page.textContent('#recentAll')).toBe('Lihat semua (60)');
    await page.click('#recentAll');
    const ids = await page.$$eval('.rrow', (e) => e.map((x) => x.getAttribute('data-id')));
    expect(ids).toEqual(items.filter((x) => !('f' in x)).map((x) => x.id));
    await page.click('#recentAll');
    expect(await page.$$eval('.rrow', (e) => e.length)).toBe(25);
    await ctx.close();
  });

  it('past 200 pieces of unsaved work it asks before any goes: "Biarkan" keeps all, "Hapus dari daftar" the newest 200', async () => {
    const now = Date.now();
    const items = Array.from({ length: 203 }, (_, i) => ({ id: 'u' + i, app: 'doc' as const, at: now - i * 1000, data: docData('Kerja ' + i, 'x') }));
    for (const choice of ['no', 'ok']) {
      const { page, ctx } = await openPage(hs, { seed: { 'tulima-v1': stateWith(items) } });
      await page.waitForSelector('.dlg');
      expect(await page.textContent('.dlg-t')).toBe('Daftar pekerjaan penuh');
      expect(await page.$$eval('.dlg .fulllist li', (e) => e.map((x) => x.textContent))).toEqual(['Kerja 202', 'Kerja 201', 'Kerja 200']);
      await page.click(`.dlg [data-r="${choice}"]`);
      await page.click('.rrow[data-id="u0"]');
      await page.click('#homeBtn');
      await expect.poll(async () => (await storedList(page)).length).toBe(choice === 'ok' ? 200 : 203);
      if (choice === 'ok') expect((await storedList(page)).map((x) => x.id)).not.toContain('u202');
      // Asked once: the next writes do not ask again.
      expect(await page.$('.dlg')).toBeNull();
      await ctx.close();
    }
  });

  it('shows at most 25 rows', async () => {
    const now = Date.now();
    const items = Array.from({ length: 30 }, (_, i) => ({ id: 'i' + i, app: 'doc' as const, at: now - i * 1000, data: docData('T' + i, 'x') }));
    const { page, ctx } = await openPage(hs, { seed: { 'tulima-v1': stateWith(items) } });
    expect(await page.$$eval('.rrow', (e) => e.length)).toBe(25);
    await ctx.close();
  });
});

describe('outside titles are text', () => {
  const PAYLOADS = [
    '<img src=x onerror="window.__xss=1">',
    '"><svg onload=window.__xss=2>',
    '<b>tebal</b>&amp; <script>window.__xss=3</script>',
  ];

  it('show literally in rows, tabs, tooltips, both questions and the window title', async () => {
    const now = Date.now();
    const seed = stateWith(PAYLOADS.map((t, i) => ({ id: 'x' + i, app: 'doc' as const, at: now - i * 1000, data: docData(t, 'isi') })));
    const { page, ctx, errors } = await openPage(hs, { seed: { 'tulima-v1': seed, 'tlm-lang': 'en' } });
    const rows = await page.$$eval('.rrow .rt b', (e) => e.map((x) => x.textContent));
    // Opening each item and going home writes the list; the titles as they survived cleaning are what
    // must appear, character for character.
    for (let i = 0; i < 3; i++) await page.click(`.rrow[data-id="x${i}"]`).then(() => page.click('#homeBtn'));
    const titles: string[] = (await storedList(page)).map((x) => x.title);
    expect(titles.length).toBe(3);
    expect(titles.filter((t) => t.includes('<')).length).toBe(3);
    expect(rows).toEqual(titles);
    await page.click('.rrow[data-id="x0"]');
    expect(await page.$$eval('.ftab .ft-t', (e) => e.map((x) => x.textContent))).toEqual(titles);
    expect(await page.$$eval('.ftab .ft-t', (e) => e.map((x) => x.getAttribute('title')))).toEqual(titles);
    expect(await page.inputValue('#fname')).toBe(titles[0]);
    // The question before leaving.
    await page.click('.fake-page');
    await page.keyboard.type(' lagi');
    await page.click('#closeBtn');
    expect(await page.textContent('.dlg-b b')).toBe(titles[0]);
    await page.keyboard.press('Escape');
    // The removal question.
    await page.click('#homeBtn');
    await page.click('.rrow[data-id="x1"] .rmore');
    await page.click('.menu .mi >> nth=1');
    expect(await page.textContent('.dlg-b b')).toBe(titles[1]);
    await page.keyboard.press('Escape');
    expect(await page.evaluate(() => (window as unknown as { __xss?: number }).__xss)).toBeUndefined();
    expect(await page.$$('.rlist img, .rlist svg:not(.ic), .ftabs img, .ftabs script')).toHaveLength(0);
    expect(await page.title()).toBe('Tulima');
    expect(errors).toEqual([]);
    await ctx.close();
  });
});
