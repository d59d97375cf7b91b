// Runs the document e2e tests (e2e/doc.e2e.ts) on the document test page in headless Chromium.
// Usage: node bench/doc-e2e.mjs [name filter]
import { build } from 'esbuild';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { buildHarness, launch, docPage } from './doc-harness.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const dir = await mkdtemp(path.join(tmpdir(), 'tulima-doce2e-'));
const out = path.join(dir, 'doc.e2e.mjs');
await build({ entryPoints: [path.join(here, '..', 'e2e', 'doc.e2e.ts')], bundle: true, platform: 'node', format: 'esm', outfile: out, external: ['playwright-core'], logLevel: 'error' });
const { tests } = await import(pathToFileURL(out).href);
const filter = process.argv[2] || '';
const h = await buildHarness();
const { browser, close } = await launch();
let failed = 0;
for (const [name, run] of tests) {
  if (filter && !name.includes(filter)) continue;
  const { page, errors } = await docPage(browser, h.url);
  try {
    await run(page);
    if (errors.length) throw new Error('page errors: ' + errors.join('; '));
    console.log('ok   ' + name);
  } catch (e) {
    failed++;
    console.log('FAIL ' + name + '\n     ' + String(e.message || e).split('\n').join('\n     '));
  }
  await page.close();
}
await close();
await h.cleanup();
await rm(dir, { recursive: true, force: true });
console.log(failed ? `${failed} failed` : 'all passed');
process.exit(failed ? 1 : 0);
