// @vitest-environment jsdom
// Opening files: what each place accepts, routing by extension to the tool that registered it, the
// shell's dialog and handed-over files (reading, binding), projects, and failures that change nothing.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { CUR, INFILE, OPEN, ORIG, S, TOUCH, UNSAVED, VIEW, resetState, type App } from '../../src/core/state';
import { setFeatures, setShell } from '../../src/core/inv';
import { provide } from '../../src/core/hooks';
import { blankOf } from '../../src/core/items';
import { resetPersist } from '../../src/core/persist';
import type { FileOpener } from '../../src/core/tools';
import { acceptOf, dialogLabel, openContext, openFileObj, openNow, openSystemFiles } from '../../src/core/files';
import { MemStorage, fakeBridge, tick } from './fakes';
import { useTools } from './tools';

let opened: string[];
let seq = 0;

/** A tool's opener that makes new work named after the file. "rusak" in the bytes throws (a bad
 *  file); a name with "sebagian" is opened with content left out. */
function opener(app: App, exts: string[], more?: string[]): FileOpener {
  return {
    exts, more,
    async open(name, bytes) {
      if (new TextDecoder().decode(bytes).includes('rusak')) throw new Error('rusak');
      opened.push(app + ':' + name);
      const id = 'n' + ++seq;
      CUR[app] = id;
      OPEN[app].push(id);
      (S as Record<App, unknown>)[app] = { ...blankOf(app), title: name };
      UNSAVED[app] = true;
      return { bind: !name.toLowerCase().includes('sebagian'), note: 'Dibuka: ' + name };
    },
  };
}

const bytes = (text = 'PK isi') => new TextEncoder().encode(text);
const toastText = () => document.querySelector('.toast')?.textContent ?? '';

beforeEach(() => {
  resetState();
  resetPersist();
  useTools({
    doc: { apply() {}, opens: opener('doc', ['docx', 'doc', 'html', 'htm', 'txt', 'md'], ['markdown']) },
    deck: { apply() {}, opens: opener('deck', ['pptx']) },
  });
  setShell(null);
  vi.stubGlobal('localStorage', new MemStorage());
  provide({ showApp: (a) => { S.app = a; VIEW.home = false; }, status: () => {} });
  for (const a of ['doc', 'sheet', 'deck'] as const) (S as Record<App, unknown>)[a] = blankOf(a);
  opened = [];
  document.body.replaceChildren();
});
afterEach(() => { vi.unstubAllGlobals(); });

describe('accepted types', () => {
  it('are built from the tools that open files; a tool without an opener offers nothing', () => {
    expect(acceptOf('all')).toEqual(['docx', 'doc', 'html', 'htm', 'txt', 'md', 'pptx', 'json']);
    expect(acceptOf('sheet')).toEqual([]);
    expect(dialogLabel('doc')).toBe('Dokumen (*.docx *.doc *.html *.htm *.txt *.md)');
    expect(dialogLabel('deck')).toBe('Presentasi (*.pptx)');
  });

  it('the context is the tool in front when it opens files, else everything', () => {
    expect(openContext()).toBe('all');
    VIEW.home = false;
    S.app = 'deck';
    expect(openContext()).toBe('deck');
    S.app = 'sheet';
    expect(openContext()).toBe('all');
  });
});

