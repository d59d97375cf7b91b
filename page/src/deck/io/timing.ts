// Slide transitions and click-triggered entrance animations as slide XML: the transition element
// and the slide's timing tree.
import type { AnimKey, TransKey } from '../model';

/** The effect element of each transition. */
const EFFECT: Record<TransKey, string> = {
  fade: '<p:fade/>', push: '<p:push dir="l"/>', wipe: '<p:wipe dir="r"/>', zoom: '<p:zoom/>', cover: '<p:cover dir="l"/>',
};
/** The show's own durations (ms), which the newer form carries exactly. */
const DURATION: Record<TransKey, number> = { fade: 650, push: 550, wipe: 650, zoom: 650, cover: 550 };

export const P14_NS = 'http://schemas.microsoft.com/office/powerpoint/2010/main';
export const MC_NS = 'http://schemas.openxmlformats.org/markup-compatibility/2006';

/** The transition of a slide. Presentation programs expect it the way they write it themselves:
 *  the newer form with its exact duration, and the plain form as the fallback for the others. */
export function transitionXML(key: TransKey): string {
  const fx = EFFECT[key];
  return '<mc:AlternateContent>' +
    `<mc:Choice Requires="p14"><p:transition spd="med" p14:dur="${DURATION[key]}">${fx}</p:transition></mc:Choice>` +
    `<mc:Fallback><p:transition spd="med">${fx}</p:transition></mc:Fallback>` +
    '</mc:AlternateContent>';
}

export interface AnimSpec { spid: number; key: AnimKey }

const PRESET: Record<AnimKey, [id: number, subtype: number]> = {
  appear: [1, 0], fade: [10, 0], flyB: [2, 4], flyL: [2, 8], zoom: [53, 16], wipe: [22, 8],
};

/** Builds the tree with node ids handed out in the order nodes are made. */
class Ids { private n = 3; next(): number { return this.n++; } }

const cond = (delay: string) => `<p:stCondLst><p:cond delay="${delay}"/></p:stCondLst>`;
const target = (spid: number) => `<p:tgtEl><p:spTgt spid="${spid}"/></p:tgtEl>`;

function animEffect(ids: Ids, spid: number, filter: string): string {
  return `<p:animEffect transition="in" filter="${filter}"><p:cBhvr><p:cTn id="${ids.next()}" dur="500"/>${target(spid)}</p:cBhvr></p:animEffect>`;
}

function anim(ids: Ids, spid: number, attr: string, from: string, to: string): string {
  return '<p:anim calcmode="lin" valueType="num">' +
    `<p:cBhvr additive="base"><p:cTn id="${ids.next()}" dur="500" fill="hold"/>${target(spid)}` +
    `<p:attrNameLst><p:attrName>${attr}</p:attrName></p:attrNameLst></p:cBhvr>` +
    `<p:tavLst><p:tav tm="0"><p:val><p:strVal val="${from}"/></p:val></p:tav>` +
    `<p:tav tm="100000"><p:val><p:strVal val="${to}"/></p:val></p:tav></p:tavLst></p:anim>`;
}

const BODY: Record<AnimKey, (ids: Ids, spid: number) => string> = {
  appear: () => '',
  fade: (ids, s) => animEffect(ids, s, 'fade'),
  flyB: (ids, s) => anim(ids, s, 'ppt_x', '#ppt_x', '#ppt_x') + anim(ids, s, 'ppt_y', '1+#ppt_h/2', '#ppt_y'),
  flyL: (ids, s) => anim(ids, s, 'ppt_x', '0-#ppt_w/2', '#ppt_x') + anim(ids, s, 'ppt_y', '#ppt_y', '#ppt_y'),
  zoom: (ids, s) => anim(ids, s, 'ppt_w', '0', '#ppt_w') + anim(ids, s, 'ppt_h', '0', '#ppt_h') + animEffect(ids, s, 'fade'),
  wipe: (ids, s) => animEffect(ids, s, 'wipe(left)'),
};

/** One click: a group holding a par holding the effect, which first makes the shape visible. */
function clickGroup(ids: Ids, a: AnimSpec): string {
  const body = BODY[a.key](ids, a.spid);
  const [outer, inner, effect, set] = [ids.next(), ids.next(), ids.next(), ids.next()];
  const [preset, subtype] = PRESET[a.key];
  const show = `<p:set><p:cBhvr><p:cTn id="${set}" dur="1" fill="hold">${cond('0')}</p:cTn>${target(a.spid)}` +
    '<p:attrNameLst><p:attrName>style.visibility</p:attrName></p:attrNameLst></p:cBhvr><p:to><p:strVal val="visible"/></p:to></p:set>';
  return `<p:par><p:cTn id="${outer}" fill="hold">${cond('indefinite')}<p:childTnLst>` +
    `<p:par><p:cTn id="${inner}" fill="hold">${cond('0')}<p:childTnLst>` +
    `<p:par><p:cTn id="${effect}" presetID="${preset}" presetClass="entr" presetSubtype="${subtype}" fill="hold" nodeType="clickEffect">${cond('0')}` +
    `<p:childTnLst>${show}${body}</p:childTnLst></p:cTn></p:par>` +
    '</p:childTnLst></p:cTn></p:par>' +
    '</p:childTnLst></p:cTn></p:par>';
}

/** The timing tree of a slide's animations, in show order; empty when there are none. */
export function timingXML(anims: readonly AnimSpec[]): string {
  if (!anims.length) return '';
  const ids = new Ids();
  const clicks = anims.map((a) => clickGroup(ids, a)).join('');
  const slideCond = (evt: string) => `<p:cond evt="${evt}" delay="0"><p:tgtEl><p:sldTgt/></p:tgtEl></p:cond>`;
  return '<p:timing><p:tnLst><p:par><p:cTn id="1" dur="indefinite" restart="never" nodeType="tmRoot"><p:childTnLst>' +
    `<p:seq concurrent="1" nextAc="seek"><p:cTn id="2" dur="indefinite" nodeType="mainSeq"><p:childTnLst>${clicks}</p:childTnLst></p:cTn>` +
    `<p:prevCondLst>${slideCond('onPrev')}</p:prevCondLst><p:nextCondLst>${slideCond('onNext')}</p:nextCondLst></p:seq>` +
    '</p:childTnLst></p:cTn></p:par></p:tnLst></p:timing>';
}
