// The spreadsheet grid in the real web view: typing into cells with real key events, a formula that
// reads them, its computed value shown in the grid, and the workbook reaching the stored work list.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { Session, freshUser, killAll } from './harness.mjs';

const user = freshUser();
let s;
after(async () => { await s?.close(); killAll(); user.remove(); });

const GRID = '#tool-sheet .gwrap';
const ENTER = '\uE007';
const TAB = '\uE004';
const LEFT = '\uE012', UP = '\uE013', RIGHT = '\uE014', DOWN = '\uE015', CONTROL = '\uE009';

// Real key presses into the focused element (WebDriver actions: nothing is synthesised in the page).
async function keys(...seq) {
  const actions = [];
  for (const k of seq) for (const ch of k) actions.push({ type: 'keyDown', value: ch }, { type: 'keyUp', value: ch });
  await s.cmd('POST', '/actions', { actions: [{ type: 'key', id: 'keyboard', actions }] });
  await s.cmd('DELETE', '/actions').catch(() => {});
}

// Ctrl with a key, as real key events.
async function ctrl(key) {
  const actions = [{ type: 'keyDown', value: CONTROL }, { type: 'keyDown', value: key }, { type: 'keyUp', value: key }, { type: 'keyUp', value: CONTROL }];
  await s.cmd('POST', '/actions', { actions: [{ type: 'key', id: 'keyboard', actions }] });
  await s.cmd('DELETE', '/actions').catch(() => {});
}

// The text a cell shows, found by its column letters and row number in the grid's headers.
const CELL = `const cell = (ref) => {
    const col = ref.replace(/\\d+/g, ''), row = ref.replace(/\\D+/g, '');
    const grid = document.querySelector('${GRID} table');
    const at = [...grid.querySelectorAll('thead th')].findIndex((th) => th.firstChild && th.firstChild.nodeValue === col);
    const tr = [...grid.querySelectorAll('tbody tr')].find((r) => r.cells[0] && r.cells[0].tagName === 'TH' && r.cells[0].textContent === row);
    return at >= 0 && tr ? tr.cells[at].textContent : null;
  };`;

test('typing into cells computes a formula in the grid', async () => {
  s = await Session.start(user);
  assert.equal(await s.ready(), 'main');
  await s.waitFor('return window.__TULIMA_READY === true', 'the page to start', 30000);
  await s.eval(`document.querySelector('.hq[data-go="sheet"]').click()`);
  // A new workbook puts the keyboard on its grid, at A1.
  await s.waitFor(`return document.activeElement === document.querySelector(args[0]) && document.querySelector('#tool-sheet .gnbox').value === 'A1'`,
    'the grid to take the keyboard at A1', 20000, GRID);

  await keys('1.500', ENTER, '2,5', ENTER, '=A1*A2+10', TAB);
  const shown = await s.waitFor(`${CELL} const t = ['A1', 'A2', 'A3'].map(cell); return t[2] === '3760' && t`, 'the computed value', 10000);
  assert.deepEqual(shown, ['1.500', '2,5', '3760'], 'typed Indonesian numbers and the formula\'s value');
  const at = await s.eval(`return document.querySelector('#tool-sheet .gnbox').value`);
  assert.equal(at, 'B3', 'Tab stored the formula and moved right');

  // A new input: the formula that reads it is computed again.
  await keys(LEFT, UP, UP, '4', ENTER);
  const again = await s.waitFor(`${CELL} const t = ['A1', 'A3'].map(cell); return t[1] === '20' && t`, 'the recomputed value', 10000);
  assert.deepEqual(again, ['4', '20']);

  // Copy and paste with the keyboard: the formula moves with the paste.
  await keys(DOWN);
  await ctrl('c');
  await keys(RIGHT, RIGHT);
  await ctrl('v');
  const pasted = await s.waitFor(`${CELL} const t = ['C3'].map(cell); return t[0] === '10' && t`, 'the pasted formula', 10000);
  assert.deepEqual(pasted, ['10'], 'C3 holds =C1*C2+10 of empty cells');
});

test('the typed workbook reaches the stored work list', async () => {
  const file = path.join(user.data, 'state.json');
  let item;
  for (let i = 0; i < 100 && !item; i++) {
    await sleep(200);
    if (!existsSync(file)) continue;
    try {
      item = JSON.parse(readFileSync(file, 'utf8')).recent?.find((it) => it.app === 'sheet');
    } catch { /* between writes */ }
  }
  assert.ok(item, 'the workbook is stored');
  const cells = item.data.sheets[0].cells;
  assert.deepEqual([cells['0,0'], cells['1,0'], cells['2,0']], [{ v: '4', s: { nf: 'n0' } }, { v: '2.5' }, { v: '=A1*A2+10' }]);
});
