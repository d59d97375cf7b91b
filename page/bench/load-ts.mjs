// Bundles TypeScript modules for node with esbuild and imports the result, so benchmarks run
// the engine exactly as the page ships it. `entry` is module source using absolute paths.
import { build } from 'esbuild';
import { mkdtemp, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

export async function loadTs(entry, resolveDir) {
  const out = await build({
    stdin: { contents: entry, resolveDir, loader: 'ts' },
    bundle: true, write: false, format: 'esm', platform: 'node', target: 'node20', logLevel: 'warning',
  });
  const dir = await mkdtemp(path.join(tmpdir(), 'tulima-bench-'));
  try {
    const file = path.join(dir, 'bundle.mjs');
    await writeFile(file, out.outputFiles[0].text);
    return await import(pathToFileURL(file).href);
  } finally {
    await rm(dir, { recursive: true, force: true });
  }
}
