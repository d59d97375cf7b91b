// Page setup of a DOCX from its last section: paper, margins, the header and footer texts with the page
// number (read as a field, so a number a file last showed never becomes header text) and the cover rule.
import { DPS0, type PageSetup } from '../paper';
import { kid, kids, wa, num, isOn, val, type Rel } from './xml';
import type { StyleTable } from './docx-styles';
import { twipMM, nearestPaper, marginOf } from './units';
import { hfSummary, applyHF, numberMark, PAGE_FIELD, type HFPara, type HFInfo } from './hf';

export type { HFInfo };

const MAX_NEST = 16;
const alignOf = (jc: string | null): string => (jc === 'right' || jc === 'end' ? 'right' : jc === 'center' ? 'center' : jc ? 'left' : '');

/** A header or footer part as read: its root, its part name and relationships. */
export interface HFPart { kind: 'hdr' | 'ftr'; part: string; root: Element; rels: Map<string, Rel> }

/** Reads a header or footer part: texts of its paragraphs with the number fields taken out. */
export function hfInfo(root: Element, styles: StyleTable | null): HFInfo {
  const paras: HFPara[] = [];
  for (const p of Array.from(root.getElementsByTagNameNS('*', 'p'))) {
    if (p.namespaceURI !== root.namespaceURI) continue;
    const fields: { instr: string; result: boolean }[] = [];
    let t = '', deep = 0;
    const walk = (el: Element, depth: number, inNumber: boolean): void => {
      for (let c = el.firstElementChild; c; c = c.nextElementSibling) {
        switch (c.localName) {
          case 'fldSimple': {
            const m = numberMark(wa(c, 'instr') ?? '');
            t += m;
            if (depth < MAX_NEST) walk(c, depth + 1, inNumber || !!m);
            break;
          }
          case 'fldChar': {
            const ty = wa(c, 'fldCharType');
            // Fields nested beyond reason are counted, not kept.
            if (ty === 'begin') { if (fields.length < MAX_NEST) fields.push({ instr: '', result: false }); else deep++; }
            else if (ty === 'separate' && fields.length) {
              const f = fields[fields.length - 1];
              f.result = true;
              t += numberMark(f.instr);
            } else if (ty === 'end') { if (deep) deep--; else fields.pop(); }
            break;
          }
          case 'instrText': {
            const f = fields[fields.length - 1];
            if (f && !f.result) f.instr += c.textContent ?? '';
            break;
          }
          case 't': {
            const inField = fields.some((f) => f.result && PAGE_FIELD.test(f.instr));
            if (!inNumber && !inField) t += c.textContent ?? '';
            break;
          }
          case 'tab': t += ' '; break;
          case 'p': case 'txbxContent': break; // paragraphs of text boxes are read on their own
          default: if (depth < MAX_NEST) walk(c, depth + 1, inNumber);
        }
      }
    };
    walk(p, 0, false);
    const pPr = kid(p, 'pPr');
    const jc = styles ? styles.pProp(pPr, styles.chain(val(pPr, 'pStyle')), 'jc') : kid(pPr, 'jc');
    paras.push({ text: t, align: alignOf(wa(jc, 'val')) });
  }
  return hfSummary(paras);
}

/** The page setup of the body's last section; header and footer parts already read. */
export function pageSetup(sect: Element | null, parts: HFPart[], styles: StyleTable | null): PageSetup {
  const ps: PageSetup = { ...DPS0 };
  if (!sect) return ps;
  const pgSz = kid(sect, 'pgSz');
  const w = num(pgSz, 'w'), h = num(pgSz, 'h');
  if (w > 0 && h > 0) Object.assign(ps, nearestPaper(twipMM(w), twipMM(h), wa(pgSz, 'orient') === 'landscape'));
  const mar = kid(sect, 'pgMar');
  if (mar) {
    const m = (k: string): number | null => { const v = num(mar, k); return Number.isFinite(v) ? marginOf(twipMM(Math.abs(v))) : null; };
    ps.mt = m('top') ?? ps.mt; ps.mb = m('bottom') ?? ps.mb; ps.ml = m('left') ?? ps.ml; ps.mr = m('right') ?? ps.mr;
  }
  for (const p of parts) applyHF(ps, p.kind, hfInfo(p.root, styles));
  if (isOn(kid(sect, 'titlePg'))) ps.pn1 = 0;
  return ps;
}

/** The default header and footer references of a section: [kind, relationship id]. */
export function hfRefs(sect: Element | null): ['hdr' | 'ftr', string][] {
  const out: ['hdr' | 'ftr', string][] = [];
  for (const [local, kind] of [['headerReference', 'hdr'], ['footerReference', 'ftr']] as const) {
    for (const r of kids(sect, local)) {
      const type = wa(r, 'type') ?? 'default';
      const id = r.getAttributeNS('http://schemas.openxmlformats.org/officeDocument/2006/relationships', 'id') ?? r.getAttribute('r:id');
      if (type === 'default' && id) out.push([kind, id]);
    }
  }
  return out;
}
