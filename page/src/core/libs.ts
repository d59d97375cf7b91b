// Code the built page carries without running it at start-up: libraries a file format needs only when such
// a file is read or written, and the scripts of the readers' workers. Each is the text of an inert script
// element ahead of the page's script; a library runs on first use (its text is allowed by its hash in the
// page's content policy). Without the element (unit tests) the module system loads the library. The element
// holds its script gzip-compressed in base64, so the page's parser has less than half the bytes to go over.

// mammoth is a CommonJS module: loaded as a module, its exports object arrives as `default`.
type Mammoth = typeof import('mammoth');
interface Libs {
  mammoth: { default: Mammoth };
  pptxgenjs: typeof import('pptxgenjs');
}
export type LibName = keyof Libs;

/** How each library is loaded without its element; the page's build keeps these imports out of its script. */
const IMPORTS: { [K in LibName]: () => Promise<Libs[K]> } = {
  mammoth: () => import('mammoth') as unknown as Promise<{ default: Mammoth }>,
  pptxgenjs: () => import('pptxgenjs'),
};

/** The element id and the global slot a built library fills (the page's build writes both). */
export const libElementId = (name: string): string => 'lib-' + name;
const SLOT = '__tulimaLibs';

const loading = new Map<LibName, Promise<unknown>>();

/** The library's module namespace (its default export under `default`). */
export function lib<K extends LibName>(name: K): Promise<Libs[K]> {
  let p = loading.get(name) as Promise<Libs[K]> | undefined;
  if (!p) {
    p = load(name);
    loading.set(name, p);
    // A failed load may succeed later (a page still being built in a test): do not keep the failure.
    p.catch(() => loading.delete(name));
  }
  return p;
}

async function load<K extends LibName>(name: K): Promise<Libs[K]> {
  if (typeof document === 'undefined') return IMPORTS[name]();
  const el = document.getElementById(libElementId(name));
  if (!el) return IMPORTS[name]();
  const g = globalThis as unknown as Record<string, Record<string, unknown> | undefined>;
  if (!g[SLOT]?.[name]) {
    const text = await unpack(el);
    if (g[SLOT]?.[name]) return g[SLOT][name] as unknown as Libs[K];  // another call ran it meanwhile
    const s = document.createElement('script');
    s.textContent = text;
    document.head.append(s);
    s.remove();
  }
  const m = g[SLOT]?.[name];
  if (!m) throw new Error('pustaka ' + name + ' tidak termuat');
  return m as unknown as Libs[K];
}

/** The script an inert element carries. */
async function unpack(el: Element): Promise<string> {
  const b64 = el.textContent ?? '';
  const bin = atob(b64);
  const bytes = new Uint8Array(bin.length);
  for (let i = 0; i < bin.length; i++) bytes[i] = bin.charCodeAt(i);
  return new Response(new Blob([bytes]).stream().pipeThrough(new DecompressionStream('gzip'))).text();
}

const workers = new Map<string, Promise<string | null>>();

/** The text of a worker's script the built page carries (`worker-<name>`), or null without it (unit tests). */
export function workerScript(name: string): Promise<string | null> {
  if (typeof document === 'undefined') return Promise.resolve(null);
  let p = workers.get(name);
  if (!p) {
    const el = document.getElementById('worker-' + name);
    p = el ? unpack(el) : Promise.resolve(null);
    workers.set(name, p);
    p.catch(() => workers.delete(name));
  }
  return p;
}
