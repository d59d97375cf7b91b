import { chromium } from 'playwright-core';
import { serve } from './serve.mjs';
const N = +process.argv[2] || 200000;
const server = await serve(0);
const url = `http://127.0.0.1:${server.address().port}/index.html`;
const b = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox','--disable-gpu'] });
const p = await b.newPage({ viewport: { width: 1280, height: 800 } });
await p.goto(url); await p.waitForFunction(() => window.__TULIMA_READY);
await p.click('.hq[data-go="doc"]'); await p.click('.dpage');
for (const kind of ['text/html', 'text/plain']) {
const t = await p.evaluate(async ([N, kind]) => {
  const s = 'a'.repeat(N);
  const pg = document.querySelector('.dpage');
  const t0 = performance.now();
  const dt = new DataTransfer(); dt.setData(kind, kind === 'text/html' ? '<p>' + s + '</p>' : s);
  const ev = new ClipboardEvent('paste', { clipboardData: dt, bubbles: true, cancelable: true });
  pg.dispatchEvent(ev);
  if (!ev.defaultPrevented) document.execCommand('insertText', false, s);
  void pg.offsetHeight;
  const t1 = performance.now();
  await new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));
  return [t1 - t0, performance.now() - t0, pg.textContent.length];
}, [N, kind]);
console.log(kind, t.map((x) => x.toFixed ? x.toFixed(0) : x));
}
await b.close(); server.close();
