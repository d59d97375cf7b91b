// The slideshow: the deck full screen, slide by slide, animations revealed one press at a time,
// transitions, the presenter view (in the shell on a second monitor when there is one, else in the
// same window), pause screens, the pen, jumps by number.
// While it runs it owns the keys; it reads the deck and never changes it (but for the editor's
// current slide when it ends).
import { h, toast } from '../core/ui';
import { SHELL, inv, listen } from '../core/inv';
import { S } from '../core/state';
import { DK, deck, renderStage, renderThumbs } from './editor';
import { SW, SH, type AnimKey, type Deck } from './model';
import { decodeMsg, encodeMsg, keyName, elapsed, type LinkMsg } from './presenterlink';
import { placePresenter, presenterParts, type PresenterParts } from './presenterview';
import { animSeq } from './anim';
import { drawSlide } from './render';
import { decodeAhead } from './pictures';
import { animCount, jumpTo, startAt, stepShow } from './showlogic';
import { endTxEdit } from './textedit';

interface Show {
  d: Deck; i: number; step: number; digits: string; t0: number; presenter: boolean; pen: boolean; pause: '' | 'b' | 'w';
  root: HTMLElement; view: HTMLElement; count: HTMLElement; exit: HTMLElement; parts: PresenterParts;
  cover: HTMLElement; ink: HTMLCanvasElement;
  /** The presenter window on another monitor (shell), once it is open; null = none. */
  remote: string | null; hello: boolean; unlisten: () => void;
  clock: ReturnType<typeof setInterval>; press: { x: number; y: number; target: EventTarget | null } | null;
  drawing: boolean; last: [number, number] | null;
}
let SHOW: Show | null = null;

const ease = 'ease-in-out';
const FLY = 'cubic-bezier(0.2, 0.8, 0.3, 1)';

/** Starts the show at slide `from` (the next shown one when it is hidden), with or without the presenter view. */
export function startShow(from: number, presenter: boolean): void {
  if (SHOW || !S.deck) return;
  endTxEdit();
  const d = deck();
  const i = startAt(d, from);
  if (i < 0) { toast('Semua slide disembunyikan'); return; }
  const count = h('div', { class: 'dsh-count notr' });
  const exit = h('button', { type: 'button', class: 'dsh-exit' }, 'Esc · Keluar');
  const parts = presenterParts();
  const { view, label, panel } = parts;
  const cover = h('div', { class: 'dsh-cover', hidden: true });
  const ink = h('canvas', { class: 'dsh-ink' }) as HTMLCanvasElement;
  const root = h('div', { class: 'dshow', tabindex: '-1', role: 'dialog', 'aria-label': 'Tayangan' }, view, label, panel, count, exit, cover, ink);
  document.body.append(root);
  SHOW = {
    d, i, step: 0, digits: '', t0: Date.now(), presenter, pen: false, pause: '', root, view, count, exit, parts, cover, ink,
    clock: setInterval(tick, 1000), press: null, drawing: false, last: null, remote: null, hello: false, unlisten: () => {},
  };
  DK.showing = true;
  window.addEventListener('keydown', onKey, true);
  window.addEventListener('resize', layout);
  document.addEventListener('fullscreenchange', onFullscreen);
  root.addEventListener('pointerdown', onDown);
  root.addEventListener('pointermove', onPenMove);
  root.addEventListener('pointerup', onUp);
  root.addEventListener('contextmenu', (e) => e.preventDefault());
  root.focus({ preventScroll: true });
  try {
    const p = root.requestFullscreen?.();
    if (p) p.catch(() => { /* refused: the show runs in the window */ });
  } catch { /* refused */ }
  draw(0);
  tick();
  if (SHELL) SHOW.unlisten = listen('presenter', onRemote);
  if (presenter && SHELL) void openRemote(SHOW);
}

/** In the shell with a second monitor the presenter view moves to a window of its own there; the show
 *  keeps its same-window view until that window is open, and for good when there is none. */
async function openRemote(s: Show): Promise<void> {
  s.hello = false;
  let label: string | null = null;
  try { label = await inv<string | null>('presenter_open'); } catch (e) { console.error(e); }
  if (SHOW !== s) { if (label) void inv('presenter_close').catch(() => {}); return; }
  if (!label) return;
  s.remote = label;
  s.presenter = false;
  layout();
  sendDeck();
  s.root.focus({ preventScroll: true });
}

