// Builds the page into dist/: one self-contained index.html (scripts and styles inlined),
// the small boot.html, and VERSION.
import { build } from 'esbuild';
import { createHash } from 'node:crypto';
import { mkdir, readFile, writeFile, readdir } from 'node:fs/promises';
import { fileURLToPath } from 'node:url';
import path from 'node:path';

const here = path.dirname(fileURLToPath(import.meta.url));
const src = path.join(here, 'src');
const dist = path.join(here, 'dist');
const VERSION = JSON.parse(await readFile(path.join(here, 'package.json'), 'utf8')).version;
const dev = process.argv.includes('--dev');

const result = await build({
  entryPoints: [path.join(src, 'main.ts')],
  bundle: true,
  write: false,
  format: 'iife',
  target: ['chrome110', 'safari16'],
  minify: !dev,
  sourcemap: dev ? 'inline' : false,
  legalComments: 'none',
  charset: 'utf8',
  outdir: dist,
  define: { __TULIMA_VERSION__: JSON.stringify(VERSION), 'process.env.NODE_ENV': '"production"' },
  loader: { '.css': 'css' },
  logLevel: 'warning',
});

let js = '', css = '';
for (const f of result.outputFiles) {
  if (f.path.endsWith('.js')) js += f.text;
  else if (f.path.endsWith('.css')) css += f.text;
}
// A closing tag inside the inlined script would end it early.
js = js.replace(/<\/(script)/gi, '<\\/$1');
css = css.replace(/<\/(style)/gi, '<\\/$1');

// The page's one script is allowed by its hash, so inline event handlers and injected scripts are not.
const scriptHash = `'sha256-${createHash('sha256').update(js).digest('base64')}'`;
const template = await readFile(path.join(src, 'index.html'), 'utf8');
const html = template
  .replace('%SCRIPT_HASH%', scriptHash)
  .replace('<!--STYLE-->', () => `<style>${css}</style>`)
  .replace('<!--SCRIPT-->', () => `<script>${js}</script>`);

await mkdir(dist, { recursive: true });
await writeFile(path.join(dist, 'index.html'), html);
await writeFile(path.join(dist, 'boot.html'), await readFile(path.join(src, 'boot.html'), 'utf8'));
await writeFile(path.join(dist, 'VERSION'), VERSION);
const sizes = await Promise.all((await readdir(dist)).map(async (n) => `${n} ${(await readFile(path.join(dist, n))).length} B`));
console.log('page: ' + sizes.join(', '));
