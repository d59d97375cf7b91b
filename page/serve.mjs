// Browser mode: serves dist/ on 127.0.0.1 (the page runs without the shell there).
import http from 'node:http';
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const dist = path.join(path.dirname(fileURLToPath(import.meta.url)), 'dist');
const port = Number(process.env.PORT || 8765);
const types = { '.html': 'text/html; charset=utf-8', '': 'text/plain; charset=utf-8' };

export function serve(p = port) {
  const server = http.createServer(async (req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname).replace(/^\/+/, '') || 'index.html';
    if (!/^[\w.-]+$/.test(name)) { res.writeHead(404).end(); return; }
    try {
      const body = await readFile(path.join(dist, name));
      res.writeHead(200, { 'content-type': types[path.extname(name)] ?? 'application/octet-stream' }).end(body);
    } catch { res.writeHead(404).end(); }
  });
  return new Promise((resolve) => server.listen(p, '127.0.0.1', () => resolve(server)));
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const s = await serve();
  console.log(`Tulima (browser mode): http://127.0.0.1:${s.address().port}/`);
}
