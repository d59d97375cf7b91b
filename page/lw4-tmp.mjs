import { chromium } from 'playwright-core';
import { serve } from './serve.mjs';
const N = +process.argv[2] || 200000;
const server = await serve(0);
const url = `http://127.0.0.1:${server.address().port}/index.html`;
const b = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox','--disable-gpu'] });
const p = await b.newPage({ viewport: { width: 1280, height: 800 } });
await p.goto(url); await p.waitForFunction(() => window.__TULIMA_READY);
await p.click('.hq[data-go="doc"]'); await p.click('.dpage');
const t = await p.evaluate(async (N) => {
  const s = 'a'.repeat(N);
  const t0 = performance.now();
  const dt = new DataTransfer(); dt.setData('text/plain', s);
  document.execCommand('insertText', false, s);
  void document.querySelector('.dpage').offsetHeight;
  const t1 = performance.now();
  await new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));
  const t2 = performance.now();
  await new Promise((r) => setTimeout(r, 1500));
  return [t1 - t0, t2 - t0, performance.now() - t0];
}, N);
console.log('insertText', t.map((x) => x.toFixed(0)));
const lat = [];
for (let i = 0; i < 5; i++) {
  const t0 = Date.now(); await p.keyboard.press('KeyB'); await p.evaluate(() => new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)))); lat.push(Date.now() - t0);
}
console.log('keys', lat);
const t0 = Date.now();
await p.reload(); await p.waitForFunction(() => window.__TULIMA_READY);
console.log('reload', Date.now() - t0);
const t3 = Date.now();
await p.click('.rrow'); await p.evaluate(() => new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0))));
console.log('open', Date.now() - t3);
await b.close(); server.close();
