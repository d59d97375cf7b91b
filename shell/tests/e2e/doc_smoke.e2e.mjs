// The document editor in the real web view: typing, Ctrl+B and Enter with real key
// events, then the paper's markup and what reaches the stored work list.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { Session, freshUser, killAll } from './harness.mjs';

const user = freshUser();
let s;
after(async () => { await s?.close(); killAll(); user.remove(); });

const PAGE = '#tool-doc .dpage';
const CTRL = '\uE009';
const ENTER = '\uE007';

// Real key presses into the focused element (WebDriver actions: nothing is synthesised in the page).
async function keys(...seq) {
  const actions = [];
  for (const k of seq) {
    if (k.mod) actions.push({ type: 'keyDown', value: k.mod });
    for (const ch of k.text ?? k) actions.push({ type: 'keyDown', value: ch }, { type: 'keyUp', value: ch });
    if (k.mod) actions.push({ type: 'keyUp', value: k.mod });
  }
  await s.cmd('POST', '/actions', { actions: [{ type: 'key', id: 'keyboard', actions }] });
  await s.cmd('DELETE', '/actions').catch(() => {});
}

// The paper's paragraphs: tag, text, and which text runs are bold by their own markup.
const PAPER = `const page = document.querySelector(args[0]);
  const boldMark = (el) => el.tagName === 'B' || el.tagName === 'STRONG' || /^(bold|[6-9]00)$/.test(el.style.fontWeight);
  const runs = (block) => {
    const out = [];
    const walk = document.createTreeWalker(block, NodeFilter.SHOW_TEXT);
    for (let n = walk.nextNode(); n; n = walk.nextNode()) {
      let bold = false;
      for (let el = n.parentElement; el && el !== block; el = el.parentElement) bold ||= boldMark(el);
      out.push([n.data, bold]);
    }
    return out;
  };
  return { html: page.innerHTML, focused: document.activeElement === page,
    blocks: [...page.children].map((b) => ({ tag: b.tagName.toLowerCase(), text: b.textContent, runs: runs(b) })) };`;

// Adjacent runs of the same weight joined, so the check does not depend on how the engine splits text.
function joined(runs) {
  const out = [];
  for (const [text, bold] of runs) {
    if (out.length && out[out.length - 1][1] === bold) out[out.length - 1][0] += text;
    else out.push([text, bold]);
  }
  return out.filter(([text]) => text !== '');
}

test('typing, Ctrl+B and Enter in a new document', async () => {
  s = await Session.start(user);
  assert.equal(await s.ready(), 'main');
  await s.waitFor('return window.__TULIMA_READY === true', 'the page to start', 30000);
  await s.eval(`document.querySelector('.hq[data-go="doc"]').click()`);
  // A new document puts the cursor into the paper by itself.
  await s.waitFor(`return document.activeElement === document.querySelector(args[0])`, 'the cursor in the paper', 20000, PAGE);
  const fresh = await s.eval(PAPER, PAGE);
  assert.deepEqual(fresh.blocks.map((b) => [b.tag, b.text]), [['p', '']], 'a new document is one empty paragraph');

  await keys('Halo ', { mod: CTRL, text: 'b' }, 'tebal', ENTER, 'baris dua');
  const paper = await s.waitFor(`const r = (async () => { ${PAPER} })(); return r.then((p) => p.html.includes('baris dua') && p)`,
    'the typed text on the paper', 10000, PAGE);
  const got = paper.blocks.map((b) => [b.tag, joined(b.runs)]);
  assert.deepEqual(got.map(([tag, runs]) => [tag, runs.map(([t]) => t).join('')]), [['p', 'Halo tebal'], ['p', 'baris dua']],
    'Enter made a second p: ' + paper.html);
  assert.deepEqual(got[0][1], [['Halo ', false], ['tebal', true]], 'the bold run is marked up: ' + paper.html);
  assert.deepEqual(got[1][1], [['baris dua', true]], 'bold stays on across Enter: ' + paper.html);
  assert.ok(paper.focused, 'the paper keeps the cursor');
});

test('the libraries the page carries for later run under its content policy', async () => {
  // Each is an inert element (its script gzip-compressed, in base64) run on first use; the policy allows
  // the script by its hash.
  const got = await s.eval(`const out = {};
    const refused = [];
    document.addEventListener('securitypolicyviolation', (e) => refused.push(e.violatedDirective));
    const unpack = (el) => {
      const bin = atob(el.textContent);
      const bytes = new Uint8Array(bin.length);
      for (let i = 0; i < bin.length; i++) bytes[i] = bin.charCodeAt(i);
      return new Response(new Blob([bytes]).stream().pipeThrough(new DecompressionStream('gzip'))).text();
    };
    return (async () => {
      for (const el of document.querySelectorAll('script[type="text/x-tulima-lib"]')) {
        const name = el.id.replace(/^lib-/, '');
        const run = document.createElement('script');
        run.textContent = await unpack(el);
        document.head.append(run);
        out[name] = typeof (window.__tulimaLibs || {})[name];
      }
      await new Promise((r) => setTimeout(r, 100));
      return { out, refused };
    })();`);
  assert.deepEqual(got.refused, [], 'the policy refused a library');
  assert.deepEqual(got.out, { mammoth: 'object', pptxgenjs: 'object' });
});

test('the typed document reaches the stored work list', async () => {
  const file = path.join(user.data, 'state.json');
  let item;
  for (let i = 0; i < 100 && !item; i++) {
    await sleep(200);
    if (!existsSync(file)) continue;
    try {
      item = JSON.parse(readFileSync(file, 'utf8')).recent?.find((it) => it.app === 'doc' && /baris dua/.test(it.data?.html));
    } catch { /* between writes */ }
  }
  assert.ok(item, 'the document is stored');
  const paper = await s.eval(PAPER, PAGE);
  assert.equal(item.data.html, paper.html, 'stored exactly as on the paper');
});
