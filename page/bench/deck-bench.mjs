// Presentation benchmark: a 200-slide deck with 40 pictures — opening it to the first slide drawn, the
// thumbnail list complete (pictures decoded), switching slides, the longest frame while dragging an
// element, one undo, and the autosave size against the pictures' own size. Frames are timed to the one
// the user sees (animation-frame pairs), with the browser's CPU time beside the wall time, as the
// machine may be shared. The 3-slide sample deck is measured in the same run as the baseline. Prints
// figures; never fails.
import { loadavg } from 'node:os';
import { buildHarness, launch } from './deck-harness.mjs';

const SLIDES = 200, PICTURES = 40, SWITCHES = 40, RUNS = 5, MOVES = 60;
const median = (a) => { const s = [...a].sort((x, y) => x - y); return s[Math.floor(s.length / 2)]; };
const f1 = (v) => (Number.isFinite(v) ? v.toFixed(1) : '—');

/** Builds the deck in the page: pictures are 1200 × 800 JPEG noise and shapes (about 150–250 kB each). */
async function makeDeck(page) {
  return page.evaluate(async ({ SLIDES, PICTURES }) => {
    const pics = [];
    const c = document.createElement('canvas');
    c.width = 1200; c.height = 800;
    const g = c.getContext('2d');
    let seed = 11;
    const rnd = () => (seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648;
    for (let p = 0; p < PICTURES; p++) {
      for (let i = 0; i < 900; i++) {
        g.fillStyle = `hsl(${Math.floor(rnd() * 360)},${40 + Math.floor(rnd() * 50)}%,${30 + Math.floor(rnd() * 50)}%)`;
        g.fillRect(rnd() * 1200, rnd() * 800, 10 + rnd() * 120, 10 + rnd() * 90);
      }
      pics.push(c.toDataURL('image/jpeg', 0.8));
    }
    const slides = [];
    for (let i = 0; i < SLIDES; i++) {
      const els = [
        { id: 't' + i, t: 'text', x: 60, y: 36, w: 840, h: 84, html: `<p>Bagian ${i + 1}: rencana kegiatan</p>`, fs: 40, b: 1, al: 'left', ph: 'Judul slide', fill: '' },
        { id: 'b' + i, t: 'text', x: 60, y: 132, w: 480, h: 370, html: '<ul><li>Sasaran dan anggaran</li><li>Waktu dan tempat</li><li>Penanggung jawab</li></ul>', fs: 26, b: 0, al: 'left', ph: '', fill: '' },
        { id: 's' + i, t: 'shape', shape: ['round', 'ellipse', 'star', 'arrR'][i % 4], x: 600, y: 150, w: 280, h: 160, html: '<p>Catatan</p>', fs: 24, b: 0, al: 'center', ph: '', fill: null },
      ];
      if (i % 5 === 0) els.push({ id: 'p' + i, t: 'img', src: pics[i / 5], x: 560, y: 300, w: 360, h: 220, fit: 'cover' });
      if (i % 7 === 0) els.push({ id: 'tb' + i, t: 'tbl', x: 60, y: 400, w: 480, h: 120, cells: [['Item', 'Jumlah'], ['Sembako', '60'], ['Obat', '1']], hdr: 1, band: 1, fs: 18, al: 'left' });
      slides.push({ bg: null, els, notes: 'Catatan pembicara ' + i, ...(i % 9 === 0 ? { tr: 'fade' } : {}) });
    }
    window.__bigDeck = { title: 'Besar', theme: 1, cur: 0, slides };
    return pics.reduce((n, p) => n + p.length, 0);
  }, { SLIDES, PICTURES });
}

/** Opens a deck as the work list does (a copy of the stored, cleaned data) and times the first slide on
 *  screen and the thumbnail list with every picture decoded. */
async function open(page, which) {
  return page.evaluate(async (which) => {
    const w = window.__deck;
    const data = w.sanitizeApp('deck', which === 'big' ? window.__bigDeck : window.__sample);
    const item = { id: 'bench' + Math.random().toString(36).slice(2), app: 'deck', title: '', at: Date.now(), data };
    const frame = () => new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));
    const t0 = performance.now();
    w.openItem('deck', item);
    await frame();
    const first = performance.now() - t0;
    const imgs = [...document.querySelectorAll('.dthumbs img, .dstage img')];
    await Promise.all(imgs.map((i) => i.decode().catch(() => {})));
    await frame();
    const thumbs = performance.now() - t0;
    // The thumbnails' small copies are made in idle time after that; they are not in the figures.
    while (w.pictures.smallPending()) await new Promise((r) => setTimeout(r, 50));
    return { first, thumbs, count: document.querySelectorAll('.dth').length };
  }, which);
}

/** A frame presented after the change: the second animation frame's callback begins once the frame
 *  holding the change has been drawn. */
const FRAMES = `window.__framePair = () => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(() => r(performance.now()))));`;

/** Switches slides one at a time from here, reading the browser's CPU time around each switch. Per
 *  switch: to the next presented frame; to the frame showing the slide's pictures decoded; the
 *  page's own script and layout; CPU of the renderer's main thread and of its other threads. */
