// Damaged and hostile Word 97 files: every case ends in time with a result or the reader's own error.
// Cases run through the same runner the page uses, with a worker it can stop (a node worker here).
import { afterAll, beforeAll, describe, it, expect } from 'vitest';
import { build } from 'esbuild';
import { mkdtemp, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { Worker as NodeWorker } from 'node:worker_threads';
import { runDocParse, useDocWorker, DOC_TOO_SLOW, type DocWorker } from '../../../src/doc/io/doc-run';
import type { WorkerReply } from '../../../src/doc/io/doc/reply';
import { fixture, rebuild, fibAt, type Streams } from './doc-kit';

const LIMIT = 2000;
let dir = '', script = '';
let pooled: () => DocWorker;
beforeAll(async () => {
  dir = await mkdtemp(path.join(tmpdir(), 'tulima-docfuzz-'));
  const out = await build({
    stdin: {
      contents: `import { parentPort } from 'node:worker_threads'; import { replyTo } from './src/doc/io/doc/reply';
        parentPort.on('message', (b) => { const { msg, transfer } = replyTo(b); parentPort.postMessage(msg, transfer); });`,
      resolveDir: path.join(__dirname, '../../..'), loader: 'ts',
    },
    bundle: true, write: false, platform: 'node', format: 'cjs', logLevel: 'error',
  });
  script = path.join(dir, 'worker.cjs');
  await writeFile(script, out.outputFiles[0].text);
  // One node worker serves case after case; it is stopped for real when the runner gives up on it.
  let idle: NodeWorker | null = null;
  pooled = () => {
    const w = idle ?? new NodeWorker(script);
    idle = null;
    let answered = false;
    const onMessage = (data: WorkerReply) => { answered = true; a.onmessage?.({ data }); };
    const onError = (e: unknown) => a.onerror?.(e);
    const a: DocWorker = {
      onmessage: null, onerror: null,
      postMessage: (m, t) => w.postMessage(m, t as never),
      terminate: () => {
        w.off('message', onMessage);
        w.off('error', onError);
        if (answered) idle = w; else void w.terminate();
      },
    };
    w.on('message', onMessage);
    w.on('error', onError);
    return a;
  };
  useDocWorker(pooled);
});
afterAll(async () => {
  useDocWorker(undefined);
  if (dir) await rm(dir, { recursive: true, force: true });
});

/** A seeded random source (mulberry32), so every run tries the same cases. */
function rng(seed: number): () => number {
  return () => {
    seed |= 0; seed = (seed + 0x6d2b79f5) | 0;
    let t = Math.imul(seed ^ (seed >>> 15), 1 | seed);
    t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

// Where structures keep a count or a size: [structure, offset in it, bytes]. Style sheet: header size, style
// count; fonts: count; piece table: size; lists: count; overrides: count; drawing data: first record length.
const COUNTS: [number, number, 2 | 4][] = [[1, 0, 2], [1, 2, 2], [15, 0, 2], [33, 1, 4], [73, 0, 2], [74, 0, 4], [50, 4, 4], [11, 0, 4], [6, 0, 4], [12, 0, 4], [13, 0, 4], [40, 0, 4]];

type Mutation = { name: string; container: boolean; make(b: Uint8Array): Uint8Array };

function mutations(r: () => number): Mutation[] {
  const int = (n: number) => Math.floor(r() * n);
  const huge = () => [0xffffffff, 0x7fffffff, 0xfffffff0, 0x10000, 0xffff][int(5)];
  const inStreams = (name: string, f: (s: Streams) => void): Mutation => ({ name, container: false, make: (b) => rebuild(b, f) });
  const flip = (a: Uint8Array, k: number) => { for (let i = 0; i < k; i++) a[int(a.length)] ^= 1 << int(8); };
  const put32 = (a: Uint8Array, at: number, v: number) => { if (at >= 0 && at + 4 <= a.length) new DataView(a.buffer, a.byteOffset).setUint32(at, v >>> 0, true); };
  const put16 = (a: Uint8Array, at: number, v: number) => { if (at >= 0 && at + 2 <= a.length) new DataView(a.buffer, a.byteOffset).setUint16(at, v & 0xffff, true); };
  return [
    { name: 'flipped bytes in the file', container: true, make: (b) => { const c = b.slice(); flip(c, 1 + int(16)); return c; } },
    { name: 'cut-off file', container: true, make: (b) => b.slice(0, int(b.length)) },
    inStreams('flipped bytes in the main stream', (s) => flip(s.wd, 1 + int(64))),
    inStreams('flipped bytes in the table stream', (s) => flip(s.table, 1 + int(64))),
    inStreams('flipped bytes in the data stream', (s) => { if (s.data) flip(s.data, 1 + int(32)); }),
    inStreams('cut-off main stream', (s) => { s.wd = s.wd.slice(0, int(s.wd.length)); }),
    inStreams('cut-off table stream', (s) => { s.table = s.table.slice(0, int(s.table.length)); }),
    inStreams('huge numbers in the table stream', (s) => { for (let i = 0; i < 8; i++) put32(s.table, int(s.table.length), huge()); }),
    inStreams('huge numbers in the main stream', (s) => { for (let i = 0; i < 8; i++) put32(s.wd, int(s.wd.length), huge()); }),
    inStreams('a huge structure size', (s) => { const f = fibAt(s.wd); put32(s.wd, f.pair(int(75)) + 4 * int(2), huge()); }),
    inStreams('huge story lengths', (s) => { const f = fibAt(s.wd); put32(s.wd, f.ccp(12 + 4 * int(3)), huge()); }),
    ...COUNTS.map(([pair, off, width]) => inStreams(`a huge count in structure ${pair}`, (s) => {
      const fc = new DataView(s.wd.buffer).getUint32(fibAt(s.wd).pair(pair), true);
      (width === 2 ? put16 : put32)(s.table, fc + off, huge());
    })),
    inStreams('property pages with huge run counts', (s) => { for (let p = 511; p < s.wd.length; p += 512) if (r() < 0.5) s.wd[p] = 0xff; }),
  ];
}

describe('Word 97 files from outside are hostile', () => {
  it('stops a worker that does not answer in time and reports it', async () => {
    let stopped = 0;
    useDocWorker(() => ({ onmessage: null, onerror: null, postMessage() {}, terminate() { stopped++; } }));
    try {
      await expect(runDocParse(new Uint8Array(16), 50)).rejects.toThrow(DOC_TOO_SLOW);
      expect(stopped).toBe(1);
    } finally {
      useDocWorker(pooled);
    }
  });

  it('ends every damaged case in time with a result or the reader\'s error', async () => {
    const r = rng(20240615);
    const files = ['judul-daftar.doc', 'tabel.doc', 'gambar.doc', 'kop-halaman.doc', 'mendatar.doc', 'kop-hiasan.doc', 'tulima-tulis-lo.doc'];
    const bad: string[] = [];
    let n = 0, ok = 0;
    for (const f of files) {
      const src = fixture(f);
      const muts = mutations(r);
      for (let k = 0; k < 3; k++) {
        for (const m of muts) {
          let bytes: Uint8Array;
          try { bytes = m.make(src); } catch { continue; } // the container library could not write it back
          n++;
          const t0 = Date.now();
          const res = await runDocParse(bytes, LIMIT).then(() => 'ok', (e: Error) => e);
          const ms = Date.now() - t0;
          if (res === 'ok') ok++;
          const what = `${f}, ${m.name}: `;
          if (ms > LIMIT + 500) bad.push(what + `took ${ms} ms`);
          if (res instanceof Error && res.name !== 'DocError') bad.push(what + `${res.name}: ${res.message}`);
          if (res instanceof Error && res.message === DOC_TOO_SLOW && !m.container) bad.push(what + 'had to be stopped');
        }
      }
    }
    if (process.env.FUZZ_LOG) console.log({ n, ok });
    expect(bad).toEqual([]);
    expect(n).toBeGreaterThan(300);
    expect(ok).toBeGreaterThan(0);
  }, 120_000);
});
