// The script injected at document start into the top frame of our own windows: the
// frozen global __TULIMA_IPC__ that the page's `inv` wraps. Everything it needs (fetch,
// JSON, Blob, the per-window key) is captured before any page script can replace it.
#pragma once

#include <string_view>

namespace tulima::gtk {

// "@LABEL@" and "@KEY@" are replaced by JSON string literals.
//
// The key travels only inside objects without a prototype: fetch reads optional members
// of its init ("signal", "referrer", "window", …) and looks for an iterator on the
// headers, and on an ordinary object those lookups reach Object.prototype, where a page
// script could have put a getter that reads the key.
//
// Bodies: a Blob, an ArrayBuffer or any typed array or DataView travels as raw bytes;
// undefined and null as no body at all (a command that needs file bytes then refuses
// instead of writing an empty file); anything else as JSON.
inline constexpr std::string_view kBridgeScript = R"JS((() => {
  'use strict';
  if (window !== window.top || Object.prototype.hasOwnProperty.call(window, '__TULIMA_IPC__')) return;
  const LABEL = @LABEL@, KEY = @KEY@;
  const send = window.fetch.bind(window);
  const AB = ArrayBuffer, isView = ArrayBuffer.isView, BlobType = Blob, keys = Object.keys, parse = JSON.parse,
    stringify = JSON.stringify, enc = encodeURIComponent, Err = Error, Str = String, freeze = Object.freeze,
    bare = () => Object.create(null), apply = Reflect.apply, blobBytes = Blob.prototype.arrayBuffer,
    lower = String.prototype.toLowerCase, startsWith = String.prototype.startsWith,
    textOf = Response.prototype.text, bytesOf = Response.prototype.arrayBuffer,
    okOf = Object.getOwnPropertyDescriptor(Response.prototype, 'ok').get,
    headersOf = Object.getOwnPropertyDescriptor(Response.prototype, 'headers').get, getHeader = Headers.prototype.get;
  const listeners = new Map();

  async function post(cmd, body, extra, type) {
    const headers = bare();
    if (extra) for (const k of keys(extra)) {
      const name = apply(lower, Str(k), []);
      if (name !== 'x-tulima-key' && name !== 'content-type') headers[name] = Str(extra[k]);
    }
    headers['x-tulima-key'] = KEY;
    headers['content-type'] = type;
    const init = bare();
    init.method = 'POST';
    init.headers = headers;
    init.cache = 'no-store';
    if (body !== undefined) init.body = body;
    const r = await send('tulima://app/ipc/cmd/' + enc(Str(cmd)), init);
    if (!apply(okOf, r, [])) throw new Err(await apply(textOf, r, []));
    const kind = apply(getHeader, apply(headersOf, r, []), ['content-type']) || '';
    if (apply(startsWith, kind, ['application/octet-stream'])) return apply(bytesOf, r, []);
    const text = await apply(textOf, r, []);
    return text === '' ? null : parse(text);
  }

  async function invoke(cmd, args, opts) {
    const headers = opts && opts.headers;
    if (args instanceof BlobType) args = await apply(blobBytes, args, []);
    if (args instanceof AB || isView(args)) return post(cmd, args, headers, 'application/octet-stream');
    const body = args === undefined || args === null ? undefined : stringify(args);
    return post(cmd, body, headers, 'application/json');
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

  // The page's own window: ordinary commands, answered with null.
  const win = (cmd, args) => invoke('window_' + cmd, args);
  const api = {
    invoke, listen, label: LABEL,
    window: freeze({
      setTitle: (text) => win('set_title', { text: Str(text) }),
      close: () => win('close'),
      hide: () => win('hide'),
      show: () => win('show'),
      focus: () => win('focus'),
      setPosition: (x, y) => win('set_position', { x: +x, y: +y }),
      setSize: (width, height) => win('set_size', { width: +width, height: +height }),
      startDragging: () => win('start_dragging'),
      startResizeDragging: (edge) => win('start_resize_dragging', { edge: Str(edge) }),
      setAlwaysOnTop: (on) => win('set_always_on_top', { on: !!on }),
    }),
    openUrl: (url) => invoke('open_url', { url: Str(url) }),
  };
  Object.defineProperty(api, '_deliver', { value: deliver });
  Object.defineProperty(window, '__TULIMA_IPC__', { value: freeze(api), enumerable: false, writable: false, configurable: false });
})();
)JS";

}  // namespace tulima::gtk
