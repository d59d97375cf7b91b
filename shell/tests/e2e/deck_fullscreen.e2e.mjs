// The slideshow in the real web view: F5 puts the show layer full screen through the web view's
// Fullscreen API, Escape ends the show and leaves full screen. (Without a window manager, as under
// Xvfb here, the window itself keeps its size; the web view's full-screen state is what is checked.)
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { setTimeout as sleep } from 'node:timers/promises';
import { Session, freshUser, killAll } from './harness.mjs';

const user = freshUser();
let s;
after(async () => { await s?.close(); killAll(); user.remove(); });

const F5 = '\uE035';
const ESCAPE = '\uE00C';

// A real key press (WebDriver actions: nothing is synthesised in the page).
async function press(key) {
  await s.cmd('POST', '/actions', { actions: [{ type: 'key', id: 'keyboard', actions: [{ type: 'keyDown', value: key }, { type: 'keyUp', value: key }] }] });
  await s.cmd('DELETE', '/actions').catch(() => {});
}

const STATE = `const show = document.querySelector('.dshow');
  return { show: !!show, full: !!show && document.fullscreenElement === show, any: !!document.fullscreenElement,
    counter: show ? show.querySelector('.dsh-count').textContent : null };`;

test('F5 shows the deck full screen and Escape leaves full screen', async () => {
  s = await Session.start(user);
  assert.equal(await s.ready(), 'main');
  await s.waitFor('return window.__TULIMA_READY === true', 'the page to start', 30000);
  await s.eval(`document.querySelector('.hq[data-go="deck"]').click()`);
  await s.waitFor(`return !!document.querySelector('#tool-deck .dstage .dslide')`, 'the deck editor', 20000);
  const before = await s.eval(STATE);
  assert.equal(before.show, false);

  await press(F5);
  const on = await s.waitFor(`const r = (() => { ${STATE} })(); return r.full && r`, 'full screen', 20000);
  assert.equal(on.counter, '1 / 1', 'the show starts at the first slide');

  await press(ESCAPE);
  const off = await s.waitFor(`const r = (() => { ${STATE} })(); return !r.show && r`, 'the show to end', 20000);
  assert.equal(off.any, false, 'full screen is left');
  const cur = await s.eval(`return document.querySelector('#status-l').textContent`);
  assert.match(cur, /Slide 1 dari 1/, 'the editor is back');
});

// Xvfb shows one monitor: the shell opens no presenter window and the show keeps the presenter
// view in its own window. (Two monitors cannot be had from Xvfb here: the pair is tested in the
// browser and on the fake platform.)
test('with one monitor the presenter view stays in the show window', async () => {
  assert.deepEqual(await s.invoke('presenter_open'), { ok: true, v: null });
  assert.deepEqual(await s.invoke('presenter_post', { text: '{"k":"end"}' }), { ok: true, v: false });
  await s.eval(`[...document.querySelectorAll('.decktool .mbar .mb')].find((b) => /Tampilan/.test(b.textContent)).click()`);
  await s.eval(`[...document.querySelectorAll('.menu .mi')].find((b) => /tampilan penyaji/.test(b.textContent)).click()`);
  const on = await s.waitFor(`const p = document.querySelector('.dshow.presenter .dsh-notes'); return p && p.textContent`, 'the presenter view', 20000);
  assert.equal(on, '(Tidak ada catatan untuk slide ini)');
  await sleep(500);
  assert.equal(await s.eval(`return document.querySelectorAll('.dshow.presenter').length`), 1, 'still in this window');
  await press(ESCAPE);
  await s.waitFor(`return !document.querySelector('.dshow')`, 'the show to end', 20000);
});
