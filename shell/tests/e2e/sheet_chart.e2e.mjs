// A chart in the real web view: the drawing becomes a PNG on a canvas there (no tainted canvas, the
// page's content policy allows it), floats over the grid, and is drawn again when its cells change.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { Session, freshUser, killAll } from './harness.mjs';

const user = freshUser();
let s;
after(async () => { await s?.close(); killAll(); user.remove(); });

const GRID = '#tool-sheet .gwrap';
const ENTER = '\uE007', UP = '\uE013', DOWN = '\uE015', SHIFT = '\uE008';

async function act(actions) {
  await s.cmd('POST', '/actions', { actions: [{ type: 'key', id: 'keyboard', actions }] });
  await s.cmd('DELETE', '/actions').catch(() => {});
}
const keys = (...seq) => act(seq.flatMap((k) => [...k].flatMap((ch) => [{ type: 'keyDown', value: ch }, { type: 'keyUp', value: ch }])));

const SRC = `return document.querySelector('#tool-sheet .gpic img')?.getAttribute('src') ?? null`;

test('a chart made from typed cells is a 1440 × 840 PNG that follows its cells', async () => {
  s = await Session.start(user);
  assert.equal(await s.ready(), 'main');
  await s.waitFor('return window.__TULIMA_READY === true', 'the page to start', 30000);
  await s.eval(`document.querySelector('.hq[data-go="sheet"]').click()`);
  await s.waitFor(`return document.activeElement === document.querySelector(args[0]) && document.querySelector('#tool-sheet .gnbox').value === 'A1'`,
    'the grid to take the keyboard at A1', 20000, GRID);

  await keys('10', ENTER, '20', ENTER, '30', ENTER, UP, UP, UP);
  await act([{ type: 'keyDown', value: SHIFT }, { type: 'keyDown', value: DOWN }, { type: 'keyUp', value: DOWN },
    { type: 'keyDown', value: DOWN }, { type: 'keyUp', value: DOWN }, { type: 'keyUp', value: SHIFT }]);
  await s.eval(`document.querySelector('#tool-sheet [data-k="chart"]').click()`);
  await s.waitFor(`return !!document.querySelector('.dlg .chimg')`, 'the chart dialog with its preview', 10000);
  await s.eval(`document.querySelector('.dlg [data-r="ins"]').click()`);
  const first = await s.waitFor(SRC, 'the chart picture', 10000);
  assert.match(first, /^data:image\/png;base64,/);
  const size = await s.eval(`const i = new Image(); i.src = args[0]; await i.decode(); return [i.naturalWidth, i.naturalHeight]`, first);
  assert.deepEqual(size, [1440, 840]);

  // A new value in its range: drawn again.
  await s.eval(`document.querySelector(args[0]).focus()`, GRID);
  await keys('55', ENTER);
  const again = await s.waitFor(`const v = (${SRC.replace('return ', '() => ')})(); return v !== args[0] && v`, 'the chart drawn again', 10000, first);
  assert.match(again, /^data:image\/png;base64,/);
});