/** The presenter window gets the deck once its page has asked and the shell has named the window. */
function sendDeck(): void {
  const s = SHOW;
  if (s?.remote && s.hello) post({ k: 'deck', deck: s.d, i: s.i, step: s.step, t0: s.t0 });
}

function post(m: LinkMsg): void {
  if (SHOW?.remote) inv('presenter_post', { text: encodeMsg(m) }).catch((e) => console.error(e));
}

/** Tells the presenter window where the show is. */
function sync(): void {
  const s = SHOW;
  if (s?.remote) post({ k: 'pos', i: s.i, step: s.step });
}

function onRemote(payload: unknown): void {
  const s = SHOW;
  const m = decodeMsg(payload);
  if (!s || !m) return;
  if (m.k === 'hello') { s.hello = true; sendDeck(); }
  else if (m.k === 'key') press(m.key);
  else if (m.k === 'gone' && s.remote) { s.remote = null; s.presenter = true; layout(); }
}

/** Ends the show: the editor shows the last slide shown. */
export function stopShow(): void {
  const s = SHOW;
  if (!s) return;
  SHOW = null;
  DK.showing = false;
  clearInterval(s.clock);
  s.unlisten();
  if (s.remote) void inv('presenter_close').catch((e) => console.error(e));
  window.removeEventListener('keydown', onKey, true);
  window.removeEventListener('resize', layout);
  document.removeEventListener('fullscreenchange', onFullscreen);
  if (document.fullscreenElement) void document.exitFullscreen?.().catch(() => {});
  const t = s.root.querySelector('.toast');
  if (t) document.body.append(t);
  s.root.remove();
  if (S.deck === s.d) {
    s.d.cur = Math.min(s.i, s.d.slides.length - 1);
    DK.sel = null;
    renderStage();
    renderThumbs();
  }
}

// Any change that leaves the show layer out of full screen ends the show. (A web view may report
// the entry late, after the exit, so no entry is required to have been seen first.)
function onFullscreen(): void {
  const s = SHOW;
  if (!s) return;
  if (document.fullscreenElement !== s.root) stopShow();
  else lockEscape();
}

/** Where the engine offers it (keyboard lock), Escape reaches the show in full screen, so it can turn
 *  the pen off first; elsewhere the engine's own Escape leaves full screen, which ends the show. */
function lockEscape(): void {
  const kb = (navigator as Navigator & { keyboard?: { lock?(keys: string[]): Promise<void> } }).keyboard;
  try { kb?.lock?.(['Escape'])?.catch(() => {}); } catch { /* not offered */ }
}

function tick(): void {
  const s = SHOW;
  if (!s) return;
  s.parts.time.textContent = elapsed(s.t0, Date.now());
}

/** The animated elements of slide `i` still to come at `step`. */
function pending(d: Deck, i: number, step: number): Set<string> {
  return new Set(animSeq(d.slides[i]).slice(step).map((e) => e.id));
}

/** Draws the current slide in a new layer; a forward move onto a slide with a transition animates it in. */
function draw(dir: 1 | -1 | 0): void {
  const s = SHOW!;
  const layer = h('div', { class: 'dsh-layer' });
  layer.append(drawSlide(s.d, s.i, 'show', pending(s.d, s.i, s.step)));
  decodeAhead(s.d, s.i + (dir || 1));
  const olds = [...s.view.querySelectorAll<HTMLElement>('.dsh-layer')];
  s.view.append(layer);
  wipeInk();
  layout();
  const tr = s.d.slides[s.i].tr;
  if (dir === 1 && tr && olds.length) {
    const ms = tr === 'push' || tr === 'cover' ? 550 : 650;
    const frames: Record<string, Keyframe[]> = {
      fade: [{ opacity: 0 }, { opacity: 1 }],
      push: [{ transform: 'translateX(100%)' }, { transform: 'translateX(0)' }],
      wipe: [{ clipPath: 'inset(0 100% 0 0)' }, { clipPath: 'inset(0 0 0 0)' }],
      zoom: [{ transform: 'scale(0.55)', opacity: 0 }, { transform: 'scale(1)', opacity: 1 }],
      cover: [{ transform: 'translateX(100%)' }, { transform: 'translateX(0)' }],
    };
    if (tr === 'push') for (const o of olds) o.animate([{ transform: 'translateX(0)' }, { transform: 'translateX(-100%)' }], { duration: ms, easing: ease, fill: 'forwards' });
    const a = layer.animate(frames[tr], { duration: ms, easing: ease });
    const done = () => olds.forEach((o) => o.remove());
    a.addEventListener('finish', done);
    a.addEventListener('cancel', done);
  } else olds.forEach((o) => o.remove());
  sync();
}

