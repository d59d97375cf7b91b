// Development only (needs LibreOffice headless): the 100-page benchmark document, with small pictures, saved by
// LibreOffice as .doc and as .docx (besar-lo.doc, besar-lo.docx), so the Word 97 reader can be timed against
// the DOCX reader on the same document. Run from page/: node bench/docs/make-doc-pair.mjs
import { writeFile, mkdtemp, rm, copyFile } from 'node:fs/promises';
import { execFileSync } from 'node:child_process';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { bigDocx } from './big-docx.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const tmp = await mkdtemp(path.join(tmpdir(), 'besar-'));
try {
  const { bytes } = await bigDocx(100, [64, 40]);
  const src = path.join(tmp, 'besar-lo.docx');
  await writeFile(src, bytes);
  const out = path.join(tmp, 'out');
  const env = `-env:UserInstallation=file://${tmp}/profile`;
  execFileSync('soffice', ['--headless', env, '--convert-to', 'doc:MS Word 97', '--outdir', out, src], { stdio: 'inherit' });
  execFileSync('soffice', ['--headless', env, '--convert-to', 'docx:MS Word 2007 XML', '--outdir', out, src], { stdio: 'inherit' });
  for (const n of ['besar-lo.doc', 'besar-lo.docx']) await copyFile(path.join(out, n), path.join(here, n));
} finally {
  await rm(tmp, { recursive: true, force: true });
}
