// Runs every benchmark in this folder (files named *-bench.mjs), one process each. Prints; never fails.
import { spawnSync } from 'node:child_process';
import { readdirSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
for (const f of readdirSync(here).filter((n) => n.endsWith('-bench.mjs')).sort()) {
  console.log(`\n== ${f}`);
  const r = spawnSync(process.execPath, [path.join(here, f)], { stdio: 'inherit', cwd: path.join(here, '..') });
  if (r.status !== 0) console.log(`(${f} ended with status ${r.status})`);
}
