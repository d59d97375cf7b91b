// Drives the real tulima binary under Xvfb with WebKitWebDriver over the plain WebDriver
// HTTP API. Every shell gets its own HOME, XDG folders and data folder; every process
// started here runs in its own process group and is killed by that group's id.
import { spawn } from 'node:child_process';
import { mkdtempSync, mkdirSync, rmSync, chmodSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';

const given = process.env.TULIMA_BINARY || process.argv[2];
export const BINARY = given && path.resolve(given);
if (!BINARY) throw new Error('usage: node <test> /path/to/tulima');
// Sends a close request to a window by its title (built next to the tests).
export const X11_CLOSE = process.env.TULIMA_X11_CLOSE || path.join(path.dirname(BINARY), '../tests/e2e/x11_close');

const started = [];
function track(child) {
  started.push(child);
  return child;
}
export function killAll() {
  for (const c of started.splice(0)) {
    if (c.exitCode !== null || c.signalCode !== null) continue;
    try { process.kill(-c.pid, 'SIGKILL'); } catch { /* already gone */ }
  }
}
process.on('exit', killAll);
for (const sig of ['SIGINT', 'SIGTERM']) process.on(sig, () => { killAll(); process.exit(1); });

function freePort() {
  return new Promise((resolve, reject) => {
    const srv = createServer();
    srv.on('error', reject);
    srv.listen(0, '127.0.0.1', () => {
      const { port } = srv.address();
      srv.close(() => resolve(port));
    });
  });
}

let display;
// One Xvfb for the whole test file.
export async function xvfb() {
  if (display) return display;
  const x = track(spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1920x1080x24', '-nolisten', 'tcp'], {
    stdio: ['ignore', 'ignore', 'ignore', 'pipe'], detached: true,
  }));
  display = await new Promise((resolve, reject) => {
    let buf = '';
    x.stdio[3].on('data', (d) => {
      buf += d;
      if (buf.includes('\n')) resolve(':' + buf.trim());
    });
    x.on('exit', (code) => reject(new Error('Xvfb ended: ' + code)));
    setTimeout(() => reject(new Error('Xvfb did not start')), 15000);
  });
  return display;
}

// A fresh user: folders and the environment the shell runs with.
export function freshUser() {
  const root = mkdtempSync(path.join(tmpdir(), 'tulima-e2e-'));
  const dirs = { root, home: path.join(root, 'home'), run: path.join(root, 'run'), data: path.join(root, 'tulima'),
    files: path.join(root, 'files') };
  for (const d of Object.values(dirs)) mkdirSync(d, { recursive: true });
  chmodSync(dirs.run, 0o700);
  const env = {
    PATH: process.env.PATH, DISPLAY: display, HOME: dirs.home, XDG_RUNTIME_DIR: dirs.run,
    XDG_DATA_HOME: path.join(root, 'xdg-data'), XDG_CONFIG_HOME: path.join(root, 'xdg-config'),
    XDG_CACHE_HOME: path.join(root, 'xdg-cache'), TULIMA_DATA_DIR: dirs.data, GSETTINGS_BACKEND: 'memory',
    NO_AT_BRIDGE: '1', LANG: 'C.UTF-8',
  };
  return { ...dirs, env, remove: () => rmSync(root, { recursive: true, force: true }) };
}

// A process of the test, in its own group. Resolves with its exit code (null when it
// was still running after timeoutMs and was killed).
export function run(cmd, args, { env, cwd, timeoutMs = 30000 } = {}) {
  const child = track(spawn(cmd, args, { env, cwd, stdio: ['ignore', 'inherit', 'inherit'], detached: true }));
  const timer = setTimeout(() => { try { process.kill(-child.pid, 'SIGKILL'); } catch { /* gone */ } }, timeoutMs);
  return new Promise((resolve) => child.on('exit', (code) => { clearTimeout(timer); resolve(code); }));
}

async function http(method, url, body) {
  const r = await fetch(url, {
    method, headers: { 'content-type': 'application/json' }, body: body === undefined ? undefined : JSON.stringify(body),
  });
  const json = await r.json().catch(() => ({}));
  if (!r.ok) throw new Error(`${method} ${url}: ${r.status} ${JSON.stringify(json.value ?? json)}`);
  return json.value;
}

