// A long run of text without spaces against ordinary text of the same size, in the document editor:
// showing it (load into the paper, layout, first frame), one keystroke, and the autosave that follows.
// Chromium always; WebKitGTK (the Linux shell's engine) when it is installed. Medians; prints, never fails.
import { buildHarness, launch, docPage } from './doc-harness.mjs';
import * as webkit from './webkit.mjs';

const RUNS = 3;

// Runs in the page: builds the text there (no megabytes over the wire), then times the three steps.
const MEASURE = `
  const [n, kind] = args;
  for (let i = 0; i < 200 && !(window.__doc && document.querySelector('.dpage')); i++) await new Promise((r) => setTimeout(r, 50));
  await window.__doc.ready;
  const { editor, S, persist } = window.__doc;
  const pg = document.querySelector('.dpage');
  const text = kind === 'word' ? 'a'.repeat(n) : 'abcdefg '.repeat(Math.ceil(n / 8)).slice(0, n);
  const frame = () => new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));
  S.doc.html = '<p><br></p>'; editor.applyDoc(S.doc); await frame();
  let t0 = performance.now();
  S.doc.html = '<p>' + text + '</p>'; editor.applyDoc(S.doc); void pg.offsetHeight; await frame();
  const show = performance.now() - t0;
  pg.focus();
  const r = document.createRange(); r.selectNodeContents(pg.lastElementChild); r.collapse(false);
  getSelection().removeAllRanges(); getSelection().addRange(r);
  t0 = performance.now(); document.execCommand('insertText', false, 'b'); void pg.offsetHeight; await frame();
  const key = performance.now() - t0;
  t0 = performance.now(); editor.flushDocChange(); await persist(); const save = performance.now() - t0;
  return { show, key, save };
`;

const median = (a) => { const s = [...a].sort((x, y) => x - y); return s[s.length >> 1]; };

async function series(run, sizes) {
  const rows = [];
  for (const n of sizes) {
    for (const kind of ['text', 'word']) {
      const got = [];
      for (let i = 0; i < RUNS; i++) got.push(await run(n, kind));
      rows.push({ n, kind, show: median(got.map((g) => g.show)), key: median(got.map((g) => g.key)), save: median(got.map((g) => g.save)) });
    }
  }
  return rows;
}

function print(engine, rows) {
  console.log(`long run without spaces in the document editor (${engine}; medians of ${RUNS})`);
  for (const r of rows) {
    const name = (r.kind === 'word' ? 'no spaces' : 'ordinary text') + ' ' + (r.n >= 1e6 ? r.n / 1e6 + 'M' : r.n / 1e3 + 'k') + ' chars';
    console.log(`  ${name.padEnd(26)} show ${r.show.toFixed(0).padStart(6)} ms   keystroke ${r.key.toFixed(0).padStart(5)} ms   autosave ${r.save.toFixed(0).padStart(5)} ms`);
  }
  for (const n of new Set(rows.map((r) => r.n))) {
    const t = rows.find((r) => r.n === n && r.kind === 'text'), w = rows.find((r) => r.n === n && r.kind === 'word');
    console.log(`  ${String(n).padStart(8)} chars: no spaces / ordinary text  show ×${(w.show / Math.max(1, t.show)).toFixed(2)}   keystroke ×${(w.key / Math.max(1, t.key)).toFixed(2)}`);
  }
}

const h = await buildHarness();
try {
  const { browser, close } = await launch();
  try {
    const { page } = await docPage(browser, h.url);
    print('Chromium headless', await series((n, kind) => page.evaluate(new Function('args', 'return (async () => {' + MEASURE + '})()'), [n, kind]), [200_000, 1_000_000]));
  } finally { await close(); }
  const wk = await webkit.open();
  if (!wk) console.log('long run without spaces (WebKitGTK): not installed here, skipped');
  else {
    try {
      await wk.goto(h.url);
      print('WebKitGTK MiniBrowser under Xvfb', await series((n, kind) => wk.run(MEASURE, n, kind), [200_000]));
    } finally { await wk.close(); }
  }
} catch (e) {
  console.log('longword-bench: ' + (e && e.message || e));
} finally {
  await h.cleanup();
}
