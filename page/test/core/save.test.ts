// @vitest-environment jsdom
// Saving: "Simpan" back to the source file, the dialog when there is none or its grant is gone,
// failures that keep the work unsaved, saves under way at the same time, edits and tab switches
// during a write, the host's downloads service and the browser download.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { Blob as NodeBlob } from 'node:buffer';
import { APPS, CUR, INFILE, OPEN, ORIG, RECENT, S, TABS, UNSAVED, VIEW, resetState, setRecent, type App, type DocData } from '../../src/core/state';
import { setFeatures, setShell } from '../../src/core/inv';
import { provide } from '../../src/core/hooks';
import { blankOf } from '../../src/core/items';
import { resetPersist } from '../../src/core/persist';
import { fileExt, fname } from '../../src/core/filenames';
import { detectDownloads, resetDownloads, saveAs, saveFile, saveNow, saveProject } from '../../src/core/save';
import type { SaveFormat } from '../../src/core/tools';
import { MemStorage, fakeBridge, tick, type Handler } from './fakes';
import { useTools } from './tools';

const text = (b: unknown) => new TextDecoder().decode(b as Uint8Array);
const toastText = () => document.querySelector('.toast')?.textContent ?? '';
let builds: number;
/** Doc formats whose files hold the document's HTML; "rusak" in it makes the build fail. */
const FORMATS: SaveFormat[] = [
  { ext: 'docx', label: 'Word', async build() { builds++; const html = S.doc!.html; if (html.includes('rusak')) throw new Error('rusak'); return new TextEncoder().encode(html); } },
  { ext: 'html', label: 'Halaman web', mime: 'text/html', async build() { return S.doc!.html; } },
];

function doc(html: string, file?: string, title = 'Laporan'): DocData {
  return { title, html, ...(file ? { file } : {}) };
}

beforeEach(() => {
  resetState();
  resetPersist();
  resetDownloads();
  builds = 0;
  useTools({ doc: { apply() {}, formats: FORMATS }, deck: { apply() {}, formats: [{ ext: 'pptx', label: 'PowerPoint', async build() { return 'PK'; } }] } });
  setShell(null);
  vi.stubGlobal('localStorage', new MemStorage());
  // The page's engines read blobs back; jsdom's cannot.
  vi.stubGlobal('Blob', NodeBlob);
  provide({ status: () => {} });
  for (const a of APPS) (S as Record<App, unknown>)[a] = blankOf(a);
  VIEW.home = false;
  S.app = 'doc';
  CUR.doc = 'd1'; OPEN.doc = ['d1'];
  S.doc = doc('<p>isi</p>', '/dok/Laporan.docx');
  UNSAVED.doc = true;
  document.body.replaceChildren();
});
afterEach(() => { vi.unstubAllGlobals(); vi.restoreAllMocks(); });

function shell(handlers: Record<string, Handler>) {
  const fb = fakeBridge({ claim: () => null, ...handlers });
  setShell(fb.bridge);
  setFeatures(['multiwin', 'notes', 'opendoc']);
  return fb;
}

describe('file names', () => {
  it.each([
    ['Laporan: Q1/2026', 'Laporan Q12026.docx'],
    ['  Surat  ', 'Surat.docx'],
    ['\\/:*?"<>|', 'Tanpa judul.docx'],
    ['', 'Tanpa judul.docx'],
  ])('%j → %j', (title, name) => {
    S.doc = doc('', undefined, title);
    expect(fname('doc', 'docx')).toBe(name);
  });

  it.each([
    ['/a/Laporan.DOCX', 'docx'], ['bytes:/a/Lap%FF.xlsx', 'xlsx'], ['/a.b/berkas', ''], ['C:\\x\\.x-y', ''], ['catatan.', ''],
  ])('fileExt(%j) = %j', (path, ext) => { expect(fileExt(path)).toBe(ext); });
});