export class Session {
  // `binary`: another build of the program (the update tests' own, with test keys).
  static async start(user, args = [], binary = BINARY) {
    await xvfb();
    user.env.DISPLAY = display;
    const port = await freePort();
    // The shell's own messages come through the driver's error output: kept for waitForLog.
    const driver = track(spawn('WebKitWebDriver', [`--port=${port}`], {
      env: user.env, stdio: ['ignore', 'ignore', 'pipe'], detached: true,
    }));
    const log = { text: '' };
    driver.stderr.on('data', (d) => {
      process.stderr.write(d);
      log.text = (log.text + d).slice(-1 << 20);
    });
    const base = `http://127.0.0.1:${port}`;
    for (let i = 0; ; i++) {
      try {
        const s = await http('GET', base + '/status');
        if (s.ready) break;
      } catch { /* not listening yet */ }
      if (i > 100 || driver.exitCode !== null) throw new Error('WebKitWebDriver did not start');
      await sleep(100);
    }
    const caps = { capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': {
      binary, args: ['--automation', ...args] } } } };
    const { sessionId } = await http('POST', base + '/session', caps);
    return new Session(base + '/session/' + sessionId, driver, log);
  }

  constructor(url, driver, log) {
    this.url = url;
    this.driver = driver;
    this.log = log;
  }

  // Waits for a line of the shell's error output matching `pattern` that appears after
  // `since` (a length of this.log.text taken before the action).
  async waitForLog(pattern, what, since = 0, timeoutMs = 20000) {
    const end = Date.now() + timeoutMs;
    while (!pattern.test(this.log.text.slice(since))) {
      if (Date.now() > end) throw new Error('timed out waiting for ' + what);
      await sleep(100);
    }
  }

  cmd(method, path, body) { return http(method, this.url + path, body); }

  // Runs `body` (an async function's source taking `args`) in the current window.
  async eval(body, ...args) {
    const script = `const done = arguments[arguments.length - 1];
      (async (...args) => { ${body} })(...Array.prototype.slice.call(arguments, 0, -1))
        .then((v) => done({ ok: true, v }), (e) => done({ ok: false, e: String(e && e.message || e) }));`;
    const r = await this.cmd('POST', '/execute/async', { script, args });
    if (!r.ok) throw new Error('page script failed: ' + r.e);
    return r.v;
  }

  // __TULIMA_IPC__.invoke in the current window: {ok, v} or {ok: false, e: error text}.
  invoke(cmd, args) {
    return this.eval(`try { return { ok: true, v: await __TULIMA_IPC__.invoke(args[0], args[1]) }; }
      catch (e) { return { ok: false, e: e.message }; }`, cmd, args ?? null);
  }

  async waitFor(body, what, timeoutMs = 20000, ...args) {
    const end = Date.now() + timeoutMs;
    for (;;) {
      let v;
      try { v = await this.eval(body, ...args); } catch { v = undefined; }
      if (v) return v;
      if (Date.now() > end) throw new Error('timed out waiting for ' + what);
      await sleep(200);
    }
  }

  // Waits until the page of the current window has its bridge.
  ready() {
    return this.waitFor(`return typeof __TULIMA_IPC__ === 'object' && document.readyState === 'complete' &&
      location.href.endsWith('/index.html') ? __TULIMA_IPC__.label : null`, 'the page');
  }

  handles() { return this.cmd('GET', '/window/handles'); }
  switchTo(handle) { return this.cmd('POST', '/window', { handle }); }

  // Switches to the window whose bridge label is `label`.
  async switchToLabel(label, timeoutMs = 20000) {
    const end = Date.now() + timeoutMs;
    for (;;) {
      for (const h of await this.handles()) {
        await this.switchTo(h);
        const l = await this.eval('return typeof __TULIMA_IPC__ === "object" ? __TULIMA_IPC__.label : null')
          .catch(() => null);
        if (l === label) return h;
      }
      if (Date.now() > end) throw new Error('no window labelled ' + label);
      await sleep(200);
    }
  }

  async close() {
    try { await http('DELETE', this.url); } catch { /* the shell may be gone already */ }
    try { process.kill(-this.driver.pid, 'SIGKILL'); } catch { /* gone */ }
  }
}

// A notification service the shell can reach: a private session bus in the user's
// environment with a stub that owns the notification name and reports what it is sent.
export const NOTIFY_STUB = process.env.TULIMA_NOTIFY_STUB || path.join(path.dirname(BINARY), '../tests/e2e/notify_stub');
export async function notificationService(user) {
  const bus = track(spawn('dbus-daemon', ['--session', '--nofork', '--nopidfile', '--print-address=1'], {
    env: user.env, stdio: ['ignore', 'pipe', 'inherit'], detached: true,
  }));
  user.env.DBUS_SESSION_BUS_ADDRESS = await firstLine(bus.stdout, 'the session bus');
  const stub = track(spawn(NOTIFY_STUB, [], { env: user.env, stdio: ['ignore', 'pipe', 'inherit'], detached: true }));
  const seen = [];
  let buf = '';
  let ready;
  const isReady = new Promise((r) => { ready = r; });
  stub.stdout.on('data', (d) => {
    buf += d;
    for (let i; (i = buf.indexOf('\n')) >= 0; buf = buf.slice(i + 1)) {
      const line = buf.slice(0, i);
      if (line === 'ready') ready();
      else seen.push(JSON.parse(line));
    }
  });
  await Promise.race([isReady, sleep(15000).then(() => { throw new Error('the notification stub did not start'); })]);
  return {
    seen,
    async waitFor(pred, what, timeoutMs = 20000) {
      const end = Date.now() + timeoutMs;
      for (;;) {
        const hit = seen.find(pred);
        if (hit) return hit;
        if (Date.now() > end) throw new Error('timed out waiting for ' + what + '; seen ' + JSON.stringify(seen));
        await sleep(100);
      }
    },
  };
}

function firstLine(stream, what) {
  return new Promise((resolve, reject) => {
    let buf = '';
    stream.on('data', (d) => {
      buf += d;
      if (buf.includes('\n')) resolve(buf.split('\n')[0].trim());
    });
    setTimeout(() => reject(new Error(what + ' did not start')), 15000);
  });
}
