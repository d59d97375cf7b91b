// Browser mode: start-up, autosave to local storage, migration with a backup, the newer-version
// refusal and a stored state full of script payloads.
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { launch, openPage, readIdb, readStorage, type Session } from './browser';

const KEY = 'tulima-v1';
let s: Session;

beforeEach(async () => { s = await launch(); });
afterEach(async () => { await s.close(); });

const stored = async () => JSON.parse((await readIdb(s.page))[KEY] ?? 'null');

describe('browser mode', () => {
  it('first run with empty storage: ready, no dialog; typing is autosaved and survives a reload', async () => {
    await openPage(s, {});
    expect(await s.page.locator('.dlg, [role=alertdialog], dialog[open]').count()).toBe(0);
    await s.page.locator('.hq[data-go="doc"]').click();
    const ed = s.page.locator('.dpage');
    await ed.click();
    await s.page.keyboard.type('Surat undangan rapat');
    await expect.poll(async () => JSON.stringify(await stored()), { timeout: 5000 }).toContain('Surat undangan rapat');
    const st = await stored();
    expect(st.schema).toBe(3);
    expect(st.recent).toHaveLength(1);
    expect(st.recent[0]).toMatchObject({ app: 'doc', title: 'Surat undangan rapat' });
    await s.page.reload();
    await s.page.waitForFunction(() => window.__TULIMA_READY === true);
    // Typed work not saved to a file raises the browser's leave-page question.
    expect(s.alerts).toEqual(['beforeunload']);
    await expect.poll(() => s.page.locator('.rrow').count()).toBe(1);
    expect(await s.page.locator('.rrow').innerText()).toContain('Surat undangan rapat');
    expect(s.errors).toEqual([]);
  });

  it('a schema-2 state migrates, with a backup of the text as it was', async () => {
    const v2 = JSON.stringify({ schema: 2, doc: { title: 'Laporan', html: '<p>Isi laporan</p>' }, sheet: { title: '', sheets: [], active: 0 } });
    await openPage(s, { [KEY]: v2 });
    const all = await readIdb(s.page);
    const backups = Object.keys(all).filter((k) => k.startsWith('tulima-v1-cadangan-v2-'));
    expect(backups).toHaveLength(1);
    expect(backups[0]).toMatch(/^tulima-v1-cadangan-v2-\d{4}-\d{2}-\d{2}$/);
    expect(all[backups[0]]).toBe(v2);
    await expect.poll(() => s.page.locator('.rrow').count()).toBe(1);
    // Leaving the page writes the migrated list.
    await s.page.reload();
    await s.page.waitForFunction(() => window.__TULIMA_READY === true);
    const st = await stored();
    expect(st.schema).toBe(3);
    expect(st.recent.map((x: { app: string; title: string }) => [x.app, x.title])).toEqual([['doc', 'Laporan']]);
  });

  it('damaged stored work never stops the page: junk, a deep item and a duplicate id are read apart and kept aside', async () => {
    const doc = (id: string, text: string) => ({ id, app: 'doc', title: '', at: Date.now(), data: { title: '', html: `<p>${text}</p>` } });
    // Written as text: nested this deep, the test's own JSON writer would run out of stack.
    const deep = '['.repeat(6000) + '"<p>x</p>"' + ']'.repeat(6000);
    const text = JSON.stringify({ schema: 3, app: 'doc', recent: [
      ...Array.from({ length: 100 }, (_, i) => ({ id: 'j' + i, app: 'doc', title: '', at: 1, data: { title: 'kosong', html: '<p></p>' } })),
      { id: 'deep', app: 'doc', at: 1, data: { title: '', html: 'DEEP' } },
      doc('sama', 'Surat pertama'), doc('sama', 'Surat kedua'), doc('lain', 'Surat ketiga'),
    ] }).replace('"DEEP"', deep);
    await openPage(s, { [KEY]: text });
    await expect.poll(() => s.page.locator('.rrow').count()).toBe(3);
    expect(s.errors).toEqual([]);
    await expect.poll(() => s.page.locator('.toast').innerText()).toBe('Sebagian data tersimpan rusak dan disisihkan ke cadangan.');
    const all = await readIdb(s.page);
    expect(Object.entries(all).filter(([k]) => k.startsWith('tulima-v1-cadangan-rusak-')).map(([, v]) => v)).toEqual([text]);
    // The two rows that shared an id are two items: removing one leaves the other.
    const first = s.page.locator('.rrow', { hasText: 'Surat pertama' });
    await first.locator('.rmore').click();
    await s.page.locator('.menu').getByText('Hapus dari daftar').click();
    await s.page.locator('.dlg [data-r="ok"]').click();
    await expect.poll(() => s.page.locator('.rrow .rt b').allInnerTexts()).toEqual(['Surat kedua', 'Surat ketiga']);
    await s.page.locator('.rrow', { hasText: 'Surat kedua' }).click();
    await expect.poll(() => s.page.locator('.dpage').innerText()).toBe('Surat kedua');
  });

  it('a schema-4 state shows the refusal and is never overwritten, edits and reloads included', async () => {
    const v4 = JSON.stringify({ schema: 4, recent: [{ id: 'x', app: 'doc', data: { html: '<p>masa depan</p>' } }] });
    await openPage(s, { [KEY]: v4 });
    const dlg = s.page.getByText('Data dibuat oleh versi Tulima yang lebih baru');
    await expect.poll(() => dlg.count()).toBeGreaterThan(0);
    await s.page.getByRole('button', { name: 'Mengerti' }).first().click();
    await s.page.locator('.hq[data-go="doc"]').click();
    await s.page.locator('.dpage').click();
    await s.page.keyboard.type('ketikan baru');
    // The change has reached the autosave (the count follows it); leaving the page then writes at once.
    await s.page.waitForFunction(() => /2 kata/.test(document.querySelector('.dcount')?.textContent ?? ''));
    expect((await readStorage(s.page))[KEY]).toBe(v4);
    await s.page.reload();
    await s.page.waitForFunction(() => window.__TULIMA_READY === true);
    expect((await readStorage(s.page))[KEY]).toBe(v4);
    expect(await readIdb(s.page)).toEqual({});
  });

  it('a stored state full of payloads loads and opens with nothing executed', async () => {
    const P = 'window.__xss=(window.__xss||0)+1';
    const html = [
      // Content that would leave the paper: a block over the whole window, a remote address in CSS.
      '<div id="over" style="position:fixed;left:0;top:0;width:100vw;height:100vh;z-index:2147483647;background:#c00">tiruan</div>',
      '<p style="background-image:url(https://x.test/jejak.png)">jejak</p>',
      `<p>Isi<script>${P}</script></p>`,
      `<img src="x" onerror="${P}">`,
      `<a href="javascript:${P}">tautan</a>`,
      `<a href="jav&#x09;ascript:${P}">tab</a>`,
      `<svg><animate attributeName="href" values="javascript:${P}"/><a><text y="20">svg</text></a></svg>`,
      `<noscript><p title="</noscript><img src=x onerror=${P}>"></noscript>`,
      `<iframe srcdoc="<script>parent.${P}</script>"></iframe>`,
      `<object data="data:text/html,<script>${P}</script>"></object>`,
      `<form action="javascript:${P}"><button>kirim</button></form>`,
      `<details open ontoggle="${P}">d</details>`,
      `<div OnMouseOver="${P}">arah</div>`,
    ].join('');
    const state = {
      schema: 3, app: 'doc',
      recent: [{ id: 'p1', app: 'doc', title: `<img src=x onerror="${P}">`, at: Date.now(), data: { title: `<img src=x onerror="${P}">`, html } }],
    };
    const remote: string[] = [];
    s.page.on('request', (r) => { if (r.url().includes('x.test')) remote.push(r.url()); });
    await openPage(s, { [KEY]: JSON.stringify(state) });
    await expect.poll(() => s.page.locator('.rrow').count()).toBe(1);
    await s.page.locator('.rrow').first().click();
    await s.page.locator('.dpage').waitFor();
    await s.page.locator('.dpage').hover();
    for (const a of await s.page.locator('.dpage a, .dpage button').all()) await a.click({ force: true }).catch(() => {});
    // Every picture has loaded or failed, and our listener ran after any handler of the element's own.
    await s.page.evaluate(() => Promise.all([...document.querySelectorAll('img')].map((img) => new Promise((r) => {
      img.addEventListener('load', r, { once: true });
      img.addEventListener('error', r, { once: true });
      if (img.complete) setTimeout(r, 0);
    }))));
    expect(await s.page.evaluate(() => (window as { __xss?: number }).__xss ?? 0)).toBe(0);
    expect(await s.page.locator('.dpage script, .dpage iframe, .dpage object, .dpage svg, .dpage form, .dpage [onerror]').count()).toBe(0);
    expect(s.alerts.filter((a) => a !== 'beforeunload')).toEqual([]);
    // The block stays on the paper and the top bar stays reachable; nothing remote was fetched.
    const placed = await s.page.evaluate(() => {
      const pg = document.querySelector('.dpage')!.getBoundingClientRect();
      const over = document.getElementById('over')!.getBoundingClientRect();
      const bar = document.getElementById('topbar')!.getBoundingClientRect();
      return [over.left >= pg.left - 0.5 && over.top >= pg.top - 0.5, !!document.elementFromPoint(bar.left + 5, bar.top + 5)?.closest('#topbar'), getComputedStyle(document.getElementById('over')!).position];
    });
    expect(placed).toEqual([true, true, 'static']);
    expect(remote).toEqual([]);
  });
});
