// Builds the page into dist/: one self-contained index.html (scripts and styles inlined),
// the small boot.html, and VERSION.
import { mkdir, readFile, writeFile, readdir } from 'node:fs/promises';
import path from 'node:path';
import { assemblePage, PAGE_DIR, PAGE_VERSION } from './assemble.mjs';

const dist = path.join(PAGE_DIR, 'dist');
const dev = process.argv.includes('--dev');

const { html } = await assemblePage({ minify: !dev, dev });
await mkdir(dist, { recursive: true });
await writeFile(path.join(dist, 'index.html'), html);
await writeFile(path.join(dist, 'boot.html'), await readFile(path.join(PAGE_DIR, 'src', 'boot.html'), 'utf8'));
await writeFile(path.join(dist, 'VERSION'), PAGE_VERSION);
const sizes = await Promise.all((await readdir(dist)).map(async (n) => `${n} ${(await readFile(path.join(dist, n))).length} B`));
console.log('page: ' + sizes.join(', '));
