// Runs the end-to-end tests: serves the built dist/ on a free port of 127.0.0.1 and runs vitest
// with the end-to-end config. Builds nothing: run `npm run build` first.
import { spawn } from 'node:child_process';
import { existsSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { serve } from '../serve.mjs';

const page = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
if (!existsSync(path.join(page, 'dist', 'index.html'))) {
  console.error('e2e: page/dist/index.html is missing; build the page first (npm run build).');
  process.exit(1);
}

const server = await serve(0);
const url = `http://127.0.0.1:${server.address().port}/`;
const vitest = path.join(page, 'node_modules', 'vitest', 'vitest.mjs');
const child = spawn(process.execPath, [vitest, 'run', '--config', 'vitest.e2e.config.ts', ...process.argv.slice(2)], {
  cwd: page,
  stdio: 'inherit',
  env: { ...process.env, TULIMA_E2E_URL: url },
});
const stop = (sig) => { child.kill(sig); };
process.on('SIGINT', stop);
process.on('SIGTERM', stop);
child.on('exit', (code, signal) => {
  server.close();
  process.exit(code ?? (signal ? 1 : 0));
});
