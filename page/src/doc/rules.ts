// Cleaning rules of document data from outside (stored items, project files), in the core's rule
// format. The defaults are the editor's own (`DPS0`), so cleaning never changes a valid document.
import { R, isObj, PICTURE_URL, type Obj, type Rule, type Table } from '../core/guards';
import { cleanHTML } from '../core/sanitize';
import { DPS0, PAPER_SIZES } from './paper';

const margin = (def: number) => R.num(def, 0, 80);

const DECO: Rule<Obj> = R.obj({
  src: R.text(Infinity),
  x: R.num(0, -300, 800),
  y: R.num(0, -300, 800),
  w: R.num(10, 0.5, 900),
  h: R.num(10, 0.5, 900),
});

/** Document page setup. */
export const DOC_PS: Table = {
  sz: R.oneOf(PAPER_SIZES, DPS0.sz),
  or: R.oneOf(['p', 'l'], DPS0.or),
  mt: margin(DPS0.mt), mb: margin(DPS0.mb), ml: margin(DPS0.ml), mr: margin(DPS0.mr),
  hdr: R.text(300),
  ftr: R.text(300),
  ha: R.oneOf(['left', 'center', 'right'], DPS0.ha),
  pn: R.oneOf(['', 'fc', 'fr', 'hr'], DPS0.pn),
  pnf: R.oneOf(['n', 'h', 'hn'], DPS0.pnf),
  // Absent means the default (number shown on the first page); only a stored "no" turns it off.
  pn1: (v) => (v === undefined || v === null ? DPS0.pn1 : v ? 1 : 0),
  deco: R.list(12, DECO, (e) => isObj(e) && typeof e.src === 'string' && PICTURE_URL.basic.test(e.src), true),
};

/** Document item data. */
export const DOC_RULES: Table = {
  file: R.path,
  title: R.text(200),
  html: (v) => cleanHTML(v) || '<p><br></p>',
  ps: R.obj(DOC_PS),
};