describe('"Simpan" in the shell', () => {
  it('writes the bytes straight back to the bound file and marks the work saved', async () => {
    const fb = shell({ save_to: () => '/dok/Laporan.docx' });
    expect(await saveNow()).toBe(true);
    const call = fb.calls.find((c) => c.cmd === 'save_to')!;
    expect(text(call.args)).toBe('<p>isi</p>');
    expect(call.headers).toEqual({ 'x-path': '%2Fdok%2FLaporan.docx' });
    expect(toastText()).toBe('Tersimpan: /dok/Laporan.docx');
    expect([UNSAVED.doc, INFILE.doc, ORIG.doc]).toEqual([false, true, S.doc]);
  });

  it('a handle of a name that is not text goes back as it was given; the toast names the file', async () => {
    const path = 'bytes:/dok/Lap%FF.docx';
    S.doc = doc('<p>isi</p>', path, 'Lap');
    const fb = shell({ save_to: () => path });
    await saveNow();
    expect(fb.calls[0].headers).toEqual({ 'x-path': encodeURIComponent(path) });
    expect(toastText()).toBe('Tersimpan: Lap.docx');
  });

  it('a refused write keeps the work unsaved and opens no dialog', async () => {
    const gone = 'Folder berkas sudah tidak ada. Gunakan Simpan sebagai.';
    const fb = shell({ save_to: () => { throw new Error(gone); } });
    expect(await saveNow()).toBe(false);
    expect(fb.names()).toEqual(['save_to']);
    expect(toastText()).toBe('Gagal menyimpan: ' + gone);
    expect(UNSAVED.doc).toBe(true);
  });

  it('a file whose write grant is gone asks for a place with the same name; the choice becomes the source', async () => {
    const fb = shell({ save_to: () => { throw new Error('Berkas tidak diizinkan'); }, save_file: () => '/baru/Laporan.docx' });
    expect(await saveNow()).toBe(true);
    expect(fb.names()).toEqual(['save_to', 'save_file']);
    expect(fb.calls[1].headers).toEqual({ 'x-filename': 'Laporan.docx' });
    expect(text(fb.calls[1].args)).toBe('<p>isi</p>');
    expect([S.doc!.file, UNSAVED.doc, ORIG.doc]).toEqual(['/baru/Laporan.docx', false, S.doc]);
  });

  it.each<[string, string | undefined, string | null, boolean, string | undefined]>([
    ['work without a source asks where; a Word file becomes the source', undefined, '/dok/Baru.docx', true, '/dok/Baru.docx'],
    ['work opened from an older format asks where', '/dok/Lama.doc', '/dok/Lama.docx', true, '/dok/Lama.docx'],
    ['a cancelled dialog saves nothing', undefined, null, false, undefined],
  ])('%s', async (_n, file, chosen, ok, source) => {
    S.doc = doc('<p>isi</p>', file);
    const fb = shell({ save_file: () => chosen });
    expect(await saveNow()).toBe(ok);
    expect(fb.names()).toEqual(['save_file']);
    expect(S.doc!.file).toBe(source ?? file);
    expect(UNSAVED.doc).toBe(!ok);
  });

  it('"Simpan sebagai" always asks; a web page never becomes the source', async () => {
    const fb = shell({ save_file: () => '/dok/Laporan.html' });
    expect(await saveAs('doc', 'html')).toBe(true);
    expect(fb.calls[0].headers).toEqual({ 'x-filename': 'Laporan.html' });
    expect(S.doc!.file).toBe('/dok/Laporan.docx');
    expect(UNSAVED.doc).toBe(false);
  });

  it('a file that cannot be built is reported and nothing is sent', async () => {
    S.doc = doc('<p>rusak</p>', '/dok/Laporan.docx');
    const fb = shell({});
    expect(await saveNow()).toBe(false);
    expect(fb.names()).toEqual([]);
    expect(toastText()).toBe('Gagal membuat .docx');
    expect(UNSAVED.doc).toBe(true);
  });

  it('nothing is saved from the home screen', async () => {
    VIEW.home = true;
    expect(await saveNow()).toBe(false);
    expect(builds).toBe(0);
  });
});

describe('saves under way', () => {
  /** A handler that answers when the test lets it. */
  function held<T>(answer: T) {
    let release!: () => void;
    const gate = new Promise<void>((r) => { release = r; });
    return { fn: async () => { await gate; return answer; }, release };
  }

  it('two saves at once keep their own targets', async () => {
    const to = held('/dok/Laporan.docx');
    const fb = shell({ save_to: to.fn, save_file: () => '/dok/Salinan.html' });
    const first = saveNow();
    await tick();
    const second = saveAs('doc', 'html');
    await tick();
    to.release();
    expect(await Promise.all([first, second])).toEqual([true, true]);
    expect(fb.names()).toEqual(['save_to', 'save_file']);
  });

  it('edits made while the file is written keep the work unsaved; "Jangan simpan" goes back to what was written', async () => {
    const to = held('/dok/Laporan.docx');
    shell({ save_to: to.fn });
    const p = saveNow();
    await tick();
    S.doc!.html = '<p>isi lagi</p>';
    to.release();
    expect(await p).toBe(true);
    expect(UNSAVED.doc).toBe(true);
    expect((ORIG.doc as DocData).html).toBe('<p>isi</p>');
    expect(INFILE.doc).toBe(true);
  });

  it('marks the work that was written, not the tab in front when the write returns', async () => {
    const chosen = held('/dok/Pertama.docx');
    shell({ save_file: chosen.fn });
    S.doc = doc('<p>pertama</p>');
    const p = saveNow();
    await tick();
    // Another tab comes to the front meanwhile.
    TABS.set('d1', { data: S.doc!, unsaved: true, orig: null, h: null, view: null });
    CUR.doc = 'd2'; OPEN.doc = ['d1', 'd2'];
    S.doc = doc('<p>kedua</p>');
    UNSAVED.doc = true;
    chosen.release();
    expect(await p).toBe(true);
    expect([UNSAVED.doc, S.doc!.file]).toEqual([true, undefined]);
    const tab = TABS.get('d1')!;
    expect([tab.unsaved, (tab.data as DocData).file, (tab.orig as DocData).html]).toEqual([false, '/dok/Pertama.docx', '<p>pertama</p>']);
  });

  it('work closed while its file was written is marked as kept in that file in the list', async () => {
    const chosen = held('/dok/Pertama.docx');
    shell({ save_file: chosen.fn });
    S.doc = doc('<p>pertama</p>');
    const p = saveNow();
    await tick();
    setRecent([{ id: 'd1', app: 'doc', title: 'Laporan', at: 1, data: S.doc! }]);
    CUR.doc = null; OPEN.doc = [];
    chosen.release();
    await p;
    expect(RECENT[0].f).toBe(1);
    expect((RECENT[0].data as DocData).file).toBe('/dok/Pertama.docx');
  });
});