async function switching(page, cpu, order = (k, d) => (k * 37 + 5) % d, pause = 0) {
  await page.evaluate(FRAMES);
  const d = await page.evaluate(() => window.__deck.S.deck.slides.length);
  // One pass first so every slide has been drawn once.
  await page.evaluate(async () => { const w = window.__deck; for (let k = 0; k < w.S.deck.slides.length; k++) w.commands.goSlide(k); await window.__framePair(); });
  const rows = [];
  for (let k = 0; k < SWITCHES; k++) {
    const i = order(k, d);
    if (pause) await page.waitForTimeout(pause);
    const c0 = cpu();
    const r = await page.evaluate(async (i) => {
      const t0 = performance.now();
      window.__deck.commands.goSlide(i);
      document.querySelector('.dstage').getBoundingClientRect();
      const work = performance.now() - t0;
      // The pictures count as shown in the first frame that began after they were decoded.
      const imgs = [...document.querySelectorAll('.dstage img')];
      let decoded = t0;
      const dec = Promise.all(imgs.map((m) => m.decode().catch(() => {}))).then(() => { decoded = performance.now(); });
      const f1 = await new Promise((r) => requestAnimationFrame(() => r(performance.now())));
      const next = (await new Promise((r) => requestAnimationFrame(() => r(performance.now())))) - t0;
      await dec;
      const shown = decoded <= f1 ? next : (await window.__framePair()) - t0;
      return { work, next, shown, pics: imgs.length };
    }, i);
    const c1 = cpu();
    rows.push({ ...r, main: (c1.main - c0.main) / 1e6, other: (c1.other - c0.other) / 1e6 });
  }
  return rows;
}

/** Drags the slide's shape across the stage with the mouse: the longest gap between animation frames
 *  (a frame the user waited for), and the CPU the drag cost per move. */
async function dragging(page, cpu, slide) {
  await page.evaluate((i) => window.__deck.commands.goSlide(i), slide);
  await page.evaluate(FRAMES);
  await page.evaluate(() => window.__framePair());
  const b = await page.locator('.dstage .de[data-t="shape"]').boundingBox();
  await page.evaluate(() => {
    window.__frames = [];
    const loop = (t) => { window.__frames.push(t); if (window.__frames.length < 2000 && !window.__stop) requestAnimationFrame(loop); };
    window.__stop = false;
    requestAnimationFrame(loop);
  });
  const x = b.x + b.width / 2, y = b.y + b.height / 2;
  const c0 = cpu();
  await page.mouse.move(x, y);
  await page.mouse.down();
  for (let i = 1; i <= MOVES; i++) await page.mouse.move(x - i * 5, y + (i % 20) * 2);
  await page.mouse.up();
  const gaps = await page.evaluate(async () => {
    await window.__framePair();
    window.__stop = true;
    const f = window.__frames;
    return f.slice(1).map((t, i) => t - f[i]).slice(2);
  });
  const c1 = cpu();
  // The work of one move alone: the handler and the layout it causes, without the rest of the frame.
  const work = await page.evaluate(({ x, y }) => {
    const stage = document.querySelector('.dstage');
    const el = document.querySelector('.dstage .de[data-t="shape"]');
    const t = [];
    el.dispatchEvent(new PointerEvent('pointerdown', { bubbles: true, clientX: x, clientY: y, button: 0, pointerId: 1 }));
    for (let i = 1; i <= 60; i++) {
      const t0 = performance.now();
      window.dispatchEvent(new PointerEvent('pointermove', { bubbles: true, clientX: x + i * 5, clientY: y, pointerId: 1 }));
      stage.getBoundingClientRect();
      t.push(performance.now() - t0);
    }
    window.dispatchEvent(new PointerEvent('pointerup', { bubbles: true, clientX: x + 300, clientY: y, button: 0, pointerId: 1 }));
    return Math.max(...t);
  }, { x, y });
  return { gap: Math.max(...gaps), over: gaps.filter((g) => g > 33.4).length, frames: gaps.length, work, main: (c1.main - c0.main) / 1e6 / MOVES, other: (c1.other - c0.other) / 1e6 / MOVES };
}

async function undoing(page) {
  return page.evaluate(async (runs) => {
    const w = window.__deck;
    const t = [], work = [];
    for (let i = 0; i < runs; i++) {
      w.editor.DK.sel = w.S.deck.slides[w.S.deck.cur].els[0].id;
      w.commands.nudge(1, 0, false);
      const t0 = performance.now();
      w.editor.undoRedo(true);
      document.querySelector('.dstage').getBoundingClientRect();
      work.push(performance.now() - t0);
      await new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));
      t.push(performance.now() - t0);
    }
    const step = w.editor.DK.hist.redo[0]?.length ?? 0;
    return { t, work, step };
  }, RUNS);
}

async function autosave(page) {
  return page.evaluate(() => {
    const w = window.__deck;
    // The current deck's entry of the stored work list.
    const all = JSON.parse(w.stateJSON());
    const text = JSON.stringify(all.recent.find((it) => it.data.title === w.S.deck.title));
    const media = Object.values(w.S.deck.media ?? {});
    const once = media.every((src) => text.split(src).length - 1 === 1);
    return { size: text.length, media: media.reduce((n, s) => n + s.length, 0), pictures: media.length, once };
  });
}