describe('openFileObj', () => {
  it.each<[string, string, string | null, string]>([
    ['an extension in capitals', 'Surat.DOCX', 'doc', 'Dibuka: Surat.DOCX'],
    ['an extension opened but not offered', 'catatan.markdown', 'doc', 'Dibuka: catatan.markdown'],
    ['a deck', 'Rapat.pptx', 'deck', 'Dibuka: Rapat.pptx'],
    ['a spreadsheet while the sheet opens nothing', 'Anggaran.xlsx', null, 'Format belum didukung: Anggaran.xlsx'],
    ['no extension', 'README', null, 'Format belum didukung: README'],
    ['a dot but no extension', 'laporan.', null, 'Format belum didukung: laporan.'],
  ])('%s', async (_n, name, app, toast) => {
    const r = await openFileObj({ name, bytes: bytes() });
    expect(r?.app ?? null).toBe(app);
    expect(toastText()).toBe(toast);
    if (app) {
      expect(opened).toEqual([app + ':' + name]);
      // Opened work is what its file holds: nothing unsaved, "Jangan simpan" goes back to it.
      expect([UNSAVED[app as App], INFILE[app as App], ORIG[app as App]]).toEqual([false, true, S[app as App]]);
    }
  });

  it('a bad file shows its toast and leaves the open work as it was', async () => {
    CUR.doc = 'lama';
    S.doc = { title: '', html: '<p>kerja</p>' };
    UNSAVED.doc = true;
    expect(await openFileObj({ name: 'rusak.docx', bytes: bytes('rusak') })).toBeNull();
    expect(toastText()).toBe('Berkas tidak bisa dibuka: rusak.docx');
    expect([CUR.doc, S.doc.html, UNSAVED.doc]).toEqual(['lama', '<p>kerja</p>', true]);
  });
});

describe('projects', () => {
  const project = (obj: unknown) => ({ name: 'Pindahan.tulima.json', bytes: bytes(JSON.stringify(obj)) });
  const answer = async (button: 'ok' | 'no') => {
    await vi.waitFor(() => expect(document.querySelector('.dlg [data-r="ok"]')).not.toBeNull());
    expect(document.querySelector('.dlg')!.textContent).toContain('Proyek Pindahan.tulima.json akan menggantikan');
    (document.querySelector(`.dlg [data-r="${button}"]`) as HTMLElement).click();
  };

  it('replaces only after the question; only the tools it filled are marked saved; never bound', async () => {
    CUR.sheet = 's1'; OPEN.sheet = ['s1'];
    S.sheet = { title: '', sheets: [{ name: 'Lembar1', cells: { A1: { v: '5' } } }], active: 0 };
    UNSAVED.sheet = true;
    CUR.doc = 'd0'; OPEN.doc = ['d0'];
    const p = openFileObj(project({ app: 'tulima', schema: 2, doc: { title: 'P', html: '<p>isi</p>', file: '/etc/passwd.docx' } }));
    await answer('ok');
    expect(await p).toBeNull();
    expect(S.doc).toEqual({ title: 'P', html: '<p>isi</p>' });
    expect(toastText()).toBe('Proyek dibuka');
    expect([UNSAVED.doc, INFILE.doc]).toEqual([false, true]);
    // The spreadsheet was not in the project: its work keeps its unsaved mark.
    expect(UNSAVED.sheet).toBe(true);
    // The document that left its tab goes out with the next write.
    expect(TOUCH.has('d0')).toBe(true);
  });

  it('declining changes nothing; a JSON file that is no project is refused before any question', async () => {
    S.doc = { title: '', html: '<p>tetap</p>' };
    const p = openFileObj(project({ app: 'tulima', doc: { html: '<p>baru</p>' } }));
    await answer('no');
    await p;
    expect(S.doc.html).toBe('<p>tetap</p>');
    await openFileObj({ name: 'data.json', bytes: bytes('{"app":"lain","doc":{}}') });
    expect(document.querySelector('.dlg')).toBeNull();
    expect(toastText()).toBe('Berkas tidak bisa dibuka: data.json');
    await openFileObj({ name: 'x.json', bytes: bytes('{bukan json') });
    expect(toastText()).toBe('Berkas tidak bisa dibuka: x.json');
  });
});

