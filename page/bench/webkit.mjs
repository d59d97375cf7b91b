// WebKitGTK (the Linux shell's engine) for benchmarks: its MiniBrowser under a private Xvfb, driven
// through WebKitWebDriver's plain WebDriver API. Every process is started in its own group and
// killed by that group's id. `open()` answers null when the engine or Xvfb is not installed.
import { spawn, spawnSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { createServer } from 'node:net';
import { setTimeout as sleep } from 'node:timers/promises';

const MINI = ['/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser', '/usr/libexec/webkit2gtk-4.1/MiniBrowser'].find(existsSync);
const has = (cmd) => spawnSync('sh', ['-c', `command -v ${cmd}`]).status === 0;

const freePort = () => new Promise((resolve, reject) => {
  const s = createServer();
  s.on('error', reject);
  s.listen(0, '127.0.0.1', () => { const { port } = s.address(); s.close(() => resolve(port)); });
});

export async function open() {
  if (!MINI || !has('WebKitWebDriver') || !has('Xvfb')) return null;
  const kids = [];
  const stop = () => { for (const c of kids.splice(0)) try { process.kill(-c.pid, 'SIGKILL'); } catch { /* gone */ } };
  try {
    const x = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1600x1000x24', '-nolisten', 'tcp'], { stdio: ['ignore', 'ignore', 'ignore', 'pipe'], detached: true });
    kids.push(x);
    const display = await new Promise((resolve, reject) => {
      let buf = '';
      x.stdio[3].on('data', (d) => { buf += d; if (buf.includes('\n')) resolve(':' + buf.trim()); });
      setTimeout(() => reject(new Error('Xvfb did not start')), 10000);
    });
    const port = await freePort();
    const env = { ...process.env, DISPLAY: display, GSETTINGS_BACKEND: 'memory', NO_AT_BRIDGE: '1' };
    kids.push(spawn('WebKitWebDriver', ['--port=' + port], { env, stdio: 'ignore', detached: true }));
    const base = `http://127.0.0.1:${port}`;
    const http = async (method, url, body) => {
      const r = await fetch(base + url, { method, headers: { 'content-type': 'application/json' }, body: body && JSON.stringify(body) });
      const j = await r.json().catch(() => ({}));
      if (!r.ok) throw new Error(JSON.stringify(j.value ?? j));
      return j.value;
    };
    for (let i = 0; ; i++) {
      try { if ((await http('GET', '/status')).ready) break; } catch { /* not yet */ }
      if (i > 100) throw new Error('WebKitWebDriver did not start');
      await sleep(100);
    }
    const { sessionId } = await http('POST', '/session', { capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { binary: MINI, args: ['--automation'] } } } });
    const S = '/session/' + sessionId;
    return {
      goto: (url) => http('POST', S + '/url', { url }),
      /** Runs an async function body in the page; resolves with its value. */
      run: async (body, ...args) => {
        const script = `const done = arguments[arguments.length - 1]; (async (...args) => { ${body} })(...Array.prototype.slice.call(arguments, 0, -1)).then((v) => done({ v }), (e) => done({ e: String(e && e.message || e) }));`;
        const r = await http('POST', S + '/execute/async', { script, args });
        if (r.e) throw new Error(r.e);
        return r.v;
      },
      async close() { await http('DELETE', S).catch(() => {}); stop(); },
    };
  } catch (e) {
    stop();
    console.log('webkit: ' + (e.message || e));
    return null;
  }
}
