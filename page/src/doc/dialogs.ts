// Dialogs of the document tool: link, page setup, header and footer, table, symbols, word count, date and time.

import { dialog, menu, toast, h, type Anchor } from '../core/ui';
import { esc } from '../core/util';
import { persistSoon } from '../core/persist';
import { S } from '../core/state';
import { ED, dps, pageRange, restoreSel, ex, insertHTML, applyDocPage, pageText, keepSel, backTo, selectRange, updDocTb } from './editor';
import { insertText } from './commands';
import { paperLabels, QUICK_MARGINS, marginMM, cmText, paperMM, mmPx, type PageSetup, type PaperSize } from './paper';
import { decimalSign } from '../core/i18n';
import { normLink, countText, fmtInt, SYMBOLS, dateForms } from './text';
import { tableHTML, tableSize } from './table';

const field = (label: string, input: HTMLElement) => h('label', { class: 'fld' }, h('span', null, label), input);
const val = (dlg: HTMLElement, sel: string) => (dlg.querySelector(sel) as HTMLInputElement | HTMLSelectElement).value;

/** A link address that is refused: what may be linked instead. */
export const LINK_REFUSED = 'Alamat ini tidak bisa dijadikan tautan. Gunakan alamat web (https://…), email (mailto:…), telepon (tel:…) atau penanda (#…).';

/** "Sisipkan tautan": the address is checked by scheme; the link text always goes in as text. A refused
 *  address keeps the dialog open with its message, and everything typed in it. */
export async function linkDialog(): Promise<void> {
  const r = keepSel();
  const hasSel = !!r && !r.collapsed && r.toString() !== '';
  const url = h('input', { type: 'text', class: 'lurl', placeholder: 'https://contoh.co.id' });
  const txt = h('input', { type: 'text', class: 'ltxt' });
  const res = await dialog({
    title: 'Sisipkan tautan', ok: 'Sisipkan',
    body: [field('Alamat (URL)', url), hasSel ? null : field('Teks tautan', txt)],
    check: () => (url.value.trim() && !normLink(url.value) ? LINK_REFUSED : null),
  });
  // Cancelled or not, the caret goes back where it was (focusing the page alone would put it at the top).
  backTo(r);
  if (!res) return;
  insertLink(url.value, hasSel ? null : txt.value);
}

/** Makes the selection a link, or inserts a link with the given text (or the address) and a no-break space.
 *  A refused address changes nothing and says so; false then. */
export function insertLink(address: string, text: string | null): boolean {
  if (!address.trim()) return false;
  const href = normLink(address);
  if (!href) { toast(LINK_REFUSED, 4500); return false; }
  if (text === null) { ex('createLink', href); return true; }
  const shown = text.trim() ? text : href;
  insertHTML(`<a href="${esc(href)}">${esc(shown)}</a>&nbsp;`);
  return true;
}

/** "Pengaturan halaman…": paper, orientation, quick margins and four margin boxes in cm. */
export async function pageSetupDialog(): Promise<void> {
  const keep = keepSel();
  const ps = dps();
  const opt = (v: string, label: string, on: boolean) => h('option', { value: v, selected: on }, label);
  const sign = decimalSign();
  const sz = h('select', { class: 'psz' }, ...paperLabels(sign).map(([v, l]) => opt(v, l, v === ps.sz)));
  sz.classList.add('notr');
  const or = h('select', { class: 'por' }, opt('p', 'Tegak', ps.or === 'p'), opt('l', 'Mendatar', ps.or === 'l'));
  const quick = h('select', { class: 'pquick' }, ...QUICK_MARGINS.map(([l], i) => opt(String(i), l, i === 0)));
  const box = (cls: string, mm: number) => h('input', { type: 'text', class: cls, inputmode: 'decimal', value: cmText(mm, sign) });
  const boxes = { mt: box('pmt', ps.mt), mb: box('pmb', ps.mb), ml: box('pml', ps.ml), mr: box('pmr', ps.mr) };
  quick.addEventListener('change', () => {
    const m = QUICK_MARGINS[+quick.value]?.[1];
    if (!m) return;
    (['mt', 'mb', 'ml', 'mr'] as const).forEach((k, i) => { boxes[k].value = cmText(m[i], sign); });
  });
  const res = await dialog({
    title: 'Pengaturan halaman', ok: 'Terapkan',
    body: h('div', { class: 'pgrid' },
      field('Ukuran kertas', sz), field('Orientasi', or), field('Margin cepat', quick),
      field('Atas (cm)', boxes.mt), field('Bawah (cm)', boxes.mb), field('Kiri (cm)', boxes.ml), field('Kanan (cm)', boxes.mr)),
  });
  backTo(keep);
  if (!res) return;
  applyPageSetup({
    sz: sz.value as PaperSize, or: or.value === 'l' ? 'l' : 'p',
    mt: marginMM(boxes.mt.value), mb: marginMM(boxes.mb.value), ml: marginMM(boxes.ml.value), mr: marginMM(boxes.mr.value),
  });
  toast('Pengaturan halaman diterapkan');
}