/** Places the slide, the counter and the presenter panel for the window's size. */
function layout(): void {
  const s = SHOW;
  if (!s) return;
  const W = window.innerWidth, H = window.innerHeight;
  const n = s.i + 1, total = s.d.slides.length;
  s.root.classList.toggle('presenter', s.presenter);
  let k: number;
  if (s.presenter) {
    k = placePresenter(s.parts, s.d, s.i, W, H);
  } else {
    k = Math.min(W / SW, H / SH);
    Object.assign(s.view.style, { left: (W - SW * k) / 2 + 'px', top: (H - SH * k) / 2 + 'px', width: SW * k + 'px', height: SH * k + 'px' });
  }
  for (const l of s.view.querySelectorAll<HTMLElement>('.dsh-layer > .dslide')) l.style.transform = `scale(${k})`;
  s.count.textContent = `${n} / ${total}`;
  if (s.ink.width !== W || s.ink.height !== H) { s.ink.width = W; s.ink.height = H; }
}

/** The node of the animated element at `at` in the current slide's sequence. */
function seqNode(at: number): { node: HTMLElement | null; t: AnimKey; rot: string; op: string } | null {
  const s = SHOW!;
  const el = animSeq(s.d.slides[s.i])[at];
  if (!el) return null;
  const layer = s.view.lastElementChild as HTMLElement | null;
  const node = layer?.querySelector<HTMLElement>(`.de[data-id="${CSS.escape(el.id)}"]`) ?? null;
  return { node, t: el.an!.t, rot: el.rot ? ` rotate(${el.rot}deg)` : '', op: el.op !== undefined && el.op < 1 ? String(el.op) : '1' };
}

function reveal(at: number): void {
  const s = SHOW!;
  s.step = at + 1;
  const e = seqNode(at);
  if (!e?.node) { sync(); return; }
  e.node.style.visibility = '';
  const base = e.rot ? e.rot.trim() : 'none';
  const frames: Partial<Record<AnimKey, [Keyframe[], number, string]>> = {
    fade: [[{ opacity: 0 }, { opacity: e.op }], 600, 'ease-out'],
    flyB: [[{ transform: 'translateY(640px)' + e.rot }, { transform: base }], 600, FLY],
    flyL: [[{ transform: 'translateX(-1100px)' + e.rot }, { transform: base }], 600, FLY],
    zoom: [[{ transform: 'scale(0.3)' + e.rot, opacity: 0 }, { transform: base, opacity: e.op }], 500, 'ease-out'],
    wipe: [[{ clipPath: 'inset(0 100% 0 0)' }, { clipPath: 'inset(0 0 0 0)' }], 700, 'ease-out'],
  };
  const f = frames[e.t];
  if (f) e.node.animate(f[0], { duration: f[1], easing: f[2] });
  sync();
}

function unreveal(at: number): void {
  const s = SHOW!;
  s.step = at;
  const e = seqNode(at);
  if (e?.node) { e.node.getAnimations().forEach((a) => a.cancel()); e.node.style.visibility = 'hidden'; }
  sync();
}

/** One press forward or back. */
function go(dir: 1 | -1): void {
  const s = SHOW!;
  if (s.pause) { setPause(''); return; }
  const st = stepShow(s.d, { i: s.i, step: s.step }, dir);
  if (st.k === 'reveal') reveal(st.at);
  else if (st.k === 'unreveal') unreveal(st.at);
  else if (st.k === 'end') stopShow();
  else if (st.k === 'go') { s.i = st.i; s.step = st.step; draw(st.d); }
}

function jump(i: number, complete: boolean): void {
  const s = SHOW!;
  s.i = i;
  s.step = complete ? animCount(s.d, i) : 0;
  draw(0);
}

