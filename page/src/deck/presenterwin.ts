// The presenter window's page (the shell's second window on another monitor): it shows what the
// show in the paired window sends and hands every key back to it.
import { h } from '../core/ui';
import { inv, listen } from '../core/inv';
import { setLang, storedLang } from '../core/i18n';
import { animSeq } from './anim';
import { drawSlide } from './render';
import { applyMsg, decodeMsg, elapsed, encodeMsg, keyName, type LinkMsg, type RemoteView } from './presenterlink';
import { placePresenter, presenterParts } from './presenterview';

const post = (m: LinkMsg) => inv('presenter_post', { text: encodeMsg(m) }).catch((e) => console.error(e));

export function startPresenterWindow(): void {
  const parts = presenterParts();
  const root = h('div', { class: 'dshow presenter', tabindex: '-1', role: 'dialog', 'aria-label': 'Tayangan' }, parts.view, parts.label, parts.panel);
  document.body.append(root);
  let view: RemoteView | null = null;

  const tick = () => { if (view && !view.ended) parts.time.textContent = elapsed(view.t0, Date.now()); };
  const draw = () => {
    if (!view) return;
    const hide = new Set(animSeq(view.d.slides[view.i]).slice(view.step).map((e) => e.id));
    const slide = drawSlide(view.d, view.i, 'show', hide);
    parts.view.replaceChildren(h('div', { class: 'dsh-layer' }, slide));
    slide.style.transform = `scale(${placePresenter(parts, view.d, view.i, window.innerWidth, window.innerHeight)})`;
    tick();
  };
  listen('presenter', (payload) => {
    const m = decodeMsg(payload);
    if (!m) return;
    view = applyMsg(view, m);
    draw();
  });
  // The show steps; this window only says which key was pressed.
  window.addEventListener('keydown', (e) => {
    e.preventDefault();
    e.stopImmediatePropagation();
    if (e.isComposing) return;
    void post({ k: 'key', key: keyName(e.key) });
  }, true);
  window.addEventListener('resize', draw);
  setInterval(tick, 1000);
  setLang(storedLang());
  root.focus({ preventScroll: true });
  void post({ k: 'hello' });
}