/** Replaces some page-setup fields, keeping the others. The whole setup is stored, merged over the
 *  defaults, so what the document shows never depends on defaults applied when it is read back. */
export function applyPageSetup(part: Partial<PageSetup>): void {
  if (!S.doc) return;
  const ps: PageSetup = { ...dps(), ...part };
  if (!ps.deco) delete ps.deco;
  S.doc.ps = ps;
  applyDocPage();
  persistSoon();
}

/** "Header, footer & nomor halaman…". */
export async function headerFooterDialog(): Promise<void> {
  const keep = keepSel();
  const ps = dps();
  const opt = (v: string, label: string, on: boolean) => h('option', { value: v, selected: on }, label);
  const hdr = h('input', { type: 'text', class: 'hhdr', maxlength: '300', value: ps.hdr, placeholder: 'mis. SD Negeri 1 Contoh — Laporan Semester' });
  const ftr = h('input', { type: 'text', class: 'hftr', maxlength: '300', value: ps.ftr });
  const ha = h('select', { class: 'hha' }, opt('left', 'Kiri', ps.ha === 'left'), opt('center', 'Tengah', ps.ha === 'center'), opt('right', 'Kanan', ps.ha === 'right'));
  const pn = h('select', { class: 'hpn' }, opt('', 'Tidak ada', ps.pn === ''), opt('fc', 'Bawah', ps.pn === 'fc'), opt('fr', 'Bawah, kanan', ps.pn === 'fr'), opt('hr', 'Atas, kanan', ps.pn === 'hr'));
  const pnf = h('select', { class: 'hpnf' }, opt('n', '1', ps.pnf === 'n'), opt('h', 'Halaman 1', ps.pnf === 'h'), opt('hn', 'Halaman 1 dari 5', ps.pnf === 'hn'));
  const pn1 = h('input', { type: 'checkbox', class: 'hpn1', checked: ps.pn1 === 0 });
  const n = ps.deco?.length || 0;
  const deco = h('input', { type: 'checkbox', class: 'hdeco', checked: true });
  const res = await dialog({
    title: 'Header, footer & nomor halaman', ok: 'Terapkan',
    body: [
      field('Teks header (atas setiap halaman)', hdr), field('Teks footer (bawah setiap halaman)', ftr),
      field('Perataan', ha), field('Nomor halaman', pn), field('Bentuk', pnf),
      h('label', { class: 'chk' }, pn1, 'Tanpa nomor di halaman pertama (sampul)'),
      n ? h('label', { class: 'chk notr' }, deco, 'Tampilkan kop/latar halaman dari berkas asli (' + n + ' gambar)') : null,
      h('p', { class: 'note' }, 'Header, footer, dan nomor halaman tampil penuh di berkas Word (.docx). Di layar ini ditampilkan sebagai pratinjau.'),
    ],
  });
  backTo(keep);
  if (!res) return;
  const part: Partial<PageSetup> = {
    hdr: hdr.value.trim().slice(0, 300), ftr: ftr.value.trim().slice(0, 300),
    ha: ha.value as PageSetup['ha'], pn: pn.value as PageSetup['pn'], pnf: pnf.value as PageSetup['pnf'], pn1: pn1.checked ? 0 : 1,
  };
  if (n && !deco.checked) part.deco = undefined;
  applyPageSetup(part);
}