const h = await buildHarness();
const { browser, cpu, close } = await launch();
try {
  const page = await browser.newPage();
  await page.goto(h.url);
  await page.evaluate(() => window.__deck.ready);
  const picBytes = await makeDeck(page);
  // The baseline: the first three slides without their pictures.
  await page.evaluate(() => {
    const big = window.__bigDeck;
    window.__sample = { title: 'Contoh', theme: 1, cur: 0, slides: big.slides.slice(0, 3).map((s) => ({ ...s, els: s.els.filter((e) => e.t !== 'img') })) };
  });
  const rows = [];
  for (const which of ['sample', 'big']) {
    const opens = [];
    for (let r = 0; r < RUNS; r++) opens.push(await open(page, which));
    const sw = await switching(page, cpu);
    // Going through the deck slide by slide as a speaker does, a little under half a second apart.
    const seq = await switching(page, cpu, (k, d) => (d > 100 ? 100 : 0) + (k % d), 400);
    // Slide 2 has no picture; slide 6 has one beside the shape.
    const drags = [];
    for (const slide of which === 'big' ? [1, 5] : [1]) {
      const runs = [];
      for (let r = 0; r < 3; r++) runs.push(await dragging(page, cpu, slide));
      drags.push({ slide, gap: median(runs.map((d) => d.gap)), over: median(runs.map((d) => d.over)), frames: median(runs.map((d) => d.frames)), work: median(runs.map((d) => d.work)), main: median(runs.map((d) => d.main)), other: median(runs.map((d) => d.other)) });
    }
    const un = await undoing(page);
    const save = await autosave(page);
    rows.push({ which, opens, sw, seq, drags, un, save });
    if (process.env.DECK_BENCH_DEBUG) console.log(which, JSON.stringify([...sw, ...seq].map((x, k) => [k, x.pics, Math.round(x.next), Math.round(x.shown), Math.round(x.main), Math.round(x.other)])));
  }
  const ms = (v) => f1(v) + ' ms';
  const name = (r) => (r.which === 'big' ? `${SLIDES} slides` : '3 slides (base)');
  console.log(`presentation (Chromium headless; ${SLIDES} slides, ${PICTURES} pictures of ${(picBytes / 1e6).toFixed(1)} MB in all; medians of ${RUNS} opens and 3 drags; load average ${loadavg()[0].toFixed(1)})`);
  console.log('deck             open→first slide  thumbnails done  undo (own work)  undo step  autosaved item (pictures)');
  for (const r of rows) {
    console.log(`${name(r).padEnd(17)}${ms(median(r.opens.map((o) => o.first))).padEnd(18)}${ms(median(r.opens.map((o) => o.thumbs))).padEnd(17)}` +
      `${(ms(median(r.un.t)) + ` (${f1(median(r.un.work))})`).padEnd(17)}` +
      `${((r.un.step / 1024).toFixed(0) + ' kB').padEnd(11)}${(r.save.size / 1e6).toFixed(2)} MB (${(r.save.media / 1e6).toFixed(2)} MB in ${r.save.pictures}, each once: ${r.save.once ? 'yes' : 'NO'})`);
  }
  console.log(`slide switch, ${SWITCHES} switches, median / longest: wall to the next presented frame; to the frame with the slide's pictures decoded;`);
  console.log('  the page\'s own script and layout; CPU of the page\'s main thread; CPU of the renderer\'s other threads (raster, decoding)');
  const mm = (a) => `${f1(median(a))} / ${f1(Math.max(...a))}`;
  for (const r of rows) {
    for (const [how, sw] of [['jumps', r.sw], ['one by one', r.seq]]) {
      const col = (k) => mm(sw.map((x) => x[k]));
      const sum = (k) => sw.reduce((n, x) => n + x[k], 0).toFixed(0);
      console.log(`${(name(r) + ', ' + how).padEnd(29)}next ${col('next').padEnd(15)}pictures ${col('shown').padEnd(15)}own ${col('work').padEnd(13)}main CPU ${col('main').padEnd(13)}other CPU ${col('other')} ms; CPU in all ${sum('main')} / ${sum('other')} ms`);
    }
  }
  console.log(`dragging a shape, ${MOVES} mouse moves: the longest gap between frames and how many frames took over 33 ms; the longest move's own work; CPU per move (main thread / other threads)`);
  for (const r of rows) for (const d of r.drags) {
    console.log(`${name(r).padEnd(17)}slide ${String(d.slide + 1).padEnd(3)}longest frame ${ms(d.gap).padEnd(10)}over 33 ms ${String(d.over).padStart(3)} of ${String(d.frames).padEnd(5)}own ${ms(d.work).padEnd(10)}CPU per move ${f1(d.main)} / ${f1(d.other)} ms`);
  }
  console.log('targets: open < 1000 ms, switch < 50 ms, no drag frame > 33 ms, undo < 100 ms, each picture once in the autosave');
  await page.close();
} finally {
  await close();
  await h.cleanup();
}
