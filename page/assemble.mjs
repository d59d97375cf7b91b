// The single-file page: bundles an entry with esbuild, inlines its script and styles into
// src/index.html and allows the script by its hash in the page's content policy. The build,
// the end-to-end harnesses, the benchmarks and the shell's end-to-end tests all use this one.
import { build } from 'esbuild';
import { createHash } from 'node:crypto';
import { gzipSync } from 'node:zlib';
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const PAGE_DIR = path.dirname(fileURLToPath(import.meta.url));
export const PAGE_VERSION = JSON.parse(await readFile(path.join(PAGE_DIR, 'package.json'), 'utf8')).version;

/** Scripts that run in Workers, each bundled on its own and carried in the page as the text of an inert
 *  element (src/core/libs.ts `workerScript`): a Worker is started from a blob of it, so a slow or hostile
 *  file can be stopped, and the page's own script never parses it. */
export const WORKERS = {
  doc: path.join(PAGE_DIR, 'src', 'doc', 'io', 'doc-worker.ts'),
  sheet: path.join(PAGE_DIR, 'src', 'sheet', 'io', 'worker.ts'),
};

async function bundleWorker(entry, minify) {
  const out = await build({
    entryPoints: [entry], bundle: true, write: false, format: 'iife', target: ['chrome110', 'safari16'], minify,
    legalComments: 'none', charset: 'utf8', outdir: path.join(PAGE_DIR, 'dist'), logLevel: 'warning',
    define: { 'process.env.NODE_ENV': '"production"' },
  });
  return out.outputFiles.filter((f) => f.path.endsWith('.js')).map((f) => f.text).join('');
}

/** Libraries run only when a file needs them (src/core/libs.ts): each is bundled on its own into a script
 *  that fills its global slot, and carried in the page as the text of an inert element. */
export const LIBS = ['mammoth', 'pptxgenjs'];

const libCache = new Map();
function bundleLib(name, minify, target) {
  const key = JSON.stringify([name, minify, target]);
  if (!libCache.has(key)) libCache.set(key, buildLib(name, minify, target));
  return libCache.get(key);
}

async function buildLib(name, minify, target) {
  const out = await build({
    stdin: { contents: `import * as m from '${name}'; (globalThis.__tulimaLibs ||= {})['${name}'] = m;`, resolveDir: PAGE_DIR, loader: 'js' },
    bundle: true, write: false, format: 'iife', target, minify, legalComments: 'none', charset: 'utf8',
    outdir: path.join(PAGE_DIR, 'dist'), logLevel: 'warning', define: { 'process.env.NODE_ENV': '"production"' },
  });
  return closeTag(out.outputFiles.filter((f) => f.path.endsWith('.js')).map((f) => f.text).join(''));
}

// A closing tag inside an inlined script would end it early.
const closeTag = (js) => js.replace(/<\/(script)/gi, '<\\/$1');

/** An inert element's text: the script gzip-compressed, in base64 (src/core/libs.ts unpacks it). The HTML
 *  parser goes over every byte of the page before it is ready; this way it meets less than half of them. */
const pack = (js) => gzipSync(Buffer.from(js, 'utf8'), { level: 9 }).toString('base64');

/** The policy source that allows exactly this script. */
export const scriptHash = (js) => `'sha256-${createHash('sha256').update(js).digest('base64')}'`;

/**
 * Builds a page. `entry` is a file (default src/main.ts) or `{ contents, name }` for a test page made
 * of source text resolved from page/. `head` is extra markup for the head (never a script: the policy
 * would refuse it). Returns the HTML and the script's policy hash.
 */
export async function assemblePage({ entry = path.join(PAGE_DIR, 'src', 'main.ts'), minify = false, dev = false,
  version = PAGE_VERSION, head = '', target = ['chrome110', 'safari16'], workers = true } = {}) {
  const workerTags = workers
    ? (await Promise.all(Object.entries(WORKERS).map(async ([name, file]) =>
      `<script type="text/x-tulima-worker" id="worker-${name}">${pack(await bundleWorker(file, minify))}</script>`))).join('\n')
    : '';
  const source = typeof entry === 'string'
    ? { entryPoints: [entry] }
    : { stdin: { contents: entry.contents, resolveDir: PAGE_DIR, loader: 'ts', sourcefile: entry.name ?? 'page.ts' } };
  const result = await build({
    ...source,
    bundle: true,
    write: false,
    format: 'iife',
    target,
    minify,
    sourcemap: dev ? 'inline' : false,
    legalComments: 'none',
    charset: 'utf8',
    outdir: path.join(PAGE_DIR, 'dist'),
    define: { __TULIMA_VERSION__: JSON.stringify(version), 'process.env.NODE_ENV': '"production"' },
    // Loaded on first use from their own elements; the import left in the script is never reached there.
    external: LIBS,
    loader: { '.css': 'css' },
    logLevel: 'warning',
  });
  let js = '', css = '';
  for (const f of result.outputFiles) {
    if (f.path.endsWith('.js')) js += f.text;
    else if (f.path.endsWith('.css')) css += f.text;
  }
  js = closeTag(js);
  css = css.replace(/<\/(style)/gi, '<\\/$1');
  const libs = await Promise.all(LIBS.map(async (name) => ({ name, js: await bundleLib(name, minify, target) })));
  const hash = [js, ...libs.map((l) => l.js)].map(scriptHash).join(' ');
  const libTags = libs.map((l) => `<script type="text/x-tulima-lib" id="lib-${l.name}">${pack(l.js)}</script>`).join('\n');
  // The page names its own version in its head. A bundle is signed, its manifest is not: the
  // shell installs a bundle only when this element says the version the manifest offered.
  if (!/^[0-9A-Za-z.+-]+$/.test(version)) throw new Error('not a version: ' + version);
  const template = await readFile(path.join(PAGE_DIR, 'src', 'index.html'), 'utf8');
  const html = template
    .replace('<meta charset="utf-8">', () => `<meta charset="utf-8">\n<meta name="tulima-version" content="${version}">`)
    .replace('%SCRIPT_HASH%', hash)
    .replace('</head>', () => (head ? head + '\n' : '') + '</head>')
    .replace('<!--STYLE-->', () => `<style>${css}</style>`)
    // The inert elements come first: the parser only skims their text, and any code may find them.
    .replace('<!--SCRIPT-->', () => `${workerTags}\n${libTags}\n<script>${js}</script>`);
  return { html, hash };
}
