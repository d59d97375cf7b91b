// Big requests against the real shell: while one window sends a 50 MB argument, how long
// another window's app_info round trips take; and a 100 MB work-state save: its duration,
// the longest app_info round trip of the other window meanwhile (the main loop's stall),
// and the shell process's peak memory. Prints figures; never fails the run.
//   node shell/bench/bridge_load.mjs <build>/app/tulima
import { readFileSync, readdirSync } from 'node:fs';
import { Session, freshUser, killAll } from '../tests/e2e/harness.mjs';

const MB = 1024 * 1024;

// The shell's own process (not WebKit's helpers, not the driver): the one whose
// executable is the binary under test and that runs with this user's data folder.
function shellPid(user, binary) {
  const mark = `TULIMA_DATA_DIR=${user.env.TULIMA_DATA_DIR}\0`;
  for (const pid of readdirSync('/proc').filter((p) => /^\d+$/.test(p))) {
    try {
      if (!readFileSync(`/proc/${pid}/environ`, 'latin1').includes(mark)) continue;
      if (readFileSync(`/proc/${pid}/cmdline`, 'latin1').split('\0')[0] === binary) return pid;
    } catch { /* gone */ }
  }
  return null;
}

const peakMb = (pid) => {
  const m = /VmHWM:\s+(\d+) kB/.exec(readFileSync(`/proc/${pid}/status`, 'utf8'));
  return m ? Math.round(Number(m[1]) / 1024) : NaN;
};

// Starts `cmd` in the current window without waiting; its time lands in window.bigMs.
const START_BIG = `
  const mb = args[1];
  let data;
  if (args[0] === 'state_save') {
    // A work state of 100 items of about 1 MB each, as the page would send it.
    const chunk = 'Laporan "kas" RT 05\\n'.repeat(Math.ceil(mb * 1024 * 1024 / 100 / 21));
    const recent = [];
    for (let i = 0; i < 100; i++) recent.push({ id: 'i' + i, app: 'doc', title: 'Dokumen ' + i, at: i, data: { html: chunk } });
    data = JSON.stringify({ schema: 3, app: 'doc', recent });
  } else {
    data = 'x'.repeat(mb * 1024 * 1024);
  }
  window.bigMs = null;
  window.bigError = null;
  const t0 = performance.now();
  const cmdArgs = args[0] === 'state_save' ? { data } : { data, tag: 'bench' };
  __TULIMA_IPC__.invoke(args[0], cmdArgs).then(() => { window.bigMs = performance.now() - t0; },
    (e) => { window.bigMs = performance.now() - t0; window.bigError = e.message; });
  return data.length;`;

// app_info round trips in the current window until STOP_PINGS: their count, median and longest.
const START_PINGS = `
  window.pings = [];
  window.pinging = true;
  (async () => {
    while (window.pinging) {
      const t0 = performance.now();
      await __TULIMA_IPC__.invoke('app_info', {});
      window.pings.push(performance.now() - t0);
    }
  })();`;
const STOP_PINGS = `
  window.pinging = false;
  const times = window.pings.sort((a, b) => a - b);
  return { n: times.length, median: times[times.length >> 1], max: times[times.length - 1] };`;

async function scenario(binary, cmd, mb) {
  const user = freshUser();
  const s = await Session.start(user);
  try {
    await s.ready();
    await s.invoke('new_window');
    const w1 = await s.switchToLabel('w1');
    await s.ready();
    await s.eval(START_PINGS);
    await new Promise((r) => setTimeout(r, 1000));
    const quiet = await s.eval(STOP_PINGS);
    await s.eval(START_PINGS);
    const main = await s.switchToLabel('main');
    const pid = shellPid(user, binary);
    const before = pid ? peakMb(pid) : NaN;
    const sent = await s.eval(START_BIG, cmd, mb);
    const big = await s.waitFor('return window.bigMs !== null && { ms: window.bigMs, error: window.bigError }', cmd, 120000);
    await s.switchTo(w1);
    const busy = await s.eval(STOP_PINGS);
    const after = pid ? peakMb(pid) : NaN;
    return { sent, quiet, busy, big, before, after };
  } finally {
    await s.close();
    user.remove();
  }
}

const fmt = (x) => (Number.isFinite(x) ? x.toFixed(1) : '?');
const binary = process.argv[2];
for (const [cmd, mb, what] of [['state_backup', 50, '50 MB argument'], ['state_save', 100, '100 MB work state']]) {
  const r = await scenario(binary, cmd, mb);
  console.log(`${what} (${cmd}, ${(r.sent / MB).toFixed(0)} MB of text): answered in ${fmt(r.big.ms)} ms` +
    (r.big.error ? ` with "${r.big.error}"` : ''));
  console.log(`  other window's app_info: quiet median ${fmt(r.quiet.median)} ms; meanwhile median ${fmt(r.busy.median)} ms, ` +
    `longest ${fmt(r.busy.max)} ms (${r.busy.n} round trips)`);
  console.log(`  shell peak memory (VmHWM): ${r.before} MB before, ${r.after} MB after`);
}
killAll();
