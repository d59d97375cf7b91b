import { describe, expect, it } from 'vitest';
import { keepRule } from '../../src/core/keep';
import type { Item } from '../../src/core/state';

// Items newest first: `s` kept in a file, `u` work that exists nowhere else.
const list = (kinds: string): Item[] => [...kinds].map((k, i) => ({
  id: k + i, app: 'doc', title: '', at: 1000 - i, data: { title: '', html: '<p>x</p>' }, ...(k === 's' ? { f: 1 as const } : {}),
}));
const ids = (xs: Item[]) => xs.map((x) => x.id);

describe('what the work list keeps', () => {
  it.each<[string, string, number, number, number, string[]]>([
    // name, items, max, unsavedMax, kept count, dropped ids
    ['at or under the size nothing goes', 'ssuu', 4, 10, 4, []],
    ['past the size, items kept in a file go, oldest first', 'sussus', 4, 10, 4, ['s3', 's5']],
    ['only as many as needed, the newest kept', 'ssssss', 4, 10, 4, ['s4', 's5']],
    ['work never written to a file stays past the size', 'uuuuuu', 4, 10, 6, []],
    ['when too few items are in files, all of them go and the rest stays', 'uusuuu', 4, 10, 5, ['s2']],
  ])('%s', (_n, kinds, max, unsavedMax, kept, dropped) => {
    const all = list(kinds);
    const r = keepRule(all, new Set(), max, unsavedMax);
    expect(r.list).toHaveLength(kept);
    expect(ids(all.filter((x) => !r.list.includes(x)))).toEqual(dropped);
    expect(r.over).toEqual([]);
  });

  it('open items are kept and do not count', () => {
    const all = list('ssssss');
    const r = keepRule(all, new Set(['s4', 's5']), 2, 10);
    expect(ids(r.list)).toEqual(['s0', 's1', 's4', 's5']);
  });

  it('past the bound for unsaved work, nothing is dropped: the oldest beyond it are named, oldest first', () => {
    const all = list('uuusuu');
    const r = keepRule(all, new Set(['u0']), 2, 2);
    expect(ids(r.list)).toEqual(ids(all.filter((x) => x.id !== 's3')));
    expect(ids(r.over)).toEqual(['u5', 'u4']);
  });

  it('10 000 stored unsaved items stay whole until the user says otherwise', () => {
    const all = list('u'.repeat(10_000));
    const r = keepRule(all, new Set());
    expect(r.list).toHaveLength(10_000);
    expect(r.over).toHaveLength(9_800);
    expect(r.over[0].id).toBe('u9999');
  });
});
