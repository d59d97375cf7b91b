// The cleaner in a real browser: every cleaned payload is put into a live page, its links and
// buttons clicked and its elements hovered; nothing may run. A control proves the detector works.
import { build } from 'esbuild';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { launch, type Session } from './browser';

const here = path.dirname(fileURLToPath(import.meta.url));
const HIT = 'window.__xss=(window.__xss||0)+1';

const CORPUS: string[] = [
  `<p>a<script>${HIT}</script>b</p>`,
  `<img src="x" OnErRoR="${HIT}">`,
  `<a href="javascript:${HIT}">x</a>`,
  `<a href="jav&#x09;ascript&colon;${HIT}">x</a>`,
  `<a href="&#106;&#97;&#118;&#97;&#115;&#99;&#114;&#105;&#112;&#116;&#58;${HIT}">x</a>`,
  `<a href="\u0001javascript:${HIT}">x</a>`,
  `<a href="data:text/html,<script>parent.${HIT}</script>">x</a>`,
  `<svg><a><animate attributeName="href" values="javascript:${HIT}"/><text x="5" y="20">svg</text></a></svg>`,
  `<svg><set attributeName="onmouseover" to="${HIT}"/></svg>`,
  `<svg onload="${HIT}"></svg>`,
  `<math><mtext><table><mglyph><style><img src=x onerror="${HIT}">`,
  `<noscript><p title="</noscript><img src=x onerror=${HIT}>"></noscript>`,
  `<iframe srcdoc="<script>parent.${HIT}</script>"></iframe>`,
  `<object data="data:text/html,<script>parent.${HIT}</script>"></object>`,
  `<embed src="data:text/html,<script>parent.${HIT}</script>">`,
  `<base href="javascript:${HIT}//"><a href="/x">x</a>`,
  `<meta http-equiv="refresh" content="0;url=javascript:${HIT}">`,
  `<form action="javascript:${HIT}"><button>kirim</button></form>`,
  `<button formaction="javascript:${HIT}">b</button>`,
  `<details open ontoggle="${HIT}">d</details>`,
  `<div onmouseover="${HIT}" OnClick="${HIT}">arah</div>`,
  `<img srcset="x 1x" onerror="${HIT}">`,
  `<p><!--</p><img src=x onerror="${HIT}">--></p>`,
  `<xmp><img src=x onerror="${HIT}"></xmp>`,
  `<template><img src=x onerror="${HIT}"></template>`,
  `<style>@import 'javascript:${HIT}';</style><p style="background:url('javascript:${HIT}')">s</p>`,
  `<video><source onerror="${HIT}"></video>`,
  `<input autofocus onfocus="${HIT}">`,
  `<marquee onstart="${HIT}">m</marquee>`,
];

let s: Session;
let bundle = '';

beforeAll(async () => {
  const r = await build({
    stdin: { contents: "import { cleanHTML } from './src/core/sanitize'; (window as any).__clean = cleanHTML;", resolveDir: path.join(here, '..'), loader: 'ts' },
    bundle: true, write: false, format: 'iife', target: ['chrome110'], logLevel: 'error',
    define: { __TULIMA_VERSION__: '"2.6.0"', 'process.env.NODE_ENV': '"production"' },
  });
  bundle = r.outputFiles[0].text;
  s = await launch();
  // A page without any policy: only the cleaner stands between the payloads and the page.
  await s.page.setContent('<!doctype html><html><body></body></html>');
  await s.page.addScriptTag({ content: bundle });
});
afterAll(async () => { await s?.close(); });

async function insertAndPoke(html: string, clean: boolean): Promise<number> {
  return s.page.evaluate(async ({ html, clean }) => {
    const w = window as unknown as { __xss?: number; __clean(h: string): string };
    w.__xss = 0;
    const box = document.createElement('div');
    box.innerHTML = clean ? w.__clean(html) : html;
    document.body.replaceChildren(box);
    for (const el of box.querySelectorAll('*')) {
      el.dispatchEvent(new MouseEvent('mouseover', { bubbles: true }));
      if (el instanceof HTMLAnchorElement || el instanceof HTMLButtonElement) el.click();
    }
    // Every picture has loaded or failed: our listener runs after the element's own handler, so any
    // handler the payload brought has had its turn.
    await Promise.all([...box.querySelectorAll('img')].map((img) => new Promise((r) => {
      img.addEventListener('load', r, { once: true });
      img.addEventListener('error', r, { once: true });
      if (img.complete) setTimeout(r, 0);
    })));
    return w.__xss ?? 0;
  }, { html, clean });
}

describe('cleanHTML in Chromium', () => {
  it('the detector sees an uncleaned payload run', async () => {
    expect(await insertAndPoke(`<img src="x" onerror="${HIT}">`, false)).toBeGreaterThan(0);
  });

  it('no cleaned payload runs', async () => {
    const ran: string[] = [];
    for (const p of CORPUS) if (await insertAndPoke(p, true)) ran.push(p);
    expect(ran).toEqual([]);
    expect(s.alerts).toEqual([]);
    expect(s.page.url()).toBe('about:blank');
  });
});