/** "Sisipkan tabel". */
export async function tableDialog(): Promise<void> {
  const keep = keepSel();
  const rows = h('input', { type: 'number', class: 'trows', min: '1', max: '60', value: '3' });
  const cols = h('input', { type: 'number', class: 'tcols', min: '1', max: '20', value: '3' });
  const hd = h('input', { type: 'checkbox', class: 'thead', checked: true });
  const res = await dialog({
    title: 'Sisipkan tabel', ok: 'Sisipkan',
    body: [field('Baris', rows), field('Kolom', cols), h('label', { class: 'chk' }, hd, 'Baris pertama sebagai judul')],
  });
  backTo(keep);
  if (!res) return;
  const [r, c] = tableSize(rows.value, cols.value);
  const had = new Set(ED.page?.querySelectorAll('table'));
  insertHTML(tableHTML(r, c, hd.checked));
  // The caret goes into the new table's first cell, ready for its first heading.
  const made = [...(ED.page?.querySelectorAll('table') ?? [])].find((t) => !had.has(t));
  const first = made?.querySelector('th,td');
  if (first) {
    const range = document.createRange();
    range.selectNodeContents(first);
    range.collapse(true);
    selectRange(range);
    updDocTb();
  }
}

/** "Sisipkan simbol": 69 characters in 10 columns, each inserted as text. */
export async function symbolDialog(): Promise<void> {
  const keep = keepSel();
  ED.savedRange = keep;
  const grid = h('div', { class: 'symgrid notr' }, ...SYMBOLS.map((s) =>
    h('button', { type: 'button', class: 'sym', onmousedown: (e: Event) => e.preventDefault(), onclick: (e: Event) => { insertText(s); (e.currentTarget as HTMLElement).focus(); } }, s)));
  await dialog({ title: 'Sisipkan simbol', body: grid, ok: null, cancel: 'Tutup' });
  // After the last symbol put in, or where it was when none was.
  backTo(ED.savedRange);
}

/** "Tanggal & waktu…": four forms of the current moment. */
export function dateMenu(anchor: Anchor): void {
  const keep = keepSel();
  menu(anchor, dateForms(new Date()).map((t) => ({ label: t, notr: true, fn: () => { backTo(keep); insertText(t); } })), { left: true });
}

/** Numbers for the word-count dialog. */
export function wordStats(): { pages: number; words: number; chars: number; charsSp: number; paras: number; selWords: number | null } {
  const page = ED.page!;
  const c = countText(pageText());
  const ph = mmPx(paperMM(dps())[1]);
  // offsetHeight is a whole number of pixels at zoom 1; a pixel of rounding must not add a page.
  const pages = Math.max(1, Math.ceil((page.offsetHeight - 1) / ph)) + page.querySelectorAll('.pb').length;
  const paras = Array.from(page.querySelectorAll('p,li,h1,h2,h3,h4,blockquote,pre')).filter((e) => (e.textContent || '').trim()).length;
  const r = pageRange() || ED.savedRange;
  let selWords: number | null = null;
  if (r && !r.collapsed) {
    const frag = document.createElement('div');
    frag.appendChild(r.cloneContents());
    const t = pageText(frag);
    if (t.trim()) selWords = countText(t).words;
  }
  return { pages, paras, selWords, ...c };
}

export async function wordCountDialog(): Promise<void> {
  const keep = keepSel();
  const s = wordStats();
  // The labels are counts ("Paragraf" reads "Paragraphs" here, not the style's "Paragraph").
  const row = (k: string, v: number) => `<tr><td data-trc="jumlah">${esc(k)}</td><td class="num">${fmtInt(v)}</td></tr>`;
  await dialog({
    title: 'Hitung kata', ok: null, cancel: 'Tutup',
    body: '<table class="wc">' + row('Halaman (perkiraan)', s.pages) + row('Kata', s.words) + row('Karakter (tanpa spasi)', s.chars)
      + row('Karakter (dengan spasi)', s.charsSp) + row('Paragraf', s.paras)
      + (s.selWords !== null ? row('Kata di bagian yang dipilih', s.selWords) : '') + '</table>',
  });
  backTo(keep);
}


