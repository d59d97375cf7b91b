// Logic: the lazy choices (IF, IFS, IFERROR, IFNA) evaluate only the branch they return;
// AND, OR, NOT, SWITCH and CHOOSE take evaluated arguments.
import { ERR, FErr, cmpv, one, truthy, type FnRow, type LazyRow } from '../fnapi';
import { def, defList, eachItem, whole } from './args';

export const LAZY: readonly LazyRow[] = [
  {
    name: 'IF', cat: 'logic', min: 1, max: 3, lazy: true,
    fn: (nodes, cx) => {
      const c = cx.ev1(nodes[0]);
      if (c instanceof FErr) return c;
      if (truthy(c)) return nodes.length > 1 ? cx.ev(nodes[1]) : true;
      return nodes.length > 2 ? cx.ev(nodes[2]) : false;
    },
  },
  {
    name: 'IFERROR', cat: 'logic', min: 1, max: 2, lazy: true,
    fn: (nodes, cx) => {
      const v = cx.ev1(nodes[0]);
      if (!(v instanceof FErr)) return v;
      return nodes.length > 1 ? cx.ev(nodes[1]) : 0;
    },
  },
  {
    name: 'IFNA', cat: 'logic', min: 1, max: 2, lazy: true,
    fn: (nodes, cx) => {
      const v = cx.ev1(nodes[0]);
      if (v !== ERR.NA) return v;
      return nodes.length > 1 ? cx.ev(nodes[1]) : 0;
    },
  },
  {
    name: 'IFS', cat: 'logic', min: 2, max: Infinity, lazy: true,
    fn: (nodes, cx) => {
      for (let k = 0; k + 1 < nodes.length; k += 2) {
        const c = cx.ev1(nodes[k]);
        if (c instanceof FErr) return c;
        if (truthy(c)) return cx.ev(nodes[k + 1]);
      }
      return ERR.NA;
    },
  },
];

export const LOGICAL: readonly FnRow[] = [
  ...LAZY,
  defList('AND', 'logic', 0, args => {
    let err: FErr | undefined, all = true;
    eachItem(args, v => {
      if (v instanceof FErr) { err = v; return true; }
      if (v !== null && !truthy(v)) all = false;
    });
    return err ?? all;
  }),
  defList('OR', 'logic', 0, args => {
    let out: FErr | boolean = false;
    eachItem(args, v => {
      if (v instanceof FErr) { out = v; return true; }
      if (truthy(v)) { out = true; return true; }
    });
    return out;
  }),
  def('NOT', 'logic', ['v'], ([v]) => !truthy(v)),
  def('SWITCH', 'logic', ['v', 'a', '...a'], ([v, a, rest]) => {
    const list = [a, ...rest];
    let k = 0;
    for (; k + 1 < list.length; k += 2) {
      const m = one(list[k]);
      if (m !== null && cmpv(v, m) === 0) return list[k + 1];
    }
    return k < list.length ? list[k] : ERR.NA;
  }),
  def('CHOOSE', 'logic', ['n', '...a'], ([i, list]) => {
    if (whole(i) !== i || i < 1 || i > list.length) return ERR.VALUE;
    return list[i - 1];
  }),
];
