// "Format bersyarat": the sheet's rules with their samples and a "Hapus" each, and a new rule for the
// selection; and the grid hooks that paint the rules.
import { dialog, h, toast } from '../core/ui';
import { CF_MAX, normInput, type CfRule } from './engine';
import { book, calc, nsel, sheetChanged, si, step } from './editor';
import { GRIDHOOKS } from './grid';
import { selName } from './sel';
import { CF_LOOKS, CF_TYPES, cfLookAt, cfPaintsEmpty, forgetStats } from './cf';

const VAL_MAX = 200;

GRIDHOOKS.cfLook = (s, r, c) => {
  const sh = book().sheets[s];
  return sh && sh.cf.length ? cfLookAt(sh, r, c, (rr, cc) => calc().cellVal(s, rr, cc)) : null;
};
GRIDHOOKS.cfPaints = (s, r, c) => {
  const sh = book().sheets[s];
  return !!sh && sh.cf.length > 0 && cfPaintsEmpty(sh, r, c);
};
GRIDHOOKS.painted.push(forgetStats);

const quad = (q: CfRule['r']) => selName({ r1: q[0], c1: q[1], r2: q[2], c2: q[3] });

/** A rule's line: "{range} — {type} {a}" (or "{a} dan {b}"). */
function ruleText(rule: CfRule): string {
  const t = CF_TYPES.find((x) => x.k === rule.t);
  const vals = t?.vals === 2 ? ` ${rule.a ?? ''} dan ${rule.b ?? ''}` : t?.vals === 1 ? ` ${rule.a ?? ''}` : '';
  return `${quad(rule.r)} — ${t?.label ?? rule.t}${vals}`;
}

function sample(rule: CfRule): HTMLElement {
  if (rule.t === 'bar') return h('span', { class: 'cfs cfbar' });
  if (rule.t === 'scale') return h('span', { class: 'cfs cfscale' });
  const el = h('span', { class: 'cfs' }, 'Ab');
  if (rule.st?.bg) el.style.background = rule.st.bg;
  if (rule.st?.c) el.style.color = rule.st.c;
  if (rule.st?.b) el.style.fontWeight = '700';
  return el;
}

/** Values of a new rule: typed input's canonical form, except for texts compared as typed. */
const canon = (t: string, v: string): string => (t === 'tx' || t === 'eq' || t === 'ne' ? v.trim() : normInput(v.trim()).v).slice(0, VAL_MAX);

export async function cfDialog(): Promise<void> {
  const q = nsel(), s = si();
  const list = h('div', { class: 'cflist' });
  const drawList = () => {
    const sh = book().sheets[s];
    list.replaceChildren(...(sh.cf.length ? sh.cf.map((rule) => h('div', { class: 'cfrow' }, sample(rule),
      h('span', { class: 'cft notr' }, ruleText(rule)),
      h('button', { type: 'button', class: 'btn', onclick: () => {
        step('meta');
        sh.cf = sh.cf.filter((x) => x !== rule);
        sheetChanged();
        drawList();
      } }, 'Hapus'))) : [h('p', { class: 'muted' }, 'Belum ada aturan di lembar ini.')]));
  };
  drawList();
  const type = h('select', null, ...CF_TYPES.map((t) => h('option', { value: t.k }, t.label))) as HTMLSelectElement;
  const a = h('input', { type: 'text', maxlength: String(VAL_MAX) }) as HTMLInputElement;
  const b = h('input', { type: 'text', maxlength: String(VAL_MAX) }) as HTMLInputElement;
  const look = h('select', null, ...CF_LOOKS.map((l, i) => h('option', { value: String(i) }, l.label))) as HTMLSelectElement;
  const aRow = h('label', { class: 'fld' }, h('span', null, 'Nilai'), a);
  const bRow = h('label', { class: 'fld' }, h('span', null, 'Nilai kedua'), b);
  const sync = () => {
    const t = CF_TYPES.find((x) => x.k === type.value)!;
    aRow.hidden = t.vals === 0;
    bRow.hidden = t.vals < 2;
    a.placeholder = t.k === 'top' || t.k === 'bot' ? 'Jumlah (mis. 10)' : '';
    look.disabled = t.k === 'bar' || t.k === 'scale';
  };
  type.addEventListener('change', sync);
  sync();
  const msg = h('p', { class: 'dlg-err', role: 'alert', hidden: true });
  const add = h('button', { type: 'button', class: 'btn primary', onclick: () => {
    const t = type.value, tv = CF_TYPES.find((x) => x.k === t)!;
    const needsA = ['gt', 'lt', 'ge', 'le', 'eq', 'ne', 'bt', 'tx'].includes(t);
    if (needsA && !a.value.trim()) { msg.hidden = false; msg.textContent = 'Isi nilainya dulu'; return; }
    const sh = book().sheets[s];
    if (sh.cf.length >= CF_MAX) return;
    msg.hidden = true;
    step('meta');
    const rule: CfRule = { r: [q.r1, q.c1, q.r2, q.c2], t };
    if (tv.vals >= 1) rule.a = canon(t, a.value);
    if (tv.vals === 2) rule.b = canon(t, b.value);
    rule.st = look.disabled ? {} : { ...CF_LOOKS[+look.value].st };
    sh.cf = [...sh.cf, rule];
    sheetChanged();
    drawList();
    toast('Aturan ditambahkan');
  } }, 'Tambahkan aturan');
  await dialog({
    title: 'Format bersyarat', wide: true, ok: null, cancel: 'Tutup',
    body: [
      h('h3', null, 'Aturan yang ada'), list,
      h('h3', null, 'Aturan baru untuk ', h('span', { class: 'notr' }, selName(q))),
      h('label', { class: 'fld' }, h('span', null, 'Jenis aturan'), type), aRow, bRow,
      h('label', { class: 'fld' }, h('span', null, 'Tampilan'), look), msg, add,
    ],
  });
}