describe('files from the shell', () => {
  const FILES: Record<string, string> = {
    '/dok/Laporan.docx': 'PK isi', '/dok/Lama.doc': 'isi', '/dok/Sebagian.pptx': 'PK', '/dok/Rusak.docx': 'rusak',
    'bytes:/dok/Lap%FF.docx': 'PK isi',
  };
  function shell(pick: unknown = null) {
    const fb = fakeBridge({
      pick_open_file: () => pick,
      read_open_file: ({ path }) => {
        const text = FILES[path as string];
        if (text === undefined) throw new Error('Tidak bisa membaca berkas: No such file or directory');
        return bytes(text).buffer;
      },
      bind_path: () => null,
      claim: () => null,
    });
    setShell(fb.bridge);
    setFeatures(['multiwin', 'notes', 'opendoc']);
    return fb;
  }

  it.each<[string, string, string | null]>([
    ['a Word file is bound to its path', '/dok/Laporan.docx', '/dok/Laporan.docx'],
    ['a name that is not text keeps the shell\'s handle as it was given', 'bytes:/dok/Lap%FF.docx', 'bytes:/dok/Lap%FF.docx'],
    ['an older format is never a save target', '/dok/Lama.doc', null],
    ['work that lost content on the way in is never a save target', '/dok/Sebagian.pptx', null],
  ])('%s', async (_n, path, file) => {
    const name = path.split('/').pop()!;
    const fb = shell([path, name]);
    VIEW.home = true;
    await openNow();
    const app = name.endsWith('.pptx') ? 'deck' : 'doc';
    expect(fb.calls.find((c) => c.cmd === 'pick_open_file')?.args).toEqual({ kind: 'all', label: 'Berkas Tulima (*.docx *.doc *.html *.htm *.txt *.md *.pptx *.json)' });
    expect(S[app]?.file ?? null).toBe(file);
    // What "Jangan simpan" goes back to keeps the source.
    expect((ORIG[app] as { file?: string }).file ?? null).toBe(file);
    // Bound in the shell either way: a second launch with the file brings this window forward.
    expect(fb.calls.find((c) => c.cmd === 'bind_path')?.args).toEqual({ path, id: CUR[app] });
    expect(fb.names()).toContain('claim');
  });

  it('a cancelled dialog does nothing; a failing one says why', async () => {
    let fb = shell(null);
    await openNow();
    expect(fb.names()).toEqual(['pick_open_file']);
    fb = fakeBridge({ pick_open_file: () => { throw new Error('Dialog gagal'); } });
    setShell(fb.bridge);
    setFeatures(['multiwin', 'opendoc']);
    await openNow();
    expect(toastText()).toBe('Dialog gagal');
  });

  it('handed-over files open in order; one that fails does not stop the next', async () => {
    const fb = shell();
    await openSystemFiles([['/dok/Hilang.docx', 'Hilang.docx'], ['/dok/Rusak.docx', 'Rusak.docx'], ['/dok/Laporan.docx', 'Laporan.docx']]);
    expect(opened).toEqual(['doc:Laporan.docx']);
    expect(fb.calls.filter((c) => c.cmd === 'read_open_file').map((c) => c.args.path)).toEqual(['/dok/Hilang.docx', '/dok/Rusak.docx', '/dok/Laporan.docx']);
    expect(fb.calls.filter((c) => c.cmd === 'bind_path').map((c) => c.args.path)).toEqual(['/dok/Laporan.docx']);
    expect(S.doc?.file).toBe('/dok/Laporan.docx');
  });

  it('without the shell\'s dialog for documents, the file input offers the context\'s types', async () => {
    const fb = shell();
    setFeatures(['multiwin']);
    VIEW.home = false;
    S.app = 'doc';
    const click = vi.spyOn(HTMLInputElement.prototype, 'click').mockImplementation(() => {});
    await openNow();
    const inp = document.getElementById('fileIn') as HTMLInputElement;
    expect(inp.accept).toBe('.docx,.doc,.html,.htm,.txt,.md');
    expect(click).toHaveBeenCalledOnce();
    expect(fb.names()).toEqual([]);
    // A deck context still uses the shell's dialog.
    S.app = 'deck';
    await openNow();
    expect(fb.names()).toEqual(['pick_open_file']);
    click.mockRestore();
    await tick();
  });
});
