import { buildHarness, launch, docPage } from './bench/doc-harness.mjs';
const N = +process.argv[2] || 200000;
const h = await buildHarness();
const { browser, close } = await launch();
try {
  const { page } = await docPage(browser, h.url);
  for (const [name, html] of [['word', '<p>' + 'a'.repeat(N) + '</p>'], ['text', '<p>' + 'abcdefg '.repeat(N / 8) + '</p>']]) {
    const r = await page.evaluate(async (html) => {
      const { editor, S } = window.__doc;
      const t0 = performance.now();
      S.doc.html = html; editor.applyDoc(S.doc);
      void document.querySelector('.dpage').offsetHeight;
      const t1 = performance.now();
      await new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));
      const t2 = performance.now();
      return [t1 - t0, t2 - t0];
    }, html);
    console.log(name, 'apply+layout', r[0].toFixed(0), 'ms; to paint', r[1].toFixed(0));
    // typing
    const lat = await page.evaluate(async () => {
      const pg = document.querySelector('.dpage');
      pg.focus();
      const rr = document.createRange(); rr.selectNodeContents(pg.lastElementChild); rr.collapse(false);
      getSelection().removeAllRanges(); getSelection().addRange(rr);
      const t0 = performance.now();
      document.execCommand('insertText', false, 'b');
      void pg.offsetHeight;
      await new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));
      return performance.now() - t0;
    });
    console.log(name, 'one key', lat.toFixed(0));
  }
} finally { await close(); await h.cleanup(); }
