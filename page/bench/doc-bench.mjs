// Document editor benchmark: keystroke-to-paint latency and the word-count time on a 100-page document,
// with an empty document measured in the same run as the baseline. Prints figures; never fails.
import { buildHarness, launch, docPage } from './doc-harness.mjs';

const PAGES = 100, KEYS = 60, COUNTS = 15;

/** About 100 A4 pages: headings, paragraphs of ~90 words, some bold and a table every ten pages. */
function bigDoc() {
  const words = 'dan yang untuk dengan laporan kegiatan sekolah desa anggaran kegiatan warga pembangunan jalan'.split(' ');
  let seed = 7;
  const rnd = () => (seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648;
  const para = () => Array.from({ length: 90 }, (_, i) => (i === 10 ? '<b>' + words[Math.floor(rnd() * words.length)] + '</b>' : words[Math.floor(rnd() * words.length)])).join(' ');
  let h = '';
  for (let p = 0; p < PAGES; p++) {
    h += `<h2>Bab ${p + 1}</h2>`;
    for (let i = 0; i < 5; i++) h += `<p>${para()}</p>`;
    if (p % 10 === 9) h += '<table><tbody>' + '<tr><td>a</td><td>b</td><td>c</td></tr>'.repeat(5) + '</tbody></table>';
  }
  return h;
}

const median = (a) => { const s = [...a].sort((x, y) => x - y); return s[Math.floor(s.length / 2)]; };
const p95 = (a) => { const s = [...a].sort((x, y) => x - y); return s[Math.min(s.length - 1, Math.floor(s.length * 0.95))]; };

/** Types KEYS characters at the end of the document; each latency runs from the key event to the frame after it. */
async function typing(page) {
  await page.evaluate(() => {
    window.__lat = [];
    const pg = document.querySelector('.dpage');
    pg.addEventListener('keydown', (e) => {
      const t0 = e.timeStamp;
      requestAnimationFrame(() => setTimeout(() => window.__lat.push(performance.now() - t0), 0));
    });
    pg.focus();
    const r = document.createRange();
    r.selectNodeContents(pg.lastElementChild || pg);
    r.collapse(false);
    getSelection().removeAllRanges();
    getSelection().addRange(r);
  });
  for (let i = 0; i < KEYS; i++) {
    await page.keyboard.press(i % 12 === 11 ? 'Space' : 'KeyA');
    await page.waitForTimeout(20);
  }
  await page.waitForTimeout(100);
  return page.evaluate(() => window.__lat);
}

async function wordCount(page) {
  return page.evaluate((n) => {
    const { editor } = window.__doc;
    const t = [];
    for (let i = 0; i < n; i++) { const a = performance.now(); editor.refreshCount(); t.push(performance.now() - a); }
    return { t, shown: document.querySelector('.dcount').textContent };
  }, COUNTS);
}

const h = await buildHarness();
const { browser, close } = await launch();
try {
  const rows = [];
  const big = bigDoc();
  // Baseline: the same 100 pages in a bare editable element on an empty page (the engine's own cost).
  {
    const page = await browser.newPage();
    await page.setContent(`<div class="dpage" contenteditable="true" style="width:210mm;padding:25mm 22mm;font:12pt/1.5 sans-serif">${big}</div>`);
    const lat = await typing(page);
    rows.push({ name: 'bare editable (base)', kMed: median(lat), kP95: p95(lat), wcMed: NaN, shown: '' });
    await page.close();
  }
  for (const [name, html] of [['empty document', '<p><br></p>'], [`${PAGES}-page document`, big]]) {
    const { page } = await docPage(browser, h.url);
    await page.evaluate((html) => { const { editor, S } = window.__doc; S.doc.html = html; editor.applyDoc(S.doc); }, html);
    const lat = await typing(page);
    const wc = await wordCount(page);
    rows.push({ name, kMed: median(lat), kP95: p95(lat), wcMed: median(wc.t), shown: wc.shown });
    await page.close();
  }
  console.log('document editor (Chromium headless; medians of %d keys, %d counts)', KEYS, COUNTS);
  for (const r of rows) {
    const wc = Number.isNaN(r.wcMed) ? '' : `   word count ${r.wcMed.toFixed(1)} ms   [${r.shown}]`;
    console.log(`  ${r.name.padEnd(22)} keystroke→paint ${r.kMed.toFixed(1)} ms (p95 ${r.kP95.toFixed(1)} ms)${wc}`);
  }
  const [base, , full] = rows;
  console.log(`  100 pages against the bare editable: ×${(full.kMed / Math.max(0.01, base.kMed)).toFixed(2)} (target ≤ 16 ms per keystroke)`);
} catch (e) {
  console.log('doc-bench: ' + (e && e.message || e));
} finally {
  await close();
  await h.cleanup();
}
