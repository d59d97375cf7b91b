import { buildHarness, launch, docPage } from './bench/doc-harness.mjs';
const N = +process.argv[2] || 200000;
const h = await buildHarness();
const { browser, close } = await launch();
try {
  const { page } = await docPage(browser, h.url);
  const r = await page.evaluate(async (N) => {
    const chars = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/';
    let seed = 1; let s = '';
    for (let i = 0; i < N; i++) { seed = (seed * 1103515245 + 12345) % 2147483648; s += chars[seed % 64]; }
    const { editor, S } = window.__doc;
    const t0 = performance.now();
    S.doc.html = '<p>' + s + '</p>'; editor.applyDoc(S.doc);
    void document.querySelector('.dpage').offsetHeight;
    const t1 = performance.now();
    await new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));
    return [t1 - t0, performance.now() - t0];
  }, N);
  console.log('random word', N, r.map((x) => x.toFixed(0)));
} finally { await close(); await h.cleanup(); }
