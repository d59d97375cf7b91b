// Work is never lost in browser mode: a document with a large picture is kept across a reload
// (IndexedDB, not the 5 MB of local storage), and nothing the user made is dropped without asking.
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { launch, openPage, readIdb, readStorage, type Session } from './browser';

let s: Session;
beforeEach(async () => { s = await launch(); });
afterEach(async () => { await s.close(); });

describe('a large picture in browser mode', () => {
  it('a photo of several megabytes is autosaved and survives a reload', async () => {
    await openPage(s, {});
    await s.page.locator('.hq[data-go="doc"]').click();
    await s.page.locator('.dpage').click();
    await s.page.keyboard.type('Foto kegiatan');
    // A 1600 × 1400 picture of noise (it does not compress): about 6.7 MB as PNG, like a large photo.
    const size = await s.page.evaluate(async () => {
      const c = document.createElement('canvas'); c.width = 1600; c.height = 1400;
      const g = c.getContext('2d')!;
      const img = g.createImageData(1600, 1400);
      for (let i = 0; i < img.data.length; i += 65536) crypto.getRandomValues(img.data.subarray(i, i + 65536));
      for (let i = 3; i < img.data.length; i += 4) img.data[i] = 255;
      g.putImageData(img, 0, 0);
      const blob = await new Promise<Blob>((ok) => c.toBlob((b) => ok(b!), 'image/png'));
      const dt = new DataTransfer();
      dt.items.add(new File([blob], 'foto.png', { type: 'image/png' }));
      document.querySelector('.dpage')!.dispatchEvent(new ClipboardEvent('paste', { clipboardData: dt, bubbles: true, cancelable: true }));
      return blob.size;
    });
    expect(size).toBeGreaterThan(6_000_000);
    await s.page.locator('.dpage img').waitFor();
    await expect.poll(async () => ((await readIdb(s.page))['tulima-v1'] ?? '').length, { timeout: 15000 }).toBeGreaterThan(8_000_000);
    expect(await s.page.locator('#autosave').innerText()).toBe('Disimpan otomatis di perangkat ini');
    expect(await s.page.locator('.toast.show').count()).toBe(0);
    await s.page.reload();
    await s.page.waitForFunction(() => window.__TULIMA_READY === true);
    await s.page.locator('.rrow', { hasText: 'Foto kegiatan' }).click();
    const src = await s.page.locator('.dpage img').getAttribute('src');
    expect(src!.length).toBeGreaterThan(8_000_000);
    expect(await s.page.locator('.dpage').innerText()).toContain('Foto kegiatan');
    // Local storage was never needed for it.
    expect((await readStorage(s.page))['tulima-v1']).toBeUndefined();
    expect(s.errors).toEqual([]);
  });
});
