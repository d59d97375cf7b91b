// @vitest-environment jsdom
import { beforeEach, describe, expect, it, vi } from 'vitest';
import * as st from '../../src/core/state';
import { CUR, DIRTY, OPEN, S, resetState, setRecent } from '../../src/core/state';
import { setShell } from '../../src/core/inv';
import { provide } from '../../src/core/hooks';
import { blankOf } from '../../src/core/items';
import { resetPersist } from '../../src/core/persist';
import { NOT_PROJECT, loadProject, projectJSON, projectName } from '../../src/core/project';
import { KEY } from '../../src/core/store';
import { MemStorage } from './fakes';
import { useTools } from './tools';

let mem: MemStorage;
let shown: string[];

beforeEach(() => {
  resetState();
  resetPersist();
  useTools();
  setShell(null);
  mem = new MemStorage();
  vi.stubGlobal('localStorage', mem);
  shown = [];
  provide({ showApp: (a) => { shown.push(a); S.app = a; }, status: () => {} });
  S.doc = blankOf('doc'); S.sheet = blankOf('sheet'); S.deck = blankOf('deck');
});

describe('projectJSON', () => {
  it('writes the current item of each tool after committing pending edits', () => {
    useTools({ doc: { apply() {}, commit() { S.doc = { title: 'Surat', html: '<p>dari editor</p>' }; } } });
    const p = JSON.parse(projectJSON());
    expect(Object.keys(p)).toEqual(['app', 'schema', 'doc', 'sheet', 'deck']);
    expect(p).toMatchObject({ app: 'tulima', schema: 2, doc: { html: '<p>dari editor</p>' } });
    expect(p.sheet.sheets[0].name).toBe('Lembar1');
    expect(projectName()).toBe('Surat.tulima.json');
    S.doc = { title: '  ', html: '' };
    expect(projectName()).toBe('Tulima.tulima.json');
  });
});

describe('loadProject', () => {
  it.each<[string, unknown]>([
    ['nothing', null],
    ['a list', []],
    ['another program', { app: 'lain', doc: { html: '<p>x</p>' } }],
    ['no tool member', { app: 'tulima', schema: 2 }],
  ])('refuses %s', async (_n, obj) => {
    await expect(loadProject(obj)).rejects.toThrow(NOT_PROJECT);
  });

  it.each(['tulima', 'mejalipat'])('opens a project marked %s: cleaned, new current items, never a bound file', async (app) => {
    const applied: unknown[] = [];
    useTools({ doc: { apply(d) { applied.push(d); } } });
    CUR.doc = 'old'; OPEN.doc = ['old', 'bg']; S.doc = { title: '', html: '<p>sebelumnya</p>' };
    await loadProject({ app, doc: { title: 'P', html: '<p onclick="x()">isi</p>', file: 'C:\\Windows\\win.ini' }, sheet: 'rusak' });
    expect(applied).toEqual([{ title: 'P', html: '<p>isi</p>' }]);
    expect(S.doc).toEqual({ title: 'P', html: '<p>isi</p>' });
    expect(CUR.doc).not.toBe('old');
    expect(OPEN.doc).toEqual([CUR.doc, 'bg']);
    expect(DIRTY.doc).toBe(false);  // taken by the write that followed
    expect(shown).toEqual(['doc']);
    // The work open before stays in the list; the project's item was written.
    const ids = st.RECENT.map((x) => x.id);
    expect(ids).toContain('old');
    expect(ids).toContain(CUR.doc);
    expect(JSON.parse(mem.getItem(KEY)!).recent).toHaveLength(2);
  });

  it('brings the first tool with content to the front; a work-state snapshot loads nothing', async () => {
    await loadProject({ app: 'tulima', deck: { title: '', slides: [{ els: [], notes: 'n' }, { els: [], notes: '' }] } });
    expect(shown).toEqual(['deck']);
    setRecent([]);
    shown = [];
    await loadProject({ app: 'tulima', doc: { html: '<p>x</p>' }, recent: [] });
    expect(shown).toEqual(['doc']);
    expect(S.doc).toEqual(blankOf('doc'));
  });
});
