// The script injected at document start into the top frame of our own windows: the
// frozen global __TULIMA_IPC__ that the page's `inv` wraps. Everything it needs (fetch,
// JSON, the per-window key) is captured before any page script can replace it.
#pragma once

#include <string_view>

namespace tulima::gtk {

// "@LABEL@" and "@KEY@" are replaced by JSON string literals.
inline constexpr std::string_view kBridgeScript = R"JS((() => {
  'use strict';
  if (window !== window.top || Object.prototype.hasOwnProperty.call(window, '__TULIMA_IPC__')) return;
  const LABEL = @LABEL@, KEY = @KEY@;
  const send = window.fetch.bind(window);
  const AB = ArrayBuffer, isView = ArrayBuffer.isView, keys = Object.keys, parse = JSON.parse,
    stringify = JSON.stringify, enc = encodeURIComponent, Err = Error, Str = String, freeze = Object.freeze;
  const listeners = new Map();

  async function post(path, body, extra, binary) {
    const headers = { 'x-tulima-key': KEY, 'content-type': binary ? 'application/octet-stream' : 'application/json' };
    if (extra) for (const k of keys(extra)) {
      const name = Str(k).toLowerCase();
      if (name !== 'x-tulima-key' && name !== 'content-type') headers[name] = Str(extra[k]);
    }
    const r = await send('tulima://app/ipc/' + path, { method: 'POST', body, headers, cache: 'no-store' });
    if (!r.ok) throw new Err(await r.text());
    if ((r.headers.get('content-type') || '').startsWith('application/octet-stream')) return r.arrayBuffer();
    const text = await r.text();
    return text === '' ? null : parse(text);
  }

  function invoke(cmd, args, opts) {
    const headers = opts && opts.headers;
    if (args instanceof AB || isView(args)) return post('cmd/' + enc(Str(cmd)), args, headers, true);
    return post('cmd/' + enc(Str(cmd)), stringify(args === undefined || args === null ? {} : args), headers, false);
  }

  function listen(event, fn) {
    const name = Str(event);
    let set = listeners.get(name);
    if (!set) listeners.set(name, (set = new Set()));
    const entry = { fn };
    set.add(entry);
    return () => { set.delete(entry); };
  }

  // Called by the shell; answers how many listeners heard the event.
  function deliver(event, payload) {
    const set = listeners.get(event);
    if (!set) return 0;
    let n = 0;
    for (const { fn } of [...set]) {
      n++;
      try { fn(payload); } catch (e) { console.error(e); }
    }
    return n;
  }

  const win = (op, args) => post('win/' + op, stringify(args || {}), null, false);
  const api = {
    invoke, listen, label: LABEL,
    window: freeze({
      setTitle: (text) => win('set_title', { text: Str(text) }),
      close: () => win('close'),
      hide: () => win('hide'),
      show: () => win('show'),
      startDragging: () => win('start_dragging'),
      startResizeDragging: (edge) => win('start_resize_dragging', { edge: Str(edge) }),
      setAlwaysOnTop: (on) => win('set_always_on_top', { on: !!on }),
    }),
    openUrl: (url) => post('url', stringify({ url: Str(url) }), null, false),
  };
  Object.defineProperty(api, '_deliver', { value: deliver });
  Object.defineProperty(window, '__TULIMA_IPC__', { value: freeze(api), enumerable: false, writable: false, configurable: false });
})();
)JS";

}  // namespace tulima::gtk