function setPause(p: '' | 'b' | 'w'): void {
  const s = SHOW!;
  s.pause = s.pause === p ? '' : p;
  s.cover.hidden = !s.pause;
  s.cover.classList.toggle('white', s.pause === 'w');
}

function setPen(on: boolean): void {
  const s = SHOW!;
  s.pen = on;
  s.root.classList.toggle('pen', on);
  toast(on ? 'Pena aktif: coret di layar. D untuk mematikan, E untuk menghapus coretan.' : 'Pena mati', 2200);
  // Only the show layer is drawn in full screen: the message shows inside it.
  const t = document.querySelector('.toast');
  if (t && t.parentElement !== s.root) s.root.append(t);
}

function wipeInk(): void {
  const s = SHOW;
  s?.ink.getContext('2d')?.clearRect(0, 0, s.ink.width, s.ink.height);
}

const FORWARD = new Set(['arrowright', 'arrowdown', ' ', 'pagedown', 'enter', 'n']);
const BACKWARD = new Set(['arrowleft', 'arrowup', 'pageup', 'backspace', 'p']);

function onKey(e: KeyboardEvent): void {
  if (!SHOW) return;
  e.preventDefault();
  e.stopImmediatePropagation();
  if (e.isComposing) return;
  press(keyName(e.key));
}

/** One key of the show, pressed here or in the presenter window. */
function press(k: string): void {
  const s = SHOW;
  if (!s) return;
  if (/^[0-9]$/.test(k)) { s.digits += k; return; }
  const digits = s.digits;
  s.digits = '';
  if (k === 'enter' && digits) { jump(jumpTo(s.d, Number(digits)), false); return; }
  if (FORWARD.has(k)) { go(1); return; }
  if (BACKWARD.has(k)) { go(-1); return; }
  switch (k) {
    case 'escape': if (s.pen) setPen(false); else stopShow(); return;
    case 'home': jump(0, false); return;
    case 'end': jump(s.d.slides.length - 1, true); return;
    case 'b': case '.': setPause('b'); return;
    case 'w': case ',': setPause('w'); return;
    case 'v': togglePresenter(s); return;
    case 'd': setPen(!s.pen); return;
    case 'e': wipeInk(); return;
  }
}

/** V: the presenter view off, or on (in a presenter window when the shell has another monitor). The
 *  show's own screen never turns to the presenter view while a presenter window is open. */
function togglePresenter(s: Show): void {
  if (s.remote) {
    s.remote = null;
    void inv('presenter_close').catch((e) => console.error(e));
    return;
  }
  s.presenter = !s.presenter;
  layout();
  if (s.presenter && SHELL) void openRemote(s);
}

function onDown(e: PointerEvent): void {
  const s = SHOW;
  if (!s || e.button !== 0) return;
  if (s.pen) {
    s.drawing = true;
    s.last = [e.clientX, e.clientY];
    s.root.setPointerCapture?.(e.pointerId);
    return;
  }
  s.press = { x: e.clientX, y: e.clientY, target: e.target };
}

function onPenMove(e: PointerEvent): void {
  const s = SHOW;
  if (!s || !s.pen || !s.drawing || !s.last) return;
  const g = s.ink.getContext('2d');
  if (!g) return;
  g.strokeStyle = '#e53935';
  g.lineWidth = 4;
  g.lineCap = 'round';
  g.beginPath();
  g.moveTo(s.last[0], s.last[1]);
  g.lineTo(e.clientX, e.clientY);
  g.stroke();
  s.last = [e.clientX, e.clientY];
}

function onUp(e: PointerEvent): void {
  const s = SHOW;
  if (!s || e.button !== 0) return;
  if (s.pen) { s.drawing = false; s.last = null; return; }
  const p = s.press;
  s.press = null;
  if (!p) return;
  const t = e.target as Element;
  if (s.exit.contains(t)) { stopShow(); return; }
  if (s.presenter && s.parts.panel.contains(t)) return;
  const dx = e.clientX - p.x;
  if (Math.abs(dx) > 50) { go(dx < 0 ? 1 : -1); return; }
  go(e.clientX >= window.innerWidth / 3 ? 1 : -1);
}