describe('outside the shell', () => {
  it('a download named after the title; the work counts as saved', async () => {
    const click = vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(() => {});
    vi.stubGlobal('URL', Object.assign(URL, { createObjectURL: () => 'blob:x', revokeObjectURL: () => {} }));
    expect(await saveNow()).toBe(true);
    expect(click).toHaveBeenCalledOnce();
    const a = click.mock.contexts[0] as HTMLAnchorElement;
    expect([a.download, a.getAttribute('href')]).toEqual(['Laporan.docx', 'blob:x']);
    expect(toastText()).toBe('Mengunduh Laporan.docx');
    expect(UNSAVED.doc).toBe(false);
  });

  it.each([
    ['declined', 'Penyimpanan dibatalkan'],
    ['rate_limited', 'Tunggu sebentar lalu coba lagi'],
    ['host_unavailable', 'Aplikasi ini tidak bisa menyimpan berkas. Buka di browser atau komputer.'],
    ['rejected_extension', 'Format ini tidak bisa diunduh di sini'],
    ['extension_not_enabled', 'Format ini tidak bisa diunduh di sini'],
  ])('the host refusing with %s says so and saves nothing', async (code, msg) => {
    const click = vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(() => {});
    await detectDownloads({ use: async () => ({ save: async () => { throw Object.assign(new Error('x'), { code }); } }) });
    expect(await saveNow()).toBeFalsy();
    expect(toastText()).toBe(msg);
    expect(click).not.toHaveBeenCalled();
    expect(UNSAVED.doc).toBe(true);
  });

  it('the host saves the blob; another failure of it falls back to a download', async () => {
    const got: { filename: string; data: Blob }[] = [];
    let fail = false;
    await detectDownloads({ use: async (what: string) => (what === 'downloads' ? { save: async (r: { filename: string; data: Blob }) => { if (fail) throw new Error('?'); got.push(r); } } : null) });
    expect(await saveNow()).toBe(true);
    expect(got[0].filename).toBe('Laporan.docx');
    expect(await got[0].data.text()).toBe('<p>isi</p>');
    expect(toastText()).toBe('Tersimpan: Laporan.docx');
    fail = true;
    const click = vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(() => {});
    vi.stubGlobal('URL', Object.assign(URL, { createObjectURL: () => 'blob:x', revokeObjectURL: () => {} }));
    expect(await saveNow()).toBe(true);
    expect(click).toHaveBeenCalledOnce();
  });

  it('a host without the service, or one that fails to give it, is never used', async () => {
    await detectDownloads({ use: () => { throw new Error('tidak ada'); } });
    await detectDownloads({ use: 'bukan fungsi' });
    await detectDownloads(undefined);
    const click = vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(() => {});
    vi.stubGlobal('URL', Object.assign(URL, { createObjectURL: () => 'blob:x', revokeObjectURL: () => {} }));
    expect(await saveNow()).toBe(true);
    expect(click).toHaveBeenCalledOnce();
  });
});

describe('the project file and other files', () => {
  it('holds every tool\'s current work, is named after the document, and marks all three saved', async () => {
    S.doc = doc('<p>isi</p>', undefined, 'Laporan: akhir');
    CUR.deck = 'k1'; UNSAVED.deck = true;
    const fb = shell({ save_file: () => '/dok/Laporan akhir.tulima.json' });
    expect(await saveProject()).toBe(true);
    expect(fb.calls[0].headers).toEqual({ 'x-filename': encodeURIComponent('Laporan akhir.tulima.json') });
    const p = JSON.parse(text(fb.calls[0].args));
    expect([p.app, p.doc.html, Object.keys(p)]).toEqual(['tulima', '<p>isi</p>', ['app', 'schema', 'doc', 'sheet', 'deck']]);
    expect([UNSAVED.doc, UNSAVED.deck]).toEqual([false, false]);
    // A project never becomes a source file.
    expect(S.doc!.file).toBeUndefined();
  });

  it('a picture file marks nothing saved', async () => {
    shell({ save_file: () => '/dok/grafik.png' });
    expect(await saveFile('Anggaran-grafik.png', new Uint8Array([137, 80]), 'image/png')).toBe(true);
    expect(UNSAVED.doc).toBe(true);
  });
});
