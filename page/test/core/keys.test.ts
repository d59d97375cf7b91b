// The routing order of the global keys: which action a key reaches on each screen.
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { KEYHOOKS, routeKey, setKeyPlace, type KeyPlace } from '../../src/core/keys';

const modal = vi.hoisted(() => ({ open: false }));
vi.mock('../../src/core/ui/dialog', () => ({ dialogOpen: () => modal.open }));

let fired: string[] = [];
let place: KeyPlace = { screen: 'tool', app: 'doc' };
const key = (k: string, mods: { c?: 1; s?: 1; a?: 1; m?: 1 } = {}) =>
  ({ key: k, ctrlKey: !!mods.c, shiftKey: !!mods.s, altKey: !!mods.a, metaKey: !!mods.m }) as KeyboardEvent;

beforeEach(() => {
  fired = [];
  modal.open = false;
  place = { screen: 'tool', app: 'doc' };
  setKeyPlace(() => place);
  const rec = (n: string) => () => { fired.push(n); };
  Object.assign(KEYHOOKS, {
    sticky: () => false, newWindow: rec('newWindow'), open: rec('open'), save: rec('save'), saveAs: rec('saveAs'),
    close: rec('close'), print: rec('print'),
    notes: () => { fired.push('notes'); return true; },
    tool: { doc: () => { fired.push('doc'); return true; }, sheet: () => { fired.push('sheet'); return false; }, deck: () => { fired.push('deck'); return true; } },
  });
});

describe('routeKey', () => {
  it.each<[string, KeyPlace['screen'], KeyPlace['app'], KeyboardEvent, string[], boolean]>([
    ['new window everywhere', 'notes', 'doc', key('N', { c: 1, s: 1 }), ['newWindow'], true],
    ['Cmd counts as Ctrl', 'home', 'doc', key('n', { m: 1, s: 1 }), ['newWindow'], true],
    ['notes view takes its own keys', 'notes', 'doc', key('s', { c: 1 }), ['notes'], true],
    ['home: Ctrl+O opens', 'home', 'doc', key('o', { c: 1 }), ['open'], true],
    ['home: Ctrl+S runs nothing but is kept from the browser', 'home', 'doc', key('s', { c: 1 }), [], true],
    ['notes view: a file key it declines is still kept from the browser', 'notes', 'doc', key('o', { c: 1 }), ['notes'], true],
    ['home: tool keys do not run', 'home', 'doc', key('f', { c: 1 }), [], false],
    ['save as before save', 'tool', 'sheet', key('S', { c: 1, s: 1 }), ['saveAs'], true],
    ['save', 'tool', 'deck', key('s', { c: 1 }), ['save'], true],
    ['open in a tool', 'tool', 'doc', key('o', { c: 1 }), ['open'], true],
    ['Ctrl+W closes', 'tool', 'doc', key('w', { c: 1 }), ['close'], true],
    ['Ctrl+Shift+W is not close', 'tool', 'doc', key('W', { c: 1, s: 1 }), ['doc'], true],
    ['print', 'tool', 'sheet', key('p', { c: 1 }), ['print'], true],
    ['other keys go to the tool in front', 'tool', 'deck', key('F5'), ['deck'], true],
    ['a tool may decline a key', 'tool', 'sheet', key('x', { c: 1 }), ['sheet'], false],
  ])('%s', (_n, screen, app, e, want, acted) => {
    place = { screen, app };
    expect(routeKey(e)).toBe(acted);
    expect(fired).toEqual(want);
  });

  it('does nothing in a sticky-note window', () => {
    KEYHOOKS.sticky = () => true;
    expect(routeKey(key('n', { c: 1, s: 1 }))).toBe(false);
    expect(fired).toEqual([]);
  });

  it('a missing action is not acted upon (the browser keeps the key)', () => {
    KEYHOOKS.print = undefined;
    expect(routeKey(key('p', { c: 1 }))).toBe(false);
  });

  it('the file keys never reach the browser, even without their action or under a dialog', () => {
    KEYHOOKS.save = undefined;
    KEYHOOKS.open = undefined;
    place = { screen: 'home', app: 'doc' };
    for (const e of [key('s', { c: 1 }), key('S', { c: 1, s: 1 }), key('o', { m: 1 })]) expect(routeKey(e)).toBe(true);
    expect(routeKey(key('s', { c: 1, a: 1 }))).toBe(false);
    KEYHOOKS.save = () => { fired.push('save'); };
    modal.open = true;
    expect(routeKey(key('s', { c: 1 }))).toBe(true);
    expect(routeKey(key('f', { c: 1 }))).toBe(false);
    expect(fired).toEqual([]);
  });
});
